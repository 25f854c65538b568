// The part editor's writes that find their row changed by another user's write meanwhile: a part
// type that an update of its library deleted and stored anew is followed to its new row (said,
// nothing written over the update's values, what the user typed kept for the next Save); an
// attribute row renamed or deleted meanwhile is said and not added again. Another user's write
// is made here before the save; the waits behind it are in TeamEditsMeanwhileTest.

#include "EditorFixture.h"
#include "support/CommandSteps.h"
#include "support/OtherProgramWrite.h"
#include "support/ScriptedWaitNotice.h"

#include "browser/basPartEditorData.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"

#include <memory>

using namespace korvane;

namespace {

class PartEditorRowsChanged : public test::EditorBackend {
protected:
    // Another user's update of LibA stores R10K anew: the row `from` deleted with everything on
    // it, a row `to` with the update's values.
    static QStringList ReplacementOfR10K(qint64 from, qint64 to)
    {
        const QString f = QString::number(from);
        QStringList statements;
        for (const char* table : {"QX_Attributes", "QX_Parttypes_SigPins", "QX_Parttypes_Unusedpins", "QX_Parttypes_AlphaPins",
                                  "QX_Parttypes_Gates"})
            statements << QStringLiteral("DELETE FROM %1 WHERE ID_Parttype = %2").arg(QLatin1String(table), f);
        statements << QStringLiteral("DELETE FROM Parttypes WHERE QX_ID = ") + f
                   << QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, `QX_LIBRARY NAME`, "
                                     "QX_TimeStamp, QX_Abs_value, Tolerance, Value__1) VALUES (%1, 'R10K', 'R0402', 'RES', "
                                     "'LibA', '2025-01-01T00:00:00', 10000, '2%', '10k')")
                          .arg(to)
                   << QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (%1, "
                                     "'Maker', 'Updated')")
                          .arg(to);
        return statements;
    }
    void UpdateReplacesR10K(qint64 from, qint64 to)
    {
        for (const QString& statement : ReplacementOfR10K(from, to))
            ASSERT_TRUE(backend.Exec(statement));
    }
    // The same update as another program makes it, on a connection of its own, in its turn.
    void OtherProgramReplacesR10K(qint64 from, qint64 to)
    {
        DbError err;
        QSqlDatabase db = OpenBackendFile(backend.Path(), &err);
        ASSERT_TRUE(db.isOpen()) << err.description.toStdString();
        {
            SqlTransaction tx(db, WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("LibA")));
            ASSERT_TRUE(tx.IsActive()) << tx.Error().description.toStdString();
            for (const QString& statement : ReplacementOfR10K(from, to))
                ASSERT_TRUE(RunStatement(db, statement, {}, &err)) << err.description.toStdString();
            ASSERT_TRUE(tx.Commit(&err)) << err.description.toStdString();
        }
        CloseDBConn(db);
    }
    QString LibB() const
    {
        return Text(QStringLiteral("SELECT QX_PTypeName || QX_DECAL || Tolerance FROM Parttypes WHERE QX_ID = 2"))
               + Text(QStringLiteral("SELECT group_concat(AttributeName || AttributeValue) FROM QX_Attributes WHERE ID_Parttype = 2"));
    }
};

