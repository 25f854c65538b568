// The settings catalogue of the variant outputs: each getter's value for a stored row, an absent
// row and an empty value, letter case of keys, the two ways of reading flags, the numeric rule.

#include "variants/output/settings/VariantOutputSettings.h"

#include "common/RegistrySettings.h"
#include "support/TempBackend.h"

#include <functional>
#include <variant>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::TempBackend;

namespace {

// Google Test builds a new fixture object for each TEST_F, so every test here starts with its own
// back end and no rows left by another test. A back end that failed to open stops the test in
// SetUp, before its body runs.
class VariantOutputSettingsTest : public ::testing::Test {
protected:
    TempBackend be;
    void SetUp() override { ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString(); }
    // This is a plain INSERT, not a replace: calling it twice with the same key leaves two rows.
    // The list test relies on that, while tests of single values call Clear() first.
    void Row(const QString& key, const QVariant& value, int order = 0)
    {
        be.Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, Value, MOrder) VALUES (:k, :v, :o)"),
                {{QStringLiteral(":k"), key}, {QStringLiteral(":v"), value}, {QStringLiteral(":o"), order}});
    }
    void Clear() { be.Exec(QStringLiteral("DELETE FROM QX_Preferences")); }
};

using Value = std::variant<QString, bool, long long>;

// One line of the getter table. The getter sits behind a lambda that wraps its result in Value, so
// that getters returning QString, bool and a whole number fit into one array.
struct Case {
    const char* key;      // stored under this spelling
    std::function<Value()> get;
    const char* stored;   // the stored value
    Value whenStored;
    Value whenAbsent;     // also for an empty value
};

QString S(const char* t) { return QString::fromUtf8(t); }

// Turns a value into text for the failure messages. Strings get quotes, so an empty result shows
// as "" and the string "true" can't be mistaken for the flag. The last line is reached with a long
// long alone, since the other two alternatives have returned by then.
std::string Describe(const Value& v)
{
    if (const auto* s = std::get_if<QString>(&v))
        return '"' + s->toStdString() + '"';
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? "true" : "false";
    return std::to_string(std::get<long long>(v));
}

} // namespace

