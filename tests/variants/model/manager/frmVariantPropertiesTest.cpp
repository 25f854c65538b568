// The Variant Properties window over a loaded design of the test, beside a Variant Manager whose
// variant list follows each change: New Variant, Save (rename), Remove, Up and Down, the property
// editing, Reset and Apply.

#include "variants/model/manager/VariantManagerFixture.h"

#include "common/Services.h"
#include "support/ScriptedUiServices.h"
#include "variants/model/VariantLibrary.h"
#include "variants/model/manager/frmVariantProperties.h"

using namespace korvane;
using namespace korvane::test;

namespace {

// Builds a visible property record. The title is not set, and the order stays 0 unless a test
// passes one; order matters once a list is sorted by LOrder.
VariantPropertyRec Prop(const QString& name, const QString& value, int order = 0)
{
    VariantPropertyRec p;
    p.Name = name;
    p.Value = value;
    p.LOrder = order;
    p.Visible = true;
    return p;
}

// Holds two windows over the same design: the manager in form and the properties window in props.
// Tests act on props, then read the design for the data and form for the list that has to follow
// it.
class VariantPropertiesTest : public VariantManagerFixture {
protected:
    // Declared before scoped because the service bundle keeps a pointer to it. Members are
    // destroyed in reverse order, so the bundle goes first.
    ScriptedInputBox input;
    std::unique_ptr<ScopedServices> scoped;
    frmVariantProperties* props = nullptr;

    void SetUp() override
    {
        VariantManagerFixture::SetUp();
        // A copy of the current services, so that only the input box is replaced and the message
        // boxes and the rest stay those of the base fixture.
        Services bundle = AppServices();
        bundle.inputBox = &input;
        // Has to be in place before props is constructed, since the window receives AppServices()
        // in its constructor.
        scoped = std::make_unique<ScopedServices>(bundle);
        Pref("AVAttrName", QStringLiteral("Variants"));
        OpenWindow();
        // R1 carries an entry for A:1 and R2 one for B, while no part uses C. A rename or removal
        // of A therefore has to change R1 and leave R2 alone.
        design.vmParts = {PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("A"), QStringLiteral("1"))}),
                          PartWith(QStringLiteral("R2"), {NotInstalled(QStringLiteral("B"))})};
        design.vmVariants = {Variant(QStringLiteral("A"), QStringLiteral("1")), Variant(QStringLiteral("B")),
                             Variant(QStringLiteral("C"))};
        // Order counts from 1 and the index from 0, so the variant at index 0 has order 1.
        for (int i = 0; i < 3; ++i)
            design.vmVariants[i].Order = i + 1;
        // Only the first variant gets properties. B and C start without any, which lets the reset
        // test see the list spread to them.
        design.vmVariants[0].Properties = {Prop(QStringLiteral("Cost"), QStringLiteral("1"), 1),
                                           Prop(QStringLiteral("Owner"), QStringLiteral("X"), 2)};
        // The count is a field of its own beside the list, so it has to be set along with it.
        design.vmVariants[0].PropertyCount = 2;
        // The manager was opened while the design was still unfilled, so its list is refilled by
        // hand before the properties window comes up.
        form->RefillVariantList();
        props = new frmVariantProperties(AppServices(), design);
        registry.Load(props);
        props->Form_Load();
        props->Show();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the replaced services go before the base fixture
        // takes down what lies beneath them.
        scoped.reset();
        VariantManagerFixture::TearDown();
    }
    // Reads the rows of the manager's list box rather than the design, so a change that reached
    // the design but did not refresh the manager shows up as a difference.
    QStringList ManagerList() const
    {
        QStringList lines;
        for (int i = 0; i < form->lsbAvs.ListCount(); ++i)
            lines << form->lsbAvs.List(i);
        return lines;
    }
    // Gives label and order in storage sequence, for example "A:1=1" and "B=2" for a variant
    // without a revision. One comparison thus checks both the position in the list and the number.
    QStringList Orders() const
    {
        QStringList o;
        for (const VariantRec& v : design.vmVariants)
            o << VariantLabel(v) + QLatin1Char('=') + QString::number(v.Order);
        return o;
    }
};

} // namespace

