// What the library update window checks before it compares or writes anything, and what a Cancel
// leaves: rows that give one attribute two values, keys that say "no value", a library index attribute
// that is not set or not in the main table, a workbook damaged after its preview, and a Cancel at
// every question, dialog and wait notice of the command.

#include "UpdateLibFixture.h"

#include "conversions/library_update/UpdateReport.h"
#include "database/Backend.h"
#include "database/Preferences.h"
#include "support/CommandSteps.h"
#include "support/OtherProgramWrite.h"
#include "support/RefusingTrigger.h"
#include "support/ScriptedWaitNotice.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <ostream>


namespace korvane {
namespace {

using test::FileDialogKind;
using test::UpdateLibFixture;

class UpdateLibChecks : public UpdateLibFixture {
protected:
    QString Library() const { return path(QStringLiteral("libs/common.pt9")); }
    int AttrRows()
    {
        return QueryScalar(backend.Db(), QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 1")).toInt();
    }
};

// Titles of one attribute in other spellings ("Value" and "value", "Geometry.Height" and
// "geometry__height") are read when each row gives a value in one of them, as Library to Excel writes
// a library that spells it both ways; a row that gives one attribute two values is refused naming the
// row and both columns, at the click on the index title and at the load, before anything is compared
// or written; the window then has nothing to run.
TEST_F(UpdateLibChecks, ARowThatGivesOneAttributeTwoValuesIsRefusedNamingIt)
{
    StartLogic();
    const struct {
        const char* what;
        QStringList titles;
        QStringList row;
        QString named;
    } cases[] = {
        {"letter case", {"PartNo", "Value", "value"}, {"K1", "1", "2"},
         "Row 3 gives one attribute a value in two columns: 'Value' (column B) and 'value' (column C)"},
        {"an empty cell is a value", {"PartNo", "Value", "value"}, {"K1", "", "10k"},
         "Row 3 gives one attribute a value in two columns: 'Value' (column B) and 'value' (column C)"},
        {"a full stop and its stored form", {"PartNo", "Geometry.Height", "Tol", "GEOMETRY__HEIGHT"}, {"K1", "1", "---", "2"},
         "Row 3 gives one attribute a value in two columns: 'Geometry.Height' (column B) and 'GEOMETRY__HEIGHT' (column D)"},
        {"the index title and an attribute", {"PartNo", "Value", "partno"}, {"K1", "---", "K2"},
         "Row 3 gives one attribute a value in two columns: 'PartNo' (column A) and 'partno' (column C)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeForm();
        form->optShow_Click(2);
        const QString book = Book({c.titles, {"K9", "---", "---", "---"}, c.row});
        Preview(book);
        const QByteArray library = test::ReadBytes(Library());

        // The click on the index title.
        boxes.Expect(MsgAnswer::OK, c.named + QStringLiteral(". Each part type takes the spelling"));
        form->vbG_CellClick(1, 1);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Same attribute twice..."));
        EXPECT_FALSE(form->cmdLoadEnabled);
        EXPECT_EQ(form->markRow, 0);

        // The load, with the index column stored from before.
        ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibExcIdx"), QStringLiteral("1")));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibTitlesRow"), QStringLiteral("1")));
        registry.Unload(form);
        MakeForm();
        form->optShow_Click(2);
        form->RetVal({QStringLiteral("PartNo")});
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Row 3 gives one attribute")); // the preview shows it
        Preview(book);
        const int shown = boxes.Count();
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Row 3 gives one attribute"));
        form->cmdLoad_Click();
        EXPECT_EQ(boxes.Count(), shown + 1) << "the refusal alone";
        EXPECT_TRUE(form->arrParts.isEmpty());
        EXPECT_FALSE(form->cmdRunEnabled);
        boxes.Expect(MsgAnswer::OK, QStringLiteral("No data loaded. Please load and retry."));
        form->cmdRun_Click();
        EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("10k"));
        EXPECT_EQ(AttrRows(), 2);
        EXPECT_EQ(test::ReadBytes(Library()), library);
        registry.Unload(form);
        ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibExcIdx"), QString()));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibTitlesRow"), QString()));
    }
    form = nullptr;

    // A column per spelling, each row a value in one of them (the ignored content says "no value"
    // too; a row without a key is no part row): read, and the part type's own spelling compared;
    // nothing differs.
    MakeForm();
    form->txbIgnoredAttribute_Change(QStringLiteral("n/a"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Input data contains 1 rows without indexes."));
    Loaded({{"PartNo", "Value", "value", "VALUE"}, {"K1", "---", "10k", "n/a"}, {"", "1", "2", "3"}});
    ASSERT_TRUE(form->cmdRunEnabled) << form->lblStat.toStdString();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Comparison completed. No differences found."));
    form->cmdRun_Click();
    EXPECT_EQ(AttrRows(), 2);
}

// "---" in the index column (Library to Excel's word for a part type without the attribute) is no
// index: such rows are rows without indexes, never duplicates of one another; so is the ignored
// content the run is set to. A linked table takes its keys as they stand.
TEST_F(UpdateLibChecks, ANoValueKeyIsNoIndexAndNoDuplicate)
{
    MakeForm();
    form->txbIgnoredAttribute_Change(QStringLiteral("n/a"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Input data contains 3 rows without indexes. Click OK if it is ok to ignore those lines."));
    Loaded({{"PartNo", "Value"}, {"K1", "10k"}, {"---", "1"}, {"---", "2"}, {"n/a", "3"}});
    EXPECT_EQ(boxes.Count(), 1) << "no duplicates question";
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Duplicates..."));
    ASSERT_EQ(form->arrParts.size(), 1);
    EXPECT_EQ(form->lblStat, QStringLiteral("1 rows with indexes found of 4."));
    EXPECT_TRUE(form->cmdRunEnabled);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Comparison completed. No differences found."));
    form->cmdRun_Click();

    form->bLoaddata = true;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Input data contains duplicate indexes. Click OK only if you are sure that those "
                                               "lines are identical.  List:\r\n---"));
    Loaded({{"PartNo", "Value"}, {"K1", "10k"}, {"---", "1"}, {"---", "2"}});
    EXPECT_EQ(form->arrParts.size(), 3);
}

// Loaded rows need the library attribute their keys are matched with: without one, or with one
// that is no attribute column of the main table, Run stays grey and the status says which and the
// way on; choosing one with the picker enables Run without another load.
TEST_F(UpdateLibChecks, TheStatusSaysWhenTheLibraryIndexAttributeIsMissingAndTheWayOn)
{
    const QString way = QStringLiteral("click \"...\" beside \"Current Library Index Attribute\" and pick the attribute "
                                       "that the Excel index column 'PartNo' holds, or add it to the main table in General "
                                       "Settings.");
    const struct {
        const char* what;
        QString stored;
        QString status;
    } cases[] = {
        {"none set", QString(), QStringLiteral("1 rows with indexes found of 1. No library index attribute is set: ") + way},
        {"one the main table lacks", QStringLiteral("OnlyAttr"),
         QStringLiteral("1 rows with indexes found of 1. The library index attribute 'OnlyAttr' is not an attribute column "
                        "of the library's main table (Parttypes): ")
             + way},
        {"the column in other letter case", QStringLiteral("partno"), QStringLiteral("1 rows with indexes found of 1.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibIdxAttribute"), c.stored));
        const int shown = boxes.Count();
        MakeForm();
        Preview(Book({{"PartNo", "Value"}, {"K1", "22k"}}));
        form->vbG_CellClick(1, 1);
        form->cmdLoad_Click();
        EXPECT_EQ(form->lblStat, c.status);
        EXPECT_EQ(form->cmdRunEnabled, c.status.endsWith(QStringLiteral("of 1.")));
        EXPECT_EQ(boxes.Count(), shown);

        form->RetVal({QStringLiteral("PartNo")});
        EXPECT_TRUE(form->cmdRunEnabled);
        EXPECT_EQ(form->lblStat, QStringLiteral("1 rows with indexes found of 1."));
        boxes.Expect(MsgAnswer::No, QStringLiteral("R10K: Value '10k' -> '22k'"));
        form->cmdRun_Click();
        registry.Unload(form);
    }
    form = nullptr;
}

