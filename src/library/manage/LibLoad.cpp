#include "library/manage/LibLoad.h"

#include "common/DebugLog.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/BackendCodePage.h"
#include "database/ColumnLists.h"
#include "database/LibraryRows.h"
#include "database/SqlHelpers.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"
#include "library/formats/BackEndOnly.h"
#include "library/formats/DecalTables.h"
#include "library/formats/LoadNameCheck.h"
#include "library/formats/PartTypeImport.h"
#include "library/formats/PcbDecalReader.h"
#include "library/manage/ItemTimeStamps.h"
#include "library/manage/LibCompare.h"
#include "library/manage/LibExport.h"
#include "pads/DesignOperations.h"
#include "pads/LibraryFileDate.h"
#include "pads/PadsRoot.h"
#include "pads/PadsSessions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

namespace korvane {

namespace {

void Status(const LibLoadUi& ui, const QString& text)
{
    if (ui.status)
        ui.status(text);
}

void Debug(const LibLoadUi& ui, const QString& line)
{
    if (!ui.debug)
        return;
    if (ui.debugLines)
        ui.debugLines->append(line);
    const QString path = CurrentRun().strDebugLogPath.isEmpty() ? DebugLogFilePath() : CurrentRun().strDebugLogPath;
    AppendToLog(line, path);
}

// The application of the load as one object; null when it does not run.
std::shared_ptr<IPadsApplication> Attach(bool logic)
{
    if (logic) {
        std::shared_ptr<ILogicApplication> app;
        return GetLogicApp(app) ? app : nullptr;
    }
    std::shared_ptr<ILayoutApplication> app;
    return GetLayoutAppObject(app) ? app : nullptr;
}

// A library the back end holds under a name differing only in letter case is refused with a report
// line before it is exported; its rows stay untouched. (The load and the stamp ask again under the
// library's lock, where another member's load of the other spelling meanwhile is met.)
bool RefusedForCase(const QString& name, int kind, QStringList& report)
{
    DbError err;
    if (RefuseLibraryInOtherCase(adoConn(), kind == kLibKindDecals ? LibraryKind::Decals : LibraryKind::PartTypes,
                                 name, &err)
        || !err.Refuses(kLibraryInOtherCase))
        return false;
    report << err.description;
    return true;
}

bool AppListsLibrary(IPadsApplication& app, const QString& name)
{
    const auto libraries = app.Libraries();
    return libraries && libraries->Item(name);
}

// A library PADS lists under a name differing only in letter case from the back end's (an update
// of the back end's "DIF4" while PADS lists "dif4") is refused with the line of a load of such a
// name, naming both spellings: PADS finds its library without case, and its part types would take
// over the back end's library, its time stamp and its part types' places. Nothing is exported.
bool PadsListsInOtherCase(IPadsApplication& app, const QString& name, QStringList& report)
{
    const QString listed = ListedLibraryName(app, name);
    if (listed.isEmpty() || listed == name)
        return false;
    report << LibraryInOtherCaseText(listed, name);
    return true;
}

void ShowDbError(const DbError& err, const QString& function)
{
    // A wait the user cancelled (or a loss its box has told) is said already.
    if (err.alreadySaid)
        return;
    // A refusal in words of its own (a login that only browses) is said as it stands.
    MsgBox(BoxTextOf(err, QStringLiteral("Error %1 %2 in function '%3'.").arg(err.number).arg(err.description, function)));
}

// The part types of the library held in the back end only with their marks, read before a question
// about them (in no transaction). Unread: a box has said why.
bool ReadHeldInBackEndOnly(const QString& name, const QString& function, QList<BackEndOnlyMark>& held)
{
    DbError err;
    held = BackEndOnlyMarksOf(name, &err);
    if (!err.IsSet())
        return true;
    ShowDbError(err, function);
    return false;
}

// The question about a library's part types held in the back end only, naming the first of them,
// followed by the command's way on (`choices`). The load and the unload ask it alike, titled
// "Back end only...", with No (Enter) the default: No keeps their values. It claims nothing of what
// the PADS library holds: a write-back may be under way, or PADS may have taken values that were
// the same, and the library may be in the back end only.
MsgAnswer AskAboutHeldInBackEndOnly(const QString& name, const QList<BackEndOnlyMark>& held, const QString& choices)
{
    const QString crlf = QStringLiteral("\r\n");
    QStringList names;
    for (const BackEndOnlyMark& mark : held)
        names << mark.ptype.name;
    const QString text = QStringLiteral("The library '%1' holds %2 part types held in the back end only: PADS may not have "
                                        "taken their values:")
                             .arg(name)
                             .arg(held.size())
                         + NamedAtMost20(names, crlf) + crlf + crlf + choices;
    return MsgBox(text, MsgButtons::YesNoCancelDefaultNo, QStringLiteral("Back end only..."));
}

// The user's word on the part types of the library held in the back end only, before anything of
// the library is exported or written: the marks whose rows the load may replace with the library's
// values (none: every one is kept as the back end holds it; a mark renewed since is kept too).
// Unread: they could not be read (said in a box).
enum class UserWord { Given, Cancelled, Unread };
UserWord AskAboutBackEndOnly(const QString& name, QSet<qint64>& replace)
{
    replace.clear();
    QList<BackEndOnlyMark> held;
    if (!ReadHeldInBackEndOnly(name, QStringLiteral("LoadSelectedPtypeLibs"), held))
        return UserWord::Unread;
    if (held.isEmpty())
        return UserWord::Given;
    const MsgAnswer answer = AskAboutHeldInBackEndOnly(
        name, held,
        QStringLiteral("Click Yes to replace them with the library's values, No to keep them as the back end holds "
                       "them (the library's other part types are updated), or Cancel to stop."));
    if (answer == MsgAnswer::Cancel)
        return UserWord::Cancelled;
    if (answer == MsgAnswer::Yes)
        for (const BackEndOnlyMark& mark : held)
            replace.insert(mark.mark);
    return UserWord::Given;
}

// The stamp of a library the load wrote, or found in step with its file: in the library's turn,
// where a library that another member's load stored meanwhile under a name differing only in letter
// case is met and refused with its report line, its stamp left as that load wrote it.
bool Stamp(const QString& name, const QDateTime& time, int kind, QStringList& report)
{
    const LibraryKind libraryKind = kind == kLibKindDecals ? LibraryKind::Decals : LibraryKind::PartTypes;
    DbError err;
    {
        SqlTransaction tx(adoConn(), WriteScope::LibraryChange(libraryKind, name));
        if (!tx.IsActive())
            err = tx.Error();
        else if (RefuseLibraryInOtherCase(adoConn(), libraryKind, name, &err)
                 && SaveLibTimeStamp(name, time, kind, &err) && tx.Commit(&err))
            return true;
    }
    // The transaction has ended: the box may wait for its answer.
    if (err.Refuses(kLibraryInOtherCase)) {
        report << err.description;
        return false;
    }
    ShowDbError(err, QStringLiteral("SaveLibTimeStamp"));
    return false;
}

// The report of the last load stays until this one is written whole over it.
bool ReplaceReportFile(const QString& path)
{
    if (FileCanBeReplaced(path))
        return true;
    MsgBox(QStringLiteral("Problem with tempfile '") + path + QStringLiteral("'. Please check and retry."),
           MsgButtons::OK, QStringLiteral("Temp file busy?"));
    return false;
}

bool WriteAndOpen(QStringList lines, const QString& path, bool decalLoad, const QStringList& addedDecals)
{
    if (!ReplaceReportFile(path))
        return false;
    if (decalLoad)
        lines << QString() << QStringLiteral("Added Decals:") << addedDecals;
    // A report the code page refuses (a name it cannot hold) has said so in its box; the report of
    // the last load is not opened as if it were this one's.
    if (!WriteArrayToFile(lines, path))
        return false;
    ShellOpenFile(path);
    return true;
}

QString LogicIniPath(ILogicApplication& logic)
{
    return QFileInfo(logic.FullName()).absolutePath() + QStringLiteral("/powerlogic.ini");
}

} // namespace

QString PtypeExportPath() { return QDir(GetTempFolder()).filePath(QStringLiteral("$$$korvanetmp.p")); }
QString DecalExportPath() { return QDir(GetTempFolder()).filePath(QStringLiteral("$$$korvanetmp.d")); }

bool LoadSelectedPtypeLibs(const QStringList& names, QStringList& report, bool logic, bool& duplicates,
                           QStringList* loaded, const LibLoadUi& ui)
{
    if (ui.progress)
        ui.progress->SetValue(0);
    // The library files are found by the version word: without one the session's gives it.
    if (CurrentRun().strLibExtension.isEmpty())
        CurrentRun().strLibExtension = LibExtensionForSession(CurrentRun().strLibExtension);
    const QStringList columns = GetPtypeAttrColumns();
    const QString target = PtypeExportPath();
    // The export is a working file of this load only: gone when the load ends, however it ends.
    const auto removeExport = qScopeGuard([&target] { QFile::remove(target); });
    const QString appWord = logic ? QStringLiteral("PADS Logic") : QStringLiteral("PADS Layout");
    bool all = true;
    QStringList refused;  // the libraries not loaded, named in the report at the end
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        if (RefusedForCase(name, kLibKindPartTypes, report)) {
            all = false;
            continue;
        }
        Status(ui, QStringLiteral("Exporting library '") + name + QStringLiteral("'. Please wait.."));
        const auto app = Attach(logic);
        if (!app) {
            // The application went away between two libraries: this one is skipped, never read
            // from an earlier export.
            all = false;
            continue;
        }
        if (!AppListsLibrary(*app, name)) {
            MsgBox(name + QStringLiteral(" not found in ") + appWord + QLatin1Char(' '), MsgButtons::OK,
                   QStringLiteral("kRV "), MsgIcon::Information);
            return false;
        }
        if (PadsListsInOtherCase(*app, name, report)) {
            all = false;
            continue;
        }
        QSet<qint64> replaceBackEndOnly;
        const UserWord word = AskAboutBackEndOnly(name, replaceBackEndOnly);
        if (word == UserWord::Unread) {
            all = false;
            refused << name;
            continue;
        }
        if (word == UserWord::Cancelled) {
            report << QStringLiteral("Library '%1' not loaded: the load stopped before it, at the question about its part "
                                     "types held in the back end only; the libraries after it were not loaded either.")
                          .arg(name);
            all = false;
            break;
        }
        Status(ui, QStringLiteral("Exporting libraries from ") + appWord + QStringLiteral(" . Please wait.."));
        if (logic)
            Debug(ui, QStringLiteral("Next: Export lib from Logic; ") + name);
        const PadsResult<QString> exported = logic ? ExportPartsFromLogic(*app, name, target, kLibKindPartTypes)
                                                   : ExportPartsFromPCB(*app, name, target, kLibKindPartTypes);
        if (!exported.status.ok) {
            // The library is refused and the load goes on with the next one.
            all = false;
            refused << name;
            if (logic) {
                MsgBox(QStringLiteral("Error in LoadSelectedPtypeLibs: %1 %2")
                           .arg(exported.status.number)
                           .arg(exported.status.description),
                       MsgButtons::OK, QStringLiteral("kRV "));
            }
            continue;  // ExportPartsFromPCB has shown its "Problem:" box
        }
        // The library's own file: what its boxes name, never the export the load reads.
        const QString libraryFile = exported.value + QStringLiteral(".pt") + CurrentRun().strLibExtension;
        const QDateTime stamp = GetTimeStampOfFile(libraryFile);
        Status(ui, QStringLiteral("Importing ") + name + QStringLiteral("..."));
        Debug(ui, QStringLiteral("Next: write to db; ") + name);
        QStringList items;
        QStringList messages;
        const PartTypeLoadResult result = ImportParttypeAsciiToQX(target, columns, name, GetUpdateOnlyChanged(), items,
                                                                  ui.debug, ui.progress, messages, duplicates,
                                                                  libraryFile, replaceBackEndOnly);
        Debug(ui, QStringLiteral("Write to DB completed: ") + name);
        // Each library's report whole: its dash line, blank lines and counts may read as an
        // earlier library's and belong to it all the same.
        report << messages;
        Status(ui, QString());
        if (result.status == LibraryLoadStatus::Refused) {
            // Its report line is in the messages.
            all = false;
            continue;
        }
        if (result.status == LibraryLoadStatus::Failed) {
            all = false;
            refused << name;
            continue;
        }
        if (!Stamp(name, stamp, kLibKindPartTypes, report)) {
            all = false;
            continue;
        }
        if (loaded)
            *loaded << name;
    }
    if (!refused.isEmpty())
        report << QStringLiteral("Libraries not loaded: ") + refused.join(QStringLiteral(", "));
    Debug(ui, QStringLiteral("Return from function LoadSelectedPtypeLibs "));
    return all;
}

