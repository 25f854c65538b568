#include "browser/basSavePtype.h"

#include "common/Clock.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/RowLists.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"
#include "library/formats/BackEndOnly.h"
#include "library/formats/LibraryTimeStamps.h"
#include "library/formats/PtypeExport.h"
#include "pads/DesignOperations.h"
#include "pads/LibraryFileDate.h"
#include "pads/PadsLibraryText.h"
#include "pads/PadsRoot.h"
#include "pads/PadsSessions.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <optional>

namespace korvane {

namespace {

void ShowRunError(int number, const QString& description)
{
    MsgBox(QStringLiteral("Error ") + QString::number(number) + QLatin1Char(' ') + description +
           QStringLiteral(" in function 'SavePtypeToPadsLib'."));
}

// What became of the row `rowId` exported as `ptypeName` of `libraryName`, which the time stamp no
// longer finds so, read in the stamp's transaction: moved into another library or renamed (by a
// member's edit), replaced by a row of its name in the library (a load of it), or removed.
QString WhatBecameOfRow(qint64 rowId, const QString& ptypeName, const QString& libraryName)
{
    QSqlQuery row(adoConn());
    if (RunQuery(row, QStringLiteral("SELECT QX_PTypeName, `QX_LIBRARY NAME` FROM Parttypes WHERE QX_ID = :id"),
                 {{QStringLiteral(":id"), rowId}})
        && row.next()) {
        const QString name = row.value(0).toString();
        const QString library = row.value(1).toString();
        const bool renamed = name.compare(ptypeName, Qt::CaseInsensitive) != 0;
        const bool moved = library.compare(libraryName, Qt::CaseInsensitive) != 0;
        if (renamed && moved)
            return QStringLiteral("it was renamed '%1' and moved into the library '%2' in the back end meanwhile.")
                .arg(name, library);
        if (renamed)
            return QStringLiteral("it was renamed '%1' in the back end meanwhile.").arg(name);
        if (moved)
            return QStringLiteral("it was moved into the library '%1' in the back end meanwhile.").arg(library);
    }
    bool replaced = false;
    QueryScalar(adoConn(),
                QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = :n AND `QX_LIBRARY NAME` = :l LIMIT 1"),
                {{QStringLiteral(":n"), ptypeName}, {QStringLiteral(":l"), libraryName}}, &replaced);
    return replaced ? QStringLiteral("a load of the library replaced it in the back end meanwhile.")
                    : QStringLiteral("it was removed from the back end meanwhile.");
}

// The part types whose stamps one box names at most; the rest are counted.
constexpr qsizetype kStampsNamed = 20;

} // namespace

// Stores each row's `moment` as the time stamp of the row exported, in one transaction for the
// list that holds each part type's locks: a load of its library or another user's save of it is
// waited for (with the notice). The places in `rows` of the rows stamped. A row is stamped only
// while it is still the part type exported (the same row under the same name and library, as the
// back end compares them); one statement stamps them all, and only when some row was not stamped
// does another read which. Otherwise one box, shown once the transaction has ended (no box waits
// on the user while a transaction holds the part types' locks), says what was written and what
// was not: the library holds the part type, the back end's row has not its time stamp, and why (a
// load that replaced or removed the row meanwhile, a member who moved or renamed it, a wait the
// user cancelled, an error). `refused` is set when the back end refused the stamps (nothing of
// them stored); the box then says that the `notSent` part types after them were not written.
QSet<qsizetype> StampWrittenPartTypes(const QList<WrittenPartType>& rows, qsizetype notSent, bool& refused)
{
    refused = false;
    QSet<qsizetype> stamped;
    if (rows.isEmpty())
        return stamped;
    const QSqlDatabase db = adoConn();
    QList<qint64> ids;
    for (const WrittenPartType& row : rows)
        ids << row.rowId;
    // Each row with its place in the list; a row of Parttypes is the part type exported while it has
    // its key, name and library.
    const QString list = QStringLiteral("WITH w (place, id, t, ptname, lib) AS (VALUES %1) ");
    const QString item = QStringLiteral("(CAST(%2 AS BIGINT), CAST(%3 AS BIGINT), %4, %5, %6)");
    const QString same = QStringLiteral("Parttypes.QX_ID = w.id AND ")
                         + CaseBlindEquals(db, QStringLiteral("Parttypes.QX_PTypeName"), QStringLiteral("w.ptname"))
                         + QStringLiteral(" AND ")
                         + CaseBlindEquals(db, QStringLiteral("Parttypes.`QX_LIBRARY NAME`"), QStringLiteral("w.lib"));
    const qsizetype chunkRows = std::min(rows.size(), kRowsPerStatement);
    QVariantList values;
    for (qsizetype i = 0; i < rows.size(); ++i)
        values << i << rows[i].rowId << DateToDbText(rows[i].moment) << rows[i].ptypeName << rows[i].libraryName;

    DbError err;
    QHash<qsizetype, QString> gone;   // place -> what became of the row, for the rows the box names
    qsizetype goneUnnamed = 0;
    bool stored = false;
    {
        SqlTransaction tx(db, WriteScope::PartTypeEdits(ids));
        if (!tx.IsActive())
            err = tx.Error();
        qsizetype updated = 0;
        RowListStatement update(db);
        if (!err.IsSet()
            && update.Prepare(list + QStringLiteral("UPDATE Parttypes SET QX_TimeStamp = w.t FROM w WHERE ") + same,
                              item, 5, chunkRows, &err))
            update.RunAll(values, {},
                          [&](qsizetype, QSqlQuery& q) {
                              updated += q.numRowsAffected();
                              return true;
                          },
                          &err);
        if (!err.IsSet() && updated >= rows.size()) {
            for (qsizetype i = 0; i < rows.size(); ++i)
                stamped.insert(i);
        } else if (!err.IsSet()) {
            // Which rows are still the part types exported (and so were stamped).
            RowListStatement read(db);
            if (read.Prepare(list + QStringLiteral("SELECT w.place FROM w JOIN Parttypes ON ") + same, item, 5, chunkRows,
                             &err))
                read.RunAll(values, {},
                            [&](qsizetype, QSqlQuery& q) {
                                while (q.next())
                                    stamped.insert(q.value(0).toLongLong());
                                return true;
                            },
                            &err);
            for (qsizetype i = 0; i < rows.size() && !err.IsSet(); ++i) {
                if (stamped.contains(i))
                    continue;
                if (gone.size() < kStampsNamed)
                    gone.insert(i, WhatBecameOfRow(rows[i].rowId, rows[i].ptypeName, rows[i].libraryName));
                else
                    ++goneUnnamed;
            }
        }
        // A part type held in the back end only is in its library now: it is no longer marked.
        if (!err.IsSet()) {
            QList<qint64> written;
            for (qsizetype i : std::as_const(stamped))
                written << rows[i].rowId;
            UnmarkBackEndOnly(db, written, &err);
        }
        if (tx.IsActive() && !err.IsSet())
            stored = tx.Commit(&err);
        // Anything else is rolled back here.
    }
    if (!stored)
        stamped.clear();
    if (stamped.size() == rows.size())
        return stamped;
    refused = !stored;
    // The rest of the list is not sent to PADS once the back end refused the stamps before it.
    const QString rest = !stored && notSent == 1
                           ? QStringLiteral("\nThe part type after them in the list was not written to its PADS library.")
                         : !stored && notSent > 1
                           ? QStringLiteral("\nThe %1 part types after them in the list were not written to their PADS "
                                            "libraries.")
                                 .arg(notSent)
                           : QString();

    // Why nothing was stamped, after ": "; a server out of room for its locks says so in sentences
    // of its own, without its word that nothing was kept: the libraries hold the part types.
    const bool lockSpace = !stored && IsOutOfLockSpace(err);
    const QString joint = lockSpace ? QStringLiteral(". ") : QStringLiteral(": ");
    QString failure;
    if (lockSpace)
        failure = OutOfLockSpaceText(QString());
    else if (!stored)
        failure = err.cancelled ? QStringLiteral("its wait for another user's write to the back end was cancelled.")
                                : QStringLiteral("Error %1 %2.").arg(err.number).arg(err.description);
    const auto reasonOf = [&](qsizetype i) { return stored ? gone.value(i) : failure; };
    QList<qsizetype> notStamped;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!stamped.contains(i))
            notStamped << i;
    if (notStamped.size() == 1) {
        const WrittenPartType& row = rows[notStamped.first()];
        MsgBox(QStringLiteral("The part type '%1' was written to the PADS library '%2', but its time stamp was not stored")
                   .arg(row.ptypeName, row.libraryName)
                   + joint + reasonOf(notStamped.first()) + rest,
               MsgButtons::OK, QStringLiteral("kRV "));
        return stamped;
    }
    QString text;
    if (!stored) {
        text = QStringLiteral("%1 part types were written to their PADS libraries, but their time stamps were not "
                              "stored")
                   .arg(notStamped.size())
               + joint
               + (err.cancelled ? QStringLiteral("the wait for another user's write to the back end was cancelled.")
                                : failure);
        for (qsizetype n = 0; n < notStamped.size() && n < kStampsNamed; ++n)
            text += QStringLiteral("\n'%1' (library '%2')").arg(rows[notStamped[n]].ptypeName, rows[notStamped[n]].libraryName);
        if (notStamped.size() > kStampsNamed)
            text += QStringLiteral("\n... and %1 more.").arg(notStamped.size() - kStampsNamed);
    } else {
        text = QStringLiteral("%1 part types were written to their PADS libraries, but their time stamps were not "
                              "stored:")
                   .arg(notStamped.size());
        for (qsizetype i : notStamped)
            if (gone.contains(i))
                text += QStringLiteral("\nThe part type '%1' (library '%2'): %3")
                            .arg(rows[i].ptypeName, rows[i].libraryName, gone.value(i));
        if (goneUnnamed > 0)
            text += QStringLiteral("\n... and %1 more, whose rows changed in the back end meanwhile.").arg(goneUnnamed);
    }
    MsgBox(text + rest, MsgButtons::OK, QStringLiteral("kRV "));
    return stamped;
}

