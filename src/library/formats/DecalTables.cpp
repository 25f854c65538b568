/*
 * Writes one library's decals to the back end in a single transaction and turns the outcome into a
 * report. AddDecalsToDecalTable goes through StoreDecals to WriteDecalLoad, which looks up each
 * decal by name, deletes the rows of one it replaces and lets StoreDecal insert it anew. Each
 * insert hands its new key down to the rows that hang on it: decal to piece to coordinate, decal
 * to stack to layer line. The row writers share one DecalRowInserts, which must be prepared before
 * any of them is called. Counts and boxes gather along the way and are used only after the
 * transaction has ended.
 */
#include "library/formats/DecalTables.h"

#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "library/formats/DecalGeometryTable.h"
#include "library/formats/LoadNameCheck.h"
#include "library/formats/PendingBoxes.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace korvane {

namespace {

// These names serve the checks for existing and readable tables. The SQL texts below spell the
// tables out again, so a renamed table has to be changed in both places.
const QString kPieces = QStringLiteral("QX_PCB_Decals_Pieces");
const QString kCoords = QStringLiteral("QX_PCB_Decals_Pieces_Coords");
const QString kTerminals = QStringLiteral("QX_PCB_Decals_Terminals");
const QString kTexts = QStringLiteral("QX_PCB_Decals_Texts");
const QString kStacks = QStringLiteral("QX_PCB_Decals_Stacks");
const QString kLayerLines = QStringLiteral("QX_PCB_Decals_Stacks_LayerLines");
const QString kLabels = QStringLiteral("QX_PCB_Decals_Labels");

// What each table holds of a decal, and how its rows reach the decal: the deletes of a replaced
// decal, detail tables first.
struct DecalRowsOf {
    // Looked up in the back end's schema before deleteSql is prepared; without such a table the
    // delete is left out of the load.
    QString table;
    // Its one placeholder, :id, takes the ID the replaced decal has in QX_PCB_Decals, also where
    // the rows are reached through a piece or a stack.
    QString deleteSql;
};

const QList<DecalRowsOf>& ReplacedDecalDeletes()
{
    // The order matters: coordinates and layer lines are found through the IDs of their pieces and
    // stacks, so deleting the pieces or stacks first would leave those rows behind with no way to
    // reach them. The column holding the decal's key also differs by table: ID_Decal in most,
    // Decal_ID in QX_PCB_Decals_Texts and Decals, DecalID in QX_PCB_Decals_Labels.
    static const QList<DecalRowsOf> deletes = {
        {kCoords, QStringLiteral("DELETE FROM QX_PCB_Decals_Pieces_Coords WHERE ID_Piece IN "
                                 "(SELECT ID FROM QX_PCB_Decals_Pieces WHERE ID_Decal = :id)")},
        {kPieces, QStringLiteral("DELETE FROM QX_PCB_Decals_Pieces WHERE ID_Decal = :id")},
        {kTerminals, QStringLiteral("DELETE FROM QX_PCB_Decals_Terminals WHERE ID_Decal = :id")},
        {kTexts, QStringLiteral("DELETE FROM QX_PCB_Decals_Texts WHERE Decal_ID = :id")},
        {kLayerLines, QStringLiteral("DELETE FROM QX_PCB_Decals_Stacks_LayerLines WHERE ID_Stack IN "
                                     "(SELECT ID FROM QX_PCB_Decals_Stacks WHERE ID_Decal = :id)")},
        {kStacks, QStringLiteral("DELETE FROM QX_PCB_Decals_Stacks WHERE ID_Decal = :id")},
        {kLabels, QStringLiteral("DELETE FROM QX_PCB_Decals_Labels WHERE DecalID = :id")},
        {QStringLiteral("QX_PCB_Decals_Attributes"),
         QStringLiteral("DELETE FROM QX_PCB_Decals_Attributes WHERE ID_Decal = :id")},
        {QStringLiteral("Decals"), QStringLiteral("DELETE FROM Decals WHERE Decal_ID = :id")},
        {QStringLiteral("QX_PCB_Decals"), QStringLiteral("DELETE FROM QX_PCB_Decals WHERE ID = :id")},
    };
    return deletes;
}

// The search spans all libraries. If several rows carry the name, the one with the lowest ID alone
// decides whether the incoming decal replaces it or is dropped as a duplicate.
const QString kFindDecal = QStringLiteral(
    "SELECT ID, LibraryName FROM QX_PCB_Decals WHERE DecalName = :name ORDER BY ID LIMIT 1");
// The unary + keeps LibraryName (NOCASE all the same) off its index, so that the decal name's index
// serves the search: the library's index would walk every decal of the library per gone name.
const QString kMarkGone = QStringLiteral(
    "UPDATE QX_PCB_Decals SET LibraryName = 'Ex_' || LibraryName WHERE ID = "
    "(SELECT ID FROM QX_PCB_Decals WHERE DecalName = :name AND +LibraryName = :library ORDER BY ID LIMIT 1)");

// A text bound as a text: a null QString would otherwise become Null.
QVariant Text(const QString& text)
{
    // In SQL nothing equals Null, so a null name bound as Null would never be found by the search
    // by name, and would be inserted again at each load.
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

bool PrepareStatement(QSqlQuery& query, const QString& sql, DbError* err)
{
    return PrepareQuery(query, sql, err);
}

bool ExecStatement(QSqlQuery& query, DbError* err)
{
    if (!query.exec()) {
        // A server connection lost on the way is said as every statement's loss is.
        SetDbError(err, QueryFailure(query));
        return false;
    }
    return true;
}

// The placeholders of the prepared inserts, ":p0", ":p1", ... in the order of their columns. Values
// are bound by name: Qt's binding by place formats a name for every value it binds.
const QString& Place(int i)
{
    // There is no bounds check, so an insert may have at most twelve values. The widest one, for
    // labels, uses eleven, :p0 to :p10; a wider one needs this array extended first.
    static const QString places[] = {
        QStringLiteral(":p0"), QStringLiteral(":p1"), QStringLiteral(":p2"), QStringLiteral(":p3"),
        QStringLiteral(":p4"), QStringLiteral(":p5"), QStringLiteral(":p6"), QStringLiteral(":p7"),
        QStringLiteral(":p8"), QStringLiteral(":p9"), QStringLiteral(":p10"), QStringLiteral(":p11")};
    return places[i];
}

// Binds the values to :p0, :p1, ... and runs the prepared insert; `key` gets the new row's key.
bool Run(QSqlQuery& insert, std::initializer_list<QVariant> values, qint64* key, DbError* err)
{
    int place = 0;
    // The position in the list alone decides the column, so a caller's values must stand in the
    // order of the placeholders in DecalRowInserts::Prepare. A query keeps its bound values
    // between runs: a value left out would silently carry over from the row before.
    for (const QVariant& value : values)
        insert.bindValue(Place(place++), value);
    if (!ExecStatement(insert, err))
        return false;
    // Only decal, piece and stack rows have others hanging on them; the remaining writers pass
    // null and skip asking for the key.
    if (key)
        *key = insert.lastInsertId().toLongLong();
    return true;
}

QVariant TimeStampValue(const QDateTime& moment)
{
    // Unlike a text, a missing time is stored as Null and not as an empty string.
    return moment.isNull() ? QVariant() : QVariant(DateToDbText(moment));
}

bool IsDieAttribute(const QString& name)
{
    // The quote counts among the five characters. "DIE.SIZE" with its quotes gives "DIE. and, the
    // quote removed, DIE., which matches; DIE.SIZE without quotes gives DIE.S, which does not. The
    // comparison minds letter case.
    QString head = name.left(5);
    head.remove(u'"');
    return head == QStringLiteral("DIE.");
}

bool TableReadable(const QSqlDatabase& db, const QString& table, DbError* err)
{
    QSqlQuery query(db);
    // LIMIT 0 fetches no row, yet the statement still fails when the table is missing or may not
    // be read, so the check costs the same for a large table as for an empty one.
    return RunQuery(query, QStringLiteral("SELECT * FROM ") + QuoteIdent(table) + QStringLiteral(" LIMIT 0"), {}, err);
}

// Stores one decal under a new key (`key`): header row, drawing, attributes, geometry row, labels.
bool StoreDecal(DecalRowInserts& db, GeometryRowInsert& geometry, const DecalItemRec& decal, const QString& library,
                bool headerOnly, QStringList& geometryNames, PendingBoxes& boxes, qint64& key, DbError* err)
{
    const DecalHeaderRec& h = decal.Header;
    key = 0;
    // The header row goes first because the back end assigns its key here, and every other row of
    // the decal is stored under that key.
    if (!AddDecalRow(db, decal, library, key, err))
        return false;
    // The same flag decides in DecalRowInserts::Prepare whether the detail inserts are prepared,
    // so both must be given the same value; otherwise the writers below would run unprepared
    // queries.
    if (!headerOnly) {
        // The count in the record and the length of the list may disagree, and the smaller one
        // wins: a PieceCount of 4 with 3 pieces writes 3, a count of 2 with 3 pieces writes 2, and
        // zero or a negative count writes none. Coordinates, stacks and layer lines follow the
        // same rule.
        for (int i = 0; i < std::min<qsizetype>(h.PieceCount, decal.Pieces.size()); ++i) {
            const DecalPieceRec& piece = decal.Pieces.at(i);
            qint64 pieceKey = 0;
            if (!AddDecalPieceRow(db, piece, key, pieceKey, err))
                return false;
            for (int c = 0; c < std::min<qsizetype>(piece.CoordCount, piece.Coords.size()); ++c) {
                if (!AddPieceCoordRow(db, piece.Coords.at(c), pieceKey, err))
                    return false;
            }
        }
    }
    if (!AddDecalAttributeRows(db, decal.Attributes, h.AttrCount, key, err))
        return false;
    if (!headerOnly) {
        if (!AddDecalTerminalRows(db, decal.Terminals, h.TerminalCount, key, err)
            || !AddDecalTextRows(db, decal.Texts, key, err))
            return false;
        for (int i = 0; i < std::min<qsizetype>(h.StackCount, decal.Stacks.size()); ++i) {
            const DecalStackRec& stack = decal.Stacks.at(i);
            qint64 stackKey = 0;
            if (!AddDecalStackRow(db, stack, key, stackKey, err))
                return false;
            for (int l = 0; l < std::min<qsizetype>(stack.LayerLineCount, stack.LayerLines.size()); ++l) {
                if (!AddStackLayerLineRow(db, stack.LayerLines.at(l), stackKey, err))
                    return false;
            }
        }
    }
    // A refused geometry row is reported by its writer and leaves the decal out of the list only.
    if (geometry.Add(decal.Geometry, key, h.Name, library, h.UnitsFlag, &boxes))
        geometryNames.append(h.Name);
    if (!headerOnly && !AddDecalLabelRows(db, decal.Labels, h.LabelCount, key, err))
        return false;
    return true;
}

// What one decal load did, for its report.
struct DecalLoadCounts {
    // Counts names found in no library; a decal dropped as a duplicate counts neither here nor in
    // `updated`.
    int added = 0;
    int updated = 0;
    // One finished report line per dropped decal, so its length is also the number dropped.
    QStringList duplicateLines;
    QStringList storedGeometry;
    // Name and new key of the decals that were new to the back end; replaced ones are left out.
    QList<AddedName> addedNames;
};

// The rows of one run of the load, written into the transaction open on the back end. Boxes about
// refused geometry rows go to `boxes`; on failure `processing` names the decal or gone name at hand
// and `err` says why.
bool WriteDecalLoad(const QList<DecalItemRec>& decals, const QString& library, const QStringList& goneNames,
                    bool headerOnly, IProgress* progress, DecalLoadCounts& counts, PendingBoxes& boxes,
                    QString& processing, DbError& err)
{
    const QSqlDatabase db = adoConn();
    QStringList required = {QStringLiteral("QX_PCB_Decals"), QStringLiteral("QX_PCB_Decals_Attributes"),
                            QStringLiteral("Decals")};
    if (!headerOnly)
        required += DecalDetailTables();
    // All needed tables are checked before the first write, so a back end lacking one fails here
    // and not halfway through the decals.
    for (const QString& table : required) {
        if (!TableReadable(db, table, &err))
            return false;
    }
    // A replaced decal loses its rows in every table the back end has; header-only back ends
    // may lack the detail tables. Every statement is prepared once for the whole load.
    std::vector<std::unique_ptr<QSqlQuery>> deletes;
    for (const DecalRowsOf& d : ReplacedDecalDeletes()) {
        // Anything but a real table is passed over, since a delete naming a missing table could
        // not be prepared and would stop the whole load.
        if (SchemaObjectType(db, d.table) != QStringLiteral("table"))
            continue;
        // Each query lives behind a pointer, so it stays where it is when the vector grows.
        deletes.push_back(std::make_unique<QSqlQuery>(db));
        if (!PrepareStatement(*deletes.back(), d.deleteSql, &err))
            return false;
    }
    QSqlQuery find(db);
    find.setForwardOnly(true);
    QSqlQuery markGone(db);
    DecalRowInserts inserts(db);
    GeometryRowInsert geometry(db);
    if (!PrepareStatement(find, kFindDecal, &err) || !PrepareStatement(markGone, kMarkGone, &err)
        || !inserts.Prepare(headerOnly, &err))
        return false;

    // The list's size can be wider than an int, so it is capped before the cast. Dropped decals
    // advance the progress too, so it reaches the maximum; marking gone names does not move it.
    if (progress && !decals.isEmpty())
        progress->SetMax(static_cast<int>(std::min<qsizetype>(decals.size(), std::numeric_limits<int>::max())));
    int step = 0;
    for (const DecalItemRec& decal : decals) {
        processing = decal.Header.Name;
        // The search runs for each decal after the previous one was stored, so it sees rows
        // written earlier in this load. A new name that stands twice in the list is first added,
        // then found and replaced by the second, counting once as added and once as updated.
        find.bindValue(QStringLiteral(":name"), Text(processing));
        if (!ExecStatement(find, &err))
            return false;
        bool store = true;
        bool added = false;
        if (find.next()) {
            // Both values are read before finish(), which gives up the result row, and the search
            // is closed before the deletes touch the same table.
            const qint64 oldKey = find.value(0).toLongLong();
            const QString holder = find.value(1).toString();
            find.finish();
            // This comparison minds letter case. A library stored under another case must
            // therefore have been refused before this point, or its decals would all be dropped
            // here as belonging to another library.
            if (holder == library) {
                // Replacing means deleting and inserting, not updating: the old key goes with its
                // rows and the decal is stored again under the key its insert returns. Without
                // these deletes the name would stand twice.
                for (const auto& remove : deletes) {
                    remove->bindValue(QStringLiteral(":id"), oldKey);
                    if (!ExecStatement(*remove, &err))
                        return false;
                }
                ++counts.updated;
            } else {
                store = false;
                counts.duplicateLines.append(QStringLiteral("Dropped ") + processing + QStringLiteral(": ") + library
                                             + QStringLiteral(", exists in ") + holder);
            }
        } else {
            find.finish();
            if (find.lastError().isValid()) {
                err = DbError::From(find.lastError());
                return false;
            }
            ++counts.added;
            added = true;
        }
        qint64 key = 0;
        // A dropped decal skips this and the load goes on; a failed insert ends the whole load.
        if (store && !StoreDecal(inserts, geometry, decal, library, headerOnly, counts.storedGeometry, boxes, key, &err))
            return false;
        if (store && added)
            counts.addedNames.append({processing, key});
        if (progress)
            progress->SetValue(++step);
    }

    // Marking comes after storing, so a name in both lists would be stored and then marked at
    // once. With library "IC" the decal's row moves to "Ex_IC". A name the library does not hold
    // changes no row and is no error.
    for (const QString& name : goneNames) {
        processing = name;
        markGone.bindValue(QStringLiteral(":name"), Text(name));
        markGone.bindValue(QStringLiteral(":library"), Text(library));
        if (!ExecStatement(markGone, &err))
            return false;
    }
    return true;
}

// The load's transaction, over (committed or rolled back) when this returns, so that the caller
// can show its boxes.
bool StoreDecals(const QList<DecalItemRec>& decals, const QString& library, const QStringList& goneNames,
                 bool headerOnly, IProgress* progress, DecalLoadCounts& counts, PendingBoxes& boxes,
                 QString& processing, DbError& err)
{
    // The added names are handed over as a function because they are known only once the decals
    // have been written.
    return RunLibraryLoad(
        adoConn(), LibraryKind::Decals, library, WriteScope::LibraryLoad(LibraryKind::Decals, library),
        [&](DbError*) {
            return WriteDecalLoad(decals, library, goneNames, headerOnly, progress, counts, boxes, processing, err);
        },
        [&] { return counts.addedNames; },
        [&] {
            // Wiping both lets another run of the load start from nothing; otherwise its counts,
            // report lines and boxes would be added to those of the run before.
            counts = DecalLoadCounts();
            boxes = PendingBoxes();
        },
        &err);
}

} // namespace

const QStringList& DecalDetailTables()
{
    static const QStringList tables = {kPieces, kCoords, kTerminals, kTexts, kStacks, kLayerLines, kLabels};
    return tables;
}

QStringList DecalLoadPerDecalStatements()
{
    // These are the very texts WriteDecalLoad prepares, so a check of this list covers what the
    // load runs. It includes the deletes for tables a header-only back end may lack.
    QStringList statements{kFindDecal};
    for (const DecalRowsOf& d : ReplacedDecalDeletes())
        statements << d.deleteSql;
    statements << kMarkGone;
    return statements;
}

DecalLoadResult AddDecalsToDecalTable(const QList<DecalItemRec>& decals, const QString& library,
                                      const QStringList& goneNames, bool headerOnly, bool& duplicatesFound,
                                      IProgress* progress)
{
    DecalLoadCounts counts;
    PendingBoxes boxes;
    QString processing;
    DbError err;
    const bool ok = StoreDecals(decals, library, goneNames, headerOnly, progress, counts, boxes, processing, err);
    // The progress goes back to zero whatever the outcome, and before any box is shown.
    if (progress)
        progress->SetValue(0);
    // The transaction has ended: the refused geometry rows, then what stopped the load.
    boxes.Show();
    DecalLoadResult result;
    if (!ok && err.Refuses(kLibraryInOtherCase)) {
        // Said in the load's report, as a refusal before the load would be.
        result.status = LibraryLoadStatus::Refused;
        result.report = {err.description};
        result.error = err;
        return result;
    }
    // The description and the name go into the text through one arg() call with two strings.
    // Chained calls would take a "%3" inside the description for the place of the name.
    if (!ok) {
        // A wait the user cancelled (or a loss its box has told) is said already.
        if (!err.alreadySaid)
            MsgBox(BoxTextOf(err, QStringLiteral("Error %1 %2 in function AddDecalsToDecalTable' (processing '%3').")
                                      .arg(err.number)
                                      .arg(err.description, processing)),
                   MsgButtons::OK);
        result.status = LibraryLoadStatus::Failed;
        result.error = err;
        return result;
    }

    // Empty speaks of the decals only; gone names may still have been marked, and the report below
    // is written as for any stored load.
    result.status = decals.isEmpty() ? LibraryLoadStatus::Empty : LibraryLoadStatus::Loaded;
    result.added = counts.added;
    result.updated = counts.updated;
    // This is the number of names handed in, not of rows changed: a name the library no longer
    // held is counted too.
    result.removed = static_cast<int>(goneNames.size());
    result.dropped = static_cast<int>(counts.duplicateLines.size());
    // Counts of zero get no line. One replaced and two new decals give the blank line, the title,
    // the rule of 47 dashes, "1 decals updated" and "2 new decals added".
    QStringList& report = result.report;
    report = {QStringLiteral(" "), QStringLiteral("Library '") + library + QStringLiteral("' loaded.."),
              QString(47, u'-')};
    if (counts.updated > 0)
        report << QString::number(counts.updated) + QStringLiteral(" decals updated");
    if (counts.added > 0)
        report << QString::number(counts.added) + QStringLiteral(" new decals added");
    if (!goneNames.isEmpty())
        report << QString::number(goneNames.size()) + QStringLiteral(" decals removed");
    if (!counts.duplicateLines.isEmpty()) {
        report << QString() << QStringLiteral("Duplicates:") << QString(10, u'-');
        report += counts.duplicateLines;
        duplicatesFound = true;
    }
    result.geometryNames = counts.storedGeometry;
    return result;
}

// All nine queries sit on the connection given here, so the rows they insert belong to the
// transaction open on it.
DecalRowInserts::DecalRowInserts(const QSqlDatabase& db)
    : decal(db), attribute(db), piece(db), coord(db), terminal(db), text(db), stack(db), layerLine(db), label(db)
{
}

bool DecalRowInserts::Prepare(bool headerOnly, DbError* err)
{
    struct Insert {
        QSqlQuery& query;
        const char* sql;
    };
    // The column order here is a contract with the writers below, which list their values by
    // position. Changing one side alone would put values into the wrong columns without an error
    // wherever the types allow it.
    const Insert headers[] = {
        {decal, "INSERT INTO QX_PCB_Decals (DecalName, UnitsType, X, Y, QX_TimeStamp, LibraryName) "
                "VALUES (:p0, :p1, :p2, :p3, :p4, :p5)"},
        {attribute, "INSERT INTO QX_PCB_Decals_Attributes (Name, Value, ID_Decal) VALUES (:p0, :p1, :p2)"},
    };
    const Insert details[] = {
        {piece, "INSERT INTO QX_PCB_Decals_Pieces (Type, Width, Layer, LineStyle, ID_Decal) "
                "VALUES (:p0, :p1, :p2, :p3, :p4)"},
        {coord, "INSERT INTO QX_PCB_Decals_Pieces_Coords (X, Y, AB, AA, AX1, AY1, AX2, AY2, ID_Piece, isArc) "
                "VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9)"},
        {terminal, "INSERT INTO QX_PCB_Decals_Terminals (X, Y, ID_Decal) VALUES (:p0, :p1, :p2)"},
        {text, "INSERT INTO QX_PCB_Decals_Texts (LabelHeader, TextLine, Decal_ID) VALUES (:p0, :p1, :p2)"},
        {stack, "INSERT INTO QX_PCB_Decals_Stacks (PinNumber, Plated, DrillDiameter, DrillOrientation, DrillOffset, "
                "DrillLength, ID_Decal, Header) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7)"},
        {layerLine, "INSERT INTO QX_PCB_Decals_Stacks_LayerLines (LayerNumber, Width, Shape, InternalDiameter, "
                    "FingerOrientation, FingerLength, FingerOffset, ThermalSpokeWidth, NumOfThermalSpokes, ID_Stack) "
                    "VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9)"},
        {label, "INSERT INTO QX_PCB_Decals_Labels (X, Y, Rotation, Mirror, Height, Width, Layer, Justification, "
                "LabelText, DecalID, FLAGS) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10)"},
    };
    for (const Insert& insert : headers) {
        if (!PrepareStatement(insert.query, QString::fromLatin1(insert.sql), err))
            return false;
    }
    // After a header-only call the seven detail inserts stay unprepared, so their writers must not
    // be called.
    if (headerOnly)
        return true;
    for (const Insert& insert : details) {
        if (!PrepareStatement(insert.query, QString::fromLatin1(insert.sql), err))
            return false;
    }
    return true;
}

bool AddDecalRow(DecalRowInserts& inserts, const DecalItemRec& decal, const QString& libraryName, qint64& decalKey,
                 DbError* err)
{
    const DecalHeaderRec& h = decal.Header;
    return Run(inserts.decal,
               {Text(h.Name), h.UnitsFlag, h.X, h.Y, TimeStampValue(decal.TimeStamp.TimeStamp), Text(libraryName)},
               &decalKey, err);
}

bool AddDecalAttributeRows(DecalRowInserts& inserts, const QList<NameValueRec>& attrs, int count, qint64 decalKey,
                           DbError* err)
{
    // Skipped attributes still use up the count: with a count of 5 and one die attribute among the
    // first five, four rows are written.
    for (qsizetype i = 0; i < std::min<qsizetype>(count, attrs.size()); ++i) {
        const NameValueRec& attr = attrs.at(i);
        // The test needs the name as it came, quotes included; after StripQuotes the fifth
        // character would be a letter of the name and the match would fail.
        if (IsDieAttribute(attr.Name))
            continue;
        if (!Run(inserts.attribute, {Text(StripQuotes(attr.Name)), Text(attr.Value), decalKey}, nullptr, err))
            return false;
    }
    return true;
}

bool AddDecalPieceRow(DecalRowInserts& inserts, const DecalPieceRec& piece, qint64 decalKey, qint64& pieceKey,
                      DbError* err)
{
    return Run(inserts.piece, {Text(piece.PieceType), piece.Width, piece.Layer, piece.LineStyle, decalKey}, &pieceKey,
               err);
}

bool AddPieceCoordRow(DecalRowInserts& inserts, const DecalCoordRec& coord, qint64 pieceKey, DbError* err)
{
    // The arc flag follows the piece's key, as isArc is the insert's last column, and is stored as
    // 1 or 0.
    return Run(inserts.coord,
               {coord.X, coord.Y, coord.AB, coord.AA, coord.AX1, coord.AY1, coord.AX2, coord.AY2, pieceKey,
                coord.IsArc ? 1 : 0},
               nullptr, err);
}

bool AddDecalTerminalRows(DecalRowInserts& inserts, const QList<DecalTerminalRec>& terminals, int count,
                          qint64 decalKey, DbError* err)
{
    for (qsizetype i = 0; i < std::min<qsizetype>(count, terminals.size()); ++i) {
        if (!Run(inserts.terminal, {terminals.at(i).X, terminals.at(i).Y, decalKey}, nullptr, err))
            return false;
    }
    return true;
}

bool AddDecalTextRows(DecalRowInserts& inserts, const QList<DecalTextRec>& texts, qint64 decalKey, DbError* err)
{
    // Texts have no count of their own in the call, so the whole list is written.
    for (const DecalTextRec& text : texts) {
        if (!Run(inserts.text, {Text(text.HeaderLine), Text(text.TextLine), decalKey}, nullptr, err))
            return false;
    }
    return true;
}

bool AddDecalStackRow(DecalRowInserts& inserts, const DecalStackRec& stack, qint64 decalKey, qint64& stackKey,
                      DbError* err)
{
    // The header line comes last, after the decal's key, unlike its place in most of the other
    // inserts, where the key ends the list.
    return Run(inserts.stack,
               {stack.PinNumber, stack.Plated, stack.DrillDiameter, stack.DrillOrientation, stack.DrillOffset,
                stack.DrillLength, decalKey, Text(stack.HeaderLine)},
               &stackKey, err);
}

bool AddStackLayerLineRow(DecalRowInserts& inserts, const DecalStackLayerRec& layer, qint64 stackKey, DbError* err)
{
    return Run(inserts.layerLine,
               {layer.LayerNumber, layer.Width, layer.Shape, layer.InternalDiameter, layer.FingerOrientation,
                layer.FingerLength, layer.FingerOffset, layer.ThermalSpokeWidth, layer.NumOfThermalSpokes, stackKey},
               nullptr, err);
}

bool AddDecalLabelRows(DecalRowInserts& inserts, const QList<DecalLabelRec>& labels, int count, qint64 decalKey,
                       DbError* err)
{
    for (qsizetype i = 0; i < std::min<qsizetype>(count, labels.size()); ++i) {
        const DecalLabelRec& l = labels.at(i);
        // The flags follow the decal's key as the eleventh value, :p10.
        if (!Run(inserts.label,
                 {l.X, l.Y, l.Rotation, l.Mirror ? 1 : 0, l.Height, l.Width, l.Layer, l.Justification, Text(l.Text),
                  decalKey, l.Flags},
                 nullptr, err))
            return false;
    }
    return true;
}

QString StripQuotes(const QString& name)
{
    // Trimming serves to find the quotes; a name that does not begin with one is returned with its
    // spaces. Surrounding spaces and quotes go from a quoted name, an opening quote without a
    // closing one is removed alone, and a single quote gives an empty name.
    const QString trimmed = name.trimmed();
    if (!trimmed.startsWith(u'"'))
        return name;
    QString stripped = trimmed.mid(1);
    if (stripped.endsWith(u'"'))
        stripped.chop(1);
    return stripped;
}

} // namespace korvane
