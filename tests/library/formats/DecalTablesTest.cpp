/*
 * Checks how the decals of a library are stored: a header row with attributes for each decal, a
 * geometry row in Decals and, in a full load, the drawing in the detail tables. The database tests
 * set up a temporary backend first, since the helpers read through the shared connection, then
 * load the fixture's decals and compare table rows, the report and the result counts. Failures are
 * provoked by dropping a table or by a trigger that refuses one value; the expected message box
 * has to be scripted before the call that raises it.
 */
#include "library/formats/DecalTables.h"

#include "database/SqlHelpers.h"
#include "library/formats/DecalGeometryTable.h"
#include "library/formats/DecalTestSupport.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "support/RefusingTrigger.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::ReadDecalFixture;
using test::ScriptedMessageBox;
using test::TempBackend;

const QString kDashes = QString(47, u'-');

// Every row of a table as text, in rowid order, so a table can be compared before and after.
QStringList Rows(const QString& sql)
{
    // Null and empty text both become an empty field here, so a test that must tell them apart has
    // to do it in its SQL. A failing query is recorded as a test failure and yields no rows.
    QStringList rows;
    QSqlQuery query(adoConn());
    EXPECT_TRUE(RunQuery(query, sql)) << sql.toStdString();
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields << query.value(i).toString();
        rows << fields.join(u'|');
    }
    return rows;
}

int Count(const QString& table)
{
    return Rows(QStringLiteral("SELECT count(*) FROM ") + QuoteIdent(table)).value(0).toInt();
}

// Takes a snapshot of the main and detail tables, each as one string headed by its name, so a
// single comparison shows that a failed load changed nothing.
QStringList AllTables()
{
    QStringList all;
    for (const QString& table : QStringList{"QX_PCB_Decals", "QX_PCB_Decals_Attributes", "Decals"} + DecalDetailTables())
        all << table + QStringLiteral(": ") + Rows(QStringLiteral("SELECT * FROM ") + QuoteIdent(table)).join(u';');
    return all;
}

struct LoadResult {
    QStringList report;
    QStringList geometryNames;
    bool duplicates = false;
    DecalLoadResult result;
};

// Loads with a progress state of its own and checks that it is back at 0 afterwards, whether the
// load succeeded or failed. Loads are header only unless a test asks for the drawing.
LoadResult Load(const QList<DecalItemRec>& decals, const QString& library, bool headerOnly = true,
                const QStringList& gone = {})
{
    LoadResult r;
    ProgressState progress;
    r.result = AddDecalsToDecalTable(decals, library, gone, headerOnly, r.duplicates, &progress);
    r.report = r.result.report;
    r.geometryNames = r.result.geometryNames;
    EXPECT_EQ(progress.Value(), 0);
    return r;
}

// The names in fixture order, which is also the order in which the loader reports them.
const QStringList kAllNames = {"R0805_X", "DIP8", "SOT6_M", "OFNG", "CAP__Q", "EMPTY0", "H118", "H3MM"};

