#include "library/manage/WriteBackForms.h"

#include "common/Clock.h"
#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/TextFiles.h"
#include "database/RowLists.h"
#include "library/formats/PtypeExport.h"
#include "pads/DesignOperations.h"
#include "pads/LibraryFileDate.h"
#include "pads/PadsLibraryText.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <optional>

// The write-back's part-type files: a chunk of the list at a time, each library taking the chunk's
// part types of it with one import, each refusal a box.

namespace korvane::writeback {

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

void WritePartTypeFiles(const WriteBackRequest& request, WriteBackResult& result)
{
    const QList<PartTypeRow>& ptypes = request.ptypes;
    IPadsApplication& app = *request.app;
    QList<PadsLibWrite>& results = result.results;
    const auto told = [&](qsizetype place) {
        if (request.written)
            request.written(place);
    };
    bool refused = false; // the back end refused a chunk's stamps: nothing more goes to PADS
    ToldLibraries refusalsShown;   // the libraries whose refusal a box has shown
    QHash<QString, PadsLibraryLookup> lookups; // the run's libraries, each looked up once
    // The part types are read a chunk at a time, each chunk a few statements whatever its size (a
    // statement per part type and table was a round trip each on a server); each library takes the
    // chunk's part types of it with one import, and the rows of those the libraries took are
    // stamped together.
    for (qsizetype from = 0; from < ptypes.size(); from += kRowsPerStatement) {
        const qsizetype count = std::min(kRowsPerStatement, ptypes.size() - from);
        if (refused) {
            for (qsizetype i = 0; i < count; ++i)
                told(from + i);
            continue;
        }
        QList<std::pair<QString, QString>> chunk;
        chunk.reserve(count);
        for (qsizetype i = from; i < from + count; ++i)
            chunk.append({ptypes[i].name, ptypes[i].library});
        QList<qint64> rowIds;
        QList<qint64> marks;
        QList<std::optional<PtypeItemRec>> items;
        const bool read = ReadPartTypesToSend(chunk, items, rowIds, marks, nullptr);

        // Each part type is told done in list order, once it and every one before it are.
        QList<PadsLibWrite> chunkResults(chunk.size(), PadsLibWrite::NotWritten);
        QList<bool> finished(chunk.size(), false);
        qsizetype toldUpTo = 0;
        const auto done = [&](qsizetype place) {
            finished[place] = true;
            for (; toldUpTo < chunk.size() && finished[toldUpTo]; ++toldUpTo)
                told(from + toldUpTo);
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
                if (!found.otherCase.isEmpty())
                    result.otherCase.insert(libraryName, found.otherCase);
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

        // The rows of those the libraries took are stamped, each dropping the mark read with its
        // values; one whose newer values keep their mark is superseded.
        QList<WrittenPartType> exported;
        QList<qsizetype> places;
        for (qsizetype i = 0; i < chunk.size(); ++i)
            if (chunkResults[i] == PadsLibWrite::Written) {
                exported << WrittenPartType{read ? rowIds.at(i) : 0, chunk[i].first, chunk[i].second, moment,
                                            read ? marks.at(i) : 0};
                places << i;
            }
        QSet<qsizetype> superseded;
        const QSet<qsizetype> stamped =
            StampWrittenPartTypes(exported, ptypes.size() - (from + chunk.size()), refused, &superseded);
        for (qsizetype n = 0; n < places.size(); ++n)
            if (superseded.contains(n))
                chunkResults[places[n]] = PadsLibWrite::Superseded;
            else if (!stamped.contains(n))
                chunkResults[places[n]] = PadsLibWrite::WrittenNotStamped;
        // A library that took its part types, each with its row's time stamp, is in step with the
        // back end: its own time stamp follows the file. One that holds a part type whose row has
        // not the library's time keeps its record, and shows as changed.
        for (const LibraryWrite& write : writes) {
            bool written = false;
            bool unstamped = false;
            for (qsizetype place : write.places) {
                written = written || chunkResults[place] == PadsLibWrite::Written;
                unstamped = unstamped || chunkResults[place] == PadsLibWrite::WrittenNotStamped
                            || chunkResults[place] == PadsLibWrite::Superseded;
            }
            if (written && !unstamped)
                FollowPartTypeLibraryWrite(write.libraryName, write.fileBefore, write.fileAfter);
        }
        for (qsizetype i = 0; i < chunk.size(); ++i)
            results[from + i] = chunkResults[i];
    }
}

} // namespace korvane::writeback
