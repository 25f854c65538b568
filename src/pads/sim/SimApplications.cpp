/*
 * Gives the simulated applications their shared behaviour: INI lookups, library calls, macro runs
 * and the question asked before unsaved edits are lost. The template members here read the INI
 * path and version from the session and pass them on to library functions. The macro run here
 * feeds its statements one at a time to the virtual RunMacroStatement, with one SimMacroRun
 * carrying state between them, and logs each outcome. OpenDocument of both applications goes
 * through the same asking routine.
 */
#include "pads/sim/SimApplications.h"

#include "common/MessageBox.h"
#include "common/TextFiles.h"
#include "pads/PadsLibraryList.h"
#include "pads/sim/LogicDesign.h"
#include "pads/sim/SimLogicDocument.h"
#include "pads/PadsLibraryText.h"
#include "pads/sim/SimLibraryStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvane {

namespace {

// Appends to the macro log beside the session file.
void LogMacro(const QString& sessionFile, const QString& line)
{
    QFile log(QFileInfo(sessionFile).absolutePath() + QStringLiteral("/padsmacro.log"));
    // A log that cannot be opened is skipped silently, so logging never changes the result of a
    // macro.
    if (!log.open(QIODevice::Append | QIODevice::Text))
        return;
    log.write((QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8());
}

QString CleanLibraryFolder(QString folder)
{
    folder = folder.trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The size test keeps a lone "/" from becoming empty; "D:\Libs\\" ends as "D:/Libs".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

void AppendMacroLog(const QString& sessionFile, const QString& line) { LogMacro(sessionFile, line); }

PadsStatus OpenAskingAboutUnsavedEdits(PadsSession& session, PadsApp app, const QString& path)
{
    // The open itself finds out whether there is anything to ask about: a design file the
    // application refuses is refused before the question, as PADS reads a file before it closes
    // the one that is open.
    const PadsStatus opened = session.OpenDocument(app, path, UnsavedEdits::Refuse);
    // Only the unsaved-changes refusal leads on to the question; success and every other error are
    // final here.
    if (opened.ok || opened.number != PadsStatus::UnsavedChanges)
        return opened;
    const QString title = session.DocumentTitle(app);
    // With no one to answer, the box would answer its first button and save them unasked.
    if (!MessageBoxService())
        return PadsStatus::Error(PadsStatus::UnsavedChanges,
                                 QStringLiteral("%1 keeps %2 open with its unsaved changes: nobody was asked what "
                                                "becomes of them")
                                     .arg(PadsSession::AppName(app), title));
    switch (MsgBox(QStringLiteral("Save changes to %1?").arg(title), MsgButtons::YesNoCancel, PadsSession::AppName(app),
                   MsgIcon::Exclamation)) {
    case MsgAnswer::Yes:
        return session.OpenDocument(app, path, UnsavedEdits::Save);
    case MsgAnswer::No:
        return session.OpenDocument(app, path, UnsavedEdits::Discard);
    // Cancel, or any answer other than Yes and No, leaves the open design and its edits as they
    // were.
    default:
        return PadsStatus::Error(PadsStatus::UnsavedChanges,
                                 QStringLiteral("%1 keeps %2 open with its unsaved changes: the open was cancelled")
                                     .arg(PadsSession::AppName(app), title));
    }
}

QList<SimLibraryRow> ReadLibraryRows(const QString& iniFile)
{
    QList<SimLibraryRow> rows;
    // Rows are appended in the order the list gives them, which callers take as the search order.
    for (const QString& line : GetLibraryListRows(ReadTextFileToArray(iniFile))) {
        const LibraryRec rec = PickLibNameFrRow(line);
        // SYN rows, rows without a name or folder and PADS's "Empty filename" rows list no library.
        if (rec.SynFlag || rec.LibName.isEmpty() || rec.Folder.isEmpty() || rec.LibName == QLatin1String("Empty filename"))
            continue;
        rows << SimLibraryRow{rec.LibName, CleanLibraryFolder(rec.Folder)};
    }
    return rows;
}

QString ReadIniSetting(const QString& iniFile, const QString& section, const QString& key, const QString& defaultValue)
{
    bool inSection = false;
    for (const QString& raw : ReadTextFileToArray(iniFile)) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // Each header line sets the flag anew, so a section that appears twice is searched in
            // both places. A header without "]" matches no section.
            inSection = close > 0 && line.mid(1, close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The first match wins and only the first "=" splits, so "Key = a=b" gives "a=b". A key
        // with nothing after "=" gives an empty string, not the default.
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return defaultValue;
}

template <class Interface>
std::shared_ptr<IPadsLibraries> SimApplication<Interface>::Libraries()
{
    return LibrariesOfIni(IniFile(), LibraryVersionWord(Version()));
}

template <class Interface>
PadsStatus SimApplication<Interface>::ExportLibraryItems(const QString& path, const IPadsLibraryItems& items)
{
    return ExportLibraryItemsToFile(path, items, LibraryVersionWord(Version()));
}

template <class Interface>
PadsStatus SimApplication<Interface>::CreateLibrary(const QString& path, bool replace)
{
    return CreateLibraryFiles(path, replace, IniFile(), LibraryVersionWord(Version()));
}

// Runs to the end before returning; every statement is logged with its outcome.
template <class Interface>
PadsStatus SimApplication<Interface>::RunMacro(const QString& path, const QString& macroName)
{
    // Stays false when the path is no file, so a missing macro takes the same exit as a failed
    // read.
    bool ok = false;
    const QStringList lines = QFileInfo(path).isFile() ? ReadTextFileToArray(path, &ok) : QStringList();
    const QString head = Name() + QStringLiteral(" | ") + macroName + QStringLiteral(" | ") + path + QStringLiteral(" | ");
    if (!ok) {
        LogMacro(m_session.SessionFile(), head + QStringLiteral("(file) | file not found"));
        return PadsStatus::Error(PadsStatus::FileNotFound, QStringLiteral("File not found: ") + path);
    }
    SimMacroRun run;
    for (const QString& line : lines) {
        const QString statement = line.trimmed();
        if (statement.isEmpty())
            continue;
        // Reset for each statement, so that a statement that sets no outcome is not logged with
        // the previous one's; the other fields of the run carry over.
        run.outcome = QStringLiteral("logged");
        if (const PadsStatus done = RunMacroStatement(statement, run); !done) {
            LogMacro(m_session.SessionFile(), head + statement + QStringLiteral(" | stopped: ") + done.description);
            return done;
        }
        LogMacro(m_session.SessionFile(), head + statement + QStringLiteral(" | ") + run.outcome);
    }
    return PadsStatus::Success();
}

// The header declares these instantiations extern, and the member bodies are visible only here, so
// both must be instantiated in this file for the program to link.
template class SimApplication<ILogicApplication>;
template class SimApplication<ILayoutApplication>;

PadsStatus SimLogicApplication::OpenDocument(const QString& path) { return OpenAskingAboutUnsavedEdits(m_session, m_app, path); }

std::shared_ptr<ILogicDocument> SimLogicApplication::ActiveDocument()
{
    if (!state().Running)
        return nullptr;
    // Each call makes a new document object over the session file; comparing pointers does not
    // tell whether it is the same design.
    return std::make_shared<SimLogicDocument>(m_session.SessionFile());
}

void SimLogicApplication::StartPlacement(const QString& partType)
{
    // Only shows the application and records the request; no part is placed in the design.
    SetVisible(true);
    LogMacro(m_session.SessionFile(), Name() + QStringLiteral(" | placement of ") + partType + QStringLiteral(" requested"));
}

} // namespace korvane