TEST(DecalTables, FirstLoadAddsEveryDecal)
{
    TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    const QList<DecalItemRec> decals = ReadDecalFixture();
    ProgressState progress;
    bool duplicates = false;
    const DecalLoadResult result = AddDecalsToDecalTable(decals, "Lib1", {}, true, duplicates, &progress);
    EXPECT_EQ(result.report, (QStringList{" ", "Library 'Lib1' loaded..", kDashes, "8 new decals added"}));
    // The progress range is set to the number of decals.
    EXPECT_EQ(progress.Max(), 8);
    EXPECT_EQ(result.geometryNames, kAllNames);
    EXPECT_FALSE(duplicates);

    EXPECT_EQ(Rows("SELECT DecalName, UnitsType, QX_TimeStamp, LibraryName FROM QX_PCB_Decals WHERE DecalName = 'SOT6_M'"),
              QStringList{"SOT6_M|1|2021-06-07T08:09:10|Lib1"});
    // Quotes go, DIE. attributes in quotes or named exactly DIE. stay out.
    EXPECT_EQ(Rows("SELECT a.Name, a.Value FROM QX_PCB_Decals_Attributes a JOIN QX_PCB_Decals d ON a.ID_Decal = d.ID "
                   "WHERE d.DecalName = 'R0805_X' ORDER BY a.ID"),
              (QStringList{"Geometry.Height|118mil", "DIE.X|3"}));
    EXPECT_EQ(Count("QX_PCB_Decals_Attributes"), 9);
    // The cast gives 1 when the geometry row points at the header row's new key. Lengths are
    // stored in millimetres although the decal is drawn in mils: a pitch of 300 mils becomes 7.62,
    // and the height of 118 mils, 2.9972, is rounded to 2.997.
    EXPECT_EQ(Rows("SELECT QX_DECAL, CAST(Decal_ID = (SELECT ID FROM QX_PCB_Decals WHERE DecalName = 'R0805_X') AS INTEGER), "
                   "QX_PinCount, QX_PinPitch, `QX_RowPitch c-c`, `QX_RowPitch i-i`, `QX_RowPitch o-o`, QX_Dx, "
                   "QX_Dy, QX_Dim_X, QX_Dim_Y, QX_Height, QX_Unit, QX_Angle, `QX_LIBRARY NAME` FROM Decals "
                   "WHERE QX_DECAL = 'R0805_X'"),
              QStringList{"R0805_X|1|2|7.62|7.62|6.096|9.144|3.81|0|5.08|2.54|2.997|I|0|Lib1"});
    // A header-only load must leave the drawing out altogether.
    for (const QString& table : DecalDetailTables())
        EXPECT_EQ(Count(table), 0) << table.toStdString();
}

// The result tells a stored library (with its counts), a library without decals and a failed
// load apart.
TEST(DecalTables, TheResultTellsLoadedEmptyAndFailedApart)
{
    TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    // DIP8 already belongs to another library, so one of the eight decals is dropped in both loads
    // that follow, which leaves seven to add and then seven to update.
    backend.Exec("INSERT INTO QX_PCB_Decals (DecalName, LibraryName) VALUES ('DIP8', 'OtherLib')");
    const QList<DecalItemRec> decals = ReadDecalFixture();

    const DecalLoadResult first = Load(decals, "Lib1").result;
    EXPECT_EQ(first.status, LibraryLoadStatus::Loaded);
    EXPECT_EQ((QList<int>{first.added, first.updated, first.removed, first.dropped}), (QList<int>{7, 0, 0, 1}));

    const DecalLoadResult again = Load(decals, "Lib1").result;
    EXPECT_EQ(again.status, LibraryLoadStatus::Loaded);
    EXPECT_EQ((QList<int>{again.added, again.updated, again.removed, again.dropped}), (QList<int>{0, 7, 0, 1}));

    // A library without decals can still have names to mark as gone. That work is kept, so the
    // status is Empty while Stored() is true.
    const DecalLoadResult empty = Load({}, "Lib1", true, {"H118", "H3MM"}).result;
    EXPECT_EQ(empty.status, LibraryLoadStatus::Empty);
    EXPECT_TRUE(empty.Stored());
    EXPECT_EQ((QList<int>{empty.added, empty.updated, empty.removed, empty.dropped}), (QList<int>{0, 0, 2, 0}));

    backend.Exec("DROP TABLE QX_PCB_Decals_Attributes");
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, "in function AddDecalsToDecalTable' (processing '");
    const DecalLoadResult failed = Load(decals, "Lib2").result;
    EXPECT_EQ(failed.status, LibraryLoadStatus::Failed);
    EXPECT_FALSE(failed.Stored());
    EXPECT_TRUE(failed.error.IsSet());
    // After a failure the counts are zero, so a caller can't report work that was undone.
    EXPECT_EQ((QList<int>{failed.added, failed.updated, failed.removed, failed.dropped}), (QList<int>{0, 0, 0, 0}));
}