namespace {

// What tells a file written from one that was not: whether it is there, its size and its time to
// the millisecond.
struct FileState {
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;
    friend bool operator==(const FileState&, const FileState&) = default;
};

FileState StateOfFile(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(ToLocalPath(path));
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified()};
}

// The run's library version word, as Library sync names the part-type files.
QString LibraryVersionWordOfRun()
{
    const QString& word = CurrentRun().strLibExtension;
    return word.isEmpty() ? LibExtensionForSession(word) : word;
}

} // namespace

QString SavePtypeTempFile() { return JoinPathOrUrl(GetTempFolder(), QStringLiteral("$$$korvanetmp.p")); }

QDateTime PartTypeLibraryFileTime(IPadsApplication& app, const QString& libraryName)
{
    return LibraryFileDate(app, libraryName, PadsLibraryItemKind::PartTypes, LibraryVersionWordOfRun());
}

QString NoLibraryText(const QString& ptypeName)
{
    return QStringLiteral("The part type '%1' is in no library, so it cannot be written to a PADS library.").arg(ptypeName);
}

namespace {

// A part type in no library has no PADS library to go to, whatever PADS lists: the refusal of the
// first such, empty when each has a library.
QString NoLibraryRefusal(const QList<std::pair<QString, QString>>& ptypes)
{
    for (const auto& [ptype, library] : ptypes)
        if (library.isEmpty())
            return NoLibraryText(ptype);
    return QString();
}

} // namespace

