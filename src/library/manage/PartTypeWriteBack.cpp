/*
 * Sends part types from the back end to their PADS libraries and finds out which did not arrive.
 * WritePartTypesBack marks the rows in the back end, hands the request to the writer for the
 * chosen kind of file, then reads the marks again and sorts the unwritten rows into those still
 * held and those deleted. The refusal functions can be asked beforehand whether PADS lists a
 * library and whether its file and folder can be replaced. The text functions turn the resulting
 * lists into sentences for the user.
 */
#include "library/manage/PartTypeWriteBack.h"

#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RunState.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/RowLists.h"
#include "database/SqlHelpers.h"
#include "library/formats/BackEndOnly.h"
#include "library/formats/PtypeExport.h"
#include "library/manage/WriteBackForms.h"
#include "pads/DesignOperations.h"
#include "pads/LibraryFileDate.h"
#include "pads/PadsRoot.h"
#include "pads/PadsSessions.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace korvane {

namespace writeback {

// The text names SavePtypeToPadsLib whichever function calls this.
void ShowRunError(int number, const QString& description)
{
    MsgBox(QStringLiteral("Error ") + QString::number(number) + QLatin1Char(' ') + description +
           QStringLiteral(" in function 'SavePtypeToPadsLib'."));
}

// The two reads share one failure: the items are read only when the column list came through. The
// caller's err is touched only on failure, so after a true return it still holds whatever it held
// before.
bool ReadPartTypesToSend(const QList<std::pair<QString, QString>>& ptypes, QList<std::optional<PtypeItemRec>>& items,
                         QList<qint64>& rowIds, QList<qint64>& marks, DbError* err)
{
    DbError failure;
    const QStringList columns = GetPtypeAttrColumns(&failure);
    if (!failure.IsSet())
        items = GetPtypeItemsFromQX(ptypes, columns, rowIds, &failure, &marks);
    if (!failure.IsSet())
        return true;
    SetDbError(err, failure);
    return false;
}

QString LibraryVersionWordOfRun()
{
    // The word kept for the run wins. Only while it is empty is the session asked, and the answer
    // is not stored here, so the next call asks again.
    const QString& word = CurrentRun().strLibExtension;
    return word.isEmpty() ? LibExtensionForSession(word) : word;
}

} // namespace writeback

using writeback::LibraryVersionWordOfRun;

namespace {

// The part types of a write-back not written, as the back end holds them when it ends: a row still
// marked (under its name and library now), a row gone, in the order of the request; a statement per
// thousand rows, only when something was not written.
void ReadWhatIsLeft(const WriteBackRequest& request, WriteBackResult& result)
{
    const QList<qsizetype> notWritten = result.NotWrittenPlaces();
    if (notWritten.isEmpty())
        return;
    QList<qint64> ids;
    // A part type with id 0 is not looked up, and further down it enters neither list unless the
    // read itself fails.
    for (const qsizetype place : notWritten)
        if (request.ptypes[place].id != 0)
            ids << request.ptypes[place].id;
    QHash<qint64, PartTypeRow> marked;
    QSet<qint64> there;
    DbError err;
    // The left join keeps a Parttypes row that has no mark, with a null b.ID. So there collects
    // the rows that still exist and marked only those that also carry a mark; with an inner join
    // an unmarked row would look deleted.
    if (!ids.isEmpty())
        RunOverValues(adoConn(),
                      QStringLiteral("SELECT p.QX_ID, p.QX_PTypeName, p.\"QX_LIBRARY NAME\", b.ID FROM Parttypes p LEFT JOIN "
                                     "QX_Parttypes_BackEndOnly b ON b.ID_Parttype = p.QX_ID WHERE p.QX_ID IN (%1)"),
                      QVariantList(ids.cbegin(), ids.cend()), {},
                      [&](qsizetype, QSqlQuery& q) {
                          while (q.next()) {
                              const qint64 id = q.value(0).toLongLong();
                              there.insert(id);
                              if (!q.value(3).isNull())
                                  marked.insert(id, {id, q.value(1).toString(), q.value(2).toString()});
                          }
                          return true;
                      },
                      &err);
    // Unread (a lost connection, said in its own box): each one not written is named, its mark
    // committed before PADS was asked.
    if (err.IsSet()) {
        for (const qsizetype place : notWritten)
            result.left << request.ptypes[place];
        return;
    }
    // A row requested twice is reported once, and a row that exists without a mark goes into
    // neither list. For the ids 7, 8, 9, 7 with 7 marked, 8 present but unmarked and 9 absent,
    // left gets 7 and gone gets 9. A gone row is named from the request, because the back end can
    // no longer supply its name.
    QSet<qint64> named;
    for (const qsizetype place : notWritten) {
        const qint64 id = request.ptypes[place].id;
        if (id == 0 || named.contains(id))
            continue;
        named.insert(id);
        if (const auto found = marked.constFind(id); found != marked.cend())
            result.left << *found;
        else if (!there.contains(id))
            result.gone << request.ptypes[place];
    }
}

// A part type in no library has no PADS library to go to, whatever PADS lists: the refusal of the
// first such, empty when each has a library.
QString NoLibraryRefusal(const QList<std::pair<QString, QString>>& ptypes)
{
    for (const auto& [ptype, library] : ptypes)
        if (library.isEmpty())
            return NoLibraryText(ptype);
    return QString();
}

// "'<P>' (library '<L>')" of each part type.
QStringList NamesWithLibraries(const QList<PartTypeRow>& ptypes)
{
    QStringList names;
    for (const PartTypeRow& ptype : ptypes)
        names << QStringLiteral("'%1' (library '%2')").arg(ptype.name, ptype.library);
    return names;
}

} // namespace