TEST(DecalTables, ReloadReplacesEachDecalWithAllItsRows)
{
    TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    const QList<DecalItemRec> decals = ReadDecalFixture();
    Load(decals, "Lib1", false);
    // The old keys are kept to show that a reload deletes and inserts anew instead of updating in
    // place.
    const QStringList firstIds = Rows("SELECT ID FROM QX_PCB_Decals ORDER BY ID");
    QMap<QString, int> counts;
    // Equal counts before and after show that the old rows went away with their decal; otherwise
    // each table would grow with every reload.
    for (const QString& table : QStringList{"QX_PCB_Decals", "QX_PCB_Decals_Attributes", "Decals"} + DecalDetailTables())
        counts[table] = Count(table);

    const LoadResult again = Load(decals, "Lib1", false);
    EXPECT_EQ(again.report, (QStringList{" ", "Library 'Lib1' loaded..", kDashes, "8 decals updated"}));
    EXPECT_EQ(again.geometryNames, kAllNames);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        EXPECT_EQ(Count(it.key()), it.value()) << it.key().toStdString();
    EXPECT_NE(Rows("SELECT ID FROM QX_PCB_Decals ORDER BY ID"), firstIds);
    // Nothing is left under an old key.
    EXPECT_EQ(Count("Decals"), 8);
    EXPECT_EQ(Rows("SELECT count(*) FROM Decals WHERE Decal_ID NOT IN (SELECT ID FROM QX_PCB_Decals)"), QStringList{"0"});
    // Coordinates hang on a piece and not directly on the decal, so leftovers there would not show
    // in a check against the decal keys.
    EXPECT_EQ(Rows("SELECT count(*) FROM QX_PCB_Decals_Pieces_Coords WHERE ID_Piece NOT IN "
                   "(SELECT ID FROM QX_PCB_Decals_Pieces)"),
              QStringList{"0"});
}

TEST(DecalTables, DetailTablesHoldTheDrawingUnderTheRightKeys)
{
    TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    Load(ReadDecalFixture(), "Lib1", false);
    // The key column is not named alike everywhere: ID_Decal for pieces, terminals and stacks,
    // Decal_ID for texts and DecalID for labels.
    const QString key = "(SELECT ID FROM QX_PCB_Decals WHERE DecalName = '%1')";
    EXPECT_EQ(Rows(QString("SELECT p.Type, p.Width, p.Layer, p.LineStyle, c.X, c.Y, c.isArc FROM QX_PCB_Decals_Pieces p "
                           "JOIN QX_PCB_Decals_Pieces_Coords c ON c.ID_Piece = p.ID WHERE p.ID_Decal = %1 ORDER BY c.rowid")
                       .arg(key.arg("R0805_X"))),
              (QStringList{"OPEN|6|26|-1|-100|-50|0", "OPEN|6|26|-1|100|50|0"}));
    // The isArc flag tells the two kinds of coordinate apart: these rows are arcs with a start
    // angle, a sweep and a box, while the rows of R0805_X above are plain points.
    EXPECT_EQ(Rows(QString("SELECT c.AB, c.AA, c.AX1, c.AY2, c.isArc FROM QX_PCB_Decals_Pieces p JOIN "
                           "QX_PCB_Decals_Pieces_Coords c ON c.ID_Piece = p.ID WHERE p.ID_Decal = %1 ORDER BY c.rowid")
                       .arg(key.arg("SOT6_M"))),
              (QStringList{"0|360|-2|2|1", "90|90|-3|3|1"}));
    EXPECT_EQ(Rows(QString("SELECT X, Y FROM QX_PCB_Decals_Terminals WHERE ID_Decal = %1 ORDER BY rowid").arg(key.arg("OFNG"))),
              (QStringList{"0|0", "0|300"}));
    EXPECT_EQ(Rows(QString("SELECT LabelHeader, TextLine FROM QX_PCB_Decals_Texts WHERE Decal_ID = %1").arg(key.arg("DIP8"))),
              QStringList{"0 0 0 0 50 5 1 0 0|FREE TEXT"});
    // The stack's fields repeat on each joined row, one for each of its three layer lines. Only
    // layer -1 has a finger orientation, an inner diameter and thermal spokes; the other two hold
    // 0 there.
    EXPECT_EQ(Rows(QString("SELECT s.PinNumber, s.Plated, s.DrillDiameter, s.DrillOrientation, s.Header, l.LayerNumber, "
                           "l.Shape, l.FingerOrientation, l.InternalDiameter, l.ThermalSpokeWidth, l.NumOfThermalSpokes "
                           "FROM QX_PCB_Decals_Stacks s JOIN QX_PCB_Decals_Stacks_LayerLines l ON l.ID_Stack = s.ID "
                           "WHERE s.ID_Decal = %1 ORDER BY l.rowid")
                       .arg(key.arg("SOT6_M"))),
              (QStringList{"0|0|0.9|45|PAD 0 3 P 0.9 45|-2|0|0|0|0|0", "0|0|0.9|45|PAD 0 3 P 0.9 45|-1|7|45|2|0.3|4",
                           "0|0|0.9|45|PAD 0 3 P 0.9 45|0|0|0|0|0|0"}));
    EXPECT_EQ(Rows(QString("SELECT X, Y, Rotation, Mirror, Height, Width, Layer, Justification, LabelText, FLAGS "
                           "FROM QX_PCB_Decals_Labels WHERE DecalID = %1")
                       .arg(key.arg("SOT6_M"))),
              QStringList{"0.1|0.2|90|1|1.27|0.127|26|0|REF-DES|7"});
}

