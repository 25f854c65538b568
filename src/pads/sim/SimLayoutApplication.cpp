// PADS Layout's own members: the board, and the decal editor opened by a macro.

#include "common/TextFiles.h"
#include "common/PadsLineWords.h"
#include "pads/sim/LayoutLibraryFiles.h"
#include "pads/PadsLibraryText.h"
#include "pads/sim/SimApplications.h"
#include "pads/sim/SimLayoutDocument.h"

#include <QFileInfo>

namespace korvane {

PadsStatus SimLayoutApplication::OpenDocument(const QString& path) { return OpenAskingAboutUnsavedEdits(m_session, m_app, path); }

std::shared_ptr<ILayoutDocument> SimLayoutApplication::ActiveDocument()
{
    // Null tells the caller that the application is not running; a running one without a design
    // still gets a document object.
    if (!state().Running)
        return nullptr;
    return std::make_shared<SimLayoutDocument>(m_session.SessionFile());
}

namespace {

// The value of "Object.Member = value": blanks, one pair of parentheses and quotes taken off.
QString MacroValue(const QString& statement)
{
    // Takes all that follows the first "=", so a value may itself hold one.
    QString value = statement.section(QLatin1Char('='), 1).trimmed();
    if (value.startsWith(QLatin1Char('(')) && value.endsWith(QLatin1Char(')')))
        value = value.mid(1, value.size() - 2).trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    // A second pair inside the quotes goes too: from ("(All Libraries)") the first step leaves
    // "(All Libraries)" in quotes, the next (All Libraries), and this one All Libraries.
    if (value.startsWith(QLatin1Char('(')) && value.endsWith(QLatin1Char(')')))
        value = value.mid(1, value.size() - 2);
    return value;
}

// Lets commands be compared whatever their spacing. It also strips blanks inside quotes, so values
// are read from the untouched statement through MacroValue.
QString Squeezed(const QString& statement) { return QString(statement).remove(QLatin1Char(' ')); }

} // namespace

// Replaces the loop of the base class, so RunMacroStatement is not called for Layout. The expected
// order is OpenDecal, Filter and EditFilter, Apply, then Ok; the locals below carry the result of
// one step to the next, and the first failure ends the run.
PadsStatus SimLayoutApplication::RunMacro(const QString& path, const QString& macroName)
{
    bool ok = false;
    const QStringList lines = QFileInfo(path).isFile() ? ReadTextFileToArray(path, &ok) : QStringList();
    const QString head = Name() + QStringLiteral(" | ") + macroName + QStringLiteral(" | ") + path + QStringLiteral(" | ");
    const QString sessionFile = m_session.SessionFile();
    if (!ok) {
        AppendMacroLog(sessionFile, head + QStringLiteral("(file) | file not found"));
        return PadsStatus::Error(PadsStatus::FileNotFound, QStringLiteral("File not found: ") + path);
    }
    const QString dialog = QStringLiteral("DlgGetPCBDecalFromLibrary.");
    bool editorOpen = false;
    QString library;
    QString decal;
    QString found;
    for (const QString& raw : lines) {
        const QString statement = raw.trimmed();
        if (statement.isEmpty())
            continue;
        const QString s = Squeezed(statement);
        QString outcome = QStringLiteral("logged");
        PadsStatus failure = PadsStatus::Success();
        if (s == QLatin1String("Application.ExecuteCommand(\"OpenDecal\")")) {
            editorOpen = true;
            outcome = QStringLiteral("decal editor open");
        } else if (s.startsWith(dialog + QStringLiteral("Filter="))) {
            library = MacroValue(statement);
            outcome = QStringLiteral("filter ") + library;
        } else if (s.startsWith(dialog + QStringLiteral("EditFilter="))) {
            decal = MacroValue(statement);
            outcome = QStringLiteral("decal ") + decal;
        } else if (s == dialog + QStringLiteral("Apply.Click()")) {
            QList<SimLibraryRow> rows = ReadLibraryRows(IniFile());
            // No filter, or "All Libraries", searches every row; otherwise only rows of that name
            // stay, whatever the case.
            const bool all = library.isEmpty() || library.compare(QLatin1String("All Libraries"), Qt::CaseInsensitive) == 0;
            if (!all)
                rows.removeIf([&](const SimLibraryRow& row) { return row.name.compare(library, Qt::CaseInsensitive) != 0; });
            LayoutLibraryItem item;
            // Tested from left to right, so the library files are consulted only with the editor
            // open and a name typed. All three failures give the same NotFound.
            if (!editorOpen || decal.isEmpty() || !LayoutLibraryLookup(rows, LibraryVersionWord(Version())).FindDecal(decal, item))
                failure = PadsStatus::Error(PadsStatus::NotFound, QStringLiteral("No Layout library holds the decal ") + decal);
            else {
                // The name is the first word of the item's first line, as the library spells it.
                // value(0) gives an empty string when there is no such line or word, and Ok then
                // finds nothing to open.
                found = SplitToWords(item.lines.value(0)).value(0);
                outcome = QStringLiteral("found in ") + item.library;
            }
        } else if (s == dialog + QStringLiteral("Ok.Click()") || s == QLatin1String("DecalPartTypeListDlg.Ok.Click()")) {
            if (found.isEmpty())
                failure = PadsStatus::Error(PadsStatus::NotFound, QStringLiteral("No decal was found to open"));
            else {
                // The decal name goes into the session state, where it outlasts this macro run; a
                // failed update stops the macro like any other failure.
                failure = m_session.Update(m_app, [&](PadsAppState& st) {
                    st.EditorItem = found;
                    return PadsStatus::Success();
                });
                outcome = QStringLiteral("decal editor holds ") + found;
            }
        }
        if (!failure) {
            AppendMacroLog(sessionFile, head + statement + QStringLiteral(" | stopped: ") + failure.description);
            return failure;
        }
        AppendMacroLog(sessionFile, head + statement + QStringLiteral(" | ") + outcome);
    }
    return PadsStatus::Success();
}

} // namespace korvane