QString LibraryListedInOtherCase(IPadsApplication& app, const QString& libraryName)
{
    // PADS finds a library without case: one it lists only under another spelling is another
    // library than the back end's (another member's, or the one a load of it would refuse).
    const QString listed = ListedLibraryName(app, libraryName);
    if (listed.isEmpty() || listed == libraryName)
        return QString();
    QString appName;
    try {
        appName = app.Name();
    } catch (...) {
    }
    return QStringLiteral("The PADS library '%1' is listed in %2 as '%3', whose name differs only in letter case.")
        .arg(libraryName, appName.isEmpty() ? QStringLiteral("PADS Logic") : appName, listed);
}

QString PadsLibraryWriteRefusal(IPadsApplication* app, const QList<std::pair<QString, QString>>& ptypes)
{
    if (const QString refusal = NoLibraryRefusal(ptypes); !refusal.isEmpty())
        return refusal;
    QStringList libraryNames;
    for (const auto& ptype : ptypes)
        libraryNames << ptype.second;
    QString appName = QStringLiteral("PADS Logic");
    std::shared_ptr<IPadsLibraries> libraries;
    try {
        if (app) {
            if (!app->Name().isEmpty())
                appName = app->Name();
            libraries = app->Libraries();
        }
    } catch (...) {
        libraries.reset();
    }
    QStringList asked;
    for (const QString& name : libraryNames) {
        if (asked.contains(name, Qt::CaseInsensitive))
            continue;
        asked << name;
        if (!libraries)
            return QStringLiteral("%1 does not answer: the PADS library '%2' cannot be written.").arg(appName, name);
        if (const QString otherCase = LibraryListedInOtherCase(*app, name); !otherCase.isEmpty())
            return otherCase;
        const QString file = IsLibInLogic(*app, name)
                               ? LibraryFilePath(*app, name, PadsLibraryItemKind::PartTypes, LibraryVersionWordOfRun())
                               : QString();
        if (file.isEmpty())
            return QStringLiteral("The PADS library '%1' is not found in %2.").arg(name, appName);
        if (IsFileReadOnly(file))
            return QStringLiteral("The PADS library '%1' cannot be written: its file '%2' is read-only.").arg(name, file);
        // The import replaces the file: its folder takes the new one.
        const QString folder = QFileInfo(ToLocalPath(file)).absolutePath();
        if (!QFileInfo(folder).isDir())
            return QStringLiteral("The PADS library '%1' cannot be written: its folder '%2' is not found.").arg(name, folder);
        if (IsFileReadOnly(folder))
            return QStringLiteral("The PADS library '%1' cannot be written: its folder '%2' is read-only.").arg(name, folder);
    }
    return QString();
}