TEST(DecalTables, HeaderOnlyLoadsNeedNoDetailTables)
{
    TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    // With the detail tables gone, both loads below show that a header-only load doesn't touch
    // them, not even to clear old drawings when a decal is replaced.
    for (const QString& table : DecalDetailTables())
        backend.Exec(QStringLiteral("DROP TABLE ") + QuoteIdent(table));
    const QList<DecalItemRec> decals = ReadDecalFixture();
    EXPECT_EQ(Load(decals, "Lib1").report.last(), "8 new decals added");
    EXPECT_EQ(Load(decals, "Lib1").report.last(), "8 decals updated");
    EXPECT_EQ(Count("QX_PCB_Decals"), 8);

    // A full load needs them: nothing is stored without them.
    const QStringList before = Rows("SELECT * FROM QX_PCB_Decals");
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, "in function AddDecalsToDecalTable' (processing '");
    LoadResult full = Load(decals, "Lib2", false);
    EXPECT_TRUE(full.report.isEmpty());
    EXPECT_TRUE(full.geometryNames.isEmpty());
    EXPECT_EQ(Rows("SELECT * FROM QX_PCB_Decals"), before);
}

TEST(DecalTables, DecalsOfAnotherLibraryAreDroppedAsDuplicates)
{
    TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    // Decal names match without regard to case, so dip8 holds the name DIP8. Library names are
    // compared exactly, which makes lib1 a different library from Lib1.
    backend.Exec("INSERT INTO QX_PCB_Decals (DecalName, LibraryName) VALUES ('dip8', 'OtherLib')");
    backend.Exec("INSERT INTO QX_PCB_Decals (DecalName, LibraryName) VALUES ('OFNG', 'Ex_Lib1')");
    backend.Exec("INSERT INTO QX_PCB_Decals (DecalName, LibraryName) VALUES ('H118', 'lib1')");  // names differ in case
    const LoadResult r = Load(ReadDecalFixture(), "Lib1");
    EXPECT_EQ(r.report, (QStringList{" ", "Library 'Lib1' loaded..", kDashes, "5 new decals added", "", "Duplicates:",
                                     "----------", "Dropped DIP8: Lib1, exists in OtherLib",
                                     "Dropped OFNG: Lib1, exists in Ex_Lib1", "Dropped H118: Lib1, exists in lib1"}));
    EXPECT_TRUE(r.duplicates);
    EXPECT_EQ(r.geometryNames, (QStringList{"R0805_X", "SOT6_M", "CAP__Q", "EMPTY0", "H3MM"}));
    // The three rows put in above plus five new ones. Those three came without geometry, so Decals
    // holds just the five.
    EXPECT_EQ(Count("QX_PCB_Decals"), 8);
    EXPECT_EQ(Count("Decals"), 5);
}

