// The Variant Manager's New and Remove under the variant list, RemoveSelectedVariantFromParts and
// the Settings item "Variant Properties".

#include "variants/model/manager/VariantManagerFixture.h"

#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "support/ScriptedUiServices.h"
#include "variants/model/VariantLibrary.h"

using namespace korvane;
using namespace korvane::test;

namespace {

// Each test starts with three variants, A, B:2 and C, all selected and shown in the list and the
// grid. R1 has an entry for A, R2 for B:2 and A, R3 for C, so a removal can be followed through
// parts with one and with two entries.
class VariantListEditTest : public VariantManagerFixture {
protected:
    ScriptedInputBox input;
    std::unique_ptr<ScopedServices> scoped;

    void SetUp() override
    {
        VariantManagerFixture::SetUp();
        // A copy of the current services in which only the input box is replaced. The bundle keeps
        // a pointer to the member input, which therefore has to outlive the scope.
        Services bundle = AppServices();
        bundle.inputBox = &input;
        scoped = std::make_unique<ScopedServices>(bundle);
        Pref("AVAttrName", QStringLiteral("Variants"));
        OpenWindow();
        design.vmParts = {PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("A"))}),
                          PartWith(QStringLiteral("R2"), {NotInstalled(QStringLiteral("B"), QStringLiteral("2")),
                                                          NotInstalled(QStringLiteral("A"))}),
                          PartWith(QStringLiteral("R3"), {NotInstalled(QStringLiteral("C"))})};
        design.vmVariants = {Variant(QStringLiteral("A")), Variant(QStringLiteral("B"), QStringLiteral("2")),
                             Variant(QStringLiteral("C"))};
        // Order counts from 1 and follows the list position.
        for (int i = 0; i < 3; ++i)
            design.vmVariants[i].Order = i + 1;
        // The design was filled after the window had loaded, so the selection, the list and the
        // grid have to be brought up to date by hand.
        form->SelectedVariants = design.vmVariants;
        form->RefillVariantList();
        form->BuildVariantGrid(design.vmVariants, false);
    }
    void TearDown() override
    {
        // The services are put back before the base class takes its own set-up down, the reverse
        // of SetUp.
        scoped.reset();
        VariantManagerFixture::TearDown();
    }
    QStringList Labels() const
    {
        QStringList labels;
        for (const VariantRec& v : design.vmVariants)
            labels << VariantLabel(v);
        return labels;
    }
};

} // namespace

