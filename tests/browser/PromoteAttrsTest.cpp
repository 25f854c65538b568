// The Check command: searched attributes moved into Parttypes columns in one transaction.

#include "browser/basPromoteAttrs.h"

#include "browser/BrowserPrefsFixture.h"
#include "common/UiServices.h"
#include "database/SqlHelpers.h"
#include "support/RefusingTrigger.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Runs CheckSearchedFields against a temporary back end with scripted answers to its message
// boxes, then compares what the tables hold with what they held before. The fixture data is built
// anew for each test; Snapshot covers the three tables a move changes, while Column checks one
// query's values exactly. The command's result tells whether a move was attempted, not whether it
// succeeded: it is true even when the move fails, and false after a No or when there is nothing to
// move.
class PromoteAttrs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        ASSERT_TRUE(test::BuildBrowserPrefsFixture(backend));
    }
    QStringList Snapshot() const
    {
        return test::DumpTable(backend.Db(), QStringLiteral("Parttypes")) +
               test::DumpTable(backend.Db(), QStringLiteral("QX_Attributes")) +
               test::DumpTable(backend.Db(), QStringLiteral("tblBrowserPrefs"));
    }
    // Reads only the first column, and the order is the statement's own, so a query expected to
    // give several rows needs an ORDER BY. A failed query is recorded as a test failure here, so
    // an expected empty list can't hide a misspelt statement.
    QStringList Column(const QString& sql) const
    {
        QStringList values;
        QSqlQuery q(backend.Db());
        EXPECT_TRUE(RunQuery(q, sql)) << sql.toStdString();
        while (q.next())
            values << q.value(0).toString();
        return values;
    }
    test::TempBackend backend;
    test::ScriptedMessageBox boxes;
    ProgressState progress;
};

