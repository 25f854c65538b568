// The three editable lists of the Variant Settings window: Add, Rename, Remove, Up and Down of
// the merged attributes, the split lists and the variant properties, with the stores they change.

#include "VariantSettingsFixture.h"

#include "variants/output/settings/VariantOutputSettings.h"
#include "variants/output/settings/VariantSettingsLists.h"

namespace korvane::test {
namespace {

// The preference key under which the merged attributes are stored, one row per entry with its
// place in MOrder.
const QString kMerge = VarKey::VarMergeAttr;

TEST_F(VariantSettingsTest, MergedAttributesAddRefusesADuplicateInAnyCase)
{
    Open();
    // The first argument is the text the user types, the second the prompt that must be shown with
    // the question.
    services.input.Expect(QStringLiteral("Weight"), QStringLiteral("Please type attribute name for Merge:"));
    form->cmdAddMergeAttr_Click();
    EXPECT_EQ(services.input.Calls().last().title, QStringLiteral("Merged attribute..."));
    EXPECT_EQ(Rows(kMerge), QStringList{QStringLiteral("Weight@1")});
    EXPECT_TRUE(form->lstMergedAttrs.Item(0).Selected);

    // The name differs from the stored "Weight" in letter case alone, which is enough to be
    // refused.
    services.input.Expect(QStringLiteral("WEIGHT"));
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Cannot add duplicate Attribute name. Please check and retry."));
    form->cmdAddMergeAttr_Click();
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Duplicate name..."));
    // The apostrophe checks that a name reaches the table as data and does not break the SQL
    // statement.
    services.input.Expect(QStringLiteral("it's"));
    form->cmdAddMergeAttr_Click();
    services.input.Expect(QString()); // an empty name adds nothing
    form->cmdAddMergeAttr_Click();
    // The refused and the empty answers used up no number, so the second accepted name gets
    // position 2.
    EXPECT_EQ(Rows(kMerge), (QStringList{QStringLiteral("Weight@1"), QStringLiteral("it's@2")}));
    EXPECT_EQ(Texts(form->lstMergedAttrs), (QStringList{QStringLiteral("Weight"), QStringLiteral("it's")}));
    // The selection moved to the new entry and stayed there through the empty answer.
    EXPECT_TRUE(form->lstMergedAttrs.Item(1).Selected);
    EXPECT_FALSE(form->lstMergedAttrs.Item(0).Selected);
}

// Renaming changes the text of a row and leaves its MOrder alone. The duplicate check looks at the
// other rows and skips the row being renamed, so a change of letter case is allowed.
TEST_F(VariantSettingsTest, MergedAttributesRenameKeepsThePlaceAndRefusesAnotherRowsName)
{
    Pref(kMerge, QStringLiteral("Value"), 1);
    Pref(kMerge, QStringLiteral("it's"), 2);
    Pref(kMerge, QStringLiteral("Tol"), 3);
    Open();
    form->cmdRenameMergeAttr_Click(); // nothing selected: nothing asked
    Select(form->lstMergedAttrs, 1);
    // The prompt quotes the current name, apostrophe included.
    services.input.Expect(QStringLiteral("Its"), QStringLiteral("Enter new name for \"it's\""));
    form->cmdRenameMergeAttr_Click();
    EXPECT_EQ(Rows(kMerge), (QStringList{QStringLiteral("Value@1"), QStringLiteral("Its@2"), QStringLiteral("Tol@3")}));
    EXPECT_EQ(form->lstMergedAttrs.Item(1).Text, QStringLiteral("Its"));

    // Clashes with "Tol" in row 3. Row 2 needs no new Select, because it stays selected after a
    // rename, a refusal and an empty answer.
    services.input.Expect(QStringLiteral("TOL"));
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Cannot add duplicate Attribute name. Please check and retry."));
    form->cmdRenameMergeAttr_Click();
    services.input.Expect(QStringLiteral("ITS")); // the same row in another case passes
    form->cmdRenameMergeAttr_Click();
    services.input.Expect(QString()); // an empty name renames nothing
    form->cmdRenameMergeAttr_Click();
    EXPECT_EQ(Rows(kMerge), (QStringList{QStringLiteral("Value@1"), QStringLiteral("ITS@2"), QStringLiteral("Tol@3")}));
}

// Cancel on the input box of any list command ends it: nothing stored, no further box (the empty
// answer's "Remove?" question included), the loaded variants and the Variant Properties window
// left alone.
TEST_F(VariantSettingsTest, CancelAtAnyListQuestionChangesNothing)
{
    // Each list gets one entry, so that the rename commands in the table have something to select.
    Pref(kMerge, QStringLiteral("Value"), 1);
    Pref(VarKey::VarSplitString, QStringLiteral("SMD"), 1);
    Property(QStringLiteral("Cost"), QStringLiteral("Unit cost"), QStringLiteral("Y"), 1);
    Open();
    // Member pointers let one loop run six commands. Those with a list need a selection first, and
    // the three Add commands have nullptr there.
    struct Command {
        const char* what;
        void (frmVariantSettings::*click)();
        ListViewModel frmVariantSettings::*list; // the list whose first entry is selected; none for Add
        const char* prompt;
    } const commands[] = {
        {"add a merged attribute", &frmVariantSettings::cmdAddMergeAttr_Click, nullptr, "Please type attribute name"},
        {"rename a merged attribute", &frmVariantSettings::cmdRenameMergeAttr_Click, &frmVariantSettings::lstMergedAttrs,
         "Enter new name for \"Value\""},
        {"add a split string", &frmVariantSettings::cmdAddSplitString_Click, nullptr, "Please type split string:"},
        {"rename a split string", &frmVariantSettings::cmdRenameSplitString_Click,
         &frmVariantSettings::lstVariantSplitStrings, "Enter new string for \"SMD\""},
        {"add a property", &frmVariantSettings::cmdAddVarAttr_Click, nullptr, "Please type Variant attribute name"},
        {"rename a property", &frmVariantSettings::cmdRenameAttr_Click, &frmVariantSettings::lstVariantAttributes,
         "Enter new name for \"Cost\""},
    };
    const QStringList merged = Rows(kMerge);
    const QStringList split = Rows(VarKey::VarSplitString);
    const QStringList definitions = Definitions();
    // QList shares its data until one side is written to, so this copy keeps the old names even if
    // a command changes the design.
    const QList<VariantRec> variants = design.vmVariants;
    for (const Command& c : commands) {
        SCOPED_TRACE(c.what);
        if (c.list)
            Select(form->*c.list, 0);
        properties.calls.clear();
        // Count() runs on over the whole test, so the number before the click is what the later
        // check compares with.
        const int boxes = services.boxes.Count();
        services.input.ExpectCancel(QLatin1String(c.prompt));
        (form->*c.click)();
        // Shows that the question was really asked. Without this check, a command that returned
        // early would pass all the comparisons below.
        EXPECT_EQ(services.input.Pending(), 0);
        EXPECT_EQ(services.boxes.Count(), boxes) << "no further box";
        EXPECT_EQ(Rows(kMerge), merged);
        EXPECT_EQ(Rows(VarKey::VarSplitString), split);
        EXPECT_EQ(Definitions(), definitions);
        EXPECT_TRUE(properties.calls.isEmpty()) << properties.calls.join(u',').toStdString();
        // An assertion, not an expectation, because the loop below uses the same index in both
        // lists.
        ASSERT_EQ(design.vmVariants.size(), variants.size());
        for (qsizetype i = 0; i < variants.size(); ++i)
            for (qsizetype p = 0; p < variants[i].Properties.size(); ++p)
                EXPECT_EQ(design.vmVariants[i].Properties[p].Name, variants[i].Properties[p].Name);
    }
}

// Removal must match letter case, unlike the duplicate check of Add. "Value" and "value" are both
// present, and taking out the first may not touch the second.
TEST_F(VariantSettingsTest, RemoveTakesTheExactEntryAndRenumbers)
{
    // The form's list is still empty before Open(), so the position comes from the rows already
    // stored plus one: 1, 2, 3, 4.
    for (const char* v : {"Value", "value", "it's", "Tol"})
        Pref(kMerge, QString::fromLatin1(v), form->lstMergedAttrs.Count() + static_cast<int>(Rows(kMerge).size()) + 1);
    Open();
    Select(form->lstMergedAttrs, 0);
    form->cmdRemoveMergeAttr_Click();
    // The remaining rows close the gap and move from 2, 3, 4 to 1, 2, 3.
    EXPECT_EQ(Rows(kMerge), (QStringList{QStringLiteral("value@1"), QStringLiteral("it's@2"), QStringLiteral("Tol@3")}));
    EXPECT_EQ(Texts(form->lstMergedAttrs), (QStringList{QStringLiteral("value"), QStringLiteral("it's"), QStringLiteral("Tol")}));
    Select(form->lstMergedAttrs, 1);
    form->cmdRemoveMergeAttr_Click();
    EXPECT_EQ(Rows(kMerge), (QStringList{QStringLiteral("value@1"), QStringLiteral("Tol@2")}));
    EXPECT_EQ(form->lstMergedAttrs.Items().size(), 2);
    // No entry is selected after a removal, so a second click on Remove can't take the next entry
    // by accident.
    for (const ListViewItem& item : form->lstMergedAttrs.Items())
        EXPECT_FALSE(item.Selected);
}

// A move swaps the positions of two neighbours and leaves the other rows as they are. At either
// end of the list, or without a selection, it does nothing.
TEST_F(VariantSettingsTest, MovingAMergedAttributeChangesTwoRows)
{
    for (int i = 1; i <= 4; ++i)
        Pref(kMerge, QStringLiteral("A%1").arg(i), i);
    // A row of another key at position 2, the same position the swap below uses. An update that
    // filtered by MOrder alone would move it, which the last check would catch.
    Pref(QStringLiteral("Other"), QStringLiteral("x"), 2);
    Open();
    form->cmdUpIntheList_Click(); // nothing selected
    Select(form->lstMergedAttrs, 0);
    form->cmdUpIntheList_Click();
    Select(form->lstMergedAttrs, 3);
    form->cmdDownIntheList_Click();
    // Up on the first entry and Down on the last have left the order as it was.
    EXPECT_EQ(Rows(kMerge), (QStringList{QStringLiteral("A1@1"), QStringLiteral("A2@2"), QStringLiteral("A3@3"), QStringLiteral("A4@4")}));
    Select(form->lstMergedAttrs, 1);
    // A2 goes from 2 to 3 and A3 takes its place at 2.
    form->cmdDownIntheList_Click();
    EXPECT_EQ(Rows(kMerge), (QStringList{QStringLiteral("A1@1"), QStringLiteral("A3@2"), QStringLiteral("A2@3"), QStringLiteral("A4@4")}));
    EXPECT_EQ(Texts(form->lstMergedAttrs),
              (QStringList{QStringLiteral("A1"), QStringLiteral("A3"), QStringLiteral("A2"), QStringLiteral("A4")}));
    // The selection follows the moved entry, so the next click on Up takes the same entry back
    // without a new Select.
    EXPECT_TRUE(form->lstMergedAttrs.Item(2).Selected);
    form->cmdUpIntheList_Click();
    EXPECT_EQ(Rows(kMerge).mid(1, 2), (QStringList{QStringLiteral("A2@2"), QStringLiteral("A3@3")}));
    EXPECT_EQ(Rows(QStringLiteral("Other")), QStringList{QStringLiteral("x@2")});
}

// A text may appear in one of the three split lists at most, whichever list is shown. The
// comparison ignores letter case, and the message names the list that already holds the text.
TEST_F(VariantSettingsTest, SplitStringsAreUniqueOverTheThreeLists)
{
    Pref(VarKey::VarSplitInstallAlways, QStringLiteral("Fit's"), 1);
    Open();
    services.input.Expect(QStringLiteral("SMD"), QStringLiteral("Please type split string:"));
    form->cmdAddSplitString_Click();
    EXPECT_EQ(services.input.Calls().last().title, QStringLiteral("Split string for attribute"));
    EXPECT_EQ(Rows(VarKey::VarSplitString), QStringList{QStringLiteral("SMD@1")});
    EXPECT_TRUE(form->lstVariantSplitStrings.Item(0).Selected);

    // The window shows the split strings here, while the clash is with an entry of Install Always.
    services.input.Expect(QStringLiteral("FIT'S"));
    services.boxes.Expect(MsgAnswer::OK);
    form->cmdAddSplitString_Click();
    // The message quotes the stored spelling, "Fit's", and not the "FIT'S" that was typed.
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Item 'Fit's' exists in Install Always. Please try again."));
    EXPECT_TRUE(services.boxes.Last().title.isEmpty());

    // Switches the window to the Install Never list. The setting name, the prompt and the target
    // of Add all change with it.
    form->Option3_Click();
    EXPECT_EQ(form->GetSplitSettingName(), VarKey::VarSplitInstallNever);
    services.input.Expect(QStringLiteral("smd"), QStringLiteral("Please type 'Instal Never' string:"));
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Item 'SMD' exists in Variant split strings"));
    form->cmdAddSplitString_Click();
    // The refused text left no row under the new key.
    EXPECT_EQ(Stored(VarKey::VarSplitInstallNever), QStringLiteral("<none>"));
}

TEST_F(VariantSettingsTest, SplitStringRenameWorksOnTheShownList)
{
    Pref(VarKey::VarSplitString, QStringLiteral("SMD"), 1);
    Pref(VarKey::VarSplitInstallAlways, QStringLiteral("Fit"), 1);
    Pref(VarKey::VarSplitInstallAlways, QStringLiteral("Keep"), 2);
    Open();
    // Shows the Install Always list. From here on the commands must work on its rows and leave the
    // split strings alone, which the checks on "SMD@1" confirm.
    form->Option2_Click();
    ASSERT_EQ(Texts(form->lstVariantSplitStrings), (QStringList{QStringLiteral("Fit"), QStringLiteral("Keep")}));
    Select(form->lstVariantSplitStrings, 0);
    services.input.Expect(QStringLiteral("Fitted"), QStringLiteral("Enter new string for \"Fit\""));
    form->cmdRenameSplitString_Click();
    // The input box opens with the current text, ready for editing.
    EXPECT_EQ(services.input.Calls().last().defaultText, QStringLiteral("Fit"));
    EXPECT_EQ(Rows(VarKey::VarSplitInstallAlways), (QStringList{QStringLiteral("Fitted@1"), QStringLiteral("Keep@2")}));
    EXPECT_EQ(Rows(VarKey::VarSplitString), QStringList{QStringLiteral("SMD@1")});

    // "Fitted" is the selected entry's own unchanged name and "KEEP" is its neighbour in another
    // case. Both are refused, so confirming the box without a change brings up the duplicate
    // message here.
    for (const char* answer : {"Fitted", "KEEP"}) {
        Select(form->lstVariantSplitStrings, 0);
        services.input.Expect(QString::fromLatin1(answer));
        services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Duplicate name, please try another name."));
        form->cmdRenameSplitString_Click();
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Duplicate name..."));
    }
    // An empty string confirmed with OK asks whether to remove: No keeps the list, Yes removes the entry.
    Select(form->lstVariantSplitStrings, 0);
    services.input.Expect(QString());
    services.boxes.Expect(MsgAnswer::No, QStringLiteral("Remove string 'Fitted'?"));
    form->cmdRenameSplitString_Click();
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Remove?"));
    EXPECT_EQ(Rows(VarKey::VarSplitInstallAlways).size(), 2);
    Select(form->lstVariantSplitStrings, 0);
    services.input.Expect(QString());
    services.boxes.Expect(MsgAnswer::Yes);
    form->cmdRenameSplitString_Click();
    // Yes runs the removal with its renumbering, so "Keep" moves from position 2 to 1.
    EXPECT_EQ(Rows(VarKey::VarSplitInstallAlways), QStringList{QStringLiteral("Keep@1")});
    Select(form->lstVariantSplitStrings, 0);
    form->cmdRemoveSplitString_Click();
    // Removing the last entry leaves the key with no rows at all, not with an empty one.
    EXPECT_EQ(Stored(VarKey::VarSplitInstallAlways), QStringLiteral("<none>"));
    EXPECT_EQ(Rows(VarKey::VarSplitString), QStringList{QStringLiteral("SMD@1")});
}

// The answer is split at commas: the first part is the name, the second the title, and both are
// trimmed. In "it's,a,b" the third part is dropped. A blank name adds nothing, even when a title
// follows. New definitions get type Y and the next position.
TEST_F(VariantSettingsTest, PropertyAddParsesNameAndTitle)
{
    Open();
    struct Case {
        const char* answer;
        const char* row; // "" when no row is added
    };
    const Case cases[] = {
        {" Name , Title ", "Name|Title|Y@1"},
        {"Cost", "Cost||Y@2"},
        {"it's,a,b", "it's|a|Y@3"},
        {" , Orphan", ""},
        {"", ""},
    };
    int added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        properties.calls.clear();
        services.input.Expect(QString::fromLatin1(c.answer), QStringLiteral("Please type Variant attribute name and Title"));
        form->cmdAddVarAttr_Click();
        EXPECT_EQ(services.input.Calls().last().title, QStringLiteral("Variant attribute..."));
        // The sync runs once per command, also when the answer added nothing.
        EXPECT_EQ(properties.calls, QStringList{QStringLiteral("SyncProperties")});
        const QStringList defs = Definitions();
        if (*c.row) {
            ++added;
            ASSERT_EQ(defs.size(), added);
            // The part after the first colon leaves out the nmID: "1:Name|Title|Y@1" becomes
            // "Name|Title|Y@1".
            EXPECT_EQ(defs.last().section(u':', 1), QLatin1String(c.row));
            EXPECT_TRUE(form->lstVariantAttributes.Item(added - 1).Selected);
        } else {
            EXPECT_EQ(defs.size(), added);
            // An answer without a name ends with nothing selected, unlike in the merged attributes
            // list, where the selection stays.
            for (const ListViewItem& item : form->lstVariantAttributes.Items())
                EXPECT_FALSE(item.Selected);
        }
    }
    // The name alone decides about a duplicate, in any letter case; a different title doesn't
    // help.
    services.input.Expect(QStringLiteral("cost, Other title"));
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Cannot add duplicate property name. Please check and retry."));
    form->cmdAddVarAttr_Click();
    EXPECT_EQ(Definitions().size(), added);
}

// A rename updates the definition in place. Its nmID, type and position stay, so stored values
// that point to the nmID still belong to it, and the loaded variants get the new name with their
// values kept.
TEST_F(VariantSettingsTest, PropertyRenameKeepsTheRowAndRenamesTheLoadedVariants)
{
    // The definition is spelled "cost" while the loaded variants carry "Cost", so the rename has
    // to find their property without regard to letter case.
    Property(QStringLiteral("cost"), QStringLiteral("Unit cost"), QStringLiteral("N"), 1);
    Property(QStringLiteral("BOM"), QVariant(), QStringLiteral("Y"), 2);
    // A stored value tied to nmID 1, the definition renamed below. The end of the test checks that
    // it still has that nmID.
    be.Exec(QStringLiteral("INSERT INTO tblVarAttrs (VarID, nmID, Attrcontent) VALUES (7, 1, '12')"));
    Open();
    Select(form->lstVariantAttributes, 0);
    // The same name in another case is accepted, because the clash would be with the row itself.
    services.input.Expect(QStringLiteral("COST, Unit cost"), QStringLiteral("Enter new name for \"cost\"\r\nType in format 'AttributeName,Title'"));
    form->cmdRenameAttr_Click();
    EXPECT_EQ(services.input.Calls().last().defaultText, QStringLiteral("cost, Unit cost"));
    EXPECT_EQ(Definitions(), (QStringList{QStringLiteral("1:COST|Unit cost|N@1"), QStringLiteral("2:BOM||Y@2")}));
    for (const VariantRec& v : design.vmVariants) {
        EXPECT_EQ(v.Properties[0].Name, QStringLiteral("COST"));
        // Still "12A" and "12B": the name changed and the value did not.
        EXPECT_EQ(v.Properties[0].Value, QStringLiteral("12") + v.Name);
    }
    EXPECT_EQ(properties.calls, QStringList{QStringLiteral("SyncProperties")});

    // A new title only; then a name another definition holds is refused.
    Select(form->lstVariantAttributes, 1);
    // The name equals the row's own, so this counts as a change of title and not as a duplicate.
    services.input.Expect(QStringLiteral("BOM,Bill"));
    form->cmdRenameAttr_Click();
    EXPECT_EQ(Definitions().last(), QStringLiteral("2:BOM|Bill|Y@2"));
    Select(form->lstVariantAttributes, 1);
    // Row 1 is now called "COST", which clashes with this name.
    services.input.Expect(QStringLiteral("Cost"));
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Cannot add duplicate property name. Please check and retry."));
    form->cmdRenameAttr_Click();
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Duplicate name..."));
    // A refused rename leaves the title alone too, so "Bill" survives.
    EXPECT_EQ(Definitions().last(), QStringLiteral("2:BOM|Bill|Y@2"));

    // An empty name confirmed with OK asks; No leaves the list.
    Select(form->lstVariantAttributes, 1);
    services.input.Expect(QString());
    services.boxes.Expect(MsgAnswer::No, QStringLiteral("Remove attribute 'BOM'?"));
    form->cmdRenameAttr_Click();
    EXPECT_EQ(Definitions().size(), 2);
    QSqlQuery q(be.Db());
    RunQuery(q, QStringLiteral("SELECT nmID, Attrcontent FROM tblVarAttrs"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

// Removing a definition renumbers the rest, and moving one swaps it with its neighbour. The nmID
// and the type travel with the definition, and LOrder is rewritten.
TEST_F(VariantSettingsTest, PropertyRemoveAndMoveRewriteThePositions)
{
    // The position is the number of definitions so far plus one, which gives A to D the places 1
    // to 4.
    for (const char* n : {"A", "B", "C", "D"})
        Property(QString::fromLatin1(n), QVariant(), QStringLiteral("Y"), static_cast<int>(Definitions().size()) + 1);
    be.Exec(QStringLiteral("INSERT INTO tblVarAttrs (VarID, nmID, Attrcontent) VALUES (7, 2, 'kept')"));
    Open();
    Select(form->lstVariantAttributes, 1);
    form->cmdRemoveVarAttr_Click();
    // B is gone, and C and D keep nmID 3 and 4 while their positions drop to 2 and 3.
    EXPECT_EQ(Definitions(), (QStringList{QStringLiteral("1:A||Y@1"), QStringLiteral("3:C||Y@2"), QStringLiteral("4:D||Y@3")}));
    EXPECT_EQ(properties.calls, QStringList{QStringLiteral("SyncProperties")});
    QSqlQuery q(be.Db());
    // The stored value of the removed definition stays in tblVarAttrs; the command deletes the
    // definition row alone.
    RunQuery(q, QStringLiteral("SELECT COUNT(*) FROM tblVarAttrs WHERE nmID = 2"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);

    properties.calls.clear();
    form->cmdVarAttrDown_Click(); // nothing selected
    Select(form->lstVariantAttributes, 0);
    form->cmdVarAttrUp_Click();
    // A move that can't happen tells the other window nothing.
    EXPECT_TRUE(properties.calls.isEmpty());
    // Clearing the check mark sets the type of A to N, which makes it possible to follow the mark
    // through the move below.
    form->lstVariantAttributes_ItemCheck(0, false);
    // Emptied again so that the list checked below holds the calls of the move alone.
    properties.calls.clear();
    Select(form->lstVariantAttributes, 0);
    form->cmdVarAttrDown_Click();
    EXPECT_EQ(Definitions(), (QStringList{QStringLiteral("3:C||Y@1"), QStringLiteral("1:A||N@2"), QStringLiteral("4:D||Y@3")}));
    // The new order is handed over first and the sync comes after it. The order covers all three
    // definitions, not just the two that changed places.
    EXPECT_EQ(properties.calls, (QStringList{QStringLiteral("UpdatevmVariants C=1,A=2,D=3"), QStringLiteral("SyncProperties")}));
    EXPECT_TRUE(form->lstVariantAttributes.Item(1).Selected);
    // The cleared mark moved along with A to its new row.
    EXPECT_FALSE(form->lstVariantAttributes.Item(1).Checked);
}

// Reading the definitions also cleans the table: rows whose name is NULL or empty are deleted, not
// merely skipped. The row count after the read shows this.
TEST(VariantSettingsListsUnit, NamelessDefinitionsGoWithTheReload)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    be.Exec(QStringLiteral("INSERT INTO tblVarAttrNms (AttrName, Attrtype, LOrder) VALUES ('A', 'Y', 1), (NULL, 'Y', 2), ('', 'N', 3)"));
    const QList<VarPropertyDef> defs = ReadVarPropertyDefs();
    ASSERT_EQ(defs.size(), 1);
    EXPECT_EQ(defs[0].AttrName, QStringLiteral("A"));
    QSqlQuery q(be.Db());
    RunQuery(q, QStringLiteral("SELECT COUNT(*) FROM tblVarAttrNms"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    QString name, title;
    // Without a comma the whole text is the name and the title stays empty.
    ParseNameAndTitle(QStringLiteral("x"), name, title);
    EXPECT_EQ(name, QStringLiteral("x"));
    EXPECT_TRUE(title.isEmpty());
    // Index 0 stands for no list and gives an empty key; 3 is the Install Never list.
    EXPECT_EQ(SplitSettingName(0), QString());
    EXPECT_EQ(SplitSettingName(3), VarKey::VarSplitInstallNever);
}

} // namespace
} // namespace korvane::test