TEST(DecalTables, GoneDecalsAreMarkedAndCounted)
{
    TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    Load(ReadDecalFixture(), "Lib1");
    // A decal of the same name in another library must keep its library when Lib1's H3MM is marked
    // as gone.
    backend.Exec("INSERT INTO QX_PCB_Decals (DecalName, LibraryName) VALUES ('H3MM', 'Lib2')");
    const LoadResult r = Load({}, "Lib1", true, {"H118", "NOPE", "H3MM"});
    // The count is that of the names passed in: NOPE is not stored and still counts, so the report
    // says 3 although two rows change.
    EXPECT_EQ(r.report, (QStringList{" ", "Library 'Lib1' loaded..", kDashes, "3 decals removed"}));
    EXPECT_TRUE(r.geometryNames.isEmpty());
    // A gone decal is not deleted. Its row stays under the library name with Ex_ in front.
    EXPECT_EQ(Rows("SELECT DecalName, LibraryName FROM QX_PCB_Decals WHERE LibraryName <> 'Lib1' ORDER BY ID"),
              (QStringList{"H118|Ex_Lib1", "H3MM|Ex_Lib1", "H3MM|Lib2"}));

    // A decal that left the library and comes back is held by "Ex_Lib1": a duplicate.
    EXPECT_EQ(Load(ReadDecalFixture(), "Lib1").report.last(), "Dropped H3MM: Lib1, exists in Ex_Lib1");
    // With nothing loaded and nothing gone, the report is the heading alone.
    EXPECT_EQ(Load({}, "Lib1").report, (QStringList{" ", "Library 'Lib1' loaded..", kDashes}));
}

TEST(DecalTables, AFailingStoreLeavesEveryTableAsItWas)
{
    TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    const QList<DecalItemRec> decals = ReadDecalFixture();
    Load(decals, "Lib1", false);
    // The trigger is added after the first load, which has to succeed. It refuses a value
    // belonging to SOT6_M, the third decal of the fixture, so the load fails partway and not at
    // its start.
    test::AddRefusingTrigger(backend.Db(), {"refuse", "INSERT", "QX_PCB_Decals_Attributes", "value refused", "Value",
                                            QStringLiteral("10 k")});
    const QStringList before = AllTables();

    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, "value refused in function AddDecalsToDecalTable' (processing 'SOT6_M').");
    bool duplicates = false;
    ProgressState progress;
    // H118 is passed as gone as well, so the comparison below also covers its mark: it must not
    // outlast the failed load.
    const DecalLoadResult result = AddDecalsToDecalTable(decals, "Lib1", {"H118"}, false, duplicates, &progress);
    EXPECT_EQ(result.status, LibraryLoadStatus::Failed);
    EXPECT_FALSE(result.Stored());
    EXPECT_EQ(result.error.description, "value refused");
    EXPECT_TRUE(result.report.isEmpty());
    EXPECT_TRUE(result.geometryNames.isEmpty());
    EXPECT_EQ(progress.Value(), 0);
    EXPECT_EQ(AllTables(), before);
}

TEST(DecalTables, ARefusedGeometryRowOnlyLeavesTheDecalOutOfTheNames)
{
    TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    // Unlike a refused attribute, a refused geometry row doesn't undo the load: the decal and its
    // attributes stay stored, and the report still counts it as added.
    test::AddRefusingTrigger(backend.Db(), {"refuse", "INSERT", "Decals", "geometry refused", "QX_DECAL",
                                            QStringLiteral("OFNG")});
    const QList<DecalItemRec> decals = ReadDecalFixture();
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, "geometry refused in function 'AddGeometriesToGeometryTable'.");
    const LoadResult r = Load(decals, "Lib1");
    EXPECT_EQ(r.report.last(), "8 new decals added");
    // The loader returns only names that have a geometry row, so OFNG is missing here although its
    // decal was stored.
    QStringList expected = kAllNames;
    expected.removeAll("OFNG");
    EXPECT_EQ(r.geometryNames, expected);
    EXPECT_EQ(Rows("SELECT count(*) FROM QX_PCB_Decals_Attributes a JOIN QX_PCB_Decals d ON a.ID_Decal = d.ID "
                   "WHERE d.DecalName = 'OFNG'"),
              QStringList{"1"});
    EXPECT_EQ(Count("Decals"), 7);
}

