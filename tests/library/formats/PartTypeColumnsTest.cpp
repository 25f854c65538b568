// Attributes as columns of Parttypes: which names move, moving values between QX_Attributes rows
// and the columns, all or nothing, and no message while the back end is locked.

#include "library/formats/PartTypeColumns.h"

#include "database/Backend.h"
#include "database/SchemaPrimitives.h"
#include "library/formats/LoadTestSupport.h"
#include "library/formats/PtypeRecords.h"
#include "support/AttrNamePairs.h"
#include "support/GeneratedPartTypes.h"
#include "support/RoundTripCount.h"
#include "support/WriteLockProbe.h"
#include "support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvane::test {
namespace {

// Checks how attributes become columns of Parttypes and return to QX_Attributes rows. The first
// two tests plan changes from name lists alone and need no back end. The others create a
// TempBackend, seed it with SQL, call a move over adoConn() and read the tables back with Rows,
// One and Declared. A move into a column has to take the attribute's rows away, and a move out has
// to drop the column, so both sides are checked. RearrangeMainTable does both directions in one
// call, and its tests expect all of it or nothing.
TEST(PlanMainTableChanges, ComparesWithoutCaseAndRefusesTheFixedColumns)
{
    // Each row gives the wanted and the present columns, then the expected plan. "Tol" and "Value"
    // wanted against "Value" and "Cost" present leaves "Value" alone, adds "Tol" and removes
    // "Cost". Refused names come back as they were given, so "qx_decal" stays in lower case.
    const struct {
        const char* what;
        QStringList wanted;
        QStringList present;
        QStringList toAdd;
        QStringList toRemove;
        QStringList refused;
    } cases[] = {
        {"nothing to do", {"Value"}, {"VALUE"}, {}, {}, {}},
        {"in and out", {"Tol", "Value"}, {"Value", "Cost"}, {"Tol"}, {"Cost"}, {}},
        {"fixed names in any case, in the order of the fixed columns",
         {"qxobsolete", "Tol", "qx_decal", "QX_ID"},
         {},
         {"Tol"},
         {},
         {"qxobsolete", "qx_decal", "QX_ID"}},
        {"everything out", {}, {"A", "B"}, {}, {"A", "B"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MainTableChanges changes = PlanMainTableChanges(c.wanted, c.present);
        EXPECT_EQ(changes.toAdd, c.toAdd);
        EXPECT_EQ(changes.toRemove, c.toRemove);
        EXPECT_EQ(changes.refused, c.refused);
        // The expected answer is built from the two lists of changes alone; refused names play no
        // part in it.
        EXPECT_EQ(changes.IsEmpty(), c.toAdd.isEmpty() && c.toRemove.isEmpty());
    }
}

// A pair that names one column must yield an empty plan. A pair that names two must show on both
// sides, the wanted name to add and the stored one to remove, since a half plan would lose or
// double a column.
TEST(PlanMainTableChanges, NamesMeetAsTheBackEndTellsColumnsApart)
{
    for (const test::AttrNamePair& pair : test::AttrNamePairs()) {
        SCOPED_TRACE(pair.what);
        // The pair's given name is an attribute name, while the planner compares column names, so
        // it is encoded first ("." becomes "__").
        const QString wanted = EncodeAttrName(pair.given);
        const MainTableChanges changes = PlanMainTableChanges({wanted}, {pair.stored});
        EXPECT_EQ(changes.toAdd, pair.same ? QStringList() : QStringList{wanted});
        EXPECT_EQ(changes.toRemove, pair.same ? QStringList() : QStringList{pair.stored});
    }
}

// Three part types that cover the cases of a move: P1 holds "Value" and "Tol", P2 holds "value" in
// lower case, and P3 holds no attribute, so its column has to end up null unless a test gives it
// rows.
class PartTypeColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a back
        // end that did not open.
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        ASSERT_TRUE(be.ExecScript(QStringLiteral(
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName) VALUES (1, 'P1');"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName) VALUES (2, 'P2');"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName) VALUES (3, 'P3');"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Value', '1k');"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (2, 'value', '2k');"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Tol', '5%');")));
    }
    // The declared type tells a column the move added (TEXT) from one that was there before with a
    // type of its own.
    static QString Declared(const QString& column) { return DeclaredColumnType(adoConn(), QStringLiteral("Parttypes"), column); }

    // Built anew for each test, so columns added or dropped by one test are not seen by the next.
    TempBackend be;
};

