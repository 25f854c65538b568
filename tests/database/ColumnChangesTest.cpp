/*
 * Runs upgrades and single column changes against a temporary back end and reads the outcome back
 * through its connection: the declared type, the column names, the stored values and a stamp of
 * the schema. `UpgradeBEFields` and `SetTextFieldSize` are given the path of the back end, the
 * other changes its open connection. Each test first brings a table into the state the change
 * should meet, such as a dropped column or a narrower width. Where a failure is to show a message
 * box, the box is scripted before the call that raises it.
 */
#include "database/ColumnChanges.h"

#include "SchemaTestFiles.h"
#include "database/Backend.h"
#include "database/SavedQueries.h"
#include "database/TableRebuild.h"
#include "support/SchemaFacts.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::Scalar;

QString DeclaredType(const QSqlDatabase& db, const QString& table, const QString& column)
{
    return DeclaredColumnType(db, table, column);
}

// Counts exact spellings, letter case included, so a column named in other case gives 0. A result
// of 1 shows both that the column is there and that it was not added twice.
int ColumnCount(const QSqlDatabase& db, const QString& table, const QString& column)
{
    QStringList names;
    ColumnNames(db, table, names);
    return static_cast<int>(names.count(column));
}

class ColumnChangesTest : public ::testing::Test {
protected:
    // A fatal failure in `SetUp` keeps GoogleTest from running the test body, so no test works on
    // an invalid back end.
    void SetUp() override { ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString(); }

    // GoogleTest builds the fixture anew for each test, so dropped columns and changed types do
    // not reach the next one.
    test::TempBackend be;
};

TEST_F(ColumnChangesTest, UpgradeBEFieldsAddsObsoleteFlagOnce)
{
    be.Exec(QStringLiteral("ALTER TABLE Parttypes DROP COLUMN qxObsolete"));
    // The rows go in while the column is missing, so the upgrade has to give them their value.
    be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES ('R1K'), ('C10N')"));
    ASSERT_TRUE(UpgradeBEFields(be.Path()));
    // The second run meets the column already added and must still succeed.
    ASSERT_TRUE(UpgradeBEFields(be.Path()));
    EXPECT_EQ(ColumnCount(be.Db(), QStringLiteral("Parttypes"), QStringLiteral("qxObsolete")), 1);
    // NULL = 0 is not true in SQL, so a count of 2 means both old rows got 0 and neither was left
    // NULL.
    EXPECT_EQ(Scalar(be.Db(), QStringLiteral("SELECT count(*) FROM Parttypes WHERE qxObsolete = 0")).toInt(), 2);
    EXPECT_TRUE(IsQueryPresent(be.Db(), QString::fromLatin1(kQryAttrsCrosstab)));
    EXPECT_EQ(DeclaredType(be.Db(), QStringLiteral("QX_Preferences"), QStringLiteral("Value")), QStringLiteral("VARCHAR(255)"));
}