// The part type the editor shows was replaced by an update of its library: the save writes
// nothing, the box says so, and the editor shows the new row of that library (not the other
// library's part type of the name, which comes first in the back end's order). What the user
// typed is still in the box, and the next Save stores it on the new row. The name entry saved
// unchanged (Enter on "Parttype", which runs Save PT to PADS) is no clash with the new row.
TEST_F(PartEditorRowsChanged, ASaveOnAPartTypeAnUpdateReplacedFollowsItToItsNewRow)
{
    struct Case {
        const char* entry;
        const char* typed;
        const char* stored;     // the new row's value, SQL with :id
        const char* updates;    // what the update stored there
    } const cases[] = {
        {"Maker", "Mine", "SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = %1 AND AttributeName = 'Maker'", "Updated"},
        {"Decal", "R1206", "SELECT QX_DECAL FROM Parttypes WHERE QX_ID = %1", "R0402"},
        {"Tolerance", "5%", "SELECT Tolerance FROM Parttypes WHERE QX_ID = %1", "2%"},
        {"Parttype", "R10K", "SELECT QX_PTypeName FROM Parttypes WHERE QX_ID = %1", "R10K"},
    };
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    ASSERT_EQ(editor->lngPtypeID, 1);
    const QString libB = LibB();
    qint64 row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const qint64 next = row + 10;
        editor->lstAttrs_Click(RowOf(QString::fromLatin1(c.entry)));
        editor->txbAttrVal = QString::fromLatin1(c.typed);
        UpdateReplacesR10K(row, next);
        row = next;
        const QString stored = QString::fromLatin1(c.stored).arg(row);
        const int boxes = services.boxes.Count();
        // Replaced before the save began: the save did not wait for it, and the box does not say so.
        services.boxes.Expect(MsgAnswer::OK, QStringLiteral("was replaced after the editor showed it"));
        editor->cmdSave_Click();
        ASSERT_EQ(services.boxes.Count(), boxes + 1);
        const test::ShownBox& box = services.boxes.Last();
        EXPECT_EQ(box.title, QStringLiteral("Not saved"));
        for (const QString& part : {QStringLiteral("'R10K'"), QStringLiteral("'LibA'"), QStringLiteral("nothing was saved"),
                                    QStringLiteral("'%1'").arg(QLatin1String(c.entry))})
            EXPECT_TRUE(box.text.contains(part)) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(QLatin1String("held by the library"))) << box.text.toStdString();
        // Nothing written: the update's values stand, and the editor shows them, from the new row.
        EXPECT_EQ(Text(stored), QString::fromLatin1(c.updates));
        EXPECT_EQ(editor->lngPtypeID, row);
        EXPECT_EQ(Value(QStringLiteral("Decal")), QStringLiteral("R0402"));
        EXPECT_EQ(Value(QStringLiteral("Library")), QStringLiteral("LibA"));
        EXPECT_EQ(editor->txbAttrVal, QString::fromLatin1(c.typed));
        editor->SelectItem(QString::fromLatin1(c.entry));
        EXPECT_EQ(editor->txbAttrVal, QString::fromLatin1(c.typed)) << "the typed value is shown for that entry";
        // The next Save lands on the new row.
        editor->cmdSave_Click();
        EXPECT_EQ(services.boxes.Count(), boxes + 1);
        EXPECT_EQ(Text(stored), QString::fromLatin1(c.typed));
        EXPECT_EQ(LibB(), libB) << "the other library's part type of that name is untouched";
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_PTypeName = 'R10K'")), 2);
}

