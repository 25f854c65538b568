// The part editor's logic: loading, selecting, saving and deleting entries, rights, refresh and
// close, delete and copy of the whole part type.

#include "BrowserPrefsFixture.h"
#include "EditorFixture.h"
#include "support/AttributeSpellings.h"
#include "support/BackEndOnlyMarks.h"
#include "support/OtherProgramWrite.h"
#include "support/RefusingTrigger.h"
#include "support/ScriptedWaitNotice.h"

#include "browser/basPartEditorData.h"
#include "library/formats/BackEndOnly.h"

#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "database/WriteLocks.h"

#include <QCoreApplication>

#include <algorithm>

using namespace korvane;
using korvane::test::EditorBackend;

namespace {

// Drives the part editor form through its own handlers against a prepared back end, then compares
// the form's boxes and list with what SQL reads from the tables. Most tests load R10K with
// ShowAttrs, put a name and a value in txbAttrNm and txbAttrVal, call a click handler and check
// both sides. The data holds two part types named R10K, QX_ID 1 in LibA and QX_ID 2 in another
// library, so a write that went by name instead of lngPtypeID would show up in the second. Message
// boxes, input boxes and waits are scripted before the handler that raises them runs.
class PartEditor : public EditorBackend {};

// The list is built in a fixed order: the four fixed fields, the further columns of Parttypes,
// then the rows of QX_Attributes. Other handlers rely on that order, because intMainCnt alone
// tells where the main-table entries end.
TEST_F(PartEditor, ShowAttrsListsFixedFieldsFurtherColumnsThenAttributes)
{
    // Filled before the load so that the last check can tell an untouched box from one that
    // ShowAttrs rewrote.
    editor->txbAttrNm = QStringLiteral("kept");
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    EXPECT_EQ(Names(), (QStringList{"Parttype", "Decal", "LogicFamily", "Library", "Tolerance", "Value__1", "tolerance2",
                                    "Power", "Maker"}));
    // Of the nine entries the first six come from Parttypes (Parttype to Value__1), and the last
    // three, tolerance2, Power and Maker, from QX_Attributes.
    EXPECT_EQ(editor->intMainCnt, 6);
    EXPECT_EQ(editor->lngPtypeID, 1);
    EXPECT_EQ(Value(QStringLiteral("Library")), QStringLiteral("LibA"));
    EXPECT_EQ(Value(QStringLiteral("Power")), QString());
    EXPECT_EQ(editor->Caption, QStringLiteral("Part Editor: R10K"));
    EXPECT_EQ(editor->lstAttrs.Count(), 9);
    // List rows count from 0 here, so row 5 is the sixth entry and the last main-table one, and
    // row 8 is Maker. The value sits in the first sub-item.
    EXPECT_EQ(editor->lstAttrs.Item(5).Text, QStringLiteral("Value__1"));
    EXPECT_EQ(editor->lstAttrs.Item(8).ListSubItems.value(0), QStringLiteral("Acme"));
    EXPECT_EQ(editor->txbAttrNm, QStringLiteral("kept")) << "without the highlight the boxes stay";

    // A part type without attribute rows lists its main-table entries only.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM QX_Attributes WHERE ID_Parttype = 1")));
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    // Nine entries less the three attribute rows leaves the six of the main table.
    EXPECT_EQ(editor->aryAttrs.size(), 6);
}

// A main-table column that says the part type has no such attribute shows "---", whether it holds
// "---" or the Null a move to the main table leaves; an empty text is an empty value.
TEST_F(PartEditor, AColumnWithoutTheAttributeShowsDashes)
{
    // The three stored values are a real Null, the text "---" and an empty but non-Null text. The
    // first two must look the same to the user, and the third must stay distinct from them.
    for (const auto& [stored, shown] : {std::pair<QVariant, QString>{QVariant(), QStringLiteral("---")},
                                        {QStringLiteral("---"), QStringLiteral("---")},
                                        {QStringLiteral(""), QString()}}) {
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET Value__1 = :v WHERE QX_ID = 2"), {{QStringLiteral(":v"), stored}}));
        PtypeEntries entries;
        // Reads through the data function instead of the form, by id, because both part types
        // share one name.
        ASSERT_TRUE(ReadPtypeEntriesById(2, entries));
        const auto entry = std::find_if(entries.entries.cbegin(), entries.entries.cend(),
                                        [](const NameValueRec& e) { return e.Name == QStringLiteral("Value__1"); });
        // Stops the test before the iterator is dereferenced if the column is not listed.
        ASSERT_NE(entry, entries.entries.cend());
        EXPECT_EQ(entry->Value, shown) << stored.toString().toStdString();
    }
}

// The second argument of ShowAttrs turns the highlight on and the third is the text looked for.
// The first entry whose value contains it fills the two boxes, and no match empties the name box
// and disables the delete button.
TEST_F(PartEditor, TheHighlightSearchesEveryEntryValue)
{
    const struct {
        const char* search;
        const char* name;  // nullptr: not found
    } cases[] = {{"", "Parttype"}, {"ACM", "Maker"}, {"0603", "Decal"}, {"nothing", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        // Set to the opposite of the expected state, so the check below passes only if ShowAttrs
        // itself wrote the flag: it starts false for a match and true for no match.
        editor->cmdDeleteEnabled = !c.name;
        editor->ShowAttrs(QStringLiteral("R10K"), true, QString::fromLatin1(c.search));
        EXPECT_EQ(editor->txbAttrNm, c.name ? QString::fromLatin1(c.name) : QString());
        EXPECT_EQ(editor->cmdDeleteEnabled, c.name != nullptr);
        if (c.name)
            EXPECT_EQ(editor->txbAttrVal, Value(QString::fromLatin1(c.name)));
    }
}

TEST_F(PartEditor, AnUnknownNameClearsTheEditorAndSavesNothing)
{
    // A known part type is loaded first so that there are an id, entries and rows for the unknown
    // name to clear.
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->ShowAttrs(QStringLiteral("NOPE"), false, QString());
    EXPECT_EQ(editor->lngPtypeID, 0);
    EXPECT_TRUE(editor->aryAttrs.isEmpty());
    EXPECT_EQ(editor->lstAttrs.Count(), 0);
    EXPECT_EQ(editor->Caption, QStringLiteral("Part Editor: NOPE"));
    // Two saves follow with no part type loaded: Tolerance would go to a column of Parttypes and
    // NewAttr to a new row of QX_Attributes. With lngPtypeID at 0 neither may write, and both
    // tables are checked.
    const int attrs = Count(QStringLiteral("SELECT count(*) FROM QX_Attributes"));
    editor->txbAttrNm = QStringLiteral("Tolerance");
    editor->txbAttrVal = QStringLiteral("2%");
    editor->cmdSave_Click();
    editor->txbAttrNm = QStringLiteral("NewAttr");
    editor->cmdSave_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Attributes")), attrs);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes WHERE Tolerance = '2%'")), 0);
}

