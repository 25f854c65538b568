// The illegal-characters window: the offer of the defaults for empty lists, adding and removing
// characters, the selection that fills a text box, and database failures reported in a box.

#include "dxmigration/frmDxMigrSettings.h"

#include "DxFixture.h"
#include "support/RefusingTrigger.h"

#include "dxmigration/frmDxSettings.h"

namespace korvane {
namespace {

// Drives the illegal-characters window through its handlers and compares three things: the rows in
// the table, the rows the window lists, and the boxes shown. Answers for message and input boxes
// are queued before the call that shows them. A test that is not about the offers stores the
// defaults before it opens the window, since an empty list brings up a question while the window
// loads.
class frmDxMigrSettingsTest : public test::DxFixture {
protected:
    frmDxMigrSettings* form = nullptr;

    // Fills the lists in the state while the table has no rows, so a test starts with the defaults
    // there, as after a load of the migration window.
    void SetUp() override
    {
        DxFixture::SetUp();
        SetPtypeCharDefaults(state);
        SetDecalCharDefaults(state);
        SetGateCharDefaults(state);
    }
    // Form_Load is called by hand after the registry has the window, and it may ask about empty
    // lists, so the answers must be queued before this.
    frmDxMigrSettings* Open()
    {
        form = new frmDxMigrSettings(services, state);
        registry.Load(form);
        form->Form_Load();
        return form;
    }
    // Reads the table itself, so that a check does not depend on what the window lists.
    QList<QPair<QString, int>> Rows(const QString& list) const
    {
        QSqlQuery q(be.Db());
        EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT Value, MOrder FROM QX_Preferences WHERE Setting = :s ORDER BY MOrder"),
                             {{QStringLiteral(":s"), list}}));
        QList<QPair<QString, int>> rows;
        while (q.next())
            rows << qMakePair(q.value(0).toString(), q.value(1).toInt());
        return rows;
    }
    // Call it before Open. With rows in all three lists the load asks nothing.
    void StoreDefaults()
    {
        ASSERT_TRUE(AddDefaultChars(PtypeCharDefaults(), kPtypeChars));
        ASSERT_TRUE(AddDefaultChars(DecalCharDefaults(), kDecalChars));
        ASSERT_TRUE(AddDefaultChars(GateCharDefaults(), kGateChars));
    }
};

TEST_F(frmDxMigrSettingsTest, EachEmptyListIsOfferedItsDefaultsOnce)
{
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("No illegal character entries in the current database for PtypeChars. Click Yes to add."));
    boxes.Expect(MsgAnswer::No, QStringLiteral("for DecalChars."));
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("for GateChars."));
    Open();
    EXPECT_EQ(boxes.Count(), 3);
    EXPECT_EQ(boxes.Last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(form->Caption, QStringLiteral("Dx migration Illegal characters"));
    const auto ptype = Rows(kPtypeChars);
    ASSERT_EQ(ptype.size(), 6);
    // The defaults keep their sequence when stored: entry i gets order number i, from 0 to 5.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ptype[i].first, PtypeCharDefaults()[i]);
        EXPECT_EQ(ptype[i].second, i);
    }
    EXPECT_TRUE(Rows(kDecalChars).isEmpty());
    EXPECT_EQ(Rows(kGateChars).size(), 23);
    EXPECT_EQ(form->Lists[frmDxMigrSettings::Ptype].Rows.size(), 6);
    EXPECT_TRUE(form->Lists[frmDxMigrSettings::Decal].Rows.isEmpty());

    // The No stored nothing for the decals, so a second window asks about that list again. The
    // other two have rows by now, which makes 3 + 1 = 4 boxes in all.
    registry.Unload(form);
    boxes.Expect(MsgAnswer::No, QStringLiteral("for DecalChars."));
    Open();
    EXPECT_EQ(boxes.Count(), 4) << "only the list still empty is offered";
}