TEST_F(PartTypeColumns, MovingToTheMainTableCopiesTheValuesAndDeletesTheRows)
{
    RecordingProgress progress;
    // One name is asked for, yet the rows of both "Value" (P1) and "value" (P2) have to follow it.
    const ColumnChangeResult result = MoveAttrsToMainTable(adoConn(), {QStringLiteral("Value")}, &progress);
    ASSERT_TRUE(result.ok) << result.err.description.toStdString();
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(Declared(QStringLiteral("Value")), QStringLiteral("TEXT"));
    // The stored text is "1k" and the query asks for "1K", so the count is 1 only if the column
    // itself compares without case.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM Parttypes WHERE Value = '1K'")), QStringLiteral("1"))
        << "a long text that folds case, as every text column";
    // P3 had no row, and that must read as null rather than as an empty text, which would be a
    // value.
    EXPECT_EQ(Rows(QStringLiteral("SELECT QX_ID, Value FROM Parttypes ORDER BY QX_ID")),
              (QStringList{"1|1k", "2|2k", "3|<null>"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT AttributeName FROM QX_Attributes")), QStringList{QStringLiteral("Tol")});
    // The progress counts attributes, not part types or rows: one name gives a maximum of 1
    // although two rows move. The last 0 resets the display.
    EXPECT_EQ(progress.Maxima(), QList<int>{1});
    EXPECT_EQ(progress.Values(), (QList<int>{0, 1, 0}));
}

// A part type holding the attribute under two spellings: the column takes the one spelt as the
// column, and the other stays an attribute row with its value; a part type spelling it otherwise
// alone moves that row.
TEST_F(PartTypeColumns, MovingAnAttributeHeldInTwoSpellingsKeepsTheSecondAsARow)
{
    // P1 now has "Value" beside "VALUE", so the exact spelling decides. P3 has only "VALUE" and
    // "value", neither spelt as the column, so the row stored first moves.
    ASSERT_TRUE(be.ExecScript(QStringLiteral(
        "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'VALUE', '1k marking');"
        "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (3, 'VALUE', '3k');"
        "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (3, 'value', '3k again');")));
    ASSERT_TRUE(MoveAttrsToMainTable(adoConn(), {QStringLiteral("Value")}, nullptr).ok);
    EXPECT_EQ(Rows(QStringLiteral("SELECT QX_ID, Value FROM Parttypes ORDER BY QX_ID")), (QStringList{"1|1k", "2|2k", "3|3k"}));
    // The rows left over keep their own spelling and value; only the row whose value went into the
    // column is deleted.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID_Parttype, AttributeName, AttributeValue FROM QX_Attributes ORDER BY ID")),
              (QStringList{"1|Tol|5%", "1|VALUE|1k marking", "3|value|3k again"}));
}

TEST_F(PartTypeColumns, AColumnOfTheNameInAnotherCaseIsTakenAsItIs)
{
    // VARCHAR(20) differs from the TEXT of an added column, so the declared type below shows
    // whether the existing column was kept.
    ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN TOL VARCHAR(20)")));
    ASSERT_TRUE(MoveAttrsToMainTable(adoConn(), {QStringLiteral("Tol")}, nullptr).ok);
    EXPECT_EQ(Declared(QStringLiteral("TOL")), QStringLiteral("VARCHAR(20)"));
    EXPECT_EQ(One(QStringLiteral("SELECT TOL FROM Parttypes WHERE QX_ID = 1")), QStringLiteral("5%"));
}

// An attribute moves into the column the back end takes for its name: an existing one of its name
// in another spelling (letter case of A to Z, "." as "__"), else a new column of its own; a column
// whose name differs by an accented capital ("Höhe" beside "HÖHE") is another attribute, left
// as it was.
TEST_F(PartTypeColumns, AnAttributeMovesIntoTheColumnTheBackEndTakesForItsName)
{
    // All pairs share one back end and their columns pile up, so a pair whose stored name is
    // already a column from an earlier pass would stop the test at ALTER TABLE.
    for (const test::AttrNamePair& pair : test::AttrNamePairs()) {
        SCOPED_TRACE(pair.what);
        const QString column = EncodeAttrName(pair.given);
        ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN %1 TEXT").arg(QuoteIdent(pair.stored))));
        // A value in every row makes an overwritten cell, an untouched one and a cleared one three
        // different results.
        ASSERT_TRUE(be.Exec(QStringLiteral("UPDATE Parttypes SET %1 = 'old'").arg(QuoteIdent(pair.stored))));
        // P3 starts without attributes, so this is its only row and the count at the end of the
        // pass can ask for zero.
        ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                           "VALUES (3, :n, 'moved')"),
                            {{QStringLiteral(":n"), column}}));
        MainTableMoveOptions options;
        // The move gets the name unencoded while the row is stored under the encoded name; dots
        // must be read as "__" for the two to meet.
        options.dotsAsUnderscores = true;
        const ColumnChangeResult result = MoveAttrsToMainTable(adoConn(), {pair.given}, nullptr, options);
        ASSERT_TRUE(result.ok) << result.err.description.toStdString();
        QStringList columns;
        ASSERT_TRUE(ColumnNames(adoConn(), QStringLiteral("Parttypes"), columns));
        // This lookup is exact. With "tol" moving into a stored "TOL", the list must not hold
        // "tol"; the new spelling may appear only for a different attribute or when both are spelt
        // alike.
        EXPECT_EQ(columns.contains(column), !pair.same || column == pair.stored);
        // Part types without the attribute keep "old": moving into an existing column must not
        // blank the cells it has no row for.
        EXPECT_EQ(Rows(QStringLiteral("SELECT QX_ID, %1 FROM Parttypes ORDER BY QX_ID").arg(QuoteIdent(pair.stored))),
                  pair.same ? (QStringList{"1|old", "2|old", "3|moved"}) : (QStringList{"1|old", "2|old", "3|old"}));
        if (!pair.same)
            EXPECT_EQ(One(QStringLiteral("SELECT %1 FROM Parttypes WHERE QX_ID = 3").arg(QuoteIdent(column))),
                      QStringLiteral("moved"));
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 3")), QStringLiteral("0"));
    }
}