// SelectItem first looks for the name held in sSelectedAttrNm, which a click in the list sets, and
// falls back to its own argument. That is how a selection survives a reload of the same part type.
TEST_F(PartEditor, SelectItemPrefersTheRememberedEntry)
{
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->SelectItem(QStringLiteral("Decal"));
    // intCurItem counts from 1, unlike the list rows: Decal is the second entry and gives 2,
    // Library the fourth and gives 4.
    EXPECT_EQ(editor->intCurItem, 2);
    EXPECT_EQ(editor->txbAttrVal, QStringLiteral("R0603"));

    editor->lstAttrs_Click(RowOf(QStringLiteral("Tolerance")));
    EXPECT_EQ(editor->sSelectedAttrNm, QStringLiteral("Tolerance"));
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    // Cleared so that the 0 checked below shows that the remembered path did not set the row.
    editor->intCurItem = 0;
    editor->SelectItem(QStringLiteral("Parttype"));
    EXPECT_EQ(editor->txbAttrNm, QStringLiteral("Tolerance"));
    EXPECT_EQ(editor->txbAttrVal, QStringLiteral("1%"));
    EXPECT_EQ(editor->intCurItem, 0) << "the remembered path leaves the current row";

    // A remembered name the part type lacks: sItm wins.
    editor->sSelectedAttrNm = QStringLiteral("Missing");
    editor->SelectItem(QStringLiteral("Library"));
    EXPECT_EQ(editor->txbAttrNm, QStringLiteral("Library"));
    EXPECT_EQ(editor->intCurItem, 4);
}

// The prompt names the clicked entry and offers its present value as the default. The answer lands
// in the value box only, and storing it still takes a save.
TEST_F(PartEditor, TheInputBoxReplacesTheValueBox)
{
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->lstAttrs_Click(RowOf(QStringLiteral("Maker")));
    // The first argument is the answer to give, the second a text the prompt must contain.
    services.input.Expect(QStringLiteral("Best"), QStringLiteral("'Maker':"));
    editor->lstAttrs_InputBox();
    EXPECT_EQ(editor->InputTitle, QStringLiteral("New value?"));
    EXPECT_EQ(editor->InputDefault, QStringLiteral("Acme"));
    EXPECT_EQ(editor->txbAttrVal, QStringLiteral("Best"));
}

// One table covers the length limit, the fixed fields, the emptied value, the new attribute and
// the letter-case question. The rows run in order on the same back end, so a row that is cancelled
// finds what an earlier one stored.
TEST_F(PartEditor, SavingFollowsTheRulesOfEachKindOfEntry)
{
    struct Case {
        const char* name;
        QString value;
        QList<MsgAnswer> answers;       // the boxes expected, in order
        const char* check;              // SQL that must give `expected` after the save
        const char* expected;
    };
    // 255 characters is the longest value stored without a question. With 256 a box appears, and
    // OK leaves 255 in the column; with 257 and Cancel the column still holds 255.
    const QString v255(255, QLatin1Char('a'));
    const QString v256(256, QLatin1Char('b'));
    // An emptied main-table entry is stored as "---", as Tolerance and LogicFamily show, while an
    // emptied attribute row keeps an empty text: the coalesce would turn a Null into the word
    // "Null". For the row with ID 1, Cancel leaves "tolerance2x", and OK takes over both the new
    // spelling and the new value, giving "Tolerance2y".
    const Case cases[] = {
        {"Tolerance", v255, {}, "SELECT length(Tolerance) FROM Parttypes WHERE QX_ID = 1", "255"},
        {"Tolerance", v256, {MsgAnswer::OK}, "SELECT length(Tolerance) FROM Parttypes WHERE QX_ID = 1", "255"},
        {"Tolerance", v256 + "c", {MsgAnswer::Cancel}, "SELECT length(Tolerance) FROM Parttypes WHERE QX_ID = 1", "255"},
        {"Tolerance", "", {}, "SELECT Tolerance FROM Parttypes WHERE QX_ID = 1", "---"},
        {"Decal", "R1206", {}, "SELECT QX_DECAL FROM Parttypes WHERE QX_ID = 1", "R1206"},
        {"LogicFamily", "RESX", {MsgAnswer::OK}, "SELECT QX_LogicFamily FROM Parttypes WHERE QX_ID = 1", "RES"},
        {"LogicFamily", "CAP", {}, "SELECT QX_LogicFamily FROM Parttypes WHERE QX_ID = 1", "CAP"},
        {"LogicFamily", "", {}, "SELECT QX_LogicFamily FROM Parttypes WHERE QX_ID = 1", "---"},
        {"Parttype", "R10K_B", {}, "SELECT QX_PTypeName FROM Parttypes WHERE QX_ID = 1", "R10K_B"},
        {"Maker", "", {}, "SELECT coalesce(AttributeValue, 'Null') FROM QX_Attributes WHERE ID_Parttype = 1 AND AttributeName = 'Maker'", ""},
        {"Height", "2mm", {}, "SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = 1 AND AttributeName = 'Height'",
         "2mm"},
        {"TOLERANCE2", "y", {MsgAnswer::Cancel},
         "SELECT AttributeName || AttributeValue FROM QX_Attributes WHERE ID = 1", "tolerance2x"},
        {"Tolerance2", "y", {MsgAnswer::OK}, "SELECT AttributeName || AttributeValue FROM QX_Attributes WHERE ID = 1",
         "Tolerance2y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.value.left(10).toStdString());
        editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
        // The answers are queued before the save, since the handler asks while it runs. Pending at
        // 0 afterwards proves that each expected box did appear.
        for (MsgAnswer a : c.answers)
            services.boxes.Expect(a);
        editor->txbAttrNm = QString::fromLatin1(c.name);
        editor->txbAttrVal = c.value;
        editor->cmdSave_Click();
        EXPECT_EQ(services.boxes.Pending(), 0);
        EXPECT_EQ(Text(QString::fromLatin1(c.check)), QString::fromLatin1(c.expected));
        // The count is 1 only if all three columns of part type 2 still hold their first values.
        // This catches an update that matches on the shared name R10K.
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_ID = 2 AND QX_DECAL = 'R0805' AND "
                                       "Tolerance = '5%' AND QX_PTypeName = 'R10K'")),
                  1)
            << "the other library's part type is untouched";
        // The Parttype case renames part type 1 to R10K_B. Without this the next round would find
        // R10K only in the other library and edit the wrong row.
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET QX_PTypeName = 'R10K' WHERE QX_ID = 1")));
    }
    // The first table row expects no box, so the first one shown belongs to the 256-character
    // value.
    EXPECT_TRUE(services.boxes.Shown().at(0).title == QStringLiteral("Too many characters"));
}