// Gives positions in the request, not row ids, because results runs parallel to request.ptypes.
// Superseded counts as not written as well: with NotWritten, some other value and Superseded at
// places 0, 1 and 2, the answer is 0 and 2.
QList<qsizetype> WriteBackResult::NotWrittenPlaces() const
{
    QList<qsizetype> places;
    for (qsizetype i = 0; i < results.size(); ++i)
        if (results[i] == PadsLibWrite::NotWritten || results[i] == PadsLibWrite::Superseded)
            places << i;
    return places;
}

// Built from left and gone, so it means something only once ReadWhatIsLeft has filled them. After
// a failed read left names each unwritten part type, and this set then holds all their ids.
QSet<qint64> WriteBackResult::NotTaken() const
{
    QSet<qint64> rows;
    for (const QList<PartTypeRow>* ptypes : {&left, &gone})
        for (const PartTypeRow& ptype : *ptypes)
            rows.insert(ptype.id);
    return rows;
}

WriteBackResult WritePartTypesBack(const WriteBackRequest& request)
{
    WriteBackResult result;
    // Each place starts as NotWritten, so a path that sends nothing needs no bookkeeping of its
    // own: the places it never touched are looked up at the end.
    result.results = QList<PadsLibWrite>(request.ptypes.size(), PadsLibWrite::NotWritten);
    if (request.ptypes.isEmpty())
        return result;
    // Every part type about to go to PADS is marked first, in a transaction of its own: a part type
    // whose values an earlier plain save committed, or that a write meets unchanged, is then left
    // marked by a refusal, a crash or a lost connection as one this command changed is. Nothing is
    // sent to PADS without its mark.
    DbError err;
    // Without an application no marking is attempted and this stays true, so the refusal branch
    // below is entered only when the marking itself failed.
    bool marked = true;
    if (request.app) {
        QList<qint64> ids;
        for (const PartTypeRow& ptype : request.ptypes)
            ids << ptype.id;
        marked = MarkBeforeSending(ids, &err);
    }
    if (!marked) {
        result.sent = false;
        const QString why = QStringLiteral("the back end refused to mark them as held in the back end only before the "
                                           "write (error %1 %2).")
                                .arg(err.number)
                                .arg(err.description);
        // The library file form collects the reason in failures, together with the source file.
        // The other form shows a box, unless the database error has already been shown to the
        // user.
        if (request.files == WriteBackFiles::AtonLibraryFiles)
            result.failures << QStringLiteral("Libraries not updated with data from file \"%1\": ").arg(request.source) + why;
        else if (!err.alreadySaid)
            MsgBox(BoxTextOf(err, QStringLiteral("The part types were not written to their PADS libraries: ") + why),
                   MsgButtons::OK, QStringLiteral("kRV "));
    } else if (request.files == WriteBackFiles::AtonLibraryFiles) {
        writeback::WriteAtonLibraryFiles(request, result);
    } else if (request.app) {
        writeback::WritePartTypeFiles(request, result);
    }
    // Nothing sent: every part type is done, not written.
    if ((!marked || !request.app) && request.written)
        for (qsizetype i = 0; i < request.ptypes.size(); ++i)
            request.written(i);
    // This runs after a refused marking too: a row may still carry the mark of an earlier save,
    // and the caller has to hear of it.
    ReadWhatIsLeft(request, result);
    return result;
}