// A body of 200 by 100 with its height left unset; the units are decided by the argument passed
// when it is stored.
DecalGeometryRec MilsExample()
{
    DecalGeometryRec g;
    g.PinCount = 2;
    g.PinPitch = 50;
    g.RowPitchCC = 300;
    g.RowPitchII = 240;
    g.RowPitchOO = 360;
    g.Dx = 150;
    g.Dy = -150;
    g.Angle = 225;
    g.BodyX1 = -100;
    g.BodyY1 = -50;
    g.BodyX2 = 100;
    g.BodyY2 = 50;
    return g;
}

TEST(DecalGeometryTable, LengthsInMillimetres)
{
    TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    // The height is put between quotes inside the SQL, because a Null would make the whole
    // expression Null and read as an empty field, while an empty text shows as two quotes.
    const QString columns = "SELECT QX_PinCount, QX_PinPitch, `QX_RowPitch c-c`, `QX_RowPitch i-i`, "
                            "`QX_RowPitch o-o`, QX_Dx, QX_Dy, QX_Dim_X, QX_Dim_Y, '''' || QX_Height || '''', QX_Unit, QX_Angle, "
                            "Decal_ID, `QX_LIBRARY NAME` FROM Decals WHERE QX_DECAL = '%1'";
    DecalGeometryRec mils = MilsExample();
    // The last argument gives the units of the record. With 0 the lengths are taken as mils and
    // multiplied by 0.0254, so 50 becomes 1.27 and the unit is I; with 1 they are stored as they
    // stand and the unit is M. The angle is not converted in either case.
    ASSERT_TRUE(AddGeometriesToGeometryTable(adoConn(), mils, 7, "MILS", "Lib", 0));
    EXPECT_EQ(Rows(columns.arg("MILS")), QStringList{"2|1.27|7.62|6.096|9.144|3.81|-3.81|5.08|2.54|''|I|225|7|Lib"});

    DecalGeometryRec metric = MilsExample();
    metric.Height = "3";
    ASSERT_TRUE(AddGeometriesToGeometryTable(adoConn(), metric, 8, "METRIC", "Lib", 1));
    EXPECT_EQ(Rows(columns.arg("METRIC")), QStringList{"2|50|300|240|360|150|-150|200|100|'3'|M|225|8|Lib"});

    // One mil is 0.0254 mm and is stored as 0.025, which shows the rounding to three decimals.
    DecalGeometryRec oneMil;
    oneMil.PinPitch = 1;
    ASSERT_TRUE(AddGeometriesToGeometryTable(adoConn(), oneMil, 9, "ONEMIL", "Lib", 0));
    EXPECT_EQ(Rows("SELECT QX_PinPitch FROM Decals WHERE QX_DECAL = 'ONEMIL'"), QStringList{"0.025"});
}

TEST(DecalGeometryTable, AMissingTableIsReported)
{
    TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    backend.Exec("DROP TABLE Decals");
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, "in function 'AddGeometriesToGeometryTable'.");
    // The failure reaches the caller as false as well as through the message box, so a load can
    // leave this decal out and go on.
    EXPECT_FALSE(AddGeometriesToGeometryTable(adoConn(), MilsExample(), 1, "X", "Lib", 0));
}

TEST(DecalTables, StripQuotes)
{
    // Blanks around the text go first, then a leading quote and, with it, a closing one. A closing
    // quote stays when the text doesn't start with one, as in the Mid case, and a leading quote
    // goes even without a partner.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"\"Geometry.Height\"", "Geometry.Height"}, {"  \"Part\" ", "Part"}, {"\"Open", "Open"},
                 {"Plain", "Plain"},                       {"Mid\"dle\"", "Mid\"dle\""}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(StripQuotes(c.in), c.out) << c.in;
}

} // namespace
} // namespace korvane