TEST_F(frmDxMigrSettingsTest, PlusAddsOneNewCharacterAfterTheLast)
{
    StoreDefaults();
    Open();
    input.Expect(QStringLiteral("#"), QStringLiteral("Type illegal character for Ptype"));
    form->cmdAddPtypchar_Click();
    EXPECT_EQ(input.Calls().last().title, QStringLiteral("New illegal character"));
    EXPECT_EQ(Rows(kPtypeChars).last(), qMakePair(QStringLiteral("#"), 6));
    EXPECT_EQ(form->Lists[frmDxMigrSettings::Ptype].Rows.last().Value, QStringLiteral("#"));

    // The length is checked on the answer as typed: a space and x are two characters, not one
    // after trimming. An empty answer ends the call without a box.
    const struct {
        const char* answer;
        const char* box;
    } refused[] = {{"ab", "ab too long, enter just one character and retry."},
                   {" x", " x too long, enter just one character and retry."},
                   {"#", "exists already"},
                   {"", nullptr}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.answer);
        const int before = boxes.Count();
        input.Expect(QString::fromLatin1(c.answer), QStringLiteral("Ptype"));
        if (c.box)
            boxes.Expect(MsgAnswer::OK, QString::fromLatin1(c.box));
        form->cmdAddPtypchar_Click();
        EXPECT_EQ(boxes.Count(), before + (c.box ? 1 : 0));
        // Six defaults and the # added above make 7, and a refused answer adds no row.
        EXPECT_EQ(Rows(kPtypeChars).size(), 7);
    }
}

TEST_F(frmDxMigrSettingsTest, TheApostropheIsAddedToGatesAndRemovedFromPartTypes)
{
    StoreDefaults();
    Open();
    input.Expect(QStringLiteral("'"), QStringLiteral("Gate"));
    form->cmdAddGatechar_Click();
    EXPECT_TRUE(form->IsIllegalCharlist(kGateChars, QStringLiteral("'")));

    const auto& ptype = form->Lists[frmDxMigrSettings::Ptype];
    // The rows were stored in the sequence of the defaults, so the position in that list, 3 for
    // the apostrophe, is also the row in the grid.
    const int apostrophe = static_cast<int>(PtypeCharDefaults().indexOf(QStringLiteral("'")));
    // Removing works on the text box, not on the grid, so the row must be selected first to fill
    // it.
    form->Grid_RowColChange(frmDxMigrSettings::Ptype, apostrophe);
    EXPECT_EQ(ptype.TextBox, QStringLiteral("'"));
    form->cmdRemovePtypechar_Click();
    EXPECT_FALSE(form->IsIllegalCharlist(kPtypeChars, QStringLiteral("'")));
    EXPECT_EQ(ptype.Rows.size(), 5);
    // The same character in another list stays, since a removal touches the rows of one Setting.
    EXPECT_TRUE(form->IsIllegalCharlist(kGateChars, QStringLiteral("'")));

    // With the text box emptied there is nothing to remove, so the click gives a hint and the six
    // decal rows stay.
    form->SetText(frmDxMigrSettings::Decal, QString());
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Select the character to remove from the list and retry."));
    form->cmdRemoveDecalchar_Click();
    EXPECT_EQ(Rows(kDecalChars).size(), 6);
}

TEST_F(frmDxMigrSettingsTest, ChangesReachTheMigrationOnlyAtItsNextLoad)
{
    StoreDefaults();
    Open();
    input.Expect(QStringLiteral("#"), QStringLiteral("Decal"));
    form->cmdAddDecalchar_Click();
    // The row is stored, but the state still has the list that SetUp read. It changes when the
    // migration window loads and reads the rows again.
    EXPECT_FALSE(state.DecalChars.contains(QStringLiteral("#")));
    // Logic is not started in this test, so the load below shows its box; the character lists are
    // read all the same.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You need Logic"));
    auto* window = new frmDxSettings(services, state);
    registry.Load(window);
    window->Form_Load();
    EXPECT_EQ(state.DecalChars.last(), QStringLiteral("#"));
}

TEST_F(frmDxMigrSettingsTest, ADatabaseFailureIsReportedAndTheWindowGoesOn)
{
    StoreDefaults();
    // The trigger refuses inserts for GateChars alone. It must come after StoreDefaults, whose own
    // gate rows it would refuse too.
    ASSERT_TRUE(test::AddRefusingTrigger(be.Db(), {QStringLiteral("refuse_gate"), QStringLiteral("INSERT"), QStringLiteral("QX_Preferences"),
                                             QStringLiteral("read-only list"), QStringLiteral("Setting"), QStringLiteral("GateChars")}));
    Open();
    input.Expect(QStringLiteral("#"), QStringLiteral("Gate"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'AddIllegalChar'."));
    form->cmdAddGatechar_Click();
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("read-only list")));
    // The refused insert leaves the 23 defaults as they were.
    EXPECT_EQ(Rows(kGateChars).size(), 23);
    EXPECT_TRUE(form->IsLoaded());
}

} // namespace
} // namespace korvane