TEST_F(PartEditor, ASaveOnAPartTypeAnotherUserDeletedSaysSoAndShowsTheStoredValuesAgain)
{
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    const QStringList names = Names();
    const QString decal = Value(QStringLiteral("Decal"));
    // Joins each list row to "name=value", so one comparison covers names, values and order.
    const auto shown = [this] {
        QStringList rows;
        for (int row = 0; row < editor->lstAttrs.Count(); ++row)
            rows << editor->lstAttrs.Item(row).Text + u'=' + editor->lstAttrs.Item(row).ListSubItems.value(0);
        return rows;
    };
    const QStringList stored = shown();
    // Another user deletes the part type with everything that hangs on it.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM QX_Attributes WHERE ID_Parttype = 1")));
    // The rows that refer to the part type by ID_Parttype are deleted before its own row, so that
    // a foreign key cannot stop the last delete.
    for (const char* table : {"QX_Parttypes_SigPins", "QX_Parttypes_Unusedpins", "QX_Parttypes_AlphaPins", "QX_Parttypes_Gates"})
        ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM %1 WHERE ID_Parttype = 1").arg(QLatin1String(table))));
    ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM Parttypes WHERE QX_ID = 1")));
    struct Case {
        const char* name;
        const char* value;
    };
    // One name for each way of writing: a fixed field, a further column, an existing attribute row
    // and a new attribute. An update that matches no row raises no SQL error by itself, so each
    // path has to notice the missing part type.
    const Case cases[] = {{"Decal", "R1206"}, {"Tolerance", "2%"}, {"Maker", "Ghost"}, {"Height", "2mm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.boxes.Expect(MsgAnswer::OK, kPtypeGoneText);
        editor->txbAttrNm = QString::fromLatin1(c.name);
        editor->txbAttrVal = QString::fromLatin1(c.value);
        editor->cmdSave_Click();
        EXPECT_EQ(services.boxes.Pending(), 0);
        // Adding Height for a part type that no longer exists can run into the foreign key. The
        // user has to get the plain text expected above and not the engine's message.
        EXPECT_FALSE(services.boxes.Last().text.contains(QStringLiteral("FOREIGN KEY")));
        // The list shows what was stored, and a row added for a new name is gone again.
        EXPECT_EQ(Names(), names);
        EXPECT_EQ(shown(), stored);
    }
    EXPECT_EQ(Value(QStringLiteral("Decal")), decal);
    // What is left is part type 2 with its single attribute, so none of the four saves brought a
    // row back.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Attributes")), 1) << "only the other part type's row";
}

// A save the back end refuses (a server that went away, a write refused) keeps what the user
// typed: the list shows the stored value, but the value box shows the typed one again whenever the
// part browser shows the part type in the editor, until it is saved; picking another entry gives
// it up.
TEST_F(PartEditor, AValueWhoseSaveFailedStaysTypedUntilItIsSaved)
{
    // Refuses updates of QX_Attributes with a known text while reads still work, so the form can
    // reload the part type between the failed save and the next try.
    const test::Refusal refusal{QStringLiteral("refuse_maker"), QStringLiteral("UPDATE"), QStringLiteral("QX_Attributes"),
                                QStringLiteral("the back end is away")};
    ASSERT_TRUE(test::AddRefusingTrigger(backend.Db(), refusal));
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->lstAttrs_Click(RowOf(QStringLiteral("Maker")));
    editor->txbAttrVal = QStringLiteral("Best");
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("the back end is away"));
    editor->cmdSave_Click();
    EXPECT_EQ(services.boxes.Pending(), 0);
    // The list has to show the stored "Acme" although the box held "Best": after a failed save the
    // two differ on purpose.
    EXPECT_EQ(Value(QStringLiteral("Maker")), QStringLiteral("Acme"));
    // The part browser shows the part type again, as after a refresh.
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    // SelectItem is what puts the typed value back after the reload, so the box reads "Best" while
    // the table still reads "Acme".
    editor->SelectItem(QStringLiteral("Maker"));
    EXPECT_EQ(editor->txbAttrNm, QStringLiteral("Maker"));
    EXPECT_EQ(editor->txbAttrVal, QStringLiteral("Best"));
    EXPECT_EQ(Text(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = 1 AND AttributeName = 'Maker'")),
              QStringLiteral("Acme"));

    // The back end takes it again: the value kept is the one saved.
    ASSERT_TRUE(test::DropRefusingTrigger(backend.Db(), refusal));
    // Nothing is typed again before this save, so "Best" can reach the table only from the value
    // that was kept.
    editor->cmdSave_Click();
    EXPECT_EQ(Text(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = 1 AND AttributeName = 'Maker'")),
              QStringLiteral("Best"));

    // Given up by picking another entry: the entry shows what is stored.
    ASSERT_TRUE(test::AddRefusingTrigger(backend.Db(), refusal));
    editor->txbAttrVal = QStringLiteral("Lost");
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("the back end is away"));
    editor->cmdSave_Click();
    // Clicking another entry drops the unsaved "Lost". The click also makes Power the remembered
    // entry, so SelectItem alone would not return to Maker and the list is clicked once more. The
    // box then shows "Best", the value stored by the save before.
    editor->lstAttrs_Click(RowOf(QStringLiteral("Power")));
    editor->SelectItem(QStringLiteral("Maker"));
    editor->lstAttrs_Click(RowOf(QStringLiteral("Maker")));
    EXPECT_EQ(editor->txbAttrVal, QStringLiteral("Best"));
    ASSERT_TRUE(test::DropRefusingTrigger(backend.Db(), refusal));
}

// There is no ShowAttrs between the two saves, so the first must put the new entry into the loaded
// list for the second to find it and update the row.
TEST_F(PartEditor, ANewAttributeIsAddedOnceAndThenUpdated)
{
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->txbAttrNm = QStringLiteral("Height");
    editor->txbAttrVal = QStringLiteral("1mm");
    editor->cmdSave_Click();
    // A new attribute is appended, so it is the last row of the list.
    EXPECT_EQ(editor->lstAttrs.Item(editor->lstAttrs.Count() - 1).Text, QStringLiteral("Height"));
    editor->txbAttrVal = QStringLiteral("3mm");
    editor->cmdSave_Click();
    // group_concat joins the values of all matching rows: a second insert instead of an update
    // would give both "1mm" and "3mm".
    EXPECT_EQ(Text(QStringLiteral("SELECT group_concat(AttributeValue) FROM QX_Attributes WHERE AttributeName = 'Height'")),
              QStringLiteral("3mm"));
    EXPECT_EQ(Names().count(QStringLiteral("Height")), 1);
    EXPECT_EQ(editor->strSelP, QStringLiteral("R10K"));
}

// What follows a save (log entry, then refresh or focus of the part browser) does not depend on
// there being something to save. The browser has to be visible for it to be refreshed.
TEST_F(PartEditor, SaveAndRefreshRefreshesTheBrowserAndLogsEvenWithoutAName)
{
    CurrentRun().blnUseLog = true;
    browser->Show();
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->txbAttrNm.clear();
    // With the name box empty there is no entry to write, yet the browser is refreshed once and
    // the log names the part type.
    editor->cmdSave_Click();
    EXPECT_EQ(browser->refreshed, 1);
    EXPECT_EQ(Text(QStringLiteral("SELECT Action FROM tblLogs")), QStringLiteral("PE:Save R10K"));
    // With the check box set, a save gives the browser the focus instead of reloading it:
    // refreshed stays at 1, and focused is 1 after both saves.
    editor->chkNoRefresh_Click(true);
    editor->cmdSave_Click();
    EXPECT_EQ(browser->refreshed, 1);
    EXPECT_EQ(browser->focused, 1);
    browser->Hide();
    editor->chkNoRefresh_Click(false);
    editor->cmdSave_Click();
    EXPECT_EQ(browser->refreshed, 1) << "a hidden part browser is left alone";
}

// Delete goes by the name in txbAttrNm. An exact match is removed without a question, another
// letter case asks first, the fixed fields are passed over in silence, and an unknown name is
// reported.
TEST_F(PartEditor, DeletingOneEntry)
{
    struct Case {
        const char* name;
        QList<MsgAnswer> answers;
        // Whether the entry leaves aryAttrs; the list must shrink by exactly one or not at all.
        bool removed;
        const char* lastBox;   // text of the last box, or nullptr for none
    };
    const Case cases[] = {
        {"Tolerance", {}, true, nullptr},
        {"Maker", {}, true, nullptr},
        {"maker", {MsgAnswer::OK}, true, nullptr},
        // Cancel deletes nothing and says nothing more (no "No attribute match" after it).
        {"maker", {MsgAnswer::Cancel}, false, nullptr},
        {"Decal", {}, false, nullptr},
        {"LogicFamily", {}, false, nullptr},
        {"Library", {}, false, nullptr},
        {"Nothing", {MsgAnswer::OK}, false, "No attribute match for deletion."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from Tolerance at "1%" and one Maker row, whatever the round before
        // removed. The Maker row is deleted before it is inserted, because after a cancelled case
        // it is still there and would be doubled.
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET Tolerance = '1%' WHERE QX_ID = 1")));
        ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM QX_Attributes WHERE AttributeName = 'Maker' AND ID_Parttype = 1")));
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                "VALUES (1, 'Maker', 'Acme')")));
        editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
        const QString before = Text(QStringLiteral("SELECT QX_DECAL || QX_LogicFamily || `QX_LIBRARY NAME` FROM Parttypes"));
        const int entries = static_cast<int>(editor->aryAttrs.size());
        // Boxes add up over the rounds, so each round compares with the count it started from.
        const int boxes = services.boxes.Count();
        for (MsgAnswer a : c.answers)
            services.boxes.Expect(a);
        // Row 3 is LogicFamily, so removing Tolerance or Maker shows that the name decides and not
        // the current row. It also keeps clear of row 1, which the tests that delete the whole
        // part type use.
        editor->intCurItem = 3;
        editor->txbAttrNm = QString::fromLatin1(c.name);
        editor->cmdDelete_Click();
        // The button is off after each delete, even one that removed nothing.
        EXPECT_FALSE(editor->cmdDeleteEnabled);
        EXPECT_EQ(services.boxes.Pending(), 0);
        EXPECT_EQ(editor->aryAttrs.size(), c.removed ? entries - 1 : entries);
        if (c.lastBox)
            EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(c.lastBox));
        else
            EXPECT_EQ(services.boxes.Count(), boxes + static_cast<int>(c.answers.size()));
        EXPECT_EQ(Text(QStringLiteral("SELECT QX_DECAL || QX_LogicFamily || `QX_LIBRARY NAME` FROM Parttypes")), before);
        EXPECT_EQ(Text(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_ID = 2")), QStringLiteral("5%"));
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE ID_Parttype = 2")), 1);
    }
    // The first case marked the column, the attribute cases took the row.
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->txbAttrNm = QStringLiteral("Tolerance");
    editor->intCurItem = 5;
    editor->cmdDelete_Click();
    // A column cannot be taken away from one part type, so deleting its entry stores "---" in the
    // row and drops the entry from the list.
    EXPECT_EQ(Text(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_ID = 1")), QStringLiteral("---"));
    // Six main-table entries less the deleted one. The count has to shrink with the list, or the
    // first attribute entry would be taken for a column of Parttypes.
    EXPECT_EQ(editor->intMainCnt, 5);
    EXPECT_FALSE(Names().contains(QStringLiteral("Tolerance")));
    // The next new attribute still goes to QX_Attributes.
    editor->txbAttrNm = QStringLiteral("Colour");
    editor->txbAttrVal = QStringLiteral("blue");
    editor->cmdSave_Click();
    EXPECT_EQ(Text(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE AttributeName = 'Colour'")),
              QStringLiteral("blue"));
}

// A part type holding one attribute under two spellings ("Maker" and "MAKER"): each is an entry of
// its own, saved and deleted by its own name without a question, and the other keeps its value; a
// third spelling asks the letter-case question and renames the first of them alone.
TEST_F(PartEditor, EachSpellingOfOneAttributeIsItsOwnEntry)
{
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                            "VALUES (1, 'MAKER', 'Big')")));
    const auto held = [this](const char* name) { return test::HeldAttr(backend.Db(), 1, QString::fromLatin1(name)); };
    // The steps build on one another. From Acme and Big, MAKER becomes Huge, then Maker becomes
    // Small; saving "maker" with OK turns the Maker row into maker with Mid and leaves MAKER
    // alone; deleting MAKER leaves only Mid.
    const struct {
        const char* what;
        const char* name;
        const char* value;            // nullptr: delete the entry
        QList<MsgAnswer> answers;
        QStringList after;            // Maker, MAKER, maker
    } steps[] = {
        {"save the second spelling", "MAKER", "Huge", {}, {"Acme", "Huge", "<none>"}},
        {"save the first spelling", "Maker", "Small", {}, {"Small", "Huge", "<none>"}},
        {"a third spelling renames the first", "maker", "Mid", {MsgAnswer::OK}, {"<none>", "Huge", "Mid"}},
        {"delete the second spelling", "MAKER", nullptr, {}, {"<none>", "<none>", "Mid"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
        // Only the third spelling has an answer queued. The exact spellings must go through with
        // no question, which the box count below confirms.
        for (MsgAnswer a : step.answers)
            services.boxes.Expect(a, QStringLiteral("Case mismatch"));
        const int boxes = services.boxes.Count();
        editor->intCurItem = 3;
        editor->txbAttrNm = QString::fromLatin1(step.name);
        if (step.value) {
            editor->txbAttrVal = QString::fromLatin1(step.value);
            editor->cmdSave_Click();
        } else {
            editor->cmdDelete_Click();
        }
        EXPECT_EQ(services.boxes.Count(), boxes + step.answers.size()) << "no other box";
        EXPECT_EQ((QStringList{held("Maker"), held("MAKER"), held("maker")}), step.after);
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE ID_Parttype = 2")), 1) << "the other library's";
    }
}

// Form_Load turns the rights of the user's group into four button flags, and the keyboard handlers
// have to respect the same flags.
TEST_F(PartEditor, RightsOfTheGroupSetTheButtonsAtLoad)
{
    EXPECT_TRUE(editor->cmdSaveEnabled && editor->cmdDeleteEnabled && editor->cmdCopyAsNewEnabled &&
                editor->cmdSavetoPADSEnabled);
    // Save, Copy and Save To Pads are denied and Delete is allowed, so a load that treated all
    // four alike would fail.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO tblGroups (gID, GroupName) VALUES (7, 'Eng');\n"
        "INSERT INTO tblUsers (UserName, GroupID) VALUES ('ed', 7);\n"
        "INSERT INTO tblMenuGroups (GroupID, MenuItem, Enabled) VALUES (7, 'Part Editor-Save', 0);\n"
        "INSERT INTO tblMenuGroups (GroupID, MenuItem, Enabled) VALUES (7, 'Part Editor-Delete', 1);\n"
        "INSERT INTO tblMenuGroups (GroupID, MenuItem, Enabled) VALUES (7, 'Part Editor-Copy', 0);\n"
        "INSERT INTO tblMenuGroups (GroupID, MenuItem, Enabled) VALUES (7, 'Part Editor-Save To Pads', 0);\n")));
    // The user has to be set before Form_Load, since the rights are read there; changing the user
    // later does not by itself change the flags.
    UserState::strCurUser = QStringLiteral("ed");
    editor->Form_Load();
    EXPECT_FALSE(editor->cmdSaveEnabled);
    EXPECT_TRUE(editor->cmdDeleteEnabled);
    EXPECT_FALSE(editor->cmdCopyAsNewEnabled);
    EXPECT_FALSE(editor->cmdSavetoPADSEnabled);

    // The keyboard reaches no further than the buttons.
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->txbAttrNm = QStringLiteral("Decal");
    // The text ends with the line break of the Enter key. The value stored further down is
    // "R2512", so the break has to be removed before the save.
    editor->txbAttrVal = QStringLiteral("R2512\r\n");
    EXPECT_FALSE(editor->txbAttrVal_EnterDown());
    editor->txbAttrVal_EnterUp();
    EXPECT_EQ(Text(QStringLiteral("SELECT QX_DECAL FROM Parttypes WHERE QX_ID = 1")), QStringLiteral("R0603"));
    // Turns on only the flag, not the right in the table: the same key now saves and refreshes the
    // visible browser.
    editor->cmdSaveEnabled = true;
    browser->Show();
    editor->txbAttrVal_EnterUp();
    EXPECT_EQ(Text(QStringLiteral("SELECT QX_DECAL FROM Parttypes WHERE QX_ID = 1")), QStringLiteral("R2512"));
    EXPECT_EQ(browser->refreshed, 1);
}