QStringList LoadSelectedDecalLibs(bool logic, const QStringList& names, bool skipDetail, bool byTimeStamps,
                                  bool& duplicates, QStringList& addedDecals, QStringList* loaded,
                                  const LibLoadUi& ui)
{
    QStringList report;
    const QString target = DecalExportPath();
    const auto removeExport = qScopeGuard([&target] { QFile::remove(target); });
    if (!Attach(logic)) {
        if (logic)
            MsgBox(QStringLiteral("PADS Logic is not running."), MsgButtons::OK, QStringLiteral("kRV "));
        else
            MsgBox(QStringLiteral("No response from Layout..."), MsgButtons::OK, QStringLiteral("Layout?"));
        return report;
    }
    Status(ui, logic ? QStringLiteral("Exporting libraries from Logic. Please wait..")
                     : QStringLiteral("Exporting libraries from Layout. Please wait.."));
    for (const QString& name : names) {
        if (name.isEmpty() || RefusedForCase(name, kLibKindDecals, report))
            continue;
        const auto app = Attach(logic);
        if (!app)
            continue;  // gone between two libraries: skipped
        if (PadsListsInOtherCase(*app, name, report))
            continue;
        const auto stampNow = [&] {
            const QDateTime time = logic ? GetLogicLibFileDate(*app, name, kLibKindDecals)
                                         : GetLayoutLibFileDate(*app, name, kLibKindDecals);
            if (Stamp(name, time, kLibKindDecals, report) && loaded)
                *loaded << name;
        };
        QStringList gone;
        if (byTimeStamps) {
            // The compare exports the library into the target first (removing any earlier file).
            const ItemStampsResult changed =
                logic ? GetChangedPartsTimeStampsLogic(name, *app, kLibKindDecals, target)
                      : GetChangedPartsTimeStamps(name, *app, kLibKindDecals, target);
            if (!changed.ok)
                continue;  // the compare has shown its one box
            if (changed.items.isEmpty()) {
                report << QStringLiteral("No differences in TimeStamps, library: ") + name;
                stampNow();
                continue;
            }
            for (const ItemTimeStampRec& item : changed.items)
                if (item.State == QStringLiteral("missing"))
                    gone << item.ItemName;
        } else {
            Status(ui, QStringLiteral("Exporting ") + name + QStringLiteral(" from PADS..."));
            const bool exported = logic ? ExportDecalLibFromLogicvAPI(*app, name, target, kLibKindDecals) : [&] {
                int count = 0;
                return ExportDecalLibFromPCBvAPI(*app, name, target, kLibKindDecals, count);
            }();
            if (!exported)
                continue;  // its box has been shown
        }
        Status(ui, QStringLiteral("Reading ") + name + QStringLiteral("..."));
        if (!QFileInfo::exists(target))
            continue;  // an export that wrote no file is no library
        FileFailure failure;
        FileTextPage page;
        const QList<DecalFileLine> lines = ReadDecalAsciiToArray(target, &failure, &page);
        if (failure.number != 0)
            continue;
        // The boxes and a refusal name the library the user chose, not the export the load reads.
        const QString libraryFile =
            LibraryFilePath(*app, name, PadsLibraryItemKind::PcbDecals, CurrentRun().strLibExtension);
        if (!libraryFile.isEmpty())
            page.file = libraryFile;
        const DecalReadResult read =
            PCBDecalAsciiToPD_Items(lines, ui.progress, libraryFile.isEmpty() ? target : AsciiExportOf(libraryFile));
        if (read.status == LibraryLoadStatus::Failed)
            continue;
        if (read.status == LibraryLoadStatus::Empty) {
            report << QStringLiteral("No Layout decals in Library ") + name;
            stampNow();
            continue;
        }
        const DecalLoadResult stored = [&] {
            // The store takes the text only in the code page the back end records.
            const FileTextScope fileText(page);
            return AddDecalsToDecalTable(read.decals, name, gone, skipDetail, duplicates, ui.progress);
        }();
        if (stored.status == LibraryLoadStatus::Refused)
            report << stored.report;
        if (!stored.Stored())
            continue;
        report << stored.report;
        addedDecals << stored.geometryNames;
        stampNow();
    }
    return report;
}