// Puts each getter through three states of the table: no row, a row with an empty value, and the
// row with the stored value. The first two must give the same result, so an empty value counts as
// no setting.
TEST_F(VariantOutputSettingsTest, EachGetterAppliesItsRow)
{
    // Two variants are equal just when they hold the same alternative and the same value, so a
    // getter that changes its return type fails here too. A null and an empty QString compare
    // equal, so this expectation accepts either one.
    const Value none = QString();
    const Value no = false;
    // Flags don't share one reading. "-1" turns on VarClearAttrs but leaves VarSplitHugetbl and
    // UseMergedIfNoVisible off, and those two want "1". VarShowMergedAttrs is on for "2" and off
    // for "1". VarLogicMod gives 1 for "1" and 3 for "3", but falls back to 2 for "x", as it does
    // without a row. VarMergeDelimiter keeps the quotes that are part of its stored value. Several
    // keys appear twice to pin both outcomes.
    const Case cases[] = {
        {"AVAttrName", [] { return Value(GetAVAttrName()); }, "VARINFO", S("VARINFO"), none},
        {"AVFieldNameForLogic", [] { return Value(GetAVFieldNameForLogic()); }, "VarName", S("VarName"), none},
        {"VarAttrFieldPrefix", [] { return Value(GetVarAttrFieldPrefix()); }, "KV", S("KV"), none},
        {"VarSubstAttr", [] { return Value(GetVarSubstAttr()); }, "Subst", S("Subst"), none},
        {"VarAttrForOrigVis", [] { return Value(GetVarAttrForOrigVis()); }, "VIS", S("VIS"), none},
        {"VarDispAttr", [] { return Value(GetVarDispAttr()); }, "Ind", S("Ind"), none},
        {"VarDispAttrText", [] { return Value(GetVarDispAttrText()); }, "*", S("*"), none},
        {"VarShowMergedAttrs", [] { return Value(GetVarShowMergedAttrs()); }, "2", true, no},
        {"VarShowMergedAttrs", [] { return Value(GetVarShowMergedAttrs()); }, "1", false, no},
        {"usevisibleattrsformerge", [] { return Value(GetUseVisibleAttrsforMerge()); }, "-1", true, no},
        {"HideAttrsForVariants", [] { return Value(GetHideAttrsForVariants()); }, "1", true, no},
        {"KeepVisForSubstitutes", [] { return Value(GetKeepVisForSubstitutes()); }, "-1", true, no},
        {"UseMergedIfNoVisible", [] { return Value(GetUseMergedIfNoVisible()); }, "-1", false, no},
        {"UseMergedIfNoVisible", [] { return Value(GetUseMergedIfNoVisible()); }, "1", true, no},
        {"VarWOutline", [] { return Value(GetTableLayoutValue(VarKey::VarWOutline)); }, "20", S("20"), none},
        {"VarDisplayParttype", [] { return Value(GetVarDisplayParttype()); }, "VT", S("VT"), none},
        {"VarTblAttrNm", [] { return Value(GetVarTblAttrNm()); }, "Kind", S("Kind"), S("CompType")},
        {"VarTblAttrVal", [] { return Value(GetVarTblAttrVal()); }, "T", S("T"), S("TblPart")},
        {"VarTempLib", [] { return Value(GetVarTempLib()); }, "tmp", S("tmp"), none},
        {"VarSplitHugetbl", [] { return Value(GetVarSplitHugetbl()); }, "-1", false, no},
        {"VarSplitHugetbl", [] { return Value(GetVarSplitHugetbl()); }, "1", true, no},
        {"VariantIndicator", [] { return Value(GetVariantIndicator()); }, "#", S("#"), none},
        {"VarMergeDelimiter", [] { return Value(GetVarMergeDelimiter()); }, "\" / \"", S("\" / \""), none},
        {"VariantNIDispText", [] { return Value(GetVariantNIDispText()); }, "n.f.", S("n.f."), S("-NI-")},
        {"VariantInstalledDispText", [] { return Value(GetVariantInstalledDispText()); }, "ok", S("ok"), none},
        {"VarLogicMod", [] { return Value(GetVarLogicMod()); }, "1", 1LL, 2LL},
        {"VarLogicMod", [] { return Value(GetVarLogicMod()); }, "x", 2LL, 2LL},
        {"VarLogicMod", [] { return Value(GetVarLogicMod()); }, "3", 3LL, 2LL},
        {"VarClearAttrs", [] { return Value(GetVarClearAttrs()); }, "-1", true, no},
        {"HIDELOGICDURINGUPDATE", [] { return Value(GetHideLogicDuringUpdate()); }, "1", true, no},
        {"VarIgnoreCoords", [] { return Value(GetVarIgnoreCoords()); }, "-1", true, no},
        {"VarRevDelimiterLayout", [] { return Value(GetVarRevDelimiterLayout()); }, "__", S("__"), none},
        {"AttrNmForSMDdata", [] { return Value(GetAttrNmForSMDdata()); }, "Mount", S("Mount"), none},
        {"SplitNameDelimiter", [] { return Value(GetSplitNameDelimiter()); }, "-", S("-"), none},
        {"SMDString", [] { return Value(GetSMDString()); }, "SMD", S("SMD"), none},
        {"ThroughString", [] { return Value(GetThroughString()); }, "THT", S("THT"), none},
        {"AutoCreateSMDvar", [] { return Value(GetAutoCreateSMDvar()); }, "-1", true, no},
        {"MergeBomnumberToName", [] { return Value(GetMergeBomnumberToName()); }, "-1", true, no},
        {"UseIsSMD", [] { return Value(GetUseIsSMD()); }, "1", true, no},
        {"use1pinsmd", [] { return Value(GetUse1pinSmd()); }, "-1", true, no},
        {"Use1pinSmd", [] { return Value(GetUse1pinSmd()); }, "0", false, no},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        // Needed at the top of every round, because the previous case leaves its row behind and
        // some neighbouring cases use the same key.
        Clear();
        EXPECT_EQ(c.get(), c.whenAbsent) << "absent: " << Describe(c.get());
        Row(S(c.key), QString());
        EXPECT_EQ(c.get(), c.whenAbsent) << "empty: " << Describe(c.get());
        // Without this the empty row would stay beside the real one, and the result would depend
        // on which of the two the getter picks.
        Clear();
        Row(S(c.key), S(c.stored));
        EXPECT_EQ(c.get(), c.whenStored) << "stored: " << Describe(c.get());
    }
}

// The rows go in as 3, 1, 2, 4, so a getter that returned them in insertion order would give
// "third" before "first". The empty row at position 2 must drop out without leaving a gap, and the
// apostrophe in "it's" must come back unchanged.
TEST_F(VariantOutputSettingsTest, ListsComeInTheirOrderWithoutEmptyEntries)
{
    const std::pair<const char*, std::function<QStringList()>> lists[] = {
        {"VarMergeAttr", GetVarMergeAttr},
        {"varsplitstring", GetVarSplitString},
        {"VarSplitInstallAlways", GetVarSplitInstallAlways},
        {"VarSplitInstallNever", GetVarSplitInstallNever},
    };
    for (const auto& [key, get] : lists) {
        SCOPED_TRACE(key);
        Clear();
        EXPECT_TRUE(get().isEmpty());
        Row(S(key), S("third"), 3);
        Row(S(key), S("first"), 1);
        Row(S(key), QString(), 2);
        Row(S(key), S("it's"), 4);
        EXPECT_EQ(get(), (QStringList{S("first"), S("third"), S("it's")}));
    }
}