// The index attribute made a main-table column in General Settings (its Set calls the window's
// SetIndexFrAttrs), or stored while the window stood open behind another, enables Run when the
// window comes back: the rows loaded before run without another load.
TEST_F(UpdateLibChecks, AnIndexAttributeSetWhileTheWindowStoodOpenEnablesRunWithoutAnotherLoad)
{
    const struct {
        const char* what;
        QString stored;
        std::function<void(frmUpdateLib&)> meanwhile;
    } cases[] = {
        {"moved into the main table by General Settings' Set", QStringLiteral("OnlyAttr"),
         [this](frmUpdateLib& w) {
             ASSERT_TRUE(backend.ExecScript(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN OnlyAttr TEXT COLLATE NOCASE;")));
             w.SetIndexFrAttrs();
         }},
        {"stored while the window stood open", QString(),
         [](frmUpdateLib& w) {
             ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibIdxAttribute"), QStringLiteral("PartNo")));
             w.ReadIndexAttr();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibIdxAttribute"), c.stored));
        MakeForm();
        Preview(Book({{"PartNo", "Value"}, {"K1", "22k"}}));
        form->vbG_CellClick(1, 1);
        form->cmdLoad_Click();
        ASSERT_FALSE(form->cmdRunEnabled);
        c.meanwhile(*form);
        EXPECT_TRUE(form->cmdRunEnabled);
        EXPECT_EQ(form->lblStat, QStringLiteral("1 rows with indexes found of 1."));
        EXPECT_TRUE(form->LoadedRowsAreCurrent());
        if (selector)
            selector->cmdClose_Click();
        registry.Unload(form);
    }
    form = nullptr;
}

// A read of the window's settings that the back end refuses (its table renamed away here, as a
// server that refuses sessions answers every read) is said in one box naming what could not be read
// and why, once until a read succeeds, and changes nothing: the window keeps what it shows, Run
// with it, and the stored settings stay; an activation that can read them takes them.
TEST_F(UpdateLibChecks, ASettingThatCannotBeReadIsSaidAndChangesNothing)
{
    const QString away = QStringLiteral("ALTER TABLE QX_Preferences RENAME TO QX_Preferences_away;");
    const QString back = QStringLiteral("ALTER TABLE QX_Preferences_away RENAME TO QX_Preferences;");
    const QStringList keys{QStringLiteral("UpdLibIdxAttribute"), QStringLiteral("IgnoredAttribute"), QStringLiteral("UpdLibExcIdx"),
                           QStringLiteral("UpdLibTitlesRow")};
    const auto stored = [&keys] {
        QStringList values;
        for (const QString& key : keys)
            values << GetPrefValue(key);
        return values;
    };
    for (const QString& key : keys)
        ASSERT_TRUE(SetPrefValue(key, key == QStringLiteral("UpdLibIdxAttribute") ? QStringLiteral("PartNo")
                                      : key == QStringLiteral("IgnoredAttribute") ? QStringLiteral("n/a")
                                                                                  : QStringLiteral("1")));
    const QStringList before = stored();

    // Opened while the back end refuses.
    ASSERT_TRUE(backend.ExecScript(away));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Update library from Excel could not read the index column, the titles row, the "
                                               "ignored attribute content and the library index attribute from the back end: "));
    MakeForm();
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: settings"));
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("QX_Preferences"), Qt::CaseInsensitive)) << "why: " << boxes.Last().text.toStdString();
    EXPECT_EQ(form->txbCurrentIndex, QString());
    EXPECT_EQ(form->txbIgnoredAttribute, QStringLiteral("---"));
    form->Form_Activate();
    EXPECT_EQ(boxes.Count(), 1) << "said once";
    ASSERT_TRUE(backend.ExecScript(back));
    EXPECT_EQ(stored(), before);
    form->Form_Activate();
    EXPECT_EQ(form->txbCurrentIndex, QStringLiteral("PartNo"));
    EXPECT_EQ(form->txbIgnoredAttribute, QStringLiteral("n/a"));
    EXPECT_EQ(form->txbCodeColumn, QStringLiteral("1"));

    // Coming back to the window, rows loaded and Run enabled.
    Preview(Book({{"PartNo", "Value"}, {"K1", "22k"}}));
    form->cmdLoad_Click();
    ASSERT_TRUE(form->cmdRunEnabled);
    const QString status = form->lblStat;
    ASSERT_TRUE(backend.ExecScript(away));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("could not read the library index attribute from the back end: "));
    form->ReadIndexAttr();
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_EQ(form->txbCurrentIndex, QStringLiteral("PartNo"));
    EXPECT_TRUE(form->cmdRunEnabled);
    EXPECT_EQ(form->lblStat, status);
    ASSERT_TRUE(backend.ExecScript(back));
    EXPECT_EQ(stored(), before);
}

