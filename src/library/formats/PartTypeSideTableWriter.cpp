#include "library/formats/PartTypeSideTableWriter.h"

#include "common/MessageBox.h"
#include "common/StringArrays.h"
#include "common/UiServices.h"
#include "database/IgnoreLists.h"
#include "database/Backend.h"
#include "library/formats/AttrSideTables.h"
#include "library/formats/BackEndOnly.h"
#include "library/formats/LoadNameCheck.h"
#include "library/formats/PartTypeTables.h"
#include "library/formats/PtypeRecords.h"

#include <QHash>

namespace korvane {

namespace {

const QString kDecalNameWords = QStringLiteral("decal name");
const QString kTrimNote =
    QStringLiteral("Will be truncated to 255, do not write it back to PADS library from Korvane.");

enum class LoadOutcome { Done, Failed, NotPrepared };

struct LoadResult {
    QStringList notInLib;
    QStringList dropped;
    QStringList droppedAttrs;
    QStringList tooLong;
    QStringList backEndOnly;   // the report's lines of the part types held in the back end only
    QList<AddedName> addedNames;
    int added = 0;
    int replaced = 0;
};

// The boxes of the load (warnings about names and decal lists, side tables that could not be made)
// go to `boxes` in the order they come, to be shown once the transaction has ended. The part types
// of the library held in the back end only stay as the back end holds them, but for the rows
// `replaceBackEndOnly` (BackEndOnly.h).
LoadOutcome WriteLoad(QList<PtypeItemRec>& items, bool updateOnlyChanged, const QString& library,
                      IProgress* progress, LoadResult& r, PendingBoxes& boxes, const QSet<qint64>& replaceBackEndOnly,
                      DbError& err)
{
    const QSqlDatabase db = adoConn();
    if (!items.isEmpty() && progress) {
        progress->SetMax(static_cast<int>(items.size()));
        progress->SetValue(0);
    }
    MarksUnderWord backEndOnly;
    if (!ReadMarksUnderWord(library, replaceBackEndOnly, backEndOnly, &err))
        return LoadOutcome::Failed;
    r.notInLib = MarkPtypesNotInLib(items, library, progress, &err, backEndOnly.keep);
    if (err.IsSet())
        return LoadOutcome::Failed;

    QStringList registered;
    QList<AttrTableRec> tables;
    if (!PrepareAttrTables(items, registered, tables, boxes, &err))
        return LoadOutcome::NotPrepared;

    // On a server the records go in chunks: the names of a chunk are looked up at once, and its
    // rows (the part types', their lines', the side tables' and the deletes of the rows replaced)
    // are sent once it has been written (RowBatch.h); on a file each runs as it comes.
    ServerPlans plans(db);
    PtypeLineInserts inserts(db, &plans);
    PtypeRowStatements rows(db, &plans);
    SideTableRows sideRows(db, &plans);
    if (!inserts.Prepare(false, &err) || !rows.Prepare(&err))
        return LoadOutcome::Failed;
    const QStringList suppressedFamilies = GetIgnoredAttrs(QStringLiteral("SuppressedLF"), &err);
    if (err.IsSet())
        return LoadOutcome::Failed;

    // Stored names (BackEndNameKey) of the part types written so far, with the name each was read
    // as: a later part type that meets one of the names, or whose lookup finds a row the load kept
    // (a server folds more letters than a file; rows.Keep), is dropped.
    QHash<QString, QString> kept;
    for (qsizetype from = 0; from < items.size(); from += kPtypesPerSend) {
        const qsizetype to = std::min(items.size(), from + kPtypesPerSend);
        if (!rows.LookUpRecords(items, from, to, &err))
            return LoadOutcome::Failed;
        // The side-table rows of the part types this chunk replaces.
        QList<qint64> replacedRows;
        for (qsizetype i = from; i < to; ++i) {
            PtypeItemRec& item = items[i];
            QString otherLibrary;
            LibraryRow row;
            QString keptAs;
            if (!rows.FindRecord(item, library, otherLibrary, row, keptAs, &err))
                return LoadOutcome::Failed;
            QString dropped;
            const RecordFate fate = FateOfRecord(item, library, otherLibrary, keptAs, kept, suppressedFamilies, dropped);
            if (fate == RecordFate::OtherLibrary || fate == RecordFate::KeptAlready) {
                r.dropped << dropped;
            } else if (fate == RecordFate::Suppressed) {
                // Nothing is written and a row the library holds stays as it is.
            } else {
                const QString readName = item.Name;
                CheckPtypeName(item, boxes);
                CheckDecalNames(item, kDecalNameWords, boxes);
                WarnAndTrimDecalList(item, kTrimNote, boxes);
                const QString rowLibrary = item.LibraryName.isEmpty() ? library : item.LibraryName;
                kept.insert(BackEndNameKey(item.Name), readName);

                const bool unchanged =
                    row.found
                    && backEndOnly.LeavesRow(row.qxId, row.timeStamp == item.TimeStamp.TimeStamp, updateOnlyChanged);
                if (unchanged)
                    rows.Keep(row.qxId, readName);
                if (!unchanged) {
                    if (row.found) {
                        // The side-table rows of the row found in this library, and of no other.
                        if (!rows.DeleteRow(row.qxId, &err))
                            return LoadOutcome::Failed;
                        replacedRows << row.qxId;
                        ++r.replaced;
                    } else {
                        ++r.added;
                    }
                    if (item.AttrCount > 0) {
                        RemoveAttrsByName(item.Attributes, {kPtypeNameAttr});
                        DropSameNameAttrs(item, r.droppedAttrs);
                    }
                    qint64 qxId = 0;
                    if (!rows.InsertRow(item, rowLibrary, {}, qxId, &err)
                        || !AddGateLinesToQX(inserts.gates, qxId, item.GateLines, &err)
                        || !AddSigPinsToQX(inserts.sigPins, qxId, item.SigPinLines, &err)
                        || !AddUnusedPinsToQX(inserts.unusedPins, qxId, item.UnusedPinLines, &err)
                        || !AddAlphaPinsToQX(inserts.alphaPins, qxId, item.AlphaPinLines, &err)
                        || !AddFileFormToQX(inserts, qxId, item, &err))
                        return LoadOutcome::Failed;
                    rows.Keep(qxId, readName);
                    if (!row.found)
                        r.addedNames.append({item.Name, qxId});
                    if (item.AttrCount > 0) {
                        QStringList tooLong;
                        if (!sideRows.Add(qxId, item.Attributes, tables, tooLong, &err))
                            return LoadOutcome::Failed;
                        for (const QString& name : tooLong)
                            r.tooLong << QStringLiteral("Attribute ") + name + QStringLiteral(" in part ") + item.Name;
                    }
                }
            }
            if (progress)
                progress->SetValue(progress->Value() + 1);
        }
        // The part types' rows before their child rows; the keys of the rows replaced are never
        // given again, so their side-table rows go after the new ones were written.
        if (!rows.Send(&err) || !inserts.Send(&err) || !DeletePtypesFromAllAttrTbls(replacedRows, &err)
            || !sideRows.Send(&err))
            return LoadOutcome::Failed;
    }
    if (!DropMarksLetGo(backEndOnly, &err))
        return LoadOutcome::Failed;
    r.backEndOnly = LoadLinesOfMarks(library, backEndOnly);
    return LoadOutcome::Done;
}

} // namespace

bool WritePtypeItemsToParttypeTableS(QList<PtypeItemRec>& items, const QString& /*tableName*/, bool updateOnlyChanged,
                                     const QString& library, QStringList& notInLibNames, QStringList& messages,
                                     bool& duplicates, IProgress* progress, DbError* failure,
                                     const QSet<qint64>& replaceBackEndOnly)
{
    LoadResult r;
    DbError err;
    LoadOutcome outcome = LoadOutcome::Failed;
    PendingBoxes boxes;
    const QStringList entryMessages = messages;
    // A load that meets a name another library's load stored meanwhile runs again from the records
    // as they were read (the writer changes them as it goes).
    const QList<PtypeItemRec> asRead = LoadMayRunAgain(adoConn()) ? items : QList<PtypeItemRec>();
    // The side tables and their entries in tblAttrList are added as the load needs them: one such
    // load at a time. (A second run's names lock comes after it, in the order of the locks.)
    WriteScope scope = WriteScope::LibraryLoad(LibraryKind::PartTypes, library);
    scope.Plus(WriteLock::AttrSideTables());
    const bool committed = RunLibraryLoad(
        adoConn(), LibraryKind::PartTypes, library, scope,
        [&](DbError* e) {
            outcome = WriteLoad(items, updateOnlyChanged, library, progress, r, boxes, replaceBackEndOnly, *e);
            return outcome == LoadOutcome::Done;
        },
        [&] { return r.addedNames; },
        [&] {
            items = asRead;
            r = LoadResult();
            boxes = PendingBoxes();
            messages = entryMessages;
        },
        &err);
    if (!committed && outcome == LoadOutcome::Done)
        outcome = LoadOutcome::Failed;
    if (progress)
        progress->SetValue(0);
    boxes.Show();
    if (outcome != LoadOutcome::Done) {
        notInLibNames.clear();
        if (outcome == LoadOutcome::NotPrepared) {
            messages << QStringLiteral("Library '") + library
                            + QStringLiteral("': attribute tables could not be prepared. Nothing loaded.");
        }
        SetDbError(failure, err);
        if (!err.IsSet() || err.alreadySaid || err.Refuses(kLibraryInOtherCase)) {
            // What failed is in the boxes shown above, or the user cancelled the wait; a library held
            // in another letter case is said in the load's report.
        } else if (IsBusyError(err)) {
            MsgBox(QStringLiteral("Database is currently in use. Data cannot be loaded"), MsgButtons::OK, QString(),
                   MsgIcon::Information);
        } else {
            MsgBox(BoxTextOf(err, QStringLiteral("Error ") + QString::number(err.number) + u' ' + err.description
                                      + QStringLiteral(" in function 'WritePtypeItemsToParttypeTableS'.")),
                   MsgButtons::OK, QStringLiteral("kRV "), MsgIcon::Information);
        }
        return false;
    }
    notInLibNames = r.notInLib;

    QStringList report = LoadReportHead(library, r.replaced, r.added, r.notInLib.size(), r.tooLong);
    report << r.backEndOnly;
    if (!r.dropped.isEmpty()) {
        duplicates = true;
        report << DashLine(47) << QStringLiteral("Dropped duplicate Ptypes:") << r.dropped;
    }
    if (!r.droppedAttrs.isEmpty()) {
        duplicates = true;
        report << DashLine(47) << QStringLiteral("Dropped duplicate attributes:") << r.droppedAttrs;
    }
    report << QString();
    messages = report;
    return true;
}

} // namespace korvane