bool LibraryHeldInDb(const QString& name, int kind)
{
    QSqlQuery q(adoConn());
    PrepareQuery(q, kind == kLibKindDecals
                  ? QStringLiteral("SELECT 1 FROM Decals WHERE \"QX_LIBRARY NAME\" = :library LIMIT 1")
                  : QStringLiteral("SELECT 1 FROM Parttypes WHERE \"QX_LIBRARY NAME\" = :library LIMIT 1"));
    q.bindValue(QStringLiteral(":library"), name);
    return q.exec() && q.next();
}

bool AskBeforeUnloadingBackEndOnly(const QStringList& names, UnloadWord& word)
{
    word = UnloadWord();
    for (const QString& name : names) {
        QList<BackEndOnlyMark> held;
        if (!ReadHeldInBackEndOnly(name, QStringLiteral("cmdUnload"), held)) {
            word.unread << name;
            continue;
        }
        if (held.isEmpty()) {
            word.unload << name;
            continue;
        }
        const MsgAnswer answer = AskAboutHeldInBackEndOnly(
            name, held,
            QStringLiteral("Click Yes to unload the library with them (their values in the back end are then lost), No "
                           "to keep the library whole in the back end (the other libraries selected are unloaded), or "
                           "Cancel to unload nothing."));
        if (answer == MsgAnswer::Cancel) {
            word = UnloadWord();
            return false;
        }
        if (answer != MsgAnswer::Yes) {
            word.kept << name;
            continue;
        }
        word.unload << name;
        QSet<qint64>& drop = word.drop[name];
        for (const BackEndOnlyMark& mark : held)
            drop.insert(mark.mark);
    }
    return true;
}