TEST_F(VariantPropertiesTest, ActivationListsTheVariantsWithoutSelection)
{
    EXPECT_EQ(props->lngSelVID, -1);
    ASSERT_EQ(props->lstVariants.Count(), 3);
    EXPECT_EQ(props->lstVariants.Item(0).Text, QStringLiteral("A"));
    EXPECT_EQ(props->lstVariants.Item(0).ListSubItems.value(0), QStringLiteral("1"));
    // One click fills the name and order boxes, lists the variant's properties and shows the first
    // of them, without a click in the property list.
    props->lstVariants_ItemClick(0);
    EXPECT_EQ(props->txbVarname, QStringLiteral("A"));
    EXPECT_EQ(props->txbOrder, QStringLiteral("1"));
    EXPECT_EQ(props->txbVarPropertyNm, QStringLiteral("Cost"));
    EXPECT_EQ(props->lstVarProperties.Count(), 2);
    // This sub-item is not the property's value: SetUp gives Owner the value X, so the Y comes
    // from another column.
    EXPECT_EQ(props->lstVarProperties.Item(1).ListSubItems.value(1), QStringLiteral("Y"));
}

TEST_F(VariantPropertiesTest, NewVariantFromTheAnswerOrTheBoxes)
{
    // The first variant's list differs from the (empty) settings: each new variant asks which list.
    const auto listQuestion = [this] { boxes.Expect(MsgAnswer::No, QStringLiteral("The variant property list differs")); };
    // The answer is split at the semicolon into name and revision, so "B2;R3" becomes the label
    // B2:R3. Answers are queued before the click because the handler asks for them while it runs.
    input.Expect(QStringLiteral("B2;R3"), QStringLiteral("Type the name of the new variant."));
    listQuestion();
    props->cmdNewVariant_Click();
    EXPECT_EQ(VariantLabel(design.vmVariants.last()), QStringLiteral("B2:R3"));
    // Three variants exist, so the new one gets order 4; its index, checked below as the
    // selection, is 3.
    EXPECT_EQ(design.vmVariants.last().Order, 4);
    EXPECT_EQ(design.vmVariants.last().Properties.size(), 2); // the first variant's list, empty values
    EXPECT_TRUE(design.vmVariants.last().Properties.value(0).Value.isEmpty());
    EXPECT_EQ(props->lngSelVID, 3);
    EXPECT_EQ(ManagerList().last(), QStringLiteral("B2:R3"));

    // With the name box empty, the click asks for the name again instead of using the variant just
    // created.
    props->txbVarname.clear();
    props->txbVarVer.clear();
    // Parts after the second are dropped: name B3, revision R3, and X goes nowhere.
    input.Expect(QStringLiteral("B3;R3;X"));
    listQuestion();
    props->cmdNewVariant_Click();
    EXPECT_EQ(VariantLabel(design.vmVariants.last()), QStringLiteral("B3:R3"));

    props->txbVarname.clear();
    // A space makes the name invalid. No list question is queued here, as the refusal comes before
    // it, and the count stays at the three from SetUp plus two added.
    input.Expect(QStringLiteral("B 2"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Not valid variant name 'B 2', please check and retry"));
    props->cmdNewVariant_Click();
    EXPECT_EQ(design.vmVariants.size(), 5);

    // Typed into the boxes: no question; a second click is refused.
    props->txbVarname = QStringLiteral("D");
    props->txbVarVer = QStringLiteral("7");
    listQuestion();
    props->cmdNewVariant_Click();
    EXPECT_EQ(VariantLabel(design.vmVariants.last()), QStringLiteral("D:7"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Variant exists. Please try another name/revision"));
    props->cmdNewVariant_Click();
    EXPECT_EQ(design.vmVariants.size(), 6);
    // Separators are refused before anything changes.
    props->txbVarname = QStringLiteral("E:1");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Variant texts cannot contain ':' or ';'."));
    props->cmdNewVariant_Click();
    EXPECT_EQ(design.vmVariants.size(), 6);
}

// With no variants there is no first list to compare with the settings, so no list question is
// queued, and the order starts at 1.
TEST_F(VariantPropertiesTest, TheFirstVariantOfAnEmptyDesignIsNumberedOne)
{
    design.vmVariants.clear();
    props->txbVarname = QStringLiteral("P");
    props->cmdNewVariant_Click();
    ASSERT_EQ(design.vmVariants.size(), 1);
    EXPECT_EQ(design.vmVariants[0].Order, 1);
}

TEST_F(VariantPropertiesTest, SaveRenamesTheVariantAndItsEntries)
{
    // No variant clicked: nothing, not even leftover entries renamed.
    props->txbVarname = QStringLiteral("Z");
    props->cmdSaveVarNmRev_Click();
    EXPECT_EQ(VariantLabel(design.vmVariants[0]), QStringLiteral("A:1"));

    // From here a variant is selected, and the rename has to reach its record, the entry in R1,
    // the attribute text of R1 and the manager's list.
    props->lstVariants_ItemClick(0);
    props->txbVarVer = QStringLiteral("2");
    props->cmdSaveVarNmRev_Click();
    EXPECT_EQ(VariantLabel(design.vmVariants[0]), QStringLiteral("A:2"));
    EXPECT_EQ(design.vmParts[0].Variants[0].VariantRev, QStringLiteral("2"));
    // The attribute repeats the variant's identity as text, so it has to be rewritten with the
    // entry; otherwise the part would still name A:1.
    EXPECT_EQ(design.vmParts[0].Attributes.value(0).Value, QStringLiteral("A:2:-NI-:"));
    EXPECT_EQ(ManagerList().first(), QStringLiteral("A:2"));

    props->txbVarname = QStringLiteral("two words");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Not valid variant name 'two words', please check and retry"));
    props->cmdSaveVarNmRev_Click();
    // Onto another variant's identity: refused.
    props->txbVarname = QStringLiteral("B");
    // B has no revision, so the box must be empty to hit its identity. With the 2 left from above
    // the target would be B:2, which is free.
    props->txbVarVer.clear();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Variant exists. Please try another name/revision"));
    props->cmdSaveVarNmRev_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Exists..."));
    EXPECT_EQ(VariantLabel(design.vmVariants[0]), QStringLiteral("A:2"));
    EXPECT_EQ(design.vmParts[1].Variants[0].VariantName, QStringLiteral("B"));
}

TEST_F(VariantPropertiesTest, UpAndDownSwapOrders)
{
    props->lstVariants_ItemClick(0);
    // The first variant cannot move further up, so the orders stay as they were. The extra
    // parentheses in the checks keep the macro from splitting the braced list at its commas.
    props->cmdUp_Click();
    EXPECT_EQ(Orders(), (QStringList{"A:1=1", "B=2", "C=3"}));
    // A goes from 1 to 2 and B from 2 to 1, and the records change places too. The selection
    // follows the moved variant to index 1 instead of staying on the row.
    props->cmdDown_Click();
    EXPECT_EQ(Orders(), (QStringList{"B=1", "A:1=2", "C=3"}));
    EXPECT_EQ(props->lngSelVID, 1);
    EXPECT_TRUE(props->lstVariants.Item(1).Selected);
    EXPECT_EQ(props->txbOrder, QStringLiteral("2"));
    EXPECT_EQ(ManagerList(), (QStringList{"B", "A:1", "C"}));
    // Down on the last row is the counterpart of Up on the first: nothing moves and the selection
    // stays.
    props->lstVariants_ItemClick(2);
    props->cmdDown_Click();
    EXPECT_EQ(props->lngSelVID, 2);
    props->lstVariants_ItemClick(0);
    EXPECT_EQ(props->txbVarname, QStringLiteral("B"));
}

TEST_F(VariantPropertiesTest, RemoveTakesTheVariantOutOfTheListAndTheParts)
{
    props->lstVariants_ItemClick(0);
    props->cmdRemove_Click();
    // The remaining variants are renumbered without a gap: B goes from 2 to 1 and C from 3 to 2.
    EXPECT_EQ(Orders(), (QStringList{"B=1", "C=2"}));
    EXPECT_EQ(props->lngSelVID, -1);
    EXPECT_EQ(design.vmParts[0].VariantCount, 0);
    // value(0) yields an empty attribute when the list has none, so this holds whether the
    // attribute was emptied or taken away.
    EXPECT_EQ(design.vmParts[0].Attributes.value(0).Value, QString());
    EXPECT_EQ(ManagerList(), (QStringList{"B", "C"}));
    props->cmdRemove_Click(); // nothing selected: nothing
    EXPECT_EQ(design.vmVariants.size(), 2);
}

TEST_F(VariantPropertiesTest, PropertyValuesEnterAndRemove)
{
    props->lstVariants_ItemClick(0);
    props->txbVarPropertyValue = QStringLiteral("2");
    // Enter stores the value and moves on to the next property, so a whole list can be typed
    // through; on the last one it stores and stays.
    props->txbVarPropertyValue_Enter();
    EXPECT_EQ(design.vmVariants[0].Properties[0].Value, QStringLiteral("2"));
    EXPECT_EQ(props->txbVarPropertyNm, QStringLiteral("Owner"));
    props->txbVarPropertyValue = QStringLiteral("Y");
    props->txbVarPropertyValue_Enter();
    EXPECT_EQ(design.vmVariants[0].Properties[1].Value, QStringLiteral("Y"));
    EXPECT_EQ(props->txbVarPropertyNm, QStringLiteral("Owner")); // the last stays
    props->txbVarPropertyValue = QStringLiteral("a;b");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Variant texts cannot contain ':' or ';'."));
    props->cmdSaveProperty_Click();
    EXPECT_EQ(design.vmVariants[0].Properties[1].Value, QStringLiteral("Y"));

    // Answering No must leave both properties in place; the Yes that follows removes Owner and
    // brings Cost back into the boxes.
    boxes.Expect(MsgAnswer::No, QStringLiteral("Remove Property 'Owner'\nValue: Y"));
    props->cmdRemoveProperty_Click();
    EXPECT_EQ(design.vmVariants[0].Properties.size(), 2);
    boxes.Expect(MsgAnswer::Yes);
    props->cmdRemoveProperty_Click();
    EXPECT_EQ(design.vmVariants[0].PropertyCount, 1);
    // The next save goes to the property shown.
    EXPECT_EQ(props->txbVarPropertyNm, QStringLiteral("Cost"));
    props->txbVarPropertyValue = QStringLiteral("9");
    props->cmdSaveProperty_Click();
    EXPECT_EQ(design.vmVariants[0].Properties[0].Value, QStringLiteral("9"));
    boxes.Expect(MsgAnswer::Yes);
    props->cmdRemoveProperty_Click();
    EXPECT_TRUE(design.vmVariants[0].Properties.isEmpty());
    EXPECT_EQ(design.vmVariants[0].PropertyCount, 0);
}

TEST_F(VariantPropertiesTest, ResetAndApply)
{
    // The rows are inserted against their LOrder, Cost with 2 before Owner with 1, so that a later
    // sort is visible. A failed insert ends the test, as the rest depends on these rows.
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO tblVarAttrNms (AttrName, LOrder, Attrtype, AttrTitleHeader) "
                                       "VALUES ('Cost', 2, 'Y', 'Price'), ('Owner', 1, 'N', '')")));
    props->lstVariants_ItemClick(0);
    props->cmdReset_Click();
    EXPECT_EQ(props->Label6, QStringLiteral("Warning: Titles defined but contents is missing."));
    // Each variant ends with two properties, B and C included, although they had none. Titles stay
    // empty even for Cost, whose row defines one.
    for (const VariantRec& v : design.vmVariants) {
        ASSERT_EQ(v.PropertyCount, 2);
        EXPECT_TRUE(v.Properties[0].Value.isEmpty());
        EXPECT_TRUE(v.Properties[0].TitleHeader.isEmpty());
    }
    // Both names are already present after the reset, so nothing is added, but the list is put in
    // LOrder: Owner with 1 comes before Cost with 2.
    props->cmdSync_Click();
    EXPECT_EQ(props->Label6, QStringLiteral("0 new properties added. Please check values."));
    EXPECT_EQ(design.vmVariants[0].Properties[0].Name, QStringLiteral("Owner")); // sorted by LOrder
}