// An ordinary close brings back the form in frmCaller, while the main menu command goes to the
// main window and releases the browser.
TEST_F(PartEditor, ClosingShowsTheCallerElseTheMainWindow)
{
    // Both are hidden first, so whichever is visible afterwards was shown by the close.
    main->Hide();
    browser->Hide();
    editor->frmCaller = browser;
    editor->Show();
    registry.Unload(editor);
    EXPECT_TRUE(browser->Visible());
    EXPECT_FALSE(main->Visible());
    EXPECT_EQ(browser->released, 0);

    // The first editor was unloaded above, so the menu command needs a form of its own, registered
    // before it is shown.
    auto* second = new frmPartEditor(services.Bundle(), browser);
    registry.Load(second);
    second->Show();
    second->mnuMain_Click();
    EXPECT_TRUE(main->blnSkip);
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(browser->released, 1);
    EXPECT_FALSE(second->IsLoaded());
}

// With the current row at 1 the delete means the whole part type and asks first. Afterwards the
// form has to forget the part type, or a later save would write attributes for a row that no
// longer exists.
TEST_F(PartEditor, DeleteTheWholePartTypeAsksAndActsOnTheShownOne)
{
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->intCurItem = 1;
    editor->txbAttrNm = QStringLiteral("Parttype");
    // No leaves both part types in place but still disables the delete button.
    services.boxes.Expect(MsgAnswer::No, QStringLiteral("Deleting parttype \"R10K\"."));
    editor->cmdDelete_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes")), 2);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Delete parttype?"));
    EXPECT_FALSE(editor->cmdDeleteEnabled);

    services.boxes.Expect(MsgAnswer::Yes);
    // The question comes even with the name box empty, and the part type deleted is the one shown.
    editor->txbAttrNm.clear();
    editor->cmdDelete_Click();
    // The joined ids read "2" only if part type 1 is deleted and part type 2 is not.
    EXPECT_EQ(Text(QStringLiteral("SELECT group_concat(QX_ID) FROM Parttypes")), QStringLiteral("2"));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Parttypes_Gates WHERE ID_Parttype = 2")), 1);
    EXPECT_EQ(editor->lstAttrs.Count(), 0);
    EXPECT_TRUE(editor->txbAttrVal.isEmpty());
    // An id of 0 is what makes the save at the end write nothing, although both boxes are filled.
    EXPECT_EQ(editor->lngPtypeID, 0);
    EXPECT_FALSE(editor->cmdDeleteEnabled);
    // The title names no part type, and nothing acts on the deleted one.
    EXPECT_EQ(editor->Caption, QStringLiteral("Part Editor"));
    EXPECT_TRUE(editor->strSelP.isEmpty());
    // Later saves write nothing for the deleted part type.
    editor->txbAttrNm = QStringLiteral("Maker");
    editor->txbAttrVal = QStringLiteral("Ghost");
    editor->cmdSave_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE AttributeValue = 'Ghost'")), 0);
}