TEST_F(PartTypeColumns, MovingOutOfTheMainTableLeavesNullAndDashesBehindAndDropsTheColumn)
{
    // The seeded rows go first, so the rows read back are those the move wrote. Columns A and B
    // then hold dashes, an empty text, a null and plain values.
    ASSERT_TRUE(be.ExecScript(QStringLiteral(
        "DELETE FROM QX_Attributes;"
        "ALTER TABLE Parttypes ADD COLUMN A TEXT COLLATE NOCASE;"
        "ALTER TABLE Parttypes ADD COLUMN B TEXT COLLATE NOCASE;"
        "UPDATE Parttypes SET A = '---', B = 'b1' WHERE QX_ID = 1;"
        "UPDATE Parttypes SET A = '', B = NULL WHERE QX_ID = 2;"
        "UPDATE Parttypes SET A = 'a3', B = 'b3' WHERE QX_ID = 3;")));
    RecordingProgress progress;
    const ColumnChangeResult result =
        MoveAttrsFromMainTable(adoConn(), {QStringLiteral("A"), QStringLiteral("B")}, &progress);
    ASSERT_TRUE(result.ok) << result.err.description.toStdString();
    // P1 gets no row for A because of the dashes and P2 none for B because of the null. The empty
    // text in P2's A counts as a value and gets a row.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID_Parttype, AttributeName, AttributeValue FROM QX_Attributes ORDER BY ID")),
              (QStringList{"1|B|b1", "2|A|", "3|A|a3", "3|B|b3"}));
    EXPECT_FALSE(FieldExistsOnConn(adoConn(), QStringLiteral("Parttypes"), QStringLiteral("A")));
    EXPECT_FALSE(FieldExistsOnConn(adoConn(), QStringLiteral("Parttypes"), QStringLiteral("B")));
    // Two attributes give a maximum of 2. This direction reports the full count and then the
    // reset, without a step for each attribute.
    EXPECT_EQ(progress.Maxima(), QList<int>{2});
    EXPECT_EQ(progress.Values(), (QList<int>{2, 0}));
}

