/*
 * Drives the editor through macro files: each action builds a few macro statements as text, writes
 * them to a file and has the application run it by its path. Names and paths that go between
 * quotes pass FitsInMacroQuotes before anything is written. The part editor's file is deleted once
 * the run returns, while the PDF macro's file stays on disk until a later call clears the same
 * name.
 */
#include "pads/PadsMacroFile.h"

#include "common/Files.h"
#include "common/PathHelpers.h"
#include "common/TextFiles.h"

#include <QFile>
#include <QFileInfo>

namespace korvane {

namespace {

const QChar Q = QLatin1Char('"');

} // namespace

bool FitsInMacroQuotes(const QString& text)
{
    // A quote in the text would close the macro's string early, and a line break would split the
    // statement over two lines.
    return !text.contains(Q) && !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}

QString PickOpenDEMacroFile(const QString& folder)
{
    const QString first = JoinPathOrUrl(folder, QStringLiteral("OpenDE1.mcr"));
    const QString second = JoinPathOrUrl(folder, QStringLiteral("OpenDE2.mcr"));
    QString name;
    if (!FileExists(first))
        name = QStringLiteral("OpenDE1.mcr");
    else if (!FileExists(second))
        name = QStringLiteral("OpenDE2.mcr");
    else {
        // Both names are taken, so the first is used again if it can at least be opened. The QFile
        // closes at the end of this block, before a caller writes to the path.
        QFile file(first);
        name = file.open(QIODevice::ReadOnly) ? QStringLiteral("OpenDE1.mcr") : QStringLiteral("OpenDE2.mcr");
    }
    return JoinPathOrUrl(folder, name);
}

PadsStatus RunEditorMacroAndRemove(IPadsApplication& app, const QString& file, const QString& macroName)
{
    const PadsStatus done = app.RunMacro(file, macroName);
    // The file must stay until RunMacro returns, since the application gets its path and not its
    // text. A failed deletion is not reported.
    DeleteFileIfExists(file);
    return done;
}

PadsStatus OpenPtypeInLogicPartEditor(ILogicApplication& app, const QString& partTypeName, const QString& /*libraryName*/,
                                      const QString& macroFolder)
{
    if (!FitsInMacroQuotes(partTypeName))
        return PadsStatus::Error(PadsStatus::Failed,
                                 QStringLiteral("The part type name cannot stand in a macro: ") + partTypeName);
    const QString file = PickOpenDEMacroFile(macroFolder);
    const QStringList lines = {
        QStringLiteral("Application.ExecuteCommand (") + Q + QStringLiteral("Part Editor") + Q + QLatin1Char(')'),
        QStringLiteral("Application.HideBar (") + Q + QStringLiteral("Standard Toolbar") + Q + QLatin1Char(')'),
        QStringLiteral("Application.ShowBar (") + Q + QStringLiteral("Part Editor Toolbar") + Q + QLatin1Char(')'),
        QStringLiteral("Application.ExecuteCommand (") + Q + QStringLiteral("Open Item In Part Editor") + Q + QLatin1Char(')'),
        QStringLiteral("DlgOpenPart.Ok.Click()"),
        QStringLiteral("DlgGetPartTypeFromLibrary.Filter = ") + Q + QStringLiteral("(All Libraries)") + Q,
        QStringLiteral("DlgGetPartTypeFromLibrary.EditFilter = ") + Q + partTypeName.toUpper() + Q,
        QStringLiteral("DlgGetPartTypeFromLibrary.Apply.Click()"),
        QStringLiteral("DlgGetPartTypeFromLibrary.Ok.Click()"),
    };
    if (!WriteArrayToFile(lines, file))
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The macro file cannot be written: ") + file);
    return RunEditorMacroAndRemove(app, file, QStringLiteral("Mac1"));
}

QString PdfPathOfDesign(const QString& designFullName)
{
    if (designFullName.endsWith(QLatin1String(".sch"), Qt::CaseInsensitive))
        return designFullName.left(designFullName.size() - 4) + QStringLiteral(".pdf");
    // Backslashes change to slashes in a copy of equal length, so sizes counted in it fit the
    // original. Only the last part is searched for a dot: "rev.2/amp" becomes "rev.2/amp.pdf".
    const QString name = QString(designFullName).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "board.v1.dsn" has its last dot at 8 of 12 characters, so 4 are cut and "board.v1.pdf"
    // results. A name whose only dot comes first keeps it and gets ".pdf" added.
    if (dot > 0)
        return designFullName.left(designFullName.size() - (name.size() - dot)) + QStringLiteral(".pdf");
    return designFullName + QStringLiteral(".pdf");
}

bool CreatePdfOfDesign(ILogicApplication& app, const MacroFileDeleter& deleteFile)
{
    const std::shared_ptr<ILogicDocument> doc = app.ActiveDocument();
    if (!doc || doc->FullName().isEmpty())
        return false;
    const QString pdf = PdfPathOfDesign(doc->FullName());
    if (!FitsInMacroQuotes(pdf))
        return false;
    const QStringList lines = {QStringLiteral("Application.CreatePDF (") + Q + pdf + Q + QLatin1Char(')'),
                               QStringLiteral("DlgPDFOut.Ok.Click()")};
    QString macroPath;
    return WriteAndRunPdfMacro(app, lines, macroPath, deleteFile);
}

bool WriteAndRunPdfMacro(ILogicApplication& app, const QStringList& lines, QString& macroPath,
                         const MacroFileDeleter& deleteFile)
{
    const MacroFileDeleter remove = deleteFile ? deleteFile : MacroFileDeleter(DeleteFileIfExists);
    const QString folder = app.DefaultFilePath();
    QString name;
    for (int n = 0; n <= 9; ++n) {
        name = folder + QStringLiteral("/$$var") + QString::number(n) + QStringLiteral(".mcr");
        // The deleter must return true for a file that does not exist too, or free names would be
        // passed over.
        if (!remove(name))
            continue;
        // A failed write ends the search and leaves macroPath as the caller set it. When none of
        // the ten names can be cleared, macroPath holds the last one tried.
        if (!WriteArrayToFile(lines, name))
            return false;
        macroPath = name;
        return app.RunMacro(name, QStringLiteral("cPDF")).ok;
    }
    macroPath = name;
    return false;
}

} // namespace korvane
