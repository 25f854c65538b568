#include "library/manage/WriteBackForms.h"

#include "common/Clock.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "database/RowLists.h"
#include "library/formats/PtypeExport.h"
#include "pads/DesignOperations.h"

#include <QDir>
#include <QFile>

#include <optional>

// The Aton update's library files: one part-type file a library, in the order of the update's
// library list, imported by the running PADS Logic (each part type followed by an empty line) or
// PADS Layout; a refusal is a line of the update's report.

namespace korvane::writeback {

namespace {

QString FailureText(const QString& library, const QString& source, int number, const QString& description)
{
    return QStringLiteral("Failed to update library \"") + library + QStringLiteral("\" with data from file \"") + source +
           QStringLiteral("\", error ") + QString::number(number) + QLatin1Char(' ') + description;
}

// The header of the part-type files; it names no code page, so they are in the user's.
const QString kFileHeader = QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*");

// A part type that names its name and library: read with the others of its chunk. One without
// either is read by itself, as the single read finds it (by name alone, or refused).
bool IsReadInChunk(const PartTypeRow& ptype)
{
    return !ptype.name.isEmpty() && !ptype.library.isEmpty();
}

// The records of the part types at `places`, those read in a chunk (IsReadInChunk) by one read, a
// chunk of part types per statement, so that on a server a library of many changed part types waits
// on a few round trips and not on several per part type; the others are left empty here; `rowIds`
// the row read of each (0 for none) and `marks` the mark read with it. False with `err` when a read
// failed.
bool ReadPartTypes(const QList<PartTypeRow>& ptypes, const QList<qsizetype>& places,
                   QList<std::optional<PtypeItemRec>>& items, QList<qint64>& rowIds, QList<qint64>& marks, DbError* err)
{
    QList<std::pair<QString, QString>> asked;
    QList<qsizetype> askedFor;
    for (qsizetype k = 0; k < places.size(); ++k) {
        const PartTypeRow& ptype = ptypes.at(places.at(k));
        if (IsReadInChunk(ptype)) {
            asked.append({ptype.name, ptype.library});
            askedFor.append(k);
        }
    }
    items = QList<std::optional<PtypeItemRec>>(places.size());
    rowIds = QList<qint64>(places.size(), 0);
    marks = QList<qint64>(places.size(), 0);
    if (asked.isEmpty())
        return true;
    QList<qint64> foundIds;
    QList<qint64> foundMarks;
    QList<std::optional<PtypeItemRec>> found;
    if (!ReadPartTypesToSend(asked, found, foundIds, foundMarks, err))
        return false;
    for (qsizetype a = 0; a < askedFor.size(); ++a) {
        items[askedFor.at(a)] = found.at(a);
        rowIds[askedFor.at(a)] = foundIds.at(a);
        marks[askedFor.at(a)] = foundMarks.at(a);
    }
    return true;
}

class ProgressShown {
public:
    explicit ProgressShown(IProgress* progress) : m_progress(progress)
    {
        if (m_progress)
            m_progress->SetVisible(true);
    }
    ~ProgressShown()
    {
        if (m_progress)
            m_progress->SetVisible(false);
    }

private:
    IProgress* m_progress;
};

} // namespace

void WriteAtonLibraryFiles(const WriteBackRequest& request, WriteBackResult& result)
{
    const QList<PartTypeRow>& ptypes = request.ptypes;
    const QStringList& libraries = request.libraries;
    IProgress* progress = request.progress;
    // One instant for the library items and their rows; PADS keeps whole seconds.
    QDateTime moment = Now();
    moment.setTime(QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
    const ProgressShown shown(progress);
    if (!request.app)
        return;
    IPadsApplication& app = *request.app;
    const bool forLogic = dynamic_cast<ILogicApplication*>(request.app) != nullptr;
    const QString temp = QDir(GetTempFolder()).filePath(kAtonPtypeExportName);

    for (qsizetype at = 0; at < libraries.size(); ++at) {
        const QString& library = libraries.at(at);
        QStringList lines{kFileHeader};
        if (progress) {
            progress->SetMax(static_cast<int>(request.progressOf > 0 ? request.progressOf : ptypes.size()));
            progress->SetValue(1);
        }
        // The library's part types, in the order of the list: those whose library is spelt so.
        QList<qsizetype> places;
        for (qsizetype i = 0; i < ptypes.size(); ++i) {
            if (ptypes.at(i).library == library)
                places.append(i);
        }
        // The progress passes every part type, of any library, as the part types are written: each at
        // its place among the caller's records.
        qsizetype passed = 0;
        const auto showUpTo = [&](qsizetype end) {
            for (; passed < end; ++passed) {
                if (progress)
                    progress->SetValue(static_cast<int>(request.progressPlaces.value(passed, passed) + 1));
            }
        };
        bool any = false;
        // The rows of the part types in the file, to get the moment their items have; a part type
        // read by itself has no row known, and its library keeps its own time.
        QList<WrittenPartType> written;
        QList<qsizetype> writtenPlaces;
        bool eachRowKnown = true;
        for (qsizetype from = 0; from < places.size(); from += kRowsPerStatement) {
            const QList<qsizetype> chunk = places.mid(from, kRowsPerStatement);
            DbError err;
            QList<std::optional<PtypeItemRec>> items;
            QList<qint64> rowIds;
            QList<qint64> marks;
            // A back end that cannot be read writes no library more.
            if (!ReadPartTypes(ptypes, chunk, items, rowIds, marks, &err)) {
                result.failures << FailureText(library, request.source, err.number, err.description);
                return;
            }
            for (qsizetype k = 0; k < chunk.size(); ++k) {
                const PartTypeRow& ptype = ptypes.at(chunk.at(k));
                showUpTo(chunk.at(k) + 1);
                QStringList partLines;
                if (IsReadInChunk(ptype)) {
                    partLines = PtypeItemToAscii(items.at(k), false, true, moment, &err);
                } else {
                    QString lib = library;
                    partLines = ExpPtypeFromQXToAscii(false, ptype.name, lib, QString(), true, moment, &err);
                }
                if (err.IsSet()) {
                    result.failures << FailureText(library, request.source, err.number, err.description);
                    return;
                }
                if (partLines.isEmpty()) {
                    result.notExported.append(ptype.name);
                    continue;
                }
                lines += partLines;
                if (forLogic)
                    lines.append(QString());
                any = true;
                if (IsReadInChunk(ptype)) {
                    written.append({rowIds.at(k), ptype.name, library, moment, marks.at(k)});
                    writtenPlaces.append(chunk.at(k));
                } else {
                    eachRowKnown = false;
                }
            }
        }
        showUpTo(ptypes.size());
        if (!any)
            continue;
        lines.append(QStringLiteral("*END*"));
        const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        // The temporary file serves every library: one that cannot be written writes none.
        if (!DeleteFileIfExists(temp) || !WriteAnsiText(temp, text)) {
            result.failures << FailureText(library, request.source, 75, QStringLiteral("Path/File access error: ") + temp);
            return;
        }
        if (GetDebugMode())
            WriteAnsiText(UserDataFile(library + QStringLiteral(".p")), text);
        // A library that does not take the part types keeps them in the back end only; the
        // libraries after it are written all the same. Part types in no library have no PADS library
        // to go to: the box names their part type.
        const bool present = !library.isEmpty() && (forLogic ? IsLibInLogic(app, library) : IsLibInLayout(app, library));
        if (!present) {
            MsgBox((library.isEmpty() ? NoLibraryText(ptypes.at(places.first()).name)
                                      : AtonLibraryNotAvailableText(library, forLogic))
                       + QStringLiteral(" Please check and retry."),
                   MsgButtons::OK, QStringLiteral("Library missing from Logic path..."));
            result.missing = true;
            continue;
        }
        // PADS finds a library without case: one listed only under another spelling is not this one.
        if (const QString otherCase = LibraryListedInOtherCase(app, library); !otherCase.isEmpty()) {
            result.otherCase.insert(library, otherCase);
            result.failures << QStringLiteral("Library \"") + library + QStringLiteral("\" not updated with data from file \"")
                                   + request.source + QStringLiteral("\": ") + otherCase;
            continue;
        }
        const auto collection = app.Libraries();
        const auto target = collection ? collection->Item(library) : nullptr;
        if (!target) {
            result.failures << FailureText(library, request.source, PadsStatus::NotFound, QStringLiteral("Library not found"));
            continue;
        }
        const QDateTime fileBefore = PartTypeLibraryFileTime(app, library);
        const PadsResult<QStringList> imported = target->Import(temp, 1);
        if (!imported.status.ok) {
            // A refused import leaves the library as it was: the file stays for a look until the
            // next library's replaces it.
            result.failures << FailureText(library, request.source, imported.status.number, imported.status.description);
            continue;
        }
        // The file's time as this import left it: a change saved in PADS while the stamps below wait
        // for another user's write is not taken for this one.
        const QDateTime fileAfter = PartTypeLibraryFileTime(app, library);
        result.imported = true;
        QFile::remove(temp);
        // The library holds the back end's part types, their rows get the moment of their items
        // (which drops the marks read with them), and when every one has it Library sync does not
        // show the library as changed by this write. A row not stamped (its box says why, or its
        // newer values keep their mark) keeps the library's record: it shows as changed. Stamps the
        // back end refused (its one box says so) end the write: no later library is sent to PADS.
        qsizetype after = 0;
        for (qsizetype l = at + 1; l < libraries.size(); ++l)
            for (const PartTypeRow& ptype : ptypes)
                if (ptype.library == libraries.at(l))
                    ++after;
        bool refused = false;
        QSet<qsizetype> superseded;
        const QSet<qsizetype> stamped = StampWrittenPartTypes(written, after, refused, &superseded);
        for (qsizetype n = 0; n < written.size(); ++n)
            result.results[writtenPlaces.at(n)] = stamped.contains(n)      ? PadsLibWrite::Written
                                                  : superseded.contains(n) ? PadsLibWrite::Superseded
                                                                           : PadsLibWrite::WrittenNotStamped;
        // The part types read by themselves are in the library; their rows are not known.
        for (const qsizetype place : std::as_const(places))
            if (!IsReadInChunk(ptypes.at(place)) && !result.notExported.contains(ptypes.at(place).name))
                result.results[place] = PadsLibWrite::WrittenNotStamped;
        if (eachRowKnown && stamped.size() == written.size())
            FollowPartTypeLibraryWrite(library, fileBefore, fileAfter);
        if (refused) {
            result.failures << QStringLiteral("The PADS library \"") + library
                                   + QStringLiteral("\" took the part types of file \"") + request.source
                                   + QStringLiteral("\", but the back end refused their time stamps (Library sync shows "
                                                    "it as changed); the libraries after it were not written.");
            return;
        }
    }
}

} // namespace korvane::writeback