TEST_F(PartTypeColumns, FailuresComeBackWithTheirMessageAndShowNoBox)
{
    // The strict message service of the test program fails the test on any box.
    ASSERT_TRUE(be.ExecScript(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN B TEXT COLLATE NOCASE;"
                                             "CREATE VIEW vB AS SELECT B FROM Parttypes;")));
    // The view vB reads column B, which makes the back end refuse to drop it.
    const ColumnChangeResult dropped =
        RemoveFieldsFrTable(adoConn(), QStringLiteral("Parttypes"), {QStringLiteral("B")});
    EXPECT_FALSE(dropped.ok);
    // A failure carries two texts: err holds the cause, while message and title are what a caller
    // can show.
    EXPECT_TRUE(dropped.err.IsSet());
    EXPECT_EQ(dropped.message, QStringLiteral("Failed to remove a column in table 'Parttypes'."));
    EXPECT_EQ(dropped.title, QStringLiteral("Problem in removing column"));

    // A name the quoting helper refuses cannot become a column.
    const QString bad = QStringLiteral("x") + QChar(0) + QStringLiteral("y");
    const ColumnChangeResult added = MoveAttrsToMainTable(adoConn(), {bad}, nullptr);
    EXPECT_FALSE(added.ok);
    EXPECT_EQ(added.message, QStringLiteral("Error 1 invalid table or column name in function 'AddMemoFieldToTable'."));
    // The name comes back whole, including the zero character in its middle; a text cut there
    // would not compare equal.
    EXPECT_EQ(added.err.description, QStringLiteral("Could not add the column '") + bad + QStringLiteral("' to 'Parttypes'."));
}

TEST_F(PartTypeColumns, ARearrangementThatFailsLeavesNothingAndHasEndedItsTransaction)
{
    ASSERT_TRUE(be.ExecScript(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN B TEXT COLLATE NOCASE;"
                                             "UPDATE Parttypes SET B = 'b' || QX_ID;"
                                             "CREATE VIEW vB AS SELECT B FROM Parttypes;")));
    // Taken after the setup and before the call, so the comparison covers only what the
    // rearrangement did.
    const QStringList before = DumpAllTables();
    // Moving "Value" in would succeed alone, but B cannot be dropped while the view reads it. The
    // one failure has to undo both halves.
    const ColumnChangeResult result =
        RearrangeMainTable(adoConn(), {QStringLiteral("Value")}, {QStringLiteral("B")}, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, QStringLiteral("Failed to remove a column in table 'Parttypes'."));
    // The connection is asked whether it still has a transaction open, and the probe then tries
    // the back end by its path, as another writer would meet it.
    EXPECT_FALSE(SqlTransaction::InTransaction(adoConn()));
    EXPECT_TRUE(BackEndFreeForWriting(be.Path()));
    EXPECT_EQ(DumpAllTables(), before);
    // Asks for the added column by name, so the undoing of the schema change does not rest on what
    // the dump shows.
    EXPECT_FALSE(FieldExistsOnConn(adoConn(), QStringLiteral("Parttypes"), QStringLiteral("Value")));
}

TEST_F(PartTypeColumns, ARearrangementLandsWhole)
{
    ASSERT_TRUE(be.ExecScript(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN B TEXT COLLATE NOCASE;"
                                             "UPDATE Parttypes SET B = 'b' || QX_ID;")));
    // Two attributes go in and one comes out in the same call, so rows are deleted and written
    // within one transaction.
    const ColumnChangeResult result =
        RearrangeMainTable(adoConn(), {QStringLiteral("Value"), QStringLiteral("Tol")}, {QStringLiteral("B")}, nullptr);
    ASSERT_TRUE(result.ok) << result.err.description.toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Value, Tol FROM Parttypes ORDER BY QX_ID")),
              (QStringList{"1k|5%", "2k|<null>", "<null>|<null>"}));
    // The rows of "Value" and "Tol" are all gone, and those of B, filled as "b" with the part
    // type's number, take their place.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID_Parttype, AttributeName, AttributeValue FROM QX_Attributes ORDER BY ID")),
              (QStringList{"1|B|b1", "2|B|b2", "3|B|b3"}));
    EXPECT_FALSE(FieldExistsOnConn(adoConn(), QStringLiteral("Parttypes"), QStringLiteral("B")));
}