// A part type whose new values are held in the back end only loses them with its row: the question
// says so, and Enter keeps it; Yes deletes it with its mark. One marked after the question (another
// member's write-back meanwhile) is not deleted, and a box says why.
TEST_F(PartEditor, DeleteOfAPartTypeHeldInTheBackEndOnlySaysSoAndKeepsItOnEnter)
{
    const auto marks = [this] { return Count(QStringLiteral("SELECT count(*) FROM QX_Parttypes_BackEndOnly")); };
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->intCurItem = 1;
    editor->txbAttrNm = QStringLiteral("Parttype");
    // The callback sets the mark while the question is open, so the question carried no warning
    // and the user's Yes was given without it. The delete therefore has to check the mark again
    // after the answer, and the second box reports that it stopped.
    services.boxes.Expect(MsgAnswer::Yes, QStringLiteral("Deleting parttype \"R10K\"."),
                          [] { EXPECT_TRUE(test::MarkHeldInBackEndOnly({{"R10K", "LibA"}})); });
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("was not deleted"));
    editor->cmdDelete_Click();
    EXPECT_EQ(services.boxes.Pending(), 0);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Not deleted"));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes")), 2);
    EXPECT_EQ(marks(), 1);
    // The refused delete leaves the part type loaded, so the user can try again and get the full
    // question.
    EXPECT_EQ(editor->lngPtypeID, 1);

    const QString question = QStringLiteral(
        "Deleting parttype \"R10K\".\r\nPlease note that the Parttype is not removed from PADS library.\r\nIt is held "
        "in the back end only: PADS may not have taken its values, and deleting it may lose them.\r\nAre you sure?");
    // Answers with the box's default button, as Enter does. The buttons are YesNoDefaultNo, so
    // this means No, and both the row and its mark stay.
    services.boxes.ExpectDefault(question);
    editor->txbAttrNm = QStringLiteral("Parttype");
    editor->cmdDelete_Click();
    EXPECT_EQ(services.boxes.Last().text, question);
    EXPECT_EQ(services.boxes.Last().buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes")), 2);
    EXPECT_EQ(marks(), 1);

    // Only an explicit Yes deletes. The mark has to go with the row, or it would be left for a
    // part type that no longer exists.
    services.boxes.Expect(MsgAnswer::Yes, question);
    editor->txbAttrNm = QStringLiteral("Parttype");
    editor->cmdDelete_Click();
    EXPECT_EQ(Text(QStringLiteral("SELECT group_concat(QX_ID) FROM Parttypes")), QStringLiteral("2"));
    EXPECT_EQ(marks(), 0);
    EXPECT_EQ(editor->lngPtypeID, 0);
}