// Deleting an entry of a part type an update replaced deletes nothing, says so and shows the new
// row; deleting it again then deletes it there. A part type deleted meanwhile is said as such.
TEST_F(PartEditorRowsChanged, ADeletionOnAPartTypeAnUpdateReplacedDeletesNothingAndFollowsIt)
{
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    UpdateReplacesR10K(1, 10);
    editor->intCurItem = RowOf(QStringLiteral("Maker"));
    editor->txbAttrNm = QStringLiteral("Maker");
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("nothing was deleted"));
    editor->cmdDelete_Click();
    EXPECT_EQ(services.boxes.Pending(), 0);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Not deleted"));
    EXPECT_EQ(editor->lngPtypeID, 10);
    EXPECT_EQ(Value(QStringLiteral("Maker")), QStringLiteral("Updated"));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE ID_Parttype = 10")), 1);
    editor->intCurItem = RowOf(QStringLiteral("Maker"));
    editor->txbAttrNm = QStringLiteral("Maker");
    editor->cmdDelete_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE ID_Parttype = 10")), 0);
    EXPECT_FALSE(Names().contains(QStringLiteral("Maker")));

    // Deleted by another user, with no row of its library to follow: said, and the list stays.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM Parttypes WHERE QX_ID = 10")));
    const QStringList names = Names();
    editor->intCurItem = RowOf(QStringLiteral("Tolerance"));
    editor->txbAttrNm = QStringLiteral("Tolerance");
    services.boxes.Expect(MsgAnswer::OK, kPtypeGoneText);
    editor->cmdDelete_Click();
    EXPECT_EQ(services.boxes.Pending(), 0);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Not deleted"));
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(Text(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_ID = 2")), QStringLiteral("5%"));
}

// An attribute row the editor loaded that another user's write renamed or deleted meanwhile is
// not added again beside the renamed one: the save is refused and said, and the editor shows the
// part type's entries as stored now, keeping what the user typed in the box. Saved once more under
// that name, it is a new attribute the user adds knowingly.
TEST_F(PartEditorRowsChanged, ASaveOfAnAttributeRenamedOrDeletedMeanwhileAddsNothing)
{
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO tblAttrList (aID, AttrNm, tblNm) VALUES (1, 'Voltage', 'tbl_Voltage');\n"
        "CREATE TABLE tbl_Voltage (lID INTEGER PRIMARY KEY AUTOINCREMENT, aID INTEGER NOT NULL, ptID INTEGER NOT NULL,"
        " AttrVal TEXT);\n"
        "INSERT INTO tbl_Voltage (aID, ptID, AttrVal) VALUES (1, 1, '50V');\n")));
    struct Case {
        const char* entry;
        const char* change;      // the other user's write
        const char* rows;        // the rows of the entry's name afterwards
        const char* shownNow;    // an entry the editor shows afterwards, or ""
    } const cases[] = {
        {"Maker", "UPDATE QX_Attributes SET AttributeName = 'Manufacturer' WHERE ID_Parttype = 1 AND AttributeName = 'Maker'",
         "SELECT count(*) FROM QX_Attributes WHERE ID_Parttype = 1 AND AttributeName = 'Maker'", "Manufacturer"},
        {"Power", "DELETE FROM QX_Attributes WHERE ID_Parttype = 1 AND AttributeName = 'Power'",
         "SELECT count(*) FROM QX_Attributes WHERE ID_Parttype = 1 AND AttributeName = 'Power'", ""},
        {"Voltage", "DELETE FROM tbl_Voltage WHERE ptID = 1",
         "SELECT count(*) FROM tbl_Voltage WHERE ptID = 1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
        editor->lstAttrs_Click(RowOf(QString::fromLatin1(c.entry)));
        editor->txbAttrVal = QStringLiteral("Mine");
        ASSERT_TRUE(backend.Exec(QString::fromLatin1(c.change)));
        const int attributes = Count(QStringLiteral("SELECT count(*) FROM QX_Attributes"));
        services.boxes.Expect(MsgAnswer::OK, QStringLiteral("renamed or deleted meanwhile"));
        editor->cmdSave_Click();
        EXPECT_EQ(services.boxes.Pending(), 0);
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Not saved"));
        EXPECT_TRUE(services.boxes.Last().text.contains(QStringLiteral("'%1'").arg(QLatin1String(c.entry))))
            << services.boxes.Last().text.toStdString();
        EXPECT_EQ(Count(QString::fromLatin1(c.rows)), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Attributes")), attributes);
        EXPECT_FALSE(Names().contains(QString::fromLatin1(c.entry)));
        if (*c.shownNow)
            EXPECT_TRUE(Names().contains(QString::fromLatin1(c.shownNow)));
        EXPECT_EQ(editor->txbAttrNm, QString::fromLatin1(c.entry));
        EXPECT_EQ(editor->txbAttrVal, QStringLiteral("Mine"));
    }
    EXPECT_EQ(Text(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE AttributeName = 'Manufacturer'")),
              QStringLiteral("Acme"));
    // Saved again, the name the list no longer shows is a new attribute of the part type.
    editor->txbAttrNm = QStringLiteral("Maker");
    editor->txbAttrVal = QStringLiteral("Mine");
    editor->cmdSave_Click();
    EXPECT_EQ(Text(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = 1 AND AttributeName = 'Maker'")),
              QStringLiteral("Mine"));
}

// The box says how the row came to be replaced: during the write's wait for the update (the other
// program's write replaces it and ends while the save waits for it), or before the save began (no
// wait). A save, a deletion and a copy alike; the copy follows the new row and copies nothing. (The
// other program here writes on the test's own thread, which a server's queue would hold behind the
// waiting save: on a server the save behind an update is TeamEditsMeanwhileTest's, whose other user
// writes from a thread of its own.)
TEST_F(PartEditorRowsChanged, TheBoxSaysWhetherTheWriteWaitedForTheUpdateThatReplacedThePartTypeOnAFileBackEnd)
{
    if (EngineOf(backend.Db()) != BackendEngine::Sqlite)
        GTEST_SKIP() << "the other program writes on the test's own thread";
    struct Case {
        const char* command;
        bool waits;
        const char* said;
        const char* title;
    } const cases[] = {
        {"save", false, "was replaced after the editor showed it", "Not saved"},
        {"save", true, "was replaced while this write waited", "Not saved"},
        {"delete", false, "was replaced after the editor showed it", "Not deleted"},
        {"delete", true, "was replaced while this write waited", "Not deleted"},
        {"copy", false, "was replaced after the editor showed it", "Copy failure..."},
        {"copy", true, "was replaced while the copy waited", "Copy failure..."},
    };
    qint64 row = 1;
    // Each case goes on from the row the one before followed.
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.waits ? ", waited" : ", no wait"));
        ASSERT_EQ(editor->lngPtypeID, row);
        editor->lstAttrs_Click(RowOf(QStringLiteral("Maker")));
        editor->txbAttrVal = QStringLiteral("Mine");
        const qint64 next = row + 10;
        std::unique_ptr<test::OtherProgramWrite> other;
        test::ScriptedWaitNotice notice;
        if (c.waits) {
            // Another program writes; once the save waits for it, it ends and the update replaces R10K.
            other = std::make_unique<test::OtherProgramWrite>(backend.Path(),
                                                              WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("LibA")));
            notice.OnFirstWait([&] {
                other.reset();
                OtherProgramReplacesR10K(row, next);
            });
        } else {
            UpdateReplacesR10K(row, next);
        }
        const int partTypes = Count(QStringLiteral("SELECT count(*) FROM Parttypes"));
        services.boxes.Expect(MsgAnswer::OK, QString::fromLatin1(c.said));
        if (QLatin1String(c.command) == QLatin1String("save"))
            editor->cmdSave_Click();
        else if (QLatin1String(c.command) == QLatin1String("delete"))
            editor->cmdDelete_Click();
        else
            editor->cmdCopyAsNew_Click();
        EXPECT_EQ(services.boxes.Pending(), 0);
        EXPECT_EQ(services.boxes.Last().title, QString::fromLatin1(c.title));
        EXPECT_EQ(notice.Waits() > 0, c.waits);
        // Nothing written over the update (no copy either), and the editor shows the new row.
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes")), partTypes);
        EXPECT_EQ(Text(QStringLiteral("SELECT group_concat(AttributeName || AttributeValue) FROM QX_Attributes WHERE "
                                      "ID_Parttype = %1")
                           .arg(next)),
                  QStringLiteral("MakerUpdated"));
        EXPECT_EQ(editor->lngPtypeID, next);
        row = next;
        test::EndTheCommand();
    }
}

// A copy whose source another user deleted meanwhile says so, that nothing was copied, and no
// empty "Failed to copy 'R10K': ".
TEST_F(PartEditorRowsChanged, ACopyOfAPartTypeDeletedMeanwhileSaysSoAndCopiesNothing)
{
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    ASSERT_TRUE(backend.ExecScript(QStringLiteral("DELETE FROM QX_Attributes WHERE ID_Parttype = 1;\n"
                                                  "DELETE FROM Parttypes WHERE QX_ID = 1;\n")));
    const int rows = Count(QStringLiteral("SELECT count(*) FROM Parttypes"));
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("is no longer in the database"));
    editor->cmdCopyAsNew_Click();
    EXPECT_EQ(services.boxes.Pending(), 0);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Copy failure..."));
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("The part type 'R10K' is no longer in the database: another user has deleted it. Nothing was "
                             "copied."));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes")), rows);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_PTypeName LIKE 'R10K_new%'")), 0);
}

} // namespace
