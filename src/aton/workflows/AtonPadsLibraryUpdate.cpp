#include "aton/workflows/AtonPadsLibraryUpdate.h"

#include "browser/basSavePtype.h"
#include "common/Clock.h"
#include "common/CodePage.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "database/ColumnLists.h"
#include "database/RowLists.h"
#include "database/SqlHelpers.h"
#include "database/Backend.h"
#include "library/formats/LoadNameCheck.h"
#include "library/formats/PtypeExport.h"
#include "pads/DesignOperations.h"
#include "pads/PadsSessions.h"

#include <QDateTime>
#include <QDir>
#include <QSet>

#include <optional>

namespace korvane {

namespace {

QString FailureText(const QString& library, const QString& source, int number, const QString& description)
{
    return QStringLiteral("Failed to update library \"") + library + QStringLiteral("\" with data from file \"") + source +
           QStringLiteral("\", error ") + QString::number(number) + QLatin1Char(' ') + description;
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

// The header of the part-type files; it names no code page, so they are in the user's.
const QString kFileHeader = QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*");

// The texts of a changed record that its part-type file takes, each with its field.
void LibraryFileTexts(const AtonPartRec& part, QStringList& texts, QStringList& fields)
{
    texts << part.PtypeName << part.LibraryName;
    fields << QStringLiteral("part type name") << QStringLiteral("library of part type ") + part.PtypeName;
    for (const NameValueRec& a : part.Attributes) {
        texts << a.Name << a.Value;
        fields << QStringLiteral("attribute name of part type ") + part.PtypeName
               << QStringLiteral("attribute \"%1\" of part type %2").arg(a.Name, part.PtypeName);
    }
}

// A changed record that names its part type and library: read with the others of its chunk. One
// without either is read by itself, as the single read finds it (by name alone, or refused).
bool IsReadInChunk(const AtonPartRec& part)
{
    return !part.PtypeName.isEmpty() && !part.LibraryName.isEmpty();
}

// The records of the part types of `parts` at `places`, those read in a chunk (IsReadInChunk) by one
// read, a chunk of part types per statement, so that on a server a library of many changed part
// types waits on a few round trips and not on several per part type; the others are left empty
// here; `rowIds` the row read of each (0 for none). False with `err` when a read failed.
bool ReadChangedPartTypes(const QList<AtonPartRec>& parts, const QList<qsizetype>& places,
                          QList<std::optional<PtypeItemRec>>& items, QList<qint64>& rowIds, DbError* err)
{
    QList<std::pair<QString, QString>> asked;
    QList<qsizetype> askedFor;
    for (qsizetype k = 0; k < places.size(); ++k) {
        const AtonPartRec& part = parts.at(places.at(k));
        if (IsReadInChunk(part)) {
            asked.append({part.PtypeName, part.LibraryName});
            askedFor.append(k);
        }
    }
    items = QList<std::optional<PtypeItemRec>>(places.size());
    rowIds = QList<qint64>(places.size(), 0);
    if (asked.isEmpty())
        return true;
    DbError failure;
    const QStringList columns = GetPtypeAttrColumns(&failure);
    QList<qint64> foundIds;
    QList<std::optional<PtypeItemRec>> found;
    if (!failure.IsSet())
        found = GetPtypeItemsFromQX(asked, columns, foundIds, &failure);
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return false;
    }
    for (qsizetype a = 0; a < askedFor.size(); ++a) {
        items[askedFor.at(a)] = found.at(a);
        rowIds[askedFor.at(a)] = foundIds.at(a);
    }
    return true;
}

} // namespace

QString AtonPartsRefusedByLibraryFile(const QList<AtonPartRec>& parts)
{
    const QString codePage = CodePageOfFileText(kFileHeader);
    for (const AtonPartRec& part : parts) {
        if (!part.Changed)
            continue;
        QStringList texts;
        QStringList fields;
        LibraryFileTexts(part, texts, fields);
        // The refusal names the PADS library the part type goes into, not the working file it
        // goes through.
        const QString refusal = CheckTextsForFile(texts, fields, part.LibraryName, codePage);
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

QString AtonMoveRefusal(const QList<AtonPartRec>& read, const QList<AtonPartRec>& compared)
{
    QSet<QString> asked;
    for (qsizetype i = 0; i < compared.size() && i < read.size(); ++i) {
        const QString& into = compared.at(i).LibraryName;
        if (!compared.at(i).Changed || into == read.at(i).LibraryName || into.isEmpty() || asked.contains(into))
            continue;
        asked.insert(into);
        QString held;
        DbError err;
        if (!LibraryHeldInOtherCase(adoConn(), LibraryKind::PartTypes, into, held, &err))
            return QStringLiteral("Error %1 %2.").arg(err.number).arg(err.description);
        if (!held.isEmpty())
            return MoveInOtherCaseText(into, held);
    }
    return QString();
}

FileTextPage AtonPartsTextPage(const QList<AtonPartRec>& parts, const QString& source)
{
    QStringList texts;
    QStringList fields;
    for (const AtonPartRec& part : parts) {
        if (part.Changed)
            LibraryFileTexts(part, texts, fields);
    }
    return PageOfValuesWrittenToFiles(source, texts);
}

QString AtonLibraryNotAvailableText(const QString& library, bool forLogic)
{
    return QStringLiteral("Library '") + library +
           (forLogic ? QStringLiteral("' not available for Logic.") : QStringLiteral("' not available for Layout."));
}

bool UpdatePadsLibraryFromParttypes(const QList<AtonPartRec>& parts, const QStringList& libraries, IProgress* progress,
                                    QString& failure, const QString& sourceFile, bool* imported, QStringList* notExported,
                                    QList<std::pair<QString, QString>>* notWritten)
{
    if (imported)
        *imported = false;
    QStringList failures;
    bool missing = false; // a library the application lacks, said in its box
    const auto failed = [&]() {
        failure = failures.join(u'\n');
        return failures.isEmpty() && !missing;
    };
    // The changed part types of the library `at`, or of every library from `at` on: the comparison
    // wrote them into the back end, and no library took them.
    const auto leftOut = [&](qsizetype at, bool andAfter) {
        for (qsizetype l = at; notWritten && l < libraries.size() && (andAfter || l == at); ++l)
            for (const AtonPartRec& part : parts)
                if (part.Changed && part.LibraryName == libraries.at(l))
                    notWritten->append({part.PtypeName, part.LibraryName});
    };
    // One instant for the library items and their rows; PADS keeps whole seconds.
    QDateTime moment = Now();
    moment.setTime(QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
    const ProgressShown shown(progress);

    std::shared_ptr<ILogicApplication> logic;
    std::shared_ptr<ILayoutApplication> layout;
    IPadsApplication* app = nullptr;
    if (GetLogicApp(logic)) {
        app = logic.get();
    } else {
        if (!IsLayoutRunning() || !GetLayoutAppObject(layout)) {
            leftOut(0, true);
            return true;
        }
        app = layout.get();
    }
    const bool forLogic = logic != nullptr;
    const QString temp = QDir(GetTempFolder()).filePath(kAtonPtypeExportName);

    for (qsizetype at = 0; at < libraries.size(); ++at) {
        const QString& library = libraries.at(at);
        QStringList lines{kFileHeader};
        if (progress) {
            progress->SetMax(static_cast<int>(parts.size()));
            progress->SetValue(1);
        }
        // The library's changed part types, in the order of the records.
        QList<qsizetype> places;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (parts.at(i).Changed && parts.at(i).LibraryName == library)
                places.append(i);
        }
        // The progress passes every changed record, of any library, as the part types are written.
        qsizetype passed = 0;
        const auto showUpTo = [&](qsizetype end) {
            for (; passed < end; ++passed) {
                if (progress && parts.at(passed).Changed)
                    progress->SetValue(static_cast<int>(passed + 1));
            }
        };
        bool any = false;
        // The rows of the part types in the file, to get the moment their items have; a part type
        // read by itself has no row known, and its library keeps its own time.
        QList<WrittenPartType> written;
        bool eachRowKnown = true;
        for (qsizetype from = 0; from < places.size(); from += kRowsPerStatement) {
            const QList<qsizetype> chunk = places.mid(from, kRowsPerStatement);
            DbError err;
            QList<std::optional<PtypeItemRec>> items;
            QList<qint64> rowIds;
            // A back end that cannot be read writes no library more.
            if (!ReadChangedPartTypes(parts, chunk, items, rowIds, &err)) {
                failures << FailureText(library, sourceFile, err.number, err.description);
                leftOut(at, true);
                return failed();
            }
            for (qsizetype k = 0; k < chunk.size(); ++k) {
                const AtonPartRec& part = parts.at(chunk.at(k));
                showUpTo(chunk.at(k) + 1);
                QStringList partLines;
                if (IsReadInChunk(part)) {
                    partLines = PtypeItemToAscii(items.at(k), false, true, moment, &err);
                } else {
                    QString lib = library;
                    partLines = ExpPtypeFromQXToAscii(false, part.PtypeName, lib, QString(), true, moment, &err);
                }
                if (err.IsSet()) {
                    failures << FailureText(library, sourceFile, err.number, err.description);
                    leftOut(at, true);
                    return failed();
                }
                if (partLines.isEmpty()) {
                    if (notExported)
                        notExported->append(part.PtypeName);
                    continue;
                }
                lines += partLines;
                if (forLogic)
                    lines.append(QString());
                any = true;
                if (IsReadInChunk(part))
                    written.append({rowIds.at(k), part.PtypeName, library, moment});
                else
                    eachRowKnown = false;
            }
        }
        showUpTo(parts.size());
        if (!any)
            continue;
        lines.append(QStringLiteral("*END*"));
        const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        // The temporary file serves every library: one that cannot be written writes none.
        if (!DeleteFileIfExists(temp) || !WriteAnsiText(temp, text)) {
            failures << FailureText(library, sourceFile, 75, QStringLiteral("Path/File access error: ") + temp);
            leftOut(at, true);
            return failed();
        }
        if (GetDebugMode())
            WriteAnsiText(UserDataFile(library + QStringLiteral(".p")), text);
        // A library that does not take the part types keeps them in the back end only; the
        // libraries after it are written all the same. Records in no library have no PADS library
        // to go to: the box names their part type.
        const bool present = !library.isEmpty() && (forLogic ? IsLibInLogic(*app, library) : IsLibInLayout(*app, library));
        if (!present) {
            MsgBox((library.isEmpty() ? NoLibraryText(parts.at(places.first()).PtypeName)
                                      : AtonLibraryNotAvailableText(library, forLogic))
                       + QStringLiteral(" Please check and retry."),
                   MsgButtons::OK, QStringLiteral("Library missing from Logic path..."));
            missing = true;
            leftOut(at, false);
            continue;
        }
        // PADS finds a library without case: one listed only under another spelling is not this one.
        if (const QString otherCase = LibraryListedInOtherCase(*app, library); !otherCase.isEmpty()) {
            failures << QStringLiteral("Library \"") + library + QStringLiteral("\" not updated with data from file \"")
                            + sourceFile + QStringLiteral("\": ") + otherCase;
            leftOut(at, false);
            continue;
        }
        const auto collection = app->Libraries();
        const auto target = collection ? collection->Item(library) : nullptr;
        if (!target) {
            failures << FailureText(library, sourceFile, PadsStatus::NotFound, QStringLiteral("Library not found"));
            leftOut(at, false);
            continue;
        }
        const QDateTime fileBefore = PartTypeLibraryFileTime(*app, library);
        const PadsResult<QStringList> result = target->Import(temp, 1);
        if (!result.status.ok) {
            // A refused import leaves the library as it was: the file stays for a look until the
            // next library's replaces it.
            failures << FailureText(library, sourceFile, result.status.number, result.status.description);
            leftOut(at, false);
            continue;
        }
        // The file's time as this import left it: a change saved in PADS while the stamps below wait
        // for another user's write is not taken for this one.
        const QDateTime fileAfter = PartTypeLibraryFileTime(*app, library);
        if (imported)
            *imported = true;
        QFile::remove(temp);
        // The library holds the back end's part types, their rows get the moment of their items
        // (which drops their marks of the back end only), and when every one has it Library sync
        // does not show the library as changed by this write. A row not stamped (its box says why)
        // keeps the library's record: it shows as changed. Stamps the back end refused (its one box
        // says so) end the write: no later library is sent to PADS.
        qsizetype after = 0;
        for (qsizetype l = at + 1; l < libraries.size(); ++l)
            for (const AtonPartRec& part : parts)
                if (part.Changed && part.LibraryName == libraries.at(l))
                    ++after;
        bool refused = false;
        const QSet<qsizetype> stamped = StampWrittenPartTypes(written, after, refused);
        if (eachRowKnown && stamped.size() == written.size())
            FollowPartTypeLibraryWrite(library, fileBefore, fileAfter);
        if (refused) {
            leftOut(at + 1, true);
            failures << QStringLiteral("The PADS library \"") + library + QStringLiteral("\" took the part types of file \"")
                            + sourceFile
                            + QStringLiteral("\", but the back end refused their time stamps (Library sync shows it as "
                                             "changed); the libraries after it were not written.");
            return failed();
        }
    }
    return failed();
}

} // namespace korvane