TEST_F(ColumnChangesTest, UpgradeBEFieldsTrimsOnlyValuesThatFillTheColumn)
{
    // Two spaces, "abc" and 250 more spaces make 255, the full width of the column; "def" with 251
    // spaces makes 254, one short of it. Only the first is trimmed, and at both ends.
    const QString padded = QStringLiteral("  abc").leftJustified(255, QLatin1Char(' '));
    const QString shorter = QStringLiteral("def").leftJustified(254, QLatin1Char(' '));
    ASSERT_EQ(padded.size(), 255);
    be.Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('A', :a), ('B', :b), ('C', NULL)"),
            {{QStringLiteral(":a"), padded}, {QStringLiteral(":b"), shorter}});
    ASSERT_TRUE(UpgradeBEFields(be.Path()));
    EXPECT_EQ(Scalar(be.Db(), QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = 'A'")).toString(),
              QStringLiteral("abc"));
    EXPECT_EQ(Scalar(be.Db(), QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = 'B'")).toString(), shorter);
    // NULL must stay NULL and not turn into an empty text.
    EXPECT_TRUE(Scalar(be.Db(), QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = 'C'")).isNull());
}

// Another user holding a file's write lock; a server locks rows, not the whole back end.
TEST_F(ColumnChangesTest, UpgradeBEFieldsStopsWhenTheWidthCannotBeSetOnAFileBackEnd)
{
    // An older back end whose values are narrower; another user holds the write lock.
    ASSERT_TRUE(ChangeColumnType(be.Db(), QStringLiteral("QX_Preferences"), QStringLiteral("Value"),
                                 QStringLiteral("VARCHAR(50)")));
    be.Exec(QStringLiteral("ALTER TABLE Parttypes DROP COLUMN qxObsolete"));
    const QString padded = QStringLiteral("x").leftJustified(255, QLatin1Char(' '));
    // SQLite does not enforce the length in VARCHAR(50), so the 255 characters are stored whole.
    be.Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('A', :a)"), {{QStringLiteral(":a"), padded}});
    test::SchemaFiles files;
    QSqlDatabase other = files.Open(be.Path());
    QSqlQuery lock(other);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, and holds
    // it until the ROLLBACK below, so the upgrade runs entirely under it.
    ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));

    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not modify the field 'Value' in table 'QX_Preferences'. Please make "
                                               "sure that you have exclusive access to the backend database and retry."));
    EXPECT_FALSE(UpgradeBEFields(be.Path()));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Modification failed..."));
    lock.exec(QStringLiteral("ROLLBACK"));

    EXPECT_EQ(DeclaredType(be.Db(), QStringLiteral("QX_Preferences"), QStringLiteral("Value")), QStringLiteral("VARCHAR(50)"));
    // The failed width ends the upgrade before its other steps: the full-width value is still
    // padded, and neither the flag column nor the crosstab query has been added.
    EXPECT_EQ(Scalar(be.Db(), QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = 'A'")).toString(), padded);
    EXPECT_EQ(ColumnCount(be.Db(), QStringLiteral("Parttypes"), QStringLiteral("qxObsolete")), 0);
    EXPECT_FALSE(IsQueryPresent(be.Db(), QString::fromLatin1(kQryAttrsCrosstab)));
}

TEST_F(ColumnChangesTest, SetTextFieldSizeRebuildsOnlyForAnotherDeclaration)
{
    // One call of `SetTextFieldSize`: the declaration it meets, the size and force it is given,
    // and the declaration it must leave. Without force a column is only widened.
    struct Case {
        const char* before;
        int size;
        bool force;
        const char* after;
    };
    const Case cases[] = {
        {"VARCHAR(50)", 255, false, "VARCHAR(255)"}, // narrower: widened
        {"VARCHAR(255)", 100, false, "VARCHAR(255)"}, // wide enough: left alone
        {"VARCHAR(255)", 255, true, "VARCHAR(255)"}, // forced to what it is: nothing runs
        {"VARCHAR(255)", 100, true, "VARCHAR(100)"}, // forced: the declaration follows
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ChangeColumnType(be.Db(), QStringLiteral("tblIdxes"), QStringLiteral("TableName"),
                                     QLatin1String(c.before)));
        // Leaves one row per case, so the value read at the end is the one that went through this
        // case's change.
        be.Exec(QStringLiteral("DELETE FROM tblIdxes"));
        be.Exec(QStringLiteral("INSERT INTO tblIdxes (TableName) VALUES ('tbl_Tol')"));
        // Taken after the starting type is set, so a difference can only come from
        // `SetTextFieldSize`.
        const QString schema = test::SchemaStamp(be.Db());
        EXPECT_TRUE(SetTextFieldSize(be.Path(), QStringLiteral("tblIdxes"), QStringLiteral("TableName"), c.size, c.force));
        EXPECT_EQ(DeclaredType(be.Db(), QStringLiteral("tblIdxes"), QStringLiteral("TableName")), QLatin1String(c.after))
            << c.before << " " << c.size;
        // Compares the texts, not the pointers. The two middle cases come here, 255 to 100
        // unforced and 255 to 255 forced: an equal stamp shows that the table was not rebuilt to
        // the same declaration.
        if (QLatin1String(c.before) == QLatin1String(c.after))
            EXPECT_EQ(test::SchemaStamp(be.Db()), schema) << c.before << " " << c.size;
        EXPECT_EQ(Scalar(be.Db(), QStringLiteral("SELECT TableName FROM tblIdxes")).toString(), QStringLiteral("tbl_Tol"));
    }
    // Force does not help where the column is missing: the call reports failure.
    EXPECT_FALSE(SetTextFieldSize(be.Path(), QStringLiteral("tblIdxes"), QStringLiteral("NoSuchColumn"), 50, true));
}

TEST_F(ColumnChangesTest, ColumnTypeAndAdditionOnTheConnection)
{
    // Starts as a text column, so that '12' is stored as text and the change has a value to
    // convert.
    ASSERT_TRUE(ChangeColumnType(be.Db(), QStringLiteral("tblMenuGroups"), QStringLiteral("GroupID"),
                                 QStringLiteral("VARCHAR(10)")));
    be.Exec(QStringLiteral("INSERT INTO tblMenuGroups (GroupID, MenuItem) VALUES ('12', 'mnuA')"));
    EXPECT_TRUE(ChangeTypeToLongAdo(be.Db(), QStringLiteral("tblMenuGroups"), QStringLiteral("GroupID")));
    EXPECT_EQ(DeclaredType(be.Db(), QStringLiteral("tblMenuGroups"), QStringLiteral("GroupID")), QStringLiteral("INTEGER"));
    // Stored as a number: a text would sort after every number on a file.
    EXPECT_EQ(Scalar(be.Db(), QStringLiteral("SELECT count(*) FROM tblMenuGroups WHERE GroupID = 12 AND GroupID < 100")).toInt(), 1);

    const QString schema = test::SchemaStamp(be.Db());
    // A column that is already there counts as success, and the unchanged stamp shows that nothing
    // was added.
    EXPECT_TRUE(AddFieldAdo(be.Db(), QStringLiteral("tblMenuGroups"), QStringLiteral("enabled"), QStringLiteral("dbBoolean")));
    EXPECT_EQ(test::SchemaStamp(be.Db()), schema) << "the column exists (in other letter case)";

    EXPECT_TRUE(AddFieldAdo(be.Db(), QStringLiteral("tblMenuGroups"), QStringLiteral("Level"), QStringLiteral("LONG")));
    EXPECT_EQ(DeclaredType(be.Db(), QStringLiteral("tblMenuGroups"), QStringLiteral("Level")), QStringLiteral("INTEGER"));

    test::ScriptedMessageBox boxes;
    // Only part of the box's text is given here; the message itself begins with "Error ", as the
    // last check shows.
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in function 'AddFieldAdo', processing 'tblMenuGroups, field 'Note'."));
    EXPECT_FALSE(AddFieldAdo(be.Db(), QStringLiteral("tblMenuGroups"), QStringLiteral("Note"), QStringLiteral("dbMemo")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in function 'ChangeTypeToLongAdo', processing 'tblNothing, field 'x'."));
    EXPECT_FALSE(ChangeTypeToLongAdo(be.Db(), QStringLiteral("tblNothing"), QStringLiteral("x")));
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error ")));
}

} // namespace
} // namespace korvane