QString KeptWholeText(const QStringList& kept)
{
    if (kept.isEmpty())
        return QString();
    QStringList quoted;
    for (const QString& name : kept)
        quoted << QLatin1Char('\'') + name + QLatin1Char('\'');
    return kept.size() == 1
               ? QStringLiteral("The library %1 was not unloaded: it is kept whole in the back end, as answered, with its "
                                "part types held in the back end only.")
                     .arg(quoted.first())
               : QStringLiteral("The libraries %1 were not unloaded: they are kept whole in the back end, as answered, "
                                "with their part types held in the back end only.")
                     .arg(NamedAtMost20(quoted));
}

bool UnloadPtypeLibrary(const QString& name, IPartTableServices& parts, IProgress* progress,
                        const QSet<qint64>& dropBackEndOnly)
{
    DbError err;
    MarksUnderWord marks;
    {
        // The marks are read again under the library's lock: one set or renewed since the question
        // (newer values of a write-back, or of a save, that PADS may not have taken) is not dropped
        // unasked, and none can be set while the rows go.
        SqlTransaction tx(adoConn(), WriteScope::LibraryChange(LibraryKind::PartTypes, name));
        if (!tx.IsActive())
            err = tx.Error();
        else if (ReadMarksUnderWord(name, dropBackEndOnly, marks, &err) && marks.keep.isEmpty()
                 && DeleteLibraryRows(name, QStringLiteral("Parttypes"), 0, progress, parts, &err) && tx.Commit(&err))
            return true;
    }
    // The transaction has ended: the box may wait for its answer.
    if (!err.IsSet() && !marks.keep.isEmpty()) {
        const QString why =
            marks.answered
                ? QStringLiteral("%1 part types of it were given new values in the back end after its question, held in "
                                 "the back end only (PADS may not have taken them)")
                : QStringLiteral("%1 part types of it were marked as held in the back end only as the unload began (a "
                                 "write-back under way, or one whose values PADS may not have taken)");
        MsgBox(QStringLiteral("The library '%1' was not unloaded: ").arg(name) + why.arg(marks.keptNames.size())
                   + QStringLiteral(": %1.\r\nNothing of the library was removed. Unload asks about them again.")
                         .arg(NamedAtMost20(marks.keptNames)),
               MsgButtons::OK, QStringLiteral("Back end only..."));
        return false;
    }
    ShowDbError(err, QStringLiteral("cmdUnload"));
    return false;
}