QString RunningPadsLibraryWriteRefusal(const QList<std::pair<QString, QString>>& ptypes, QString& unlisted,
                                       bool& forLogic)
{
    unlisted.clear();
    if (const QString refusal = NoLibraryRefusal(ptypes); !refusal.isEmpty())
        return refusal;
    std::shared_ptr<ILogicApplication> logic;
    std::shared_ptr<ILayoutApplication> layout;
    IPadsApplication* app = nullptr;
    if (GetLogicApp(logic))
        app = logic.get();
    else if (IsLayoutRunning() && GetLayoutAppObject(layout))
        app = layout.get();
    forLogic = logic != nullptr;
    if (!app)
        return QString();
    for (const auto& [ptype, library] : ptypes) {
        if (!IsLibInLogic(*app, library)) {
            unlisted = library;
            return QString();
        }
    }
    return PadsLibraryWriteRefusal(app, ptypes);
}

QList<std::pair<QString, QString>> LeftInBackEndOnly(const QList<PartTypeRow>& ptypes,
                                                     const QList<PadsLibWrite>& results)
{
    QList<PartTypeRow> notWritten;
    for (qsizetype i = 0; i < ptypes.size(); ++i)
        if (i >= results.size() || results[i] == PadsLibWrite::NotWritten)
            notWritten << ptypes[i];
    if (notWritten.isEmpty())
        return {};
    QList<qint64> ids;
    for (const PartTypeRow& ptype : std::as_const(notWritten))
        ids << ptype.id;
    // What the back end holds: a load meanwhile may have replaced one with the user's word, and a
    // member may have renamed or moved one (its mark went with its row).
    DbError err;
    const QList<BackEndOnlyPartType> marked = BackEndOnlyPartTypesAmong(ids, &err);
    QList<std::pair<QString, QString>> left;
    for (const PartTypeRow& ptype : err.IsSet() ? notWritten : marked)
        left.append({ptype.name, ptype.library});
    return left;
}

