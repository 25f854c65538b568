// The Variant Settings window: what each control stores, the activation, the tabs, the two
// surface-mount boxes, the property tick and closing.

#include "VariantSettingsFixture.h"

#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "database/Backend.h"
#include "variants/output/settings/VariantOutputSettings.h"
#include "variants/output/table/VarTableSettings.h"

namespace korvane::test {
namespace {

using Def = frmVariantSettings::TextBoxDef;

TEST_F(VariantSettingsTest, EachControlStoresItsKey)
{
    Open();
    ASSERT_EQ(frmVariantSettings::TextBoxes().size(), 37);
    for (const Def& box : frmVariantSettings::TextBoxes()) {
        SCOPED_TRACE(box.control.toStdString());
        // As typed, blanks kept; a number for the numeric boxes.
        const QString typed = box.numericMessage.isEmpty() ? QStringLiteral(" it's %1 ").arg(box.key) : QStringLiteral(" 12.5 ");
        form->TextBox_Change(box.control, typed);
        // The numbers of the table and the merge delimiter are stored when their box is left.
        EXPECT_EQ(box.when == frmVariantSettings::StoreWhen::LostFocus, !box.numericMessage.isEmpty() ||
                                                                            box.control == QLatin1String("txbMergeDelimiter"));
        if (box.when == frmVariantSettings::StoreWhen::LostFocus) {
            EXPECT_EQ(Stored(box.key), QStringLiteral("<none>"));
            if (box.control == QLatin1String("txbMergeDelimiter"))
                form->txbMergeDelimiter_LostFocus();
            else
                form->TextBox_LostFocus(box.control);
        }
        EXPECT_EQ(Stored(box.key), typed);
        EXPECT_EQ(form->Text(box.control), typed);
    }
    // The named handlers reach the same boxes: the title and cell line widths have keys of their own.
    form->txbTitleTextLineW_Change(QStringLiteral("11"));
    form->txbCellTextLineW_Change(QStringLiteral("10"));
    form->TextBox_LostFocus(QStringLiteral("txbTitleTextLineW"));
    form->TextBox_LostFocus(QStringLiteral("txbCellTextLineW"));
    EXPECT_EQ(Stored(VarKey::VarTitleTextLineWidth), QStringLiteral("11"));
    EXPECT_EQ(Stored(VarKey::VarCellTextLineWidth), QStringLiteral("10"));

    for (const frmVariantSettings::CheckBoxDef& box : frmVariantSettings::CheckBoxes()) {
        SCOPED_TRACE(box.control.toStdString());
        for (const CheckValue value : {CheckValue::Checked, CheckValue::Unchecked}) {
            form->CheckBox_Click(box.control, value);
            const bool on = value == CheckValue::Checked;
            if (box.key.isEmpty())
                EXPECT_EQ(GetRegSetting(QStringLiteral("UseInstalledDispText")), on ? QStringLiteral("True") : QStringLiteral("False"));
            else
                EXPECT_EQ(Stored(box.key), on ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }

    struct Option {
        void (frmVariantSettings::*click)();
        QString key;
        const char* value;
    };
    const Option options[] = {
        {&frmVariantSettings::optShowAttrs_Click, VarKey::VarShowMergedAttrs, "2"},
        {&frmVariantSettings::optShowPtypeNm_Click, VarKey::VarShowMergedAttrs, "1"},
        {&frmVariantSettings::optMultipleTable_Click, VarKey::VarTblDistributed, "2"},
        {&frmVariantSettings::optSingleTable_Click, VarKey::VarTblDistributed, "1"},
        {&frmVariantSettings::optRemoveNI_Click, VarKey::VarLogicMod, "1"},
        {&frmVariantSettings::optUseRDes_Click, VarKey::VarLogicMod, "2"},
    };
    for (const Option& o : options) {
        (form->*o.click)();
        EXPECT_EQ(Stored(o.key), QLatin1String(o.value)) << o.key.toStdString();
    }
}

// A number box is checked when it is left (or Enter is pressed), not at each keystroke: the texts
// on the way to a number ("", "-", "1.") ask nothing and store nothing, the text it is left with is
// stored, an empty box leaves the table's default in force, and only a text the table cannot take
// is refused, with the stored text shown again.
TEST_F(VariantSettingsTest, ANumberBoxIsCheckedWhenLeftAndAnEmptyBoxLeavesTheDefault)
{
    Pref(VarKey::VarCellMargin, QStringLiteral("30"));
    Open();
    const QString margin = QStringLiteral("Please enter a valid numeric value for cell margin.");
    const QString shortRange = QStringLiteral("\r\nThe table takes whole numbers from -32768 to 32767.");
    struct Typing {
        const char* what;
        const char* control;
        QString key;
        QStringList keystrokes;  // the box's text after each keystroke
        const char* stored;      // stored once the box is left
        QString message;         // the box shown when it is left; empty for none
    } const typings[] = {
        {"30 to 45 with Backspace", "txbCellMargin", VarKey::VarCellMargin,
         {"3", "", "4", "45"}, "45", {}},
        {"cleared: the default is in force", "txbCellMargin", VarKey::VarCellMargin, {"4", ""}, "", {}},
        {"a decimal number", "txbWOutline", VarKey::VarWOutline, {"1", "1.", "1.5"}, "1.5", {}},
        {"a negative number", "txbWHoriz", VarKey::VarWHoriz, {"-", "-8"}, "-8", {}},
        {"beyond a 16-bit field", "txbCellMargin", VarKey::VarCellMargin, {"-", "-4", "-40000"}, "",
         margin + shortRange},
        {"beyond the 32-bit margin", "txbVarTableMarginonPage", VarKey::VarTableMarginonPage, {"3000000000"}, "<none>",
         QStringLiteral("Please enter a valid numeric value for margin.\r\nThe table takes whole numbers from "
                        "-2147483648 to 2147483647.")},
        {"40000 in the 32-bit margin", "txbVarTableMarginonPage", VarKey::VarTableMarginonPage, {"4", "40000"}, "40000", {}},
        {"a text", "txbCellMargin", VarKey::VarCellMargin, {"a", "ab", "abc"}, "", margin},
        {"a number with a text after it", "txbCellMargin", VarKey::VarCellMargin, {"2", "25", "25x"}, "", margin},
        {"an exponent", "txbTitleRowHeight", VarKey::VarTitleRowHeight, {"1e3"}, "<none>",
         QStringLiteral("Please enter a valid numeric value for title row height.")},
        {"a decimal comma", "txbWVertical", VarKey::VarWVertical, {"1,5"}, "<none>",
         QStringLiteral("Please enter a valid numeric value for vertical line width.")},
    };
    for (const Typing& t : typings) {
        SCOPED_TRACE(t.what);
        const QString control = QLatin1String(t.control);
        const QString before = Stored(t.key);
        const int boxes = services.boxes.Count();
        for (const QString& text : t.keystrokes) {
            form->TextBox_Change(control, text);
            EXPECT_EQ(services.boxes.Count(), boxes) << "no box while typing";
            EXPECT_EQ(Stored(t.key), before) << "nothing stored while typing";
            EXPECT_EQ(form->Text(control), text) << "the box keeps what is typed";
        }
        EXPECT_FALSE(form->UnsavedEdits().isEmpty());
        if (!t.message.isEmpty())
            services.boxes.Expect(MsgAnswer::OK);
        form->TextBox_LostFocus(control);
        if (t.message.isEmpty()) {
            EXPECT_EQ(services.boxes.Count(), boxes);
            EXPECT_EQ(Stored(t.key), QLatin1String(t.stored));
            EXPECT_EQ(form->Text(control), QLatin1String(t.stored));
        } else {
            ASSERT_EQ(services.boxes.Count(), boxes + 1);
            EXPECT_EQ(services.boxes.Last().text, t.message);
            EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Invalid string..."));
            EXPECT_EQ(Stored(t.key), before) << "nothing stored";
            EXPECT_EQ(form->Text(control), before == QLatin1String("<none>") ? QString() : before)
                << "the box shows what is stored";
        }
        EXPECT_TRUE(form->UnsavedEdits().isEmpty()) << form->UnsavedEdits().toStdString();
        // Leaving again without typing asks and writes nothing.
        form->TextBox_LostFocus(control);
        EXPECT_EQ(services.boxes.Count(), boxes + (t.message.isEmpty() ? 0 : 1));
    }
    // The empty margin reads as the default everywhere a table is made.
    EXPECT_EQ(Rows(VarKey::VarCellMargin), QStringList{QStringLiteral("@0")});
    EXPECT_TRUE(InvalidTableSettings().isEmpty());

    // A text an older window stored is not refused while the user only passes through its box.
    ASSERT_TRUE(SetPrefValue(VarKey::VarCellRowHeight, QStringLiteral("tall")));
    form->Form_Activate();
    form->TextBox_LostFocus(QStringLiteral("txbCellRowHeight"));
    EXPECT_EQ(Stored(VarKey::VarCellRowHeight), QStringLiteral("tall"));

    // The fonts and the logic family take any text, at each keystroke.
    form->txbCellFont_Change(QStringLiteral("bold arial"));
    EXPECT_EQ(Stored(VarKey::VarCellFont), QStringLiteral("bold arial"));
    form->txbVarLogicFamily_Change(QStringLiteral("TBL"));
    EXPECT_EQ(Stored(VarKey::VarLogicFamily), QStringLiteral("TBL"));
}

// Close leaves the box being typed in: what it holds is stored first; a text the table cannot take
// is refused and keeps the window open.
TEST_F(VariantSettingsTest, CloseStoresTheBoxBeingTypedIn)
{
    Open();
    form->Show();
    form->frmCaller = caller;
    caller->Hide();
    form->TextBox_Change(QStringLiteral("txbCellMargin"), QStringLiteral("4x"));
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Please enter a valid numeric value for cell margin."));
    form->cmdClose_Click();
    EXPECT_TRUE(form->IsLoaded());
    EXPECT_FALSE(caller->Visible());
    EXPECT_EQ(Stored(VarKey::VarCellMargin), QStringLiteral("<none>"));
    form->TextBox_Change(QStringLiteral("txbCellMargin"), QStringLiteral("45"));
    form->cmdClose_Click();
    EXPECT_EQ(Stored(VarKey::VarCellMargin), QStringLiteral("45"));
    EXPECT_FALSE(form->IsLoaded());
    EXPECT_TRUE(caller->Visible());
}

// A box whose key is absent or empty shows the value in force then: the table's default, or the
// reader's own.
TEST_F(VariantSettingsTest, AnEmptyBoxShowsTheValueInForce)
{
    Pref(VarKey::VarCellMargin, QStringLiteral("25"));
    Open();
    struct Shown {
        const char* control;
        const char* inForce;
    } const shown[] = {
        {"txbCellMargin", "30"},          {"txbWOutline", "15"},         {"txbWHoriz", "8"},
        {"txbTitlefont", "regular verdana"}, {"txbVarTableMarginonPage", "500"}, {"txbVarLogicFamily", "HOL"},
        {"txbVarTblAttrNm", "CompType"},  {"txbVarTblAttrVal", "TblPart"}, {"txbNItext", "-NI-"},
        {"txbVarTempLib", ""},            {"txbAttribname", ""},
    };
    for (const Shown& s : shown)
        EXPECT_EQ(form->DefaultInForce(QLatin1String(s.control)), QLatin1String(s.inForce)) << s.control;
    // The number the table takes for each of the seventeen keys is its default while the key is empty.
    for (const TableLayoutDefault& d : TableLayoutDefaults())
        EXPECT_TRUE(IsUsableTableSetting(d.Key, d.Value)) << d.Key.toStdString();
    // A stored value is the box's text; the default only stands in the empty box.
    EXPECT_EQ(form->Text(QStringLiteral("txbCellMargin")), QStringLiteral("25"));
    EXPECT_EQ(form->Text(QStringLiteral("txbWOutline")), QString());
}

TEST_F(VariantSettingsTest, TheFirstActivationStoresWhatItTicksButNoOption)
{
    Pref(VarKey::MergeBomnumberToName, QStringLiteral("-1"));
    Pref(VarKey::VarClearAttrs, QStringLiteral("-1"));
    Pref(VarKey::UseIsSMD, QStringLiteral("1"));
    Pref(VarKey::Use1pinSmd, QStringLiteral("1"));
    Pref(VarKey::VarLogicMod, QStringLiteral("3"));
    Pref(VarKey::VarTempLib, QStringLiteral("tmp lib "));
    Open();
    EXPECT_FALSE(form->blnLoading);
    EXPECT_TRUE(form->optShowPtypeNm);
    EXPECT_FALSE(form->optShowAttrs);
    EXPECT_EQ(Stored(VarKey::VarShowMergedAttrs), QStringLiteral("<none>")) << "an option shown is not stored";
    EXPECT_EQ(form->Check(QStringLiteral("chkMergeBomnumberToName")), CheckValue::Checked);
    EXPECT_EQ(Stored(VarKey::MergeBomnumberToName), QStringLiteral("1"));
    EXPECT_EQ(form->Check(QStringLiteral("chkClrAttrs")), CheckValue::Unchecked);
    EXPECT_EQ(Stored(VarKey::VarClearAttrs), QStringLiteral("-1"));
    EXPECT_EQ(Stored(VarKey::UseIsSMD), QStringLiteral("1"));
    EXPECT_EQ(Stored(VarKey::Use1pinSmd), QStringLiteral("0"));
    EXPECT_EQ(form->Check(QStringLiteral("chkIsSMDbyPin1")), CheckValue::Unchecked);
    EXPECT_TRUE(form->optUseRDes);
    EXPECT_EQ(Stored(VarKey::VarLogicMod), QStringLiteral("3"));
    EXPECT_EQ(form->Text(QStringLiteral("txbVarTempLib")), QStringLiteral("tmp lib "));
    // Cleared boxes of absent keys store nothing.
    EXPECT_EQ(Stored(VarKey::VarIgnoreCoords), QStringLiteral("<none>"));

    // Later activations show what was stored meanwhile and store only what changed.
    ASSERT_TRUE(SetPrefValue(VarKey::VarAttrForOrigVis, QStringLiteral("VARATTRVISIBILITY")));
    ASSERT_TRUE(SetPrefValue(VarKey::VarWOutline, QStringLiteral("15")));
    ASSERT_TRUE(SetPrefValue(VarKey::VarShowMergedAttrs, QStringLiteral("2")));
    form->Form_Activate();
    EXPECT_EQ(form->Text(QStringLiteral("txbVarAttrForOrigVis")), QStringLiteral("VARATTRVISIBILITY"));
    EXPECT_EQ(form->Text(QStringLiteral("txbWOutline")), QStringLiteral("15"));
    EXPECT_TRUE(form->optShowAttrs);
    EXPECT_FALSE(form->optShowPtypeNm);
    EXPECT_EQ(Rows(VarKey::VarShowMergedAttrs), QStringList{QStringLiteral("2@0")});
    EXPECT_EQ(Stored(VarKey::VarWOutline), QStringLiteral("15"));
    EXPECT_EQ(Stored(VarKey::VarLogicMod), QStringLiteral("3"));
}

TEST_F(VariantSettingsTest, TheGraphicalTabShowsTheStoredTableModeWithoutStoringIt)
{
    Open();
    EXPECT_TRUE(form->fraAttrsFieldsVisible());
    form->TabStrip1_Click(2);
    EXPECT_TRUE(form->fraGraphicalVisible());
    EXPECT_FALSE(form->fraAttrsFieldsVisible());
    EXPECT_TRUE(form->optSingleTable);
    EXPECT_FALSE(form->optMultipleTable);
    EXPECT_EQ(Stored(VarKey::VarTblDistributed), QStringLiteral("<none>")) << "the tab shows the mode, a click stores it";

    ASSERT_TRUE(SetPrefValue(VarKey::VarTblDistributed, QStringLiteral("2")));
    ASSERT_TRUE(SetPrefValue(VarKey::VarSplitHugetbl, QStringLiteral("1")));
    form->TabStrip1_Click(3);
    EXPECT_TRUE(form->fraLogicVariantVisible());
    form->TabStrip1_Click(2);
    EXPECT_TRUE(form->optMultipleTable);
    EXPECT_FALSE(form->optSingleTable);
    EXPECT_EQ(form->Check(QStringLiteral("chkSplitHugeTable")), CheckValue::Checked);
    EXPECT_EQ(Rows(VarKey::VarTblDistributed), QStringList{QStringLiteral("2@0")});
}

TEST_F(VariantSettingsTest, OnlyOneSurfaceMountBoxStaysTicked)
{
    Pref(VarKey::UseIsSMD, QStringLiteral("1"));
    Open();
    CurrentRun().blnUse1pinSmd = false;
    form->chkIsSMDbyPin1_Click(CheckValue::Checked);
    EXPECT_EQ(form->Check(QStringLiteral("chkUseIsSMD")), CheckValue::Unchecked);
    EXPECT_EQ(Stored(VarKey::Use1pinSmd), QStringLiteral("1"));
    EXPECT_EQ(Stored(VarKey::UseIsSMD), QStringLiteral("0"));
    EXPECT_TRUE(CurrentRun().blnUse1pinSmd);
    form->chkIsSMDbyPin1_Click(CheckValue::Unchecked);
    EXPECT_EQ(Stored(VarKey::Use1pinSmd), QStringLiteral("0"));
    EXPECT_EQ(Stored(VarKey::UseIsSMD), QStringLiteral("0"));
    form->chkUseIsSMD_Click(CheckValue::Checked);
    EXPECT_FALSE(CurrentRun().blnUse1pinSmd);
    EXPECT_EQ(Stored(VarKey::UseIsSMD), QStringLiteral("1"));
}

TEST_F(VariantSettingsTest, TickingAPropertySetsItsVisibilityAndSynchronises)
{
    Property(QStringLiteral("Cost"), QStringLiteral("Unit cost"), QStringLiteral("N"), 1);
    Property(QStringLiteral("BOM"), QVariant(), QStringLiteral("Y"), 2);
    Open();
    ASSERT_EQ(Texts(form->lstVariantAttributes), (QStringList{QStringLiteral("Cost"), QStringLiteral("BOM")}));
    EXPECT_FALSE(form->lstVariantAttributes.Item(0).Checked);
    EXPECT_EQ(form->lstVariantAttributes.Item(0).ListSubItems.value(0), QStringLiteral("Unit cost"));
    EXPECT_TRUE(form->lstVariantAttributes.Item(1).Checked);

    properties.shown = true;
    properties.selected = 1;
    form->lstVariantAttributes_ItemCheck(0, true);
    EXPECT_EQ(Definitions().first(), QStringLiteral("1:Cost|Unit cost|Y@1"));
    EXPECT_EQ(properties.calls, (QStringList{QStringLiteral("SyncProperties"), QStringLiteral("DisplayVariantProperties 1"),
                                             QStringLiteral("ClearPropertySelection")}));

    // A hidden Variant Properties window, or one without a selected variant, is not redrawn; a
    // property without a row changes nothing and still synchronises.
    properties.calls.clear();
    properties.selected = -1;
    form->lstVariantAttributes_ItemCheck(1, false);
    EXPECT_EQ(Definitions().last(), QStringLiteral("2:BOM||N@2"));
    properties.shown = false;
    properties.selected = 0;
    const QStringList before = Definitions();
    form->lstVariantAttributes.Add(QStringLiteral("Ghost"));
    form->lstVariantAttributes_ItemCheck(2, true);
    EXPECT_EQ(Definitions(), before);
    EXPECT_EQ(properties.calls, (QStringList{QStringLiteral("SyncProperties"), QStringLiteral("SyncProperties")}));
}

TEST_F(VariantSettingsTest, CloseShowsTheCallerAgain)
{
    Open();
    form->Show();
    caller->Hide();
    form->frmCaller = caller;
    form->cmdClose_Click();
    EXPECT_TRUE(caller->Visible());
    EXPECT_FALSE(form->IsLoaded());
    EXPECT_TRUE(caller->IsLoaded());
}

TEST_F(VariantSettingsTest, CloseWithoutACallerEndsTheRun)
{
    Open();
    form->Show();
    form->cmdClose_Click();
    EXPECT_TRUE(registry.Forms().isEmpty());
    EXPECT_FALSE(adoConn().isOpen());
}

} // namespace
} // namespace korvane::test