// A request of one part type, with the other request fields at their defaults. Because the
// application comes as a reference, the path without an application is never taken from here.
WriteBackResult SavePtypeToPadsLib(const PartTypeRow& ptype, IPadsApplication& app)
{
    WriteBackRequest request;
    request.ptypes = {ptype};
    request.app = &app;
    return WritePartTypesBack(request);
}

QString SavePtypeTempFile() { return JoinPathOrUrl(GetTempFolder(), QStringLiteral("$$$korvanetmp.p")); }

// Uses the same version word as PadsLibraryWriteRefusal, so the date read here and the file
// checked there are asked for in the same way.
QDateTime PartTypeLibraryFileTime(IPadsApplication& app, const QString& libraryName)
{
    return LibraryFileDate(app, libraryName, PadsLibraryItemKind::PartTypes, LibraryVersionWordOfRun());
}

QString NoLibraryText(const QString& ptypeName)
{
    return QStringLiteral("The part type '%1' is in no library, so it cannot be written to a PADS library.").arg(ptypeName);
}

// An empty result covers two cases, no listed name and a name listed in exactly this spelling, so
// a caller that must tell them apart has to ask IsLibInLogic as well. For 'Caps' listed as 'CAPS'
// the sentence names both spellings.
QString LibraryListedInOtherCase(IPadsApplication& app, const QString& libraryName)
{
    // PADS finds a library without case: one it lists only under another spelling is another
    // library than the back end's (another member's, or the one a load of it would refuse).
    const QString listed = ListedLibraryName(app, libraryName);
    if (listed.isEmpty() || listed == libraryName)
        return QString();
    QString appName;
    // The name only completes the message. An application that throws when asked for it must not
    // cost the user the refusal, so the text falls back to PADS Logic, as it does for an empty
    // name.
    try {
        appName = app.Name();
    } catch (...) {
    }
    return QStringLiteral("The PADS library '%1' is listed in %2 as '%3', whose name differs only in letter case.")
        .arg(libraryName, appName.isEmpty() ? QStringLiteral("PADS Logic") : appName, listed);
}