QString BackEndOnlyText(const QList<std::pair<QString, QString>>& backEndOnly, const QString& writtenBy)
{
    if (backEndOnly.isEmpty())
        return QString();
    if (backEndOnly.size() == 1)
        return QStringLiteral("The part type '%1' (library '%2') holds its new values in the back end only: its PADS "
                              "library was not written. %3 Until then Library sync shows that library as changed, and "
                              "its Update asks before it takes the library's values for it.")
            .arg(backEndOnly.first().first, backEndOnly.first().second, writtenBy);
    QString text = QStringLiteral("%1 part types hold their new values in the back end only: their PADS libraries were "
                                  "not written. %2 Until then Library sync shows those libraries as changed, and its "
                                  "Update asks before it takes the libraries' values for them:")
                       .arg(backEndOnly.size())
                       .arg(writtenBy);
    for (qsizetype n = 0; n < backEndOnly.size() && n < kStampsNamed; ++n)
        text += QStringLiteral("\n'%1' (library '%2')").arg(backEndOnly[n].first, backEndOnly[n].second);
    if (backEndOnly.size() > kStampsNamed)
        text += QStringLiteral("\n... and %1 more.").arg(backEndOnly.size() - kStampsNamed);
    return text;
}

QString HeldBeforeWrittenText(qsizetype written)
{
    if (written == 0)
        return QString();
    return written == 1 ? QStringLiteral("1 part type that an earlier update left in the back end only was written into "
                                         "its PADS library.")
                        : QStringLiteral("%1 part types that an earlier update left in the back end only were written "
                                         "into their PADS libraries.")
                              .arg(written);
}

void FollowPartTypeLibraryWrite(const QString& libraryName, const QDateTime& fileBefore, const QDateTime& fileAfter)
{
    DbError err;
    if (!FollowOwnLibraryWrite(libraryName, kLibKindPartTypes, fileBefore, [&] { return fileAfter; }, &err))
        MsgBox(QStringLiteral("The time stamp of the library '%1' was not updated (error %2 %3): Library sync will show "
                              "it as changed.")
                   .arg(libraryName)
                   .arg(err.number)
                   .arg(err.description));
}