bool UnloadDecals(const QString& name, int /*kind*/)
{
    DbError err;
    {
        QSqlDatabase db = adoConn();
        SqlTransaction tx(db, WriteScope::LibraryChange(LibraryKind::Decals, name));
        bool ok = tx.IsActive();
        if (!ok)
            err = tx.Error();
        const auto run = [&](const QString& sql) {
            if (!ok)
                return;
            QSqlQuery q(db);
            if (!PrepareQuery(q, sql, &err)) {
                ok = false;
                return;
            }
            q.bindValue(QStringLiteral(":library"), name);
            if (!q.exec()) {
                err = DbError::From(q.lastError());
                ok = false;
            }
        };
        run(QStringLiteral("DELETE FROM QX_PCB_Decals_Attributes WHERE ID_Decal IN "
                           "(SELECT Decal_ID FROM Decals WHERE \"QX_LIBRARY NAME\" = :library AND Decal_ID IS NOT NULL)"));
        run(QStringLiteral("DELETE FROM Decals WHERE \"QX_LIBRARY NAME\" = :library"));
        if (ok && !tx.Commit(&err))
            ok = false;
        if (ok)
            return true;
        tx.Rollback();
    }
    // The transaction has ended: the box may wait for its answer.
    ShowDbError(err, QStringLiteral("UnloadDecals"));
    return false;
}

