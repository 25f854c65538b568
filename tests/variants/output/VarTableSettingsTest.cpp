// The seventeen layout settings of the variant table: defaults stored for missing or empty ones,
// the conversion to whole numbers, and the refusal of values the table could not use, before
// anything changes.

#include "variants/output/table/VarTableSettings.h"

#include "database/Preferences.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "variants/output/settings/VariantOutputSettings.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// Checks reading, completing and refusing the variant table's settings against a temporary
// database. The tests first store a full set of defaults, then spoil one or more of them and look
// at the layout, the stored values and the message boxes. The database and the box script are
// members, so each test starts with fresh ones.
class VarTableSettingsTest : public ::testing::Test {
protected:
    TempBackend be;
    ScriptedMessageBox boxes;
    void SetUp() override { ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString(); }
    void StoreAllDefaults()
    {
        // Walks the program's own table of defaults, so the tests begin with a valid value under
        // every key it lists.
        for (const TableLayoutDefault& d : TableLayoutDefaults())
            ASSERT_TRUE(SetPrefValue(d.Key, d.Value));
    }
};

TEST_F(VarTableSettingsTest, AllPresentWritesNothing)
{
    StoreAllDefaults();
    // 2.5 lies midway between 2 and 3 and becomes 2, the even one; rounding halves upwards would
    // give 3.
    ASSERT_TRUE(SetPrefValue(VarKey::VarCellRowHeight, QStringLiteral("2.5")));
    VarTblLayoutRec layout;
    bool added = false;
    EXPECT_TRUE(CheckTableSettings());
    EXPECT_TRUE(ReadTableSettings(layout, added));
    EXPECT_FALSE(added);
    EXPECT_EQ(layout.CellRowHeight, 2) << "a half goes to the even neighbour";
    EXPECT_EQ(layout.TitleRowHeight, 160);
    EXPECT_EQ(layout.TableMarginOnPage, 500);
    EXPECT_EQ(layout.CellFont, QStringLiteral("regular verdana"));
    EXPECT_EQ(layout.LogicFamily, QStringLiteral("HOL"));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(VarTableSettingsTest, AnEmptyOrMissingOneGetsItsDefaultStored)
{
    StoreAllDefaults();
    ASSERT_TRUE(SetPrefValue(VarKey::VarWHoriz, QString()));
    // The two gaps differ: the line above leaves a row with an empty value, this one removes the
    // row altogether. Both must end with the default in the database.
    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = 'VarTableMarginonPage'")));
    VarTblLayoutRec layout;
    bool added = false;
    EXPECT_TRUE(ReadTableSettings(layout, added));
    EXPECT_TRUE(added);
    EXPECT_EQ(GetPrefValue(VarKey::VarWHoriz), QStringLiteral("8"));
    EXPECT_EQ(GetPrefValue(VarKey::VarTableMarginonPage), QStringLiteral("500"));
    EXPECT_EQ(layout.WHoriz, 8);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Some table parameters were added to your database. You can adjust those in 'Variant Settings'."));
    ShowTableSettingsAdded();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Parameters added."));
}

TEST_F(VarTableSettingsTest, ValuesTheTableCannotUseAreRefusedFirst)
{
    StoreAllDefaults();
    ASSERT_TRUE(SetPrefValue(VarKey::VarCellRowHeight, QStringLiteral("12x")));
    ASSERT_TRUE(SetPrefValue(VarKey::VarWOutline, QStringLiteral("40000")));
    ASSERT_TRUE(SetPrefValue(VarKey::VarTableMarginonPage, QStringLiteral("40000")));
    // The limits belong to the single setting: 40000 is refused as an outline width but accepted
    // as a page margin, so the margin is not listed. '12x' fails because a number followed by
    // other text is no number.
    EXPECT_EQ(InvalidTableSettings(), (QStringList{"VarCellRowHeight = '12x'", "VarWOutline = '40000'"}));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("VarCellRowHeight = '12x'\r\nVarWOutline = '40000'"));
    EXPECT_FALSE(CheckTableSettings());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Invalid table setting..."));
    EXPECT_EQ(GetPrefValue(VarKey::VarCellRowHeight), QStringLiteral("12x")) << "nothing is changed";
}

} // namespace
} // namespace korvane::test