namespace {

// The libraries of a run's part types, each looked up once: the library, none when PADS lacks it
// (`listed` false: not in the list; true: listed but not given), or the refusal of a library PADS
// lists only under another spelling. `refused`: the library refused this run's part types as a
// whole (the refusal of its joined import came again for a part type imported alone, as a file
// another writer holds does): its part types after that are taken as refused without an import
// each, which would wait for that writer each time.
struct PadsLibraryLookup {
    bool listed = false;
    std::shared_ptr<IPadsLibrary> library;
    QString otherCase;
    bool refused = false;
};

// The libraries whose refusal a run of the write-back has shown: each shows one box for the run,
// however many of its part types it refuses (the caller names those).
using ToldLibraries = QSet<QString>;

// Whether the refusal of `libraryName` is still to be shown in this run; it counts as shown after.
bool FirstOfLibrary(ToldLibraries& told, const QString& libraryName)
{
    const QString key = libraryName.toCaseFolded();
    if (told.contains(key))
        return false;
    told.insert(key);
    return true;
}

// The part-type file of one part type, as exported for its library: the lines of the record read
// (`item`, none when the back end has no row of it) stamped with `moment`. Empty, with a box shown,
// when it is in no library, its library is not in PADS or PADS lists it only under another
// spelling (one box a library for the run) or nothing could be exported; empty without a box for a
// library that refused the run's part types as a whole (its box has been shown).
QStringList ExportForLibrary(const QString& ptypeName, const QString& libraryName, const PadsLibraryLookup& lookup,
                             const std::optional<PtypeItemRec>& item, bool read, const QDateTime& moment,
                             ToldLibraries& told)
{
    if (libraryName.isEmpty()) {
        MsgBox(NoLibraryText(ptypeName), MsgButtons::OK, QStringLiteral("kRV "));
        return {};
    }
    if (lookup.refused)
        return {};
    if (!lookup.otherCase.isEmpty()) {
        if (FirstOfLibrary(told, libraryName))
            MsgBox(lookup.otherCase + QStringLiteral(" Its part types were not written to it."), MsgButtons::OK,
                   QStringLiteral("kRV "));
        return {};
    }
    if (!lookup.listed) {
        if (FirstOfLibrary(told, libraryName))
            MsgBox(QStringLiteral("Library ") + libraryName +
                       QStringLiteral(" is not found or it might be Read Only. Please check and retry."),
                   MsgButtons::OK, QStringLiteral("kRV "));
        return {};
    }
    if (!lookup.library) {
        if (FirstOfLibrary(told, libraryName))
            ShowRunError(PadsStatus::NotFound, QStringLiteral("Library not found: ") + libraryName);
        return {};
    }
    // The row exported is the one stamped afterwards: the name under this library, not the first of
    // its name.
    const QStringList lines = read ? PtypeItemToAscii(item, true, true, moment) : QStringList();
    if (lines.size() < 3) {
        MsgBox(QStringLiteral("Problem in exporting part '") + ptypeName + QStringLiteral("' from Database for PADS."),
               MsgButtons::OK, QStringLiteral("Error:"));
        return {};
    }
    return lines;
}

// The part-type file of several part types, each exported alone (a file of one part type: the
// header, an empty line, the part type, two empty lines and "*END*"): the first one's header, then
// every part type as it stands in its own file, ended as PADS ends its exports. A file of one is
// that file.
QStringList JoinedExport(const QList<QStringList>& files)
{
    if (files.size() == 1)
        return files.first();
    QList<QStringList> items;
    items.reserve(files.size());
    for (const QStringList& file : files)
        items << file.mid(2, file.size() - 5);
    return LibraryFileLines(files.first().first(), items);
}

// The part-type file written to the temporary file and imported by the library (flag 1: a part
// type of the same name is replaced). The temporary file is gone afterwards, unless the import
// failed: it then stays until the next write replaces it.
PadsStatus ImportPartTypeFile(const QStringList& lines, IPadsLibrary& library)
{
    const QString file = SavePtypeTempFile();
    if (!DeleteFileIfExists(file))
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The file cannot be replaced: ") + file);
    if (!WriteArrayToFile(lines, file))
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The file cannot be written: ") + file);
    const PadsResult<QStringList> imported = library.Import(file, 1);
    if (!imported)
        return imported.status;
    DeleteFileIfExists(file);
    return PadsStatus::Success();
}

// The part types of one library in a chunk: their places in the chunk, names and files; the
// library as the list names it, its part-type file and that file's time before the write and right
// after its last import.
struct LibraryWrite {
    std::shared_ptr<IPadsLibrary> library;
    QList<qsizetype> places;
    QStringList names;
    QList<QStringList> files;
    QString libraryName;
    QString filePath;
    QDateTime fileBefore;
    QDateTime fileAfter;
};

// Whether `library` holds the part type `name` as this write stamped it (`moment`), read through
// PADS: what an import that failed part way through had written before it stopped. A library that
// cannot be read holds nothing known.
bool HoldsAsWritten(const IPadsLibrary& library, const QString& name, const QDateTime& moment)
{
    const std::shared_ptr<IPadsLibraryItems> items = library.GetLibraryItems(PadsLibraryItemKind::PartTypes, name);
    for (int i = 1; items && i <= items->Count(); ++i)
        if (const auto item = items->Item(i); item && item->TimeStamp() == moment)
            return true;
    return false;
}

// Whether an import's refusal is the library's or PADS's as a whole (a file PADS cannot write or
// find, another writer's lock, PADS gone), not one of a part type's text.
bool RefusesTheLibrary(const PadsStatus& status)
{
    return status.number != PadsStatus::Failed;
}

// Writes a library's part types with one import of a file that holds them all, as PADS takes a
// file of many: an import per part type rewrote the library once each. PADS imports such a file
// part type by part type, so one that fails may have written the part types before the one it
// stopped at: when the file changed since before that import, those the library now holds with
// this write's time stamp are written (a part type stamped in the same second by an earlier write
// is not, in a file the import never changed); each other one is written alone, so each one's
// result is its own, until one is refused alone as the joined import was with a refusal of the
// library (RefusesTheLibrary): the library refuses them as a whole (a file another writer holds,
// which each import would wait for), and its others of the run are taken as refused without an
// import each (`lookup.refused`). The first refusal of the library in the run shows its box (a
// library that refuses a thousand part types is one box, not a thousand; the caller names them).
// The file's time is taken right after each import. `done` is told of each place once its part
// type is written or not.
void WriteLibraryPartTypes(LibraryWrite& write, PadsLibraryLookup& lookup, const QDateTime& moment,
                           QList<PadsLibWrite>& results, const std::function<void(qsizetype)>& done, ToldLibraries& told)
{
    const auto import = [&](const QStringList& lines) {
        const PadsStatus status = ImportPartTypeFile(lines, *write.library);
        write.fileAfter = GetFileDateFso(write.filePath);
        return status;
    };
    const bool joined = write.files.size() > 1;
    bool joinedChangedFile = false;
    PadsStatus joinedStatus = PadsStatus::Success();
    if (joined) {
        const FileState before = StateOfFile(write.filePath);
        joinedStatus = import(JoinedExport(write.files));
        if (joinedStatus) {
            for (qsizetype place : write.places) {
                results[place] = PadsLibWrite::Written;
                done(place);
            }
            return;
        }
        joinedChangedFile = StateOfFile(write.filePath) != before;
    }
    for (qsizetype n = 0; n < write.places.size(); ++n) {
        if (lookup.refused) {
            results[write.places[n]] = PadsLibWrite::NotWritten;
            done(write.places[n]);
            continue;
        }
        if (joinedChangedFile && HoldsAsWritten(*write.library, write.names[n], moment)) {
            results[write.places[n]] = PadsLibWrite::Written;
            done(write.places[n]);
            continue;
        }
        const PadsStatus status = import(write.files[n]);
        if (!status) {
            lookup.refused = joined && RefusesTheLibrary(status) && status.number == joinedStatus.number
                             && status.description == joinedStatus.description;
            if (FirstOfLibrary(told, write.libraryName)) {
                if (lookup.refused)
                    MsgBox(QStringLiteral("Error %1 %2 in function 'SavePtypeToPadsLib'. The PADS library '%3' refused "
                                          "its part types as a whole: the report names those it did not take.")
                               .arg(status.number)
                               .arg(status.description, write.libraryName));
                else
                    ShowRunError(status.number, status.description);
            }
        }
        results[write.places[n]] = status ? PadsLibWrite::Written : PadsLibWrite::NotWritten;
        done(write.places[n]);
    }
}

} // namespace