TEST_F(PromoteAttrs, YesMovesEachFieldOnceAndRelabelsEveryAttributeRow)
{
    // VALUE is not among the fields collected below, yet after the Yes no preference may name
    // QX_Attributes any more, so this row has to be relabelled without anything being moved for
    // it.
    ASSERT_TRUE(backend.Exec(QStringLiteral(
        "INSERT INTO tblBrowserPrefs (LogicFamily, TableNm, FieldNm, \"Order\") VALUES ('RES', 'QX_Attributes', 'VALUE', 3)")));
    EXPECT_EQ(CollectAttrsToMove(), (QStringList{"Voltage", "Tolerance"}));
    boxes.Expect(MsgAnswer::Yes);
    EXPECT_TRUE(CheckSearchedFields(&progress));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Performance issue:"));
    EXPECT_EQ(boxes.Last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(boxes.Last().text,
              QStringLiteral("Fields \"Voltage, Tolerance\" are collected from Attributes table. It is recommended to move "
                             "them to the Parttypes table.\r\nDo you want to modify the tables now?"));
    EXPECT_EQ(Column(QStringLiteral("SELECT Tolerance FROM Parttypes ORDER BY QX_ID")),
              (QStringList{"1%", "---", "10%", "---"}))
        << "the row spelt as the column; a part type without the attribute keeps ---";
    EXPECT_EQ(Column(QStringLiteral("SELECT Voltage FROM Parttypes ORDER BY QX_ID")),
              (QStringList{"---", "50V", "16V", "---"}));
    // A column holds one value per part type, so two spellings can't both go into it. 2% is not
    // among the Tolerance values read above; deleting its row would lose it.
    EXPECT_EQ(Column(QStringLiteral("SELECT AttributeName || '=' || AttributeValue FROM QX_Attributes ORDER BY ID")),
              (QStringList{"tolerance=2%", "Pkg__Type=chip"}))
        << "the moved rows go; a part type's second spelling stays a row with its value";
    EXPECT_TRUE(Column(QStringLiteral("SELECT pID FROM tblBrowserPrefs WHERE TableNm = 'QX_Attributes'")).isEmpty());
    // Relabelling leaves the field's brackets and the search order alone, although the box names
    // the same field as plain Tolerance.
    EXPECT_EQ(Column(QStringLiteral("SELECT FieldNm FROM tblBrowserPrefs WHERE LogicFamily = 'CAP' ORDER BY \"Order\"")),
              (QStringList{"Parttype", "[Tolerance]", "Voltage"}));
    EXPECT_EQ(DeclaredColumnType(backend.Db(), QStringLiteral("Parttypes"), QStringLiteral("Tolerance")), QStringLiteral("TEXT"));
    EXPECT_FALSE(progress.Visible());
    EXPECT_EQ(progress.Value(), 0);
}

TEST_F(PromoteAttrs, OneFieldIsNamedAlone)
{
    ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM tblBrowserPrefs WHERE FieldNm = 'Voltage'")));
    // The expected text is only a part of the box's text: the closing question is left out. With
    // one field left the wording turns singular.
    boxes.Expect(MsgAnswer::No, QStringLiteral("Field \"Tolerance\" is collected from Attributes table. It is "
                                               "recommended to move it to the Parttypes table.\r\n"));
    // Taken after the preference was deleted, so that the test's own change doesn't count as a
    // difference.
    const QStringList before = Snapshot();
    EXPECT_FALSE(CheckSearchedFields(&progress)) << "No attempts nothing";
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PromoteAttrs, FieldsThatAreColumnsAlreadyInternalOnesIncludedAreNeverMoved)
{
    ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM tblBrowserPrefs WHERE TableNm = 'QX_Attributes'")));
    // Each name matches a Parttypes column only once case, outer spaces and brackets are
    // disregarded: ' [value] ' has to be found as Value.
    ASSERT_TRUE(backend.Exec(QStringLiteral(
        "INSERT INTO tblBrowserPrefs (LogicFamily, TableNm, FieldNm, \"Order\") VALUES"
        " ('RES', 'QX_Attributes', 'qx_id', 5), ('RES', 'QX_Attributes', 'qx_abs_VALUE', 6),"
        " ('CAP', 'QX_Attributes', ' [value] ', 4), ('CAP', 'QX_Attributes', 'QX_ELECTFIELD', 5)")));
    // Gives a wrong move something to carry: if qx_id were not recognised as a column, this row's
    // 99 would be there to move.
    ASSERT_TRUE(backend.Exec(QStringLiteral(
        "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'QX_ID', '99')")));
    const QStringList before = Snapshot();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("All searched fields are in the Main table (Parttypes). No need to rearrange."));
    EXPECT_FALSE(CheckSearchedFields(&progress));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Ok..."));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PromoteAttrs, AFailureAfterTheColumnWasAddedLeavesEveryTableAsItWas)
{
    struct Case {
        const char* event;       // the change of `table` the back end refuses
        const char* table;
        const char* firstBox;
    };
    // The two cases break the move at different statements. The second also relies on the first
    // being undone completely: a column left behind would count as present already, and its field
    // would drop out of the question.
    const Case cases[] = {
        {"UPDATE", "tblBrowserPrefs", "Updating Browser fields data failed. You may need to redefine fields for searches."},
        {"DELETE", "QX_Attributes", "in function 'MoveAttrFromAttrsToPT'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const test::Refusal refusal{QStringLiteral("refuse"), QString::fromUtf8(c.event), QString::fromUtf8(c.table),
                                    QStringLiteral("refused"), {}};
        ASSERT_TRUE(test::AddRefusingTrigger(backend.Db(), refusal));
        // Taken with the trigger in place, so the comparison shows only what the command did.
        const QStringList before = Snapshot();
        test::ScriptedMessageBox script;
        // Three boxes in this order: the question, the cause from the step that failed, then the
        // general message that the table wasn't modified.
        script.Expect(MsgAnswer::Yes)
            .Expect(MsgAnswer::OK, QString::fromUtf8(c.firstBox))
            .Expect(MsgAnswer::OK, QStringLiteral("Wasn't able to modify the Parttypes table now. Make sure that you have "
                                                  "exclusive access to the backend database and retry."));
        EXPECT_TRUE(CheckSearchedFields(&progress)) << "the move was attempted";
        EXPECT_EQ(script.Pending(), 0);
        EXPECT_EQ(script.Last().title, QStringLiteral("Modification failed..."));
        EXPECT_EQ(Snapshot(), before);
        // Without this the first case's refusal would still be active in the second, which is
        // meant to fail at its own statement.
        ASSERT_TRUE(test::DropRefusingTrigger(backend.Db(), refusal));
    }
}

// Only a file is locked as a whole by another user's write; a server locks rows.
TEST_F(PromoteAttrs, ALockedBackEndGivesNotOkAndChangesNothingOnAFileBackEnd)
{
    // A connection name of its own keeps this from replacing the connection the fixture works
    // through.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("promote-lock"));
    other.setDatabaseName(backend.Path());
    ASSERT_TRUE(other.open());
    {
        QSqlQuery lock(other);
        // Takes SQLite's write lock at once without changing anything. Reading stays possible, so
        // the snapshot and the question still work and only the move's writing is blocked.
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        const QStringList before = Snapshot();
        boxes.Expect(MsgAnswer::Yes)
            .Expect(MsgAnswer::OK, QStringLiteral("not ok"))
            .Expect(MsgAnswer::OK, QStringLiteral("Wasn't able to modify the Parttypes table now."));
        EXPECT_TRUE(CheckSearchedFields(&progress));
        // Index 1 is the box after the question; it has no title.
        EXPECT_EQ(boxes.Shown().at(1).text, QStringLiteral("not ok"));
        EXPECT_EQ(boxes.Shown().at(1).title, QString());
        // Ends the lock before the tables are compared; nothing was written under it, so there is
        // nothing of its own to undo.
        lock.exec(QStringLiteral("ROLLBACK"));
        EXPECT_EQ(Snapshot(), before);
    }
    other.close();
    // Qt wants no query or handle left on a connection when it is removed: the block above has
    // ended the query, and this assignment lets go of the last handle.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("promote-lock"));
}

} // namespace
} // namespace korvane
