/*
 * Builds the macro that opens a decal and has PADS Layout run it. OpenDecalInDecalEditor checks
 * the name, picks a file, writes the lines of DecalEditorMacroLines into it and hands it over to
 * be run and removed; a refused name or a failed write ends the sequence there.
 */
#include "browser/basDecalEditor.h"

#include "common/TextFiles.h"
#include "pads/PadsMacroFile.h"

namespace korvane {

// The decal is put between the quotes without escaping, so the name has to pass FitsInMacroQuotes
// before the lines are used.
QStringList DecalEditorMacroLines(const QString& decal)
{
    const QChar q = QLatin1Char('"');
    return {
        QStringLiteral("Application.ExecuteCommand (\"Open Decal\")"),
        QStringLiteral("DlgGetPCBDecalFromLibrary.Filter = (\"All Libraries\")"),
        QStringLiteral("DlgGetPCBDecalFromLibrary.EditFilter =") + q + decal + q,
        QStringLiteral("DlgGetPCBDecalFromLibrary.Apply.Click()"),
        QStringLiteral("DlgGetPCBDecalFromLibrary.Ok.Click()"),
        QStringLiteral("DecalPartTypeListDlg.Ok.Click()"),
    };
}

PadsStatus OpenDecalInDecalEditor(ILayoutApplication& app, const QString& decal, const QString& /*library*/,
                                  const QString& macroFolder)
{
    if (!FitsInMacroQuotes(decal))
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("The decal name cannot stand in a macro: ") + decal);
    const QString file = PickOpenDEMacroFile(macroFolder);
    if (!WriteArrayToFile(DecalEditorMacroLines(decal), file))
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The macro file cannot be written: ") + file);
    // The macro name stays "OpenDE1.mcr" also when the lines went to "OpenDE2.mcr".
    return RunEditorMacroAndRemove(app, file, QStringLiteral("OpenDE1.mcr"));
}

} // namespace korvane