// The copy gets a free name, becomes the loaded part type and has its Parttype entry selected,
// ready to be renamed.
TEST_F(PartEditor, CopyAsNewShowsTheCopy)
{
    // Takes the first name the copy would use, "R10K_new", so the copy has to go on to
    // "R10K_new1".
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES ('R10K_new')")));
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->cmdCopyAsNew_Click();
    EXPECT_EQ(editor->strSelP, QStringLiteral("R10K_new1"));
    EXPECT_EQ(editor->txbAttrNm, QStringLiteral("Parttype"));
    EXPECT_EQ(editor->txbAttrVal, QStringLiteral("R10K_new1"));
    EXPECT_EQ(editor->intCurItem, 1);
    EXPECT_EQ(Value(QStringLiteral("Library")), QStringLiteral("LibA"));
    // Looks under the new lngPtypeID, so it proves that the gate lines were copied too and not
    // only the row in Parttypes.
    EXPECT_EQ(Lines(QStringLiteral("QX_Parttypes_Gates"), QStringLiteral("GateLine"), editor->lngPtypeID),
              QStringLiteral("GATE 0 2 0|1 0 U A|2 0 U B"));

    // An unknown name leaves no part type loaded, and the copy then reports this instead of
    // creating one.
    editor->ShowAttrs(QStringLiteral("NOPE"), false, QString());
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("No current part?"));
    editor->cmdCopyAsNew_Click();
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Could not copy..."));
}