PadsLibWrite SavePtypeToPadsLib(const QString& ptypeName, IPadsApplication& app, const QString& libraryName)
{
    return SavePtypesToPadsLib({{ptypeName, libraryName}}, app).first();
}

QList<PadsLibWrite> SavePtypesToPadsLib(const QList<std::pair<QString, QString>>& ptypes, IPadsApplication& app,
                                        const std::function<void(qsizetype)>& written)
{
    QList<PadsLibWrite> results;
    results.reserve(ptypes.size());
    bool refused = false; // the back end refused a chunk's stamps: nothing more goes to PADS
    ToldLibraries refusalsShown;   // the libraries whose refusal a box has shown
    QHash<QString, PadsLibraryLookup> lookups; // the run's libraries, each looked up once
    // The part types are read a chunk at a time, each chunk a few statements whatever its size (a
    // statement per part type and table was a round trip each on a server); each library takes the
    // chunk's part types of it with one import, and the rows of those the libraries took are
    // stamped together.
    for (qsizetype from = 0; from < ptypes.size(); from += kRowsPerStatement) {
        const QList<std::pair<QString, QString>> chunk = ptypes.mid(from, kRowsPerStatement);
        if (refused) {
            for (qsizetype i = 0; i < chunk.size(); ++i) {
                results << PadsLibWrite::NotWritten;
                if (written)
                    written(from + i);
            }
            continue;
        }
        DbError err;
        const QStringList columns = GetPtypeAttrColumns(&err);
        QList<qint64> rowIds;
        QList<std::optional<PtypeItemRec>> items;
        if (!err.IsSet())
            items = GetPtypeItemsFromQX(chunk, columns, rowIds, &err);
        const bool read = !err.IsSet();

        // Each part type is told done in list order, once it and every one before it are.
        QList<PadsLibWrite> chunkResults(chunk.size(), PadsLibWrite::NotWritten);
        QList<bool> finished(chunk.size(), false);
        qsizetype told = 0;
        const auto done = [&](qsizetype place) {
            finished[place] = true;
            for (; told < chunk.size() && finished[told]; ++told)
                if (written)
                    written(from + told);
        };

        // One instant for the chunk's library items and rows; PADS keeps whole seconds.
        QDateTime moment = Now();
        moment.setTime(QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
        // In list order: each part type's library and its export, with its own box when either
        // fails; the others are gathered by library, in the order the list first names them.
        const std::shared_ptr<IPadsLibraries> libraries = app.Libraries();
        QHash<QString, qsizetype> writeOf;
        QList<LibraryWrite> writes;
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            const QString& libraryName = chunk[i].second;
            auto lookup = lookups.find(libraryName);
            if (lookup == lookups.end()) {
                PadsLibraryLookup found;
                found.listed = IsLibInLogic(app, libraryName);
                found.library = found.listed && libraries ? libraries->Item(libraryName) : nullptr;
                // The write finds a library without case, as PADS does: one listed only under
                // another spelling is not the back end's library, for a part type written again as
                // for a changed one.
                if (found.listed)
                    found.otherCase = LibraryListedInOtherCase(app, libraryName);
                lookup = lookups.insert(libraryName, found);
            }
            const QStringList file = ExportForLibrary(chunk[i].first, libraryName, *lookup,
                                                      read ? items.at(i) : std::nullopt, read, moment, refusalsShown);
            if (file.isEmpty()) {
                done(i);
                continue;
            }
            auto at = writeOf.find(libraryName);
            if (at == writeOf.end()) {
                at = writeOf.insert(libraryName, writes.size());
                writes.append({lookup->library, {}, {}, {}, libraryName, {}, {}, {}});
            }
            writes[*at].places << i;
            writes[*at].names << chunk[i].first;
            writes[*at].files << file;
        }
        for (LibraryWrite& write : writes) {
            write.filePath = LibraryFilePath(app, write.libraryName, PadsLibraryItemKind::PartTypes, LibraryVersionWordOfRun());
            write.fileBefore = write.filePath.isEmpty() ? QDateTime() : GetFileDateFso(write.filePath);
            write.fileAfter = write.fileBefore;
            WriteLibraryPartTypes(write, lookups[write.libraryName], moment, chunkResults, done, refusalsShown);
        }

        QList<WrittenPartType> exported;
        QList<qsizetype> places;
        for (qsizetype i = 0; i < chunk.size(); ++i)
            if (chunkResults[i] == PadsLibWrite::Written) {
                exported << WrittenPartType{read ? rowIds.at(i) : 0, chunk[i].first, chunk[i].second, moment};
                places << i;
            }
        const QSet<qsizetype> stamped =
            StampWrittenPartTypes(exported, ptypes.size() - (from + chunk.size()), refused);
        for (qsizetype n = 0; n < places.size(); ++n)
            if (!stamped.contains(n))
                chunkResults[places[n]] = PadsLibWrite::WrittenNotStamped;
        // A library that took its part types, each with its row's time stamp, is in step with the
        // back end: its own time stamp follows the file. One that holds a part type whose row has
        // not the library's time keeps its record, and shows as changed.
        for (const LibraryWrite& write : writes) {
            bool written = false;
            bool unstamped = false;
            for (qsizetype place : write.places) {
                written = written || chunkResults[place] == PadsLibWrite::Written;
                unstamped = unstamped || chunkResults[place] == PadsLibWrite::WrittenNotStamped;
            }
            if (written && !unstamped)
                FollowPartTypeLibraryWrite(write.libraryName, write.fileBefore, write.fileAfter);
        }
        results << chunkResults;
    }
    return results;
}

} // namespace korvane