bool UnloadLibrary(const QString& name, int kind, IPartTableServices& parts, IProgress* progress,
                   const QSet<qint64>& dropBackEndOnly)
{
    if (LibraryHeldInDb(name, kind)) {
        const bool unloaded = kind == kLibKindPartTypes ? UnloadPtypeLibrary(name, parts, progress, dropBackEndOnly)
                                                        : UnloadDecals(name, kind);
        if (!unloaded)
            return false;
    }
    DbError err;
    if (DeleteLibTimeStamp(name, kind, &err))
        return true;
    ShowDbError(err, QStringLiteral("cmdUnload"));
    return false;
}

QString GetLibDirFromLogicIni(ILogicApplication& logic)
{
    const QStringList lines = ReadFileToArray(
        LogicIniPath(logic), QStringLiteral("Reading Lib default location from Ini,LoadChecks"));
    if (lines.isEmpty()) {
        MsgBox(QStringLiteral("Could not find ini file, will use application folder for backup."), MsgButtons::OK,
               QStringLiteral("No ini?"));
        return UserDataFolder();
    }
    QString dir = PickIniValue(lines, QStringLiteral("LibDir"));
    while (dir.endsWith(QLatin1Char('\\')) || dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

QString GetLogicIniValue(ILogicApplication& logic, const QString& key)
{
    const QStringList lines = ReadFileToArray(LogicIniPath(logic), QStringLiteral("Library load"));
    return lines.isEmpty() ? QString() : PickIniValue(lines, key);
}

bool ShowLoadReport(const QStringList& report, bool duplicates, bool decalLoad, const QStringList& addedDecals)
{
    if (report.isEmpty())
        return true;
    if (duplicates)
        return WriteAndOpen(report, UserDataFile(QStringLiteral("Duplicatesreport.txt")), decalLoad, addedDecals);
    const QString loadReport = UserDataFile(QStringLiteral("loadreport.txt"));
    if (report.size() <= 16) {
        if (decalLoad)
            return WriteAndOpen(report, loadReport, true, addedDecals);
        MsgBox(report.join(QStringLiteral("\r\n")));
        return true;
    }
    const QString text = report.mid(0, 15).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n...\r\n") +
                         QStringLiteral("\r\nClick 'Yes' to view the full list in notepad.");
    if (MsgBox(text, MsgButtons::YesNo, QStringLiteral("Library load report...")) != MsgAnswer::Yes)
        return true;
    return WriteAndOpen(report, loadReport, decalLoad, addedDecals);
}

} // namespace korvane