// The settings a run uses (the library index attribute, and the ignored attribute content that
// says "no value" in a cell) hold Run off until each has been read or given: opened while the back
// end refuses to read them, the index attribute picked by hand and rows loaded, Run stays off with
// the status saying why, and a run refuses with the back end and the library unchanged (it would
// write the cells holding the stored ignored content, "n/a", as values). The window coming back
// once the back end reads again (its activation, as General Settings' Set) reads every setting
// still unread: Run comes on, and the run ignores "n/a".
TEST_F(UpdateLibChecks, RunWaitsUntilEverySettingItUsesHasBeenRead)
{
    StartLogic();
    const QString away = QStringLiteral("ALTER TABLE QX_Preferences RENAME TO QX_Preferences_away;");
    const QString back = QStringLiteral("ALTER TABLE QX_Preferences_away RENAME TO QX_Preferences;");
    ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibIdxAttribute"), QStringLiteral("PartNo")));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("IgnoredAttribute"), QStringLiteral("n/a")));
    const QString waits = QStringLiteral("The ignored attribute content could not be read from the back end: Run waits until the "
                                         "window reads it, when it comes back to you.");
    const auto attributeRows = [this] {
        QStringList rows;
        QSqlQuery q(backend.Db());
        EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT AttributeName || '=' || AttributeValue FROM QX_Attributes ORDER BY 1")));
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    };
    const QStringList rowsBefore = attributeRows();
    const QByteArray library = test::ReadBytes(Library());

    ASSERT_TRUE(backend.ExecScript(away));
    boxes.AnswerAll(MsgAnswer::OK);
    MakeForm();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(form->txbIgnoredAttribute, QStringLiteral("---"));
    form->optShow_Click(2);
    Loaded({{"PartNo", "Value", "Tol"}, {"K1", "22k", "n/a"}});
    EXPECT_EQ(form->txbCurrentIndex, QStringLiteral("PartNo")) << "picked by hand";
    EXPECT_FALSE(form->cmdRunEnabled);
    EXPECT_EQ(form->lblStat, QStringLiteral("1 rows with indexes found of 1. ") + waits);

    // A run asked for all the same refuses, and writes nothing.
    const int shown = boxes.Count();
    form->cmdRun_Click();
    ASSERT_EQ(boxes.Count(), shown + 1);
    EXPECT_EQ(boxes.Last().text, waits);
    EXPECT_FALSE(form->cmdRunEnabled);
    ASSERT_TRUE(backend.ExecScript(back));
    EXPECT_EQ(attributeRows(), rowsBefore);
    EXPECT_EQ(test::ReadBytes(Library()), library);
    EXPECT_EQ(GetPrefValue(QStringLiteral("IgnoredAttribute")), QStringLiteral("n/a"));

    // Back in the window with the back end reading again.
    form->ReadIndexAttr();
    EXPECT_EQ(form->txbIgnoredAttribute, QStringLiteral("n/a"));
    EXPECT_TRUE(form->cmdRunEnabled);
    EXPECT_EQ(form->lblStat, QStringLiteral("1 rows with indexes found of 1."));
    boxes.Expect(MsgAnswer::No, QStringLiteral("List of updated Parttypes."));
    form->cmdRun_Click();
    EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("22k"));
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE AttributeName = 'Tol'")).toInt(), 0)
        << "n/a is no value";
    EXPECT_NE(test::ReadBytes(Library()), library);
}