TEST_F(PartTypeColumns, TheProbeSeesAnOpenWriteTransaction)
{
    // What makes the window's test of its boxes meaningful.
    EXPECT_TRUE(BackEndFreeForWriting(be.Path()));
    {
        // Nothing is written inside the block: an open SqlTransaction alone must hold the write
        // lock. It is not committed either, so leaving the block has to release the lock for the
        // last check.
        SqlTransaction tx(adoConn());
        ASSERT_TRUE(tx.IsActive());
        QString why;
        EXPECT_FALSE(BackEndFreeForWriting(be.Path(), &why));
        EXPECT_FALSE(why.isEmpty());
    }
    EXPECT_TRUE(BackEndFreeForWriting(be.Path()));
}

TEST_F(PartTypeColumns, CountParttypes)
{
    EXPECT_EQ(CountParttypes(adoConn()), 3);
    // Attribute rows point to their part type through ID_Parttype, so they are deleted before the
    // part types.
    ASSERT_TRUE(be.ExecScript(QStringLiteral("DELETE FROM QX_Attributes; DELETE FROM Parttypes;")));
    EXPECT_EQ(CountParttypes(adoConn()), 0);
}

// Holds the list in the code against the table of a new back end. A column added to the schema but
// not to FixedParttypesColumns, or the reverse, fails here.
TEST(FixedParttypesColumns, AreTheColumnsOfEveryPartType)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    QStringList columns;
    ASSERT_TRUE(ColumnNames(adoConn(), QStringLiteral("Parttypes"), columns));
    QStringList fixed = FixedParttypesColumns();
    // Sorting both lists leaves only the names to compare; their spelling still has to match
    // exactly.
    std::sort(fixed.begin(), fixed.end());
    std::sort(columns.begin(), columns.end());
    EXPECT_EQ(fixed, columns);
}

// On a server a move costs a few statements per attribute, whatever the number of part types:
// through a relay its round trips are the same for ten times the part types, both ways.
TEST(PartTypeColumnsRoundTrips, TenTimesThePartTypesMakeTheSameRoundTrips)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    if (!CurrentBackEndOnServer())
        GTEST_SKIP() << "the round trips of a server";
    const int sizes[2] = {100, 1000};
    long long in[2] = {0, 0};
    long long out[2] = {0, 0};
    // The attribute is named after the size ("T100", "T1000"), which keeps the passes apart
    // although the part types of the first are still there in the second.
    for (int s = 0; s < 2; ++s) {
        const QString name = QStringLiteral("T%1").arg(sizes[s]);
        ASSERT_TRUE(AddPartTypes(QStringLiteral("L"), name + u'-', sizes[s], {name}));
        ColumnChangeResult result;
        // The result is checked after the count, so only the statements of the move itself are
        // measured.
        in[s] = RoundTripsOf([&] { result = RearrangeMainTable(adoConn(), {name}, {}, nullptr); });
        ASSERT_TRUE(result.ok) << result.err.description.toStdString();
        // arg fills both places of %1, giving column T100 and part type "T100-9" in the first
        // pass.
        EXPECT_EQ(One(QStringLiteral("SELECT %1 FROM Parttypes WHERE QX_PTypeName = '%1-9'").arg(name)), QStringLiteral("9k"));
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE AttributeName = '%1'").arg(name)),
                  QStringLiteral("0"));
        // Moving the attribute out again also drops its column, so the second pass starts with the
        // same columns as the first.
        out[s] = RoundTripsOf([&] { result = RearrangeMainTable(adoConn(), {}, {name}, nullptr); });
        ASSERT_TRUE(result.ok) << result.err.description.toStdString();
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE AttributeName = '%1'").arg(name)),
                  QString::number(sizes[s]));
        EXPECT_FALSE(FieldExistsOnConn(adoConn(), QStringLiteral("Parttypes"), name));
    }
    std::cout << "[round trips] attribute into a column: " << in[0] << " at " << sizes[0] << ", " << in[1] << " at "
              << sizes[1] << "; out of it: " << out[0] << ", " << out[1] << std::endl;
    // Only equality is asked for, so a move may come to need more statements as long as their
    // number does not grow with the part types.
    EXPECT_EQ(in[1], in[0]);
    EXPECT_EQ(out[1], out[0]);
}

} // namespace
} // namespace korvane::test