// Returns the text of the first obstacle, or an empty string when none is found. The part types'
// own library names are checked before PADS is asked anything; then, library by library, come the
// spelling, the listing, the file and its folder.
QString PadsLibraryWriteRefusal(IPadsApplication* app, const QList<std::pair<QString, QString>>& ptypes)
{
    if (const QString refusal = NoLibraryRefusal(ptypes); !refusal.isEmpty())
        return refusal;
    QStringList libraryNames;
    for (const auto& ptype : ptypes)
        libraryNames << ptype.second;
    QString appName = QStringLiteral("PADS Logic");
    std::shared_ptr<IPadsLibraries> libraries;
    // The libraries object is fetched only as a sign that the application answers. A null
    // application, or one that throws, leaves it empty, and the loop then refuses at the first
    // library; with no part types there is no refusal at all.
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
        // This has to come before IsLibInLogic. PADS matches names without case, so a library
        // listed as 'CAPS' would otherwise pass for the back end's 'Caps' and receive its part
        // types.
        if (const QString otherCase = LibraryListedInOtherCase(*app, name); !otherCase.isEmpty())
            return otherCase;
        // An unlisted library leaves the path empty, and a listed one whose path comes back empty
        // ends in the same message.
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

// The returned pointer is valid only as long as the caller keeps hold, which shares ownership of
// the application. Logic wins when both run. forLogic is false for Layout and also when nothing
// runs; the null return tells those two apart.
IPadsApplication* RunningPadsApplication(std::shared_ptr<IPadsApplication>& hold, bool& forLogic)
{
    std::shared_ptr<ILogicApplication> logic;
    std::shared_ptr<ILayoutApplication> layout;
    hold.reset();
    forLogic = false;
    if (GetLogicApp(logic)) {
        forLogic = true;
        hold = logic;
    } else if (IsLayoutRunning() && GetLayoutAppObject(layout)) {
        hold = layout;
    }
    return hold.get();
}

// The caller has to look at two results: a returned text is a refusal, while an empty return with
// unlisted set names the first library PADS does not list. Both are empty when no obstacle was
// found or no application runs. When a part type without a library is refused, forLogic keeps the
// caller's value.
QString RunningPadsLibraryWriteRefusal(const QList<std::pair<QString, QString>>& ptypes, QString& unlisted,
                                       bool& forLogic)
{
    unlisted.clear();
    if (const QString refusal = NoLibraryRefusal(ptypes); !refusal.isEmpty())
        return refusal;
    std::shared_ptr<IPadsApplication> hold;
    IPadsApplication* app = RunningPadsApplication(hold, forLogic);
    // Logic is the application asked while none runs.
    forLogic = forLogic || !app;
    if (!app)
        return QString();
    // All libraries are looked up before the fuller check, so an unlisted one is handed back by
    // name instead of as the not found text of PadsLibraryWriteRefusal. It also takes precedence
    // over, say, a read-only file of an earlier library.
    for (const auto& [ptype, library] : ptypes) {
        if (!IsLibInLogic(*app, library)) {
            unlisted = library;
            return QString();
        }
    }
    return PadsLibraryWriteRefusal(app, ptypes);
}

// Expects the back end's spelling, since that is the one the PADS library has to take on.
QString OtherCaseAdvice(const QString& libraryName)
{
    return QStringLiteral("Until PADS lists the library as '%1', every write of its part types is refused the same way: "
                          "give the PADS library that spelling (its files and its entry in the PADS library list), then "
                          "write them again.")
        .arg(libraryName);
}

QString AtonLibraryNotAvailableText(const QString& library, bool forLogic)
{
    return QStringLiteral("Library '") + library +
           (forLogic ? QStringLiteral("' not available for Logic.") : QStringLiteral("' not available for Layout."));
}

// otherCase maps a library name, in the back end's exact spelling, to the refusal its part types
// met. An empty list of part types gives an empty text.
QString BackEndOnlyText(const QList<PartTypeRow>& backEndOnly, const QString& writtenBy,
                        const QHash<QString, QString>& otherCase)
{
    if (backEndOnly.isEmpty())
        return QString();
    // How they get into PADS: the command that writes them, but for a library PADS lists only under
    // another spelling, which refuses them until it is spelt as the back end's.
    QStringList ways;
    // Each refused library adds its refusal and advice once, and writtenBy follows once if some
    // part type lies in a library without a refusal. With part types in 'Caps', 'Caps' and 'Res'
    // and only 'Caps' in otherCase, ways holds the 'Caps' text and then writtenBy.
    QSet<QString> said;
    bool byCommand = false;
    for (const PartTypeRow& ptype : backEndOnly) {
        const auto refusal = otherCase.constFind(ptype.library);
        if (refusal == otherCase.cend()) {
            byCommand = true;
        } else if (!said.contains(ptype.library)) {
            said.insert(ptype.library);
            ways << *refusal + u' ' + OtherCaseAdvice(ptype.library);
        }
    }
    if (byCommand)
        ways << writtenBy;
    // Passing the three texts in one arg call replaces the markers in a single pass, so a name
    // that itself contains %2 stays as it is. In the plural text below the names are appended
    // after the arg calls for the same effect.
    if (backEndOnly.size() == 1)
        return QStringLiteral("The part type '%1' (library '%2') is held in the back end only: PADS may not have taken its "
                              "values. %3 Until then Library sync shows that library as changed, and its Update asks "
                              "before it takes the library's values for it.")
            .arg(backEndOnly.first().name, backEndOnly.first().library, ways.join(u' '));
    return QStringLiteral("%1 part types are held in the back end only: PADS may not have taken their values. %2 Until "
                          "then Library sync shows those libraries as changed, and its Update asks before it takes the "
                          "libraries' values for them:")
               .arg(backEndOnly.size())
               .arg(ways.join(u' '))
           + NamedAtMost20(NamesWithLibraries(backEndOnly), QStringLiteral("\n"));
}

QString GoneText(const QList<PartTypeRow>& gone)
{
    if (gone.isEmpty())
        return QString();
    if (gone.size() == 1)
        return QStringLiteral("The part type '%1' (library '%2') was deleted from the back end meanwhile: it was not "
                              "written to its PADS library.")
            .arg(gone.first().name, gone.first().library);
    return QStringLiteral("%1 part types were deleted from the back end meanwhile: they were not written to their PADS "
                          "libraries:")
               .arg(gone.size())
           + NamedAtMost20(NamesWithLibraries(gone), QStringLiteral("\n"));
}

// Zero gives no sentence, and the singular has its own wording, so the number is filled in only
// for the plural.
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

} // namespace korvane