// The ignored attribute content given by hand while the window still waits to read it turns Run
// on as a read does: the content typed is stored, and the run ignores it.
TEST_F(UpdateLibChecks, IgnoredContentTypedAfterItCouldNotBeReadTurnsRunOn)
{
    StartLogic();
    ASSERT_TRUE(SetPrefValue(QStringLiteral("UpdLibIdxAttribute"), QStringLiteral("PartNo")));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("IgnoredAttribute"), QStringLiteral("n/a")));
    const QByteArray library = test::ReadBytes(Library());
    ASSERT_TRUE(backend.ExecScript(QStringLiteral("ALTER TABLE QX_Preferences RENAME TO QX_Preferences_away;")));
    boxes.AnswerAll(MsgAnswer::OK);
    MakeForm();
    form->optShow_Click(2);
    Loaded({{"PartNo", "Value", "Tol"}, {"K1", "22k", "none"}});
    ASSERT_FALSE(form->cmdRunEnabled);
    ASSERT_TRUE(backend.ExecScript(QStringLiteral("ALTER TABLE QX_Preferences_away RENAME TO QX_Preferences;")));

    form->txbIgnoredAttribute_Change(QStringLiteral("none"));
    EXPECT_TRUE(form->cmdRunEnabled);
    EXPECT_EQ(form->lblStat, QStringLiteral("1 rows with indexes found of 1."));
    EXPECT_EQ(GetPrefValue(QStringLiteral("IgnoredAttribute")), QStringLiteral("none"));
    const int shown = boxes.Count();
    boxes.Expect(MsgAnswer::No, QStringLiteral("List of updated Parttypes."));
    form->cmdRun_Click();
    EXPECT_EQ(boxes.Count(), shown + 1);
    EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("22k"));
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE AttributeName = 'Tol'")).toInt(), 0)
        << "none is no value";
    EXPECT_NE(test::ReadBytes(Library()), library);
}