// Each write of the editor that waits for another user's write and is cancelled by the user
// writes nothing and shows no box of its own: the wait's notice has said it.
TEST_F(PartEditor, AWriteCancelledWhileItWaitsShowsNoBoxAndWritesNothing)
{
    struct Case {
        const char* name;
        // Run later, inside the scope where the other write holds its lock, so nothing in it may
        // touch the back end earlier.
        std::function<void()> act;
    };
    const QList<Case> cases{
        {"copy as new", [this] { editor->cmdCopyAsNew_Click(); }},
        {"save an attribute",
         [this] {
             editor->txbAttrNm = QStringLiteral("Maker");
             editor->txbAttrVal = QStringLiteral("Cancelled");
             editor->cmdSave_Click();
         }},
        {"delete an attribute",
         [this] {
             editor->intCurItem = RowOf(QStringLiteral("Maker"));
             editor->txbAttrNm = QStringLiteral("Maker");
             editor->cmdDelete_Click();
         }},
        {"delete the part type",
         [this] {
             // The question comes before the write starts to wait, so this case shows one box even
             // though the write is cancelled.
             services.boxes.Expect(MsgAnswer::Yes, QStringLiteral("Are you sure?"));
             editor->intCurItem = 1;
             editor->txbAttrNm = QStringLiteral("Parttype");
             editor->cmdDelete_Click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
        // Whole tables are compared, not single values, so a partly made copy or a half-done
        // delete would be seen as well.
        const QStringList before = test::DumpTable(backend.Db(), QStringLiteral("Parttypes"))
                                   + test::DumpTable(backend.Db(), QStringLiteral("QX_Attributes"));
        const int shown = services.boxes.Count();
        {
            // Another user changes every library meanwhile.
            const test::OtherProgramWrite change(backend.Path(), WriteScope::EveryLibrary(QStringLiteral("recalculating")));
            // Both the other write and this notice last until the end of the block: the action
            // meets the lock while the notice is there to cancel the wait, and the tables are read
            // again after the lock is released.
            test::ScriptedWaitNotice notice;
            notice.CancelAt(1);
            c.act();
            // The notice is closed once, so a cancelled wait does not leave it standing and the
            // write is not tried a second time.
            EXPECT_EQ(notice.Dones(), 1);
        }
        // One extra box is allowed for the part type's "Are you sure?". A further one would mean
        // that the cancelled write was reported twice.
        EXPECT_EQ(services.boxes.Count(), shown + (QLatin1String(c.name) == QLatin1String("delete the part type") ? 1 : 0));
        EXPECT_EQ(test::DumpTable(backend.Db(), QStringLiteral("Parttypes"))
                      + test::DumpTable(backend.Db(), QStringLiteral("QX_Attributes")),
                  before);
    }
}

TEST_F(PartEditor, TheRegisteredOpenerLoadsItAndTheProtocolActivatesIt)
{
    // Stored before the form is opened, because the opening reads it into the current run, which
    // is checked at the end.
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('UrlAttributeName', 'DS')")));
    WindowOpeners openers;
    // The bundle gets its own opener registry and is installed for this test only. The opener has
    // to be registered after that, so that LoadWindow finds it there.
    Services bundle = services.Bundle();
    bundle.openers = &openers;
    ScopedServices scoped(bundle);
    // The form is registered with the windows before Form_Load runs. The cast makes the lambda
    // return the base class pointer that an opener hands back.
    SetWindowOpener(QStringLiteral("frmPartEditor"), [this] {
        auto* form = new frmPartEditor(AppServices(), browser);
        Windows().Load(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    auto* opened = dynamic_cast<frmPartEditor*>(LoadWindow(QStringLiteral("frmPartEditor")));
    ASSERT_NE(opened, nullptr);
    opened->frmCaller = browser;
    opened->ShowAttrs(QStringLiteral("R10K"), false, QString());
    opened->Show();
    // Activation arrives through the event queue, so the events have to be processed before the
    // count can be 1.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened->intActivations, 1);
    EXPECT_EQ(CurrentRun().strUrlAttributeName, QStringLiteral("DS"));
}

// An attribute listed in tblAttrList has its values in a table of its own, one row per part type.
// The editor has to show it like any other attribute but write to that table.
TEST_F(PartEditor, AttributesKeptInSideTablesAreListedSavedAndDeletedThere)
{
    // tblAttrList links the name Voltage to tbl_Voltage. In that table ptID is the part type, so
    // the 50V row belongs to part type 1 and the 100V row to part type 2.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO tblAttrList (aID, AttrNm, tblNm) VALUES (1, 'Voltage', 'tbl_Voltage');\n"
        "CREATE TABLE tbl_Voltage (lID INTEGER PRIMARY KEY AUTOINCREMENT, aID INTEGER NOT NULL, ptID INTEGER NOT NULL,"
        " AttrVal TEXT);\n"
        "INSERT INTO tbl_Voltage (aID, ptID, AttrVal) VALUES (1, 1, '50V');\n"
        "INSERT INTO tbl_Voltage (aID, ptID, AttrVal) VALUES (1, 2, '100V');\n")));
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    // Side-table attributes come after those of QX_Attributes.
    EXPECT_EQ(Names().last(), QStringLiteral("Voltage"));
    EXPECT_EQ(Value(QStringLiteral("Voltage")), QStringLiteral("50V"));
    const int attrRows = Count(QStringLiteral("SELECT count(*) FROM QX_Attributes"));
    editor->txbAttrNm = QStringLiteral("Voltage");
    editor->txbAttrVal = QStringLiteral("25V");
    editor->cmdSave_Click();
    EXPECT_EQ(Text(QStringLiteral("SELECT AttrVal FROM tbl_Voltage WHERE ptID = 1")), QStringLiteral("25V"));
    // An unchanged count shows that the save did not also add Voltage to QX_Attributes, where the
    // part type would then hold it twice.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Attributes")), attrRows);
    editor->intCurItem = RowOf(QStringLiteral("Voltage"));
    editor->cmdDelete_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tbl_Voltage WHERE ptID = 1")), 0);
    // The delete is limited to the shown part type; the other one keeps its 100V.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tbl_Voltage WHERE ptID = 2")), 1);
    EXPECT_FALSE(Names().contains(QStringLiteral("Voltage")));
}

// A failed read of the rights counts as a denial of all four, and at least one box tells the user.
TEST_F(PartEditor, RightsThatCannotBeReadAllowNothing)
{
    ASSERT_TRUE(backend.Exec(QStringLiteral("DROP TABLE tblMenuGroups")));
    // Answers whatever comes, since the number of boxes is not fixed here; the end only asks for
    // at least one.
    services.boxes.AnswerAll(MsgAnswer::OK);
    editor->Form_Load();
    EXPECT_FALSE(editor->cmdSaveEnabled || editor->cmdDeleteEnabled || editor->cmdCopyAsNewEnabled ||
                 editor->cmdSavetoPADSEnabled);
    EXPECT_GE(services.boxes.Count(), 1);
}

// The rename changes QX_PTypeName for the loaded id only. strSelP keeps the name the part type was
// opened with, so after a rename the later saves and deletes depend on lngPtypeID.
TEST_F(PartEditor, SavingTheParttypeEntryRenamesInTheBackEndOnly)
{
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->txbAttrNm = QStringLiteral("Parttype");
    editor->txbAttrVal = QStringLiteral("R10K_X");
    editor->cmdSave_Click();
    EXPECT_EQ(Text(QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE QX_ID = 1")), QStringLiteral("R10K_X"));
    EXPECT_EQ(Text(QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE QX_ID = 2")), QStringLiteral("R10K"));
    EXPECT_EQ(editor->strSelP, QStringLiteral("R10K"));
    EXPECT_EQ(editor->lngPtypeID, 1);
    // The title follows the name saved, and stays with it through the saves and deletes after.
    EXPECT_EQ(editor->Caption, QStringLiteral("Part Editor: R10K_X"));
    // A save and a delete after the rename both have to reach part type 1 under its new name and
    // leave the title alone.
    editor->txbAttrNm = QStringLiteral("Maker");
    editor->txbAttrVal = QStringLiteral("Acme2");
    editor->cmdSave_Click();
    editor->txbAttrNm = QStringLiteral("Power");
    editor->cmdDelete_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 1 AND AttributeName = 'Power'")), 0);
    EXPECT_EQ(editor->Caption, QStringLiteral("Part Editor: R10K_X"));

    // A new name that is not saved (another part type holds it) leaves the title at the name saved.
    services.boxes.AnswerAll(MsgAnswer::OK);
    // Gives the wanted name to a part type in a third library, so the refusal can name that
    // library, LibC.
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES ('R22K', 'LibC')")));
    editor->txbAttrNm = QStringLiteral("Parttype");
    editor->txbAttrVal = QStringLiteral("R22K");
    editor->cmdSave_Click();
    EXPECT_EQ(Text(QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE QX_ID = 1")), QStringLiteral("R10K_X"));
    EXPECT_TRUE(services.boxes.Last().text.contains(QLatin1String("held by the library 'LibC'")))
        << services.boxes.Last().text.toStdString();
    EXPECT_EQ(editor->Caption, QStringLiteral("Part Editor: R10K_X"));
}

// A part type moved into a library the back end holds under another spelling ("libb" for "LibB") is
// refused, naming both: a second spelling would make the library's loads refused. Into the
// library's own spelling it moves.
TEST_F(PartEditor, AMoveIntoALibraryHeldInAnotherSpellingIsRefused)
{
    services.boxes.AnswerAll(MsgAnswer::OK);
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->txbAttrNm = QStringLiteral("Library");
    // Differs from the "LibB" the back end holds only in letter case, which is enough for the
    // refusal.
    editor->txbAttrVal = QStringLiteral("libb");
    editor->cmdSave_Click();
    EXPECT_EQ(Text(QStringLiteral("SELECT `QX_LIBRARY NAME` FROM Parttypes WHERE QX_ID = 1")), QStringLiteral("LibA"));
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("The part type cannot go into the library 'libb': the database holds the library 'LibB', whose "
                             "name differs only in letter case. Nothing was saved."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Not saved"));
    // The name box still says Library, so only the value changes: the exact spelling is accepted
    // and the row moves from LibA to LibB.
    editor->txbAttrVal = QStringLiteral("LibB");
    editor->cmdSave_Click();
    EXPECT_EQ(Text(QStringLiteral("SELECT `QX_LIBRARY NAME` FROM Parttypes WHERE QX_ID = 1")), QStringLiteral("LibB"));
}

// A main-table column of number kind (a back end made with one elsewhere, here "Ohms"): a save writes
// a number as such and no value as Null on a server, and refuses a text that is no number in the
// words the library update refuses it with ("Not saved"), writing nothing and keeping what was typed;
// a file stores each text as it is given, no value as "---".
TEST_F(PartEditor, ANumberColumnTakesTheValueByTheNumberRule)
{
    // Added before ShowAttrs, so the column is read as one more main-table entry.
    ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Ohms DOUBLE")));
    // The expectations below differ by engine, so the engine is asked once and each check picks
    // its own.
    const bool server = EngineOf(backend.Db()) == BackendEngine::PostgreSql;
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    ASSERT_TRUE(Names().contains(QStringLiteral("Ohms")));
    services.boxes.AnswerAll(MsgAnswer::OK);
    // The cast lets one query read numbers and texts alike, and the coalesce makes a Null readable
    // as "<null>", distinct from a stored "---".
    const QString stored = QStringLiteral("SELECT COALESCE(CAST(Ohms AS TEXT), '<null>') FROM Parttypes WHERE QX_ID = 1");
    const auto save = [&](const QString& value) {
        editor->txbAttrNm = QStringLiteral("Ohms");
        editor->txbAttrVal = value;
        editor->cmdSave_Click();
    };

    save(QStringLiteral("4700"));
    // Compared as a number, because the cast may write the same value as "4700" or "4700.0"
    // depending on the engine.
    EXPECT_EQ(Text(stored).toDouble(), 4700);
    EXPECT_EQ(services.boxes.Count(), 0);
    save(QString());
    EXPECT_EQ(Text(stored), server ? QStringLiteral("<null>") : QStringLiteral("---"));
    // Null and "---" are stored differently, but the user sees the same dashes for both.
    EXPECT_EQ(Value(QStringLiteral("Ohms")), QStringLiteral("---"));
    // Puts a number back, so the refused save below has a value that must survive.
    save(QStringLiteral("4700"));
    EXPECT_EQ(services.boxes.Count(), 0);

    save(QStringLiteral("12k"));
    // SQLite column types are only a preference, so a DOUBLE column keeps the text "12k". The
    // refusal below applies to the server alone, and the file run ends here.
    if (!server) {
        EXPECT_EQ(Text(stored), QStringLiteral("12k"));
        return;
    }
    ASSERT_EQ(services.boxes.Count(), 1);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Not saved"));
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("The value '12k' is not a number; the column 'Ohms' of table "
                                                         "'Parttypes' holds numbers only on a server back end."));
    EXPECT_EQ(Text(stored).toDouble(), 4700);
    // As after other failed saves, the list shows the stored value and the box keeps the typed
    // one.
    EXPECT_EQ(Value(QStringLiteral("Ohms")), QStringLiteral("4700"));
    EXPECT_EQ(editor->txbAttrVal, QStringLiteral("12k")) << "what was typed stays";
}

TEST_F(PartEditor, TheLayoutFollowsTheSizeAboveItsLimits)
{
    // The first size is too narrow and the second too low, and neither changes the list width; a
    // resize takes effect only when both measures are large enough.
    const int listWidth = editor->lstAttrsWidth;
    editor->Form_Resize(6000, 9000);
    editor->Form_Resize(8000, 3000);
    EXPECT_EQ(editor->lstAttrsWidth, listWidth);
    EXPECT_EQ(editor->Width, 6840);
    editor->Form_Resize(8000, 10000);
    EXPECT_EQ(editor->lstAttrs.ColumnHeaders().at(1).Width, listWidth - editor->lstAttrs.ColumnHeaders().at(0).Width);
    // For 8000 by 10000 the list height is 10000 less 2400, its width 8000 less 2400, and the
    // buttons start at 8000 less 1800. The value box is as wide as the list.
    EXPECT_EQ(editor->lstAttrsHeight, 7600);
    EXPECT_EQ(editor->ButtonsLeft, 6200);
    EXPECT_EQ(editor->lstAttrsWidth, 5600);
    EXPECT_EQ(editor->txbAttrNmWidth, 4000);
    EXPECT_EQ(editor->txbAttrValWidth, 5600);
}

} // namespace