TEST_F(VariantListEditTest, NewAnswers)
{
    // The cases share one design and build on each other: D: is refused as existing only because D
    // was added first, with an empty revision equal to none. Names and revisions are compared
    // exactly, so a is new beside A, and D:01 is new beside D:1. An empty answer adds nothing and
    // shows no box.
    const struct {
        const char* answer;
        const char* message; // "" when added
        const char* label;
    } cases[] = {
        {"D", "", "D"},
        {"D:1", "", "D:1"},
        {"D:", "Variant name & version exists. Please try another name.", ""},
        {"a", "", "a"},
        {"D:01", "", "D:01"},
        {"E:1:2", "More than one name-variant delimiter ':' found. Please check and retry.", ""},
        {"E 1", "PADS incompatible variant name. Please retry.", ""},
        {" E", "PADS incompatible variant name. Please retry.", ""},
        {":1", "PADS incompatible variant name. Please retry.", ""},
        {"E;1", "Variant texts cannot contain ':' or ';'.", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const QStringList before = Labels();
        input.Expect(QString::fromLatin1(c.answer), QStringLiteral("Please give new option name"));
        if (*c.message)
            boxes.Expect(MsgAnswer::OK, QString::fromLatin1(c.message));
        else if (*c.label) // the first variant has no properties, the settings have none: asked
            boxes.Expect(MsgAnswer::Yes, QStringLiteral("The variant property list differs from Settings."));
        // Cleared in each round, so that finding it true afterwards proves this click enabled it.
        form->chkConnecToLogicEnabled = false;
        form->cmdNewVar_Click();
        if (*c.label) {
            EXPECT_EQ(Labels(), before + QStringList{QString::fromLatin1(c.label)}) << c.answer;
            EXPECT_EQ(design.vmVariants.last().Order, before.size()) << c.answer;
            EXPECT_TRUE(form->chkConnecToLogicEnabled);
            // The new variant has to arrive in all three places the user sees: last in the list,
            // at the end of the selection text and as the last grid column.
            EXPECT_EQ(form->lsbAvs.List(form->lsbAvs.ListCount() - 1), QString::fromLatin1(c.label));
            EXPECT_TRUE(form->txtSelectedAopt.endsWith(QString::fromLatin1(c.label)));
            EXPECT_EQ(form->vbG.ColumnHeader(form->vbG.Columns() - 1), QString::fromLatin1(c.label));
        } else {
            EXPECT_EQ(Labels(), before) << c.answer;
        }
    }
    // Nothing may be left over: each scripted answer was asked for and each message shown.
    EXPECT_EQ(input.Pending(), 0);
    EXPECT_EQ(boxes.Pending(), 0);
}

TEST_F(VariantListEditTest, NewWithoutPartsIsRefused)
{
    design.vmParts.clear();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No parts loaded. Please load parts and retry"));
    // No input answer is scripted, because the parts are checked before a name is asked for.
    form->cmdNewVar_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No parts loaded..."));
    EXPECT_EQ(design.vmVariants.size(), 3);
}

TEST_F(VariantListEditTest, RemoveTheLabelsOfTheBox)
{
    form->txtSelectedAopt.clear();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Variants selected."));
    form->cmdRemove_Click();

    // The labels are taken from this text, not from the list. Z is not in the design, yet the
    // question names it, and the removal of the others still goes through.
    form->txtSelectedAopt = QStringLiteral("A, B:2, Z");
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Deleting variants: \nA\nB:2\nZ\nClick Ok to delete."));
    form->cmdRemove_Click();
    EXPECT_EQ(design.vmVariants.size(), 3);

    boxes.Expect(MsgAnswer::OK);
    // The text box was not refilled: Cancel leaves its labels in place, so the same question can
    // be answered again.
    form->cmdRemove_Click();
    EXPECT_EQ(Labels(), QStringList{QStringLiteral("C")});
    // The variants left are renumbered from 1: C moves up from 3.
    EXPECT_EQ(design.vmVariants[0].Order, 1);
    EXPECT_EQ(design.vmParts[0].VariantCount, 0);
    EXPECT_EQ(design.vmParts[1].VariantCount, 0);
    EXPECT_EQ(design.vmParts[2].VariantCount, 1);
    // The attributes no longer carry the removed variants.
    EXPECT_EQ(design.vmParts[1].Attributes.value(0).Value, QString());
    EXPECT_TRUE(form->SelectedVariants.isEmpty());
    EXPECT_EQ(form->txtSelectedAopt, QString());
    EXPECT_EQ(form->lsbAvs.ListCount(), 1);
    // RefDes and C. Once C is removed as well, the count is 0 and not 1, since a grid without
    // variants has no RefDes column either.
    EXPECT_EQ(form->vbG.Columns(), 2);

    form->txtSelectedAopt = QStringLiteral("C");
    boxes.Expect(MsgAnswer::OK);
    form->cmdRemove_Click();
    EXPECT_TRUE(design.vmVariants.isEmpty());
    EXPECT_EQ(form->lsbAvs.ListCount(), 0);
    EXPECT_EQ(form->vbG.Columns(), 0);
}

TEST_F(VariantListEditTest, RemoveSelectedVariantFromPartsChangesOnlyTheEntries)
{
    // The text names all three variants, but VariantToRemove alone decides what goes.
    form->txtSelectedAopt = QStringLiteral("A, B:2, C");
    form->VariantToRemove = Variant(QStringLiteral("A"));
    form->RemoveSelectedVariantFromParts();
    EXPECT_EQ(design.vmParts[0].VariantCount, 0);
    EXPECT_EQ(design.vmParts[1].VariantCount, 1);
    EXPECT_EQ(design.vmParts[1].Variants[0].VariantName, QStringLiteral("B"));
    // The part's attribute text is rewritten from the entries left, so R2 keeps just its B:2
    // entry.
    EXPECT_EQ(design.vmParts[1].Attributes.value(0).Value, QStringLiteral("B:2:-NI-:"));
    EXPECT_EQ(design.vmVariants.size(), 3);
    EXPECT_EQ(form->lsbAvs.ListCount(), 3);
    // RefDes and three variants: this step leaves the variant list, the list box and the grid
    // columns alone, and removing the variant itself is up to its caller.
    EXPECT_EQ(form->vbG.Columns(), 4);
    EXPECT_EQ(form->txtSelectedAopt, QStringLiteral("A, B:2, C"));
}

TEST_F(VariantListEditTest, VariantPropertiesItemEmptiesTheGridAndOpensTheWindow)
{
    // A plain form takes the place of the properties window. The opener has to load it into the
    // current registry, which is the fixture's own, or the Find below would not see it.
    const WindowOpener previous = SetWindowOpener(QStringLiteral("frmVariantProperties"), [] {
        auto* properties = new Form(QStringLiteral("frmVariantProperties"));
        Windows().Load(properties);
        return properties;
    });
    form->txtSelectedAopt = QStringLiteral("A");
    form->mnuVariantProperties_Click();
    EXPECT_TRUE(form->SelectedVariants.isEmpty());
    EXPECT_EQ(form->txtSelectedAopt, QString());
    EXPECT_EQ(form->vbG.Columns(), 0);
    Form* properties = registry.Find(QStringLiteral("frmVariantProperties"));
    ASSERT_NE(properties, nullptr);
    EXPECT_TRUE(properties->Visible());
    // The manager is recorded as the caller and stays visible beside the new window.
    EXPECT_EQ(properties->frmCaller.data(), form);
    EXPECT_TRUE(form->Visible());
    SetWindowOpener(QStringLiteral("frmVariantProperties"), previous);
}