// Each load and run counts from nothing, and a run says how it ended: the count and the bar of an
// earlier run go with the next preview or load, and a run that stopped says so, its bar gone, not
// the count it stood at.
TEST_F(UpdateLibChecks, EveryLoadAndRunCountsFromNothingAndSaysHowItEnded)
{
    StartLogic();
    const QList<QStringList> rows{{"PartNo", "Value"}, {"K1", "22k"}};
    const test::Refusal refusal{QStringLiteral("no_value_change"), QStringLiteral("UPDATE"), QStringLiteral("QX_Attributes"),
                                QStringLiteral("Attribute rows are read-only")};
    const struct {
        const char* what;
        std::function<void()> act;
        QString count;
        QString box; // the box the step shows, if any
    } cases[] = {
        {"the next preview", [&] { Preview(Book(rows)); }, QString(), QString()},
        {"the next load", [&] { form->cmdLoad_Click(); }, QString(), QString()},
        {"an update the back end refuses",
         [&] {
             form->optShow_Click(2);
             ASSERT_TRUE(test::AddRefusingTrigger(backend.Db(), refusal));
             form->cmdRun_Click();
             ASSERT_TRUE(test::DropRefusingTrigger(backend.Db(), refusal));
         },
         QStringLiteral("The update stopped: nothing was written to the back end or the PADS library."),
         QStringLiteral("Attribute rows are read-only")},
        {"a compare an error stops",
         [&] {
             ASSERT_TRUE(backend.ExecScript(QStringLiteral("ALTER TABLE QX_Attributes RENAME TO QX_Attributes_away;")));
             form->cmdRun_Click();
             ASSERT_TRUE(backend.ExecScript(QStringLiteral("ALTER TABLE QX_Attributes_away RENAME TO QX_Attributes;")));
         },
         QStringLiteral("The compare stopped at an error: only the rows before it were compared."),
         QStringLiteral("in function 'CompareUpdateByMainTblN'.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeForm();
        Loaded(rows);
        boxes.Expect(MsgAnswer::No, QStringLiteral("List of"));
        form->cmdRun_Click();
        ASSERT_EQ(form->Label7, QStringLiteral("1 processed."));
        ASSERT_TRUE(form->prg.Visible());
        const int shown = boxes.Count();
        if (!c.box.isEmpty())
            boxes.Expect(MsgAnswer::OK, c.box);
        c.act();
        EXPECT_EQ(boxes.Count(), shown + (c.box.isEmpty() ? 0 : 1)) << "no other box";
        EXPECT_EQ(form->Label7, c.count);
        EXPECT_FALSE(form->prg.Visible());
        EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("10k"));
        EXPECT_EQ(AttrRows(), 2);
        registry.Unload(form);
    }
    form = nullptr;
}

// The load reads the workbook again from disk: one damaged (or gone) since its preview is refused
// with the box that names it, the rows of an earlier load go, and nothing is compared or written
// into the back end or the PADS library.
TEST_F(UpdateLibChecks, AReloadOfAWorkbookDamagedSinceItsPreviewChangesNothing)
{
    StartLogic();
    const struct {
        const char* what;
        QByteArray bytes; // empty: the file is gone
        QString box;
    } cases[] = {
        {"overwritten with text", "not a workbook", QStringLiteral("is not an .xlsx workbook")},
        {"cut off", QByteArray("PK\x03\x04", 4), QStringLiteral("is not an .xlsx workbook")},
        {"deleted", QByteArray(), QStringLiteral("does not exist")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeForm();
        form->optShow_Click(2);
        const QString book = Book({{"PartNo", "Value"}, {"K1", "47k"}});
        Preview(book);
        form->vbG_CellClick(1, 1);
        form->RetVal({QStringLiteral("PartNo")});
        form->cmdLoad_Click();
        ASSERT_TRUE(form->cmdRunEnabled);
        if (c.bytes.isEmpty())
            ASSERT_TRUE(QFile::remove(book));
        else
            test::WriteBytes(book, c.bytes);
        const QByteArray library = test::ReadBytes(Library());
        const int shown = boxes.Count();
        boxes.Expect(MsgAnswer::OK, c.box);
        form->cmdLoad_Click();
        EXPECT_EQ(boxes.Count(), shown + 1);
        EXPECT_TRUE(boxes.Last().text.contains(QFileInfo(book).fileName())) << boxes.Last().text.toStdString();
        EXPECT_FALSE(form->cmdRunEnabled);
        EXPECT_TRUE(form->arrParts.isEmpty());
        boxes.Expect(MsgAnswer::OK, QStringLiteral("No data loaded. Please load and retry."));
        form->cmdRun_Click();
        EXPECT_EQ(boxes.Count(), shown + 2) << "nothing compared, no report";
        EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("10k"));
        EXPECT_EQ(test::ReadBytes(Library()), library);
        registry.Unload(form);
    }
    form = nullptr;
}

// A cell "_x0000_" is a NUL character in the workbook's text, which no back end stores (a server
// would keep the text up to it and say the write succeeded): the update is refused in the one box
// that names the value and where it goes, with no report after it, and nothing is written into the
// back end or the PADS library, whether the NUL is in a value the part type holds, in one it gains
// or in the index.
TEST_F(UpdateLibChecks, ACellHoldingANulIsRefusedInWordsWithNothingWritten)
{
    StartLogic();
    const struct {
        const char* what;
        QList<QStringList> rows;
        QString box;
    } cases[] = {
        {"a value the part type holds", {{"PartNo", "Value"}, {"K1", "22_x0000_k"}},
         QStringLiteral("The value \"22\\0k\" for the table 'QX_Attributes' holds a NUL character")},
        {"a value it gains", {{"PartNo", "Value", "Note"}, {"K1", "22k", "x_x0000_"}},
         QStringLiteral("The value \"x\\0\" for the column 'AttributeValue' of the table 'QX_Attributes' holds a NUL")},
        {"the index", {{"PartNo", "Value"}, {"K_x0000_1", "22k"}},
         QStringLiteral("The value \"K\\01\" looked up in the back end holds a NUL character")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeForm();
        form->optShow_Click(2);
        Loaded(c.rows);
        ASSERT_TRUE(form->cmdRunEnabled);
        const QByteArray library = test::ReadBytes(Library());
        const int shown = boxes.Count();
        boxes.AnswerAll(MsgAnswer::OK);
        form->cmdRun_Click();
        test::EndTheCommand();
        QStringList said;
        for (const test::ShownBox& box : boxes.Shown().mid(shown))
            said << box.text;
        ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
        EXPECT_TRUE(said.first().startsWith(c.box)) << said.first().toStdString();
        EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("10k"));
        EXPECT_EQ(AttrRows(), 2);
        EXPECT_EQ(test::ReadBytes(Library()), library);
        registry.Unload(form);
    }
    form = nullptr;
}

// Cancel at any question, dialog or wait notice that comes before the command writes ends it with
// nothing written and no further box.
TEST_F(UpdateLibChecks, CancelAnywhereBeforeTheWriteEndsTheCommandWithNothingWritten)
{
    StartLogic();
    enum class Step { PreviewDialog, DuplicatesQuestion, UpdateWait, CompareWait, ReportQuestion, IndexPicker };
    const struct {
        const char* what;
        Step step;
    } cases[] = {
        {"the workbook dialog of Preview Excel", Step::PreviewDialog},
        {"the duplicates question of Load Excel", Step::DuplicatesQuestion},
        {"the wait notice of Update DB and PADS Library", Step::UpdateWait},
        {"the wait notice of Compare", Step::CompareWait},
        {"No at the report question", Step::ReportQuestion},
        {"Close of the index picker", Step::IndexPicker},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(UpdateReportPath(0));
        MakeForm();
        if (c.step != Step::CompareWait && c.step != Step::ReportQuestion)
            form->optShow_Click(2);
        const QByteArray library = test::ReadBytes(Library());
        const QString indexAttr = GetPrefValue(QStringLiteral("UpdLibIdxAttribute"));
        int shown = 0;
        switch (c.step) {
        case Step::PreviewDialog: {
            Loaded({{"PartNo", "Value"}, {"K1", "47k"}});
            const QString shownBook = form->txbExc;
            dialogs.Expect(FileDialogKind::Open, std::nullopt);
            shown = boxes.Count();
            form->cmdPreview_Click();
            EXPECT_EQ(form->txbExc, shownBook);
            EXPECT_TRUE(form->cmdRunEnabled) << "the rows shown are still those loaded";
            break;
        }
        case Step::DuplicatesQuestion:
            boxes.Expect(MsgAnswer::Cancel, QStringLiteral("duplicate indexes"));
            Loaded({{"PartNo", "Value"}, {"K1", "47k"}, {"K1", "48k"}});
            shown = boxes.Count();
            EXPECT_FALSE(form->cmdRunEnabled);
            break;
        case Step::UpdateWait:
        case Step::CompareWait: {
            Loaded({{"PartNo", "Value"}, {"K1", "47k"}});
            shown = boxes.Count();
            const test::OtherProgramWrite other(ConnectionFilePath(adoConn()));
            test::ScriptedWaitNotice notice;
            notice.CancelAt(1);
            form->cmdRun_Click();
            EXPECT_GE(notice.Waits(), 1);
            break;
        }
        case Step::ReportQuestion:
            Loaded({{"PartNo", "Value"}, {"K1", "47k"}});
            boxes.Expect(MsgAnswer::No, QStringLiteral("List of  Parttypes with differences"));
            form->cmdRun_Click();
            shown = boxes.Count();
            EXPECT_FALSE(QFileInfo::exists(UpdateReportPath(0)));
            break;
        case Step::IndexPicker:
            form->SetIndexFrAttrs();
            ASSERT_NE(selector, nullptr);
            selector->lstV.SetSelected(0, true);
            shown = boxes.Count();
            selector->cmdClose_Click();
            EXPECT_EQ(form->strLibIdxAttr, indexAttr);
            EXPECT_EQ(GetPrefValue(QStringLiteral("UpdLibIdxAttribute")), indexAttr);
            break;
        }
        test::EndTheCommand();
        EXPECT_EQ(boxes.Count(), shown) << "no box after the Cancel";
        EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("10k"));
        EXPECT_EQ(AttrRows(), 2);
        EXPECT_EQ(test::ReadBytes(Library()), library);
        registry.Unload(form);
    }
    form = nullptr;
}

} // namespace
} // namespace korvane