TEST_F(VariantOutputSettingsTest, TheInstalledTextSwitchIsThePerUserValue)
{
    Row(S("UseInstalledDispText"), S("1")); // a back-end row does not count
    // The row above holds "1" during all four rounds. The three false results therefore show that
    // an empty or unreadable per-user value gives false and does not fall back to that row.
    const std::pair<const char*, bool> cases[] = {{"True", true}, {"False", false}, {"", false}, {"maybe", false}};
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(SaveRegSetting(QStringLiteral("UseInstalledDispText"), S(stored)));
        EXPECT_EQ(GetUseInstalledDispTextSetting(), expected);
    }
}

TEST_F(VariantOutputSettingsTest, TheTableModeIsReadOnceAsANumber)
{
    // Blanks around the number are ignored and "2.0" counts as the whole number 2. The decimal
    // comma in "2,0" is refused, so the result doesn't follow a local number format.
    const std::pair<const char*, std::optional<long long>> cases[] = {
        {"2", 2}, {"2.0", 2}, {" 1 ", 1}, {"", std::nullopt}, {"x", std::nullopt}, {"2,0", std::nullopt}};
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        Clear();
        Row(S("VarTblDistributed"), S(stored));
        EXPECT_EQ(GetVarTblDistributed(), expected);
    }
    Clear();
    // A missing row gives the same nullopt as the empty and the unreadable values above, so
    // callers can't tell these apart.
    EXPECT_EQ(GetVarTblDistributed(), std::nullopt);
    // Of the modes checked here, 2 alone means a distributed table; the neighbours 1 and 3 guard
    // against a test such as "at least 2".
    EXPECT_TRUE(IsDistributedTable(2));
    EXPECT_FALSE(IsDistributedTable(1));
    EXPECT_FALSE(IsDistributedTable(3));
}

TEST(VariantSettingNumbers, OneRuleForNumericTexts)
{
    // The accepted form is an optional sign, digits, and optionally a point with digits after it,
    // with blanks allowed around the whole. A point needs digits on both sides, so ".5" and "5."
    // fail, as do exponents, hex, grouping and trailing letters.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"15", 15},     {" 15 ", 15},       {"-3", -3},         {"+2.5", 2.5},        {"0.75", 0.75},
        {"", std::nullopt}, {" ", std::nullopt}, {"1,000", std::nullopt}, {"1e3", std::nullopt},
        {".5", std::nullopt}, {"5.", std::nullopt}, {"12a", std::nullopt}, {"--1", std::nullopt},
        {"0x10", std::nullopt}, {"1 000", std::nullopt}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        // A marker no case expects as its result. When parsing fails it must still be there,
        // because the function may write to its output on success only.
        double value = -99;
        EXPECT_EQ(ParseSettingNumber(S(text), &value), expected.has_value());
        if (expected)
            EXPECT_DOUBLE_EQ(value, *expected);
        else
            EXPECT_EQ(value, -99);
    }
    // A half goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and the negative values
    // mirror this. Other fractions go to the nearest whole number.
    const std::pair<double, long long> rounding[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4, 2}, {2.6, 3}, {7, 7}};
    for (const auto& [value, whole] : rounding)
        EXPECT_EQ(RoundHalfEven(value), whole) << value;
    // The text is parsed first and then rounded half to even: 160.5 lies between 160 and 161 and
    // becomes 160, where rounding halves up would give 161.
    EXPECT_EQ(SettingWholeNumber(S("160.5")), 160);
    EXPECT_EQ(SettingWholeNumber(S("abc")), std::nullopt);
}

TEST(VariantSettingDefaults, SeventeenLayoutKeysWithTheirDefaults)
{
    // Adding or dropping a layout default means changing this count as well.
    ASSERT_EQ(TableLayoutDefaults().size(), 17);
    // The lower-case spelling must find its default too, so the lookup ignores letter case.
    EXPECT_EQ(TableLayoutDefaultOf(QStringLiteral("varwhoriz")), QStringLiteral("8"));
    EXPECT_EQ(TableLayoutDefaultOf(VarKey::VarTitlefont), QStringLiteral("regular verdana"));
    EXPECT_EQ(TableLayoutDefaultOf(VarKey::VarLogicFamily), QStringLiteral("HOL"));
    EXPECT_EQ(TableLayoutDefaultOf(VarKey::VarTableMarginonPage), QStringLiteral("500"));
    // This lookup has no default text for the key, although GetVarTblAttrNm() returns "CompType"
    // without a row. That fallback therefore does not come from this table.
    EXPECT_EQ(TableLayoutDefaultOf(VarKey::VarTblAttrNm), QString());
}
