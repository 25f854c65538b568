// The cell texts of the variant table in plain and merged mode: the documented row, the fallbacks, the
// indicator and delimiter, values from the library, and the installed text.

#include "variants/output/logic/VariantDisplayTexts.h"

#include "common/RegistrySettings.h"
#include "database/Preferences.h"
#include "support/TempBackend.h"
#include "support/VariantBuilders.h"
#include "variants/output/settings/VariantOutputSettings.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Checks the text each variant cell of the table shows for one part, R1, under different options,
// preferences and library contents. A test sets options and merge names, then calls Row, which
// builds an update record from four states, lets the texts be composed in place and returns them
// in variant order. R7 is there to lend its values, because its part type is the substitute R1
// gets in variant A. Options, parts and the database are shared within a test, so later calls of
// Row see the earlier changes.
NameValueRec NV(const QString& name, const QString& value)
{
    NameValueRec a;
    a.Name = name;
    a.Value = value;
    return a;
}

class VariantDisplayTextsTest : public ::testing::Test {
protected:
    TempBackend be;
    QList<DesignPartRec> parts;
    // The order counts: the strings given to Row are matched to these by position.
    QList<VariantRec> variants{MakeVariant(QStringLiteral("A")), MakeVariant(QStringLiteral("B")),
                               MakeVariant(QStringLiteral("C")), MakeVariant(QStringLiteral("D"))};
    DisplayTextOptions options;

    void SetUp() override
    {
        ASSERT_TRUE(be.IsValid());
        parts << Part(QStringLiteral("R1"), QStringLiteral("RES-10K"), QStringLiteral("10k"), QStringLiteral("5%"))
              << Part(QStringLiteral("R7"), QStringLiteral("RES-22K"), QStringLiteral("22k"), QStringLiteral("1%"));
        // Tells the design part itself that A substitutes it. The update record in Row carries its
        // own states, so a test that changes one side may have to change the other.
        PartVariantEntry substituted;
        substituted.VariantName = QStringLiteral("A");
        substituted.Installed = true;
        substituted.HasSubstitute = true;
        substituted.Substitute = QStringLiteral("RES-22K");
        parts[0].Variants = {substituted};
        // The count is a field of its own and does not follow the list by itself.
        parts[0].VariantCount = 1;
        options.indicator = QStringLiteral("*");
        options.delimiter = QStringLiteral("/");
        options.notInstalledText = QStringLiteral("n.f.");
    }
    static DesignPartRec Part(const QString& refDes, const QString& type, const QString& value, const QString& tol)
    {
        DesignPartRec p;
        p.RefDes = refDes;
        p.Parttype = type;
        p.Attributes = {NV(QStringLiteral("Value"), value), NV(QStringLiteral("Tolerance"), tol)};
        p.AttrCount = 2;
        return p;
    }
    void Merge(const QStringList& names)
    {
        // One setting name holds several rows here, one for each attribute, so they are inserted
        // directly; MOrder, starting at 1, gives the order in which values are joined.
        for (int i = 0; i < names.size(); ++i)
            be.Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, Value, MOrder) VALUES ('VarMergeAttr', :v, :o)"),
                    {{QStringLiteral(":v"), names[i]}, {QStringLiteral(":o"), i + 1}});
    }
    // R1's row: substituted by RES-22K in A, not installed in B, as drawn in C, RES-47K in D.
    QStringList Row(const QStringList& states = {QStringLiteral("RES-22K"), QStringLiteral("-NI-"), QString(),
                                                 QStringLiteral("RES-47K")},
                    const VisibleNamesPicker& picker = {})
    {
        PartVarUpdate u = MakeUpdate(QStringLiteral("R1"), variants, states);
        u.Parttype = QStringLiteral("RES-10K");
        // The not-installed cells arrive with a text already set. Plain mode keeps it, so n.f. is
        // shown, while merged mode puts -NI- in its place.
        for (VariantItem& item : u.Items)
            if (item.PartType == QLatin1String("-NI-"))
                item.DisplayText = options.notInstalledText.isEmpty() ? QStringLiteral("-NI-") : options.notInstalledText;
        QList<PartVarUpdate> updates{u};
        ComposeVariantDisplayTexts(updates, parts, options, picker);
        QStringList texts;
        for (const VariantItem& item : updates[0].Items)
            texts << item.DisplayText;
        return texts;
    }
};

} // namespace

TEST_F(VariantDisplayTextsTest, TheExampleRowInBothModes)
{
    Merge({QStringLiteral("Value"), QStringLiteral("Tolerance")});
    // Merge names are stored, but plain mode ignores them: a substitute shows its part type and a
    // part fitted as drawn stays blank.
    EXPECT_EQ(Row(), (QStringList{QStringLiteral("RES-22K"), QStringLiteral("n.f."), QString(), QStringLiteral("RES-47K")}));
    options.showMerged = true;
    EXPECT_EQ(Row(), (QStringList{QStringLiteral("22k/1%/*"), QStringLiteral("-NI-"), QStringLiteral("10k/5%"),
                                  QStringLiteral("RES-47K*")}));
}

TEST_F(VariantDisplayTextsTest, MergedFallbacksIndicatorAndDelimiter)
{
    options.showMerged = true;
    // No merge names: substitute + indicator, the row's own part type, "-NI-".
    EXPECT_EQ(Row(), (QStringList{QStringLiteral("RES-22K*"), QStringLiteral("-NI-"), QStringLiteral("RES-10K"),
                                  QStringLiteral("RES-47K*")}));
    // Two spellings of the same name must not show the value twice: the result is 22k/1%, not
    // 22k/1%/1%.
    Merge({QStringLiteral("Value"), QStringLiteral("tolerance"), QStringLiteral("Tolerance")});
    options.indicator.clear();
    // An empty indicator brings no delimiter of its own, so nothing trails after 1%.
    EXPECT_EQ(Row(), (QStringList{QStringLiteral("22k/1%"), QStringLiteral("-NI-"), QStringLiteral("10k/5%"), QStringLiteral("RES-47K")}));
    options.indicator = QStringLiteral("*");
    options.delimiter.clear();
    // Without a delimiter the three items simply run together: 22k, 1% and *.
    EXPECT_EQ(Row().first(), QStringLiteral("22k1%*"));
    // An empty value keeps its place.
    parts[1].Attributes[1].Value.clear();
    options.delimiter = QStringLiteral("/");
    EXPECT_EQ(Row().first(), QStringLiteral("22k//*"));
    // A part explicitly fitted as drawn counts as fitted.
    EXPECT_EQ(Row({QStringLiteral("-NI-"), QString(), QString(), QString()}).at(1), QStringLiteral("10k/5%"));
}

TEST_F(VariantDisplayTextsTest, VisibleNamesAndTheLibrary)
{
    // No loaded part has a Power attribute. It adds nothing to the cells, not even a delimiter.
    Merge({QStringLiteral("Value"), QStringLiteral("Tolerance"), QStringLiteral("Power")});
    be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName) VALUES (47, 'RES-47K')"));
    be.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES "
                           "(47, 'Value', '47k'), (47, 'Tolerance', ''), (47, 'Power', '---')"));
    // showMerged stays off here: this option alone is enough to get joined values.
    options.visibleNames = true;
    // Without visible names and with HideAttrsForVariants off, the installed cell takes the loaded
    // part's non-empty values; the library gives the unused substitute its values.
    EXPECT_EQ(Row(), (QStringList{QStringLiteral("22k/1%/*"), QStringLiteral("-NI-"), QStringLiteral("10k/5%"),
                                  QStringLiteral("47k/*")}));
    // The visible names of the part, when the model has them, are the names used.
    const VisibleNamesPicker picker = [](DesignPartRec&, const QString&, const QStringList&, QStringList& names) {
        names = {QStringLiteral("Tolerance")};
        return true;
    };
    // The picker's single name replaces the merge list for the substitute in A as well as for the
    // drawn part in B.
    EXPECT_EQ(Row({QStringLiteral("RES-22K"), QString(), QString(), QString()}, picker).mid(0, 2),
              (QStringList{QStringLiteral("1%/*"), QStringLiteral("5%")}));
}

TEST_F(VariantDisplayTextsTest, TheInstalledTextNeedsAllFourConditions)
{
    // Starts with all four conditions met, then breaks one at a time and puts it back, so each 10k
    // has a single cause. The conditions are the switch, HasOrigVisAttr, HideAttrsForVariants off
    // and no substitute in any variant.
    Merge({QStringLiteral("Value")});
    ASSERT_TRUE(SetPrefValue(VarKey::VariantInstalledDispText, QStringLiteral("fitted")));
    options.showMerged = true;
    parts[0].Variants.clear(); // no substitute in any variant
    parts[0].HasOrigVisAttr = true;
    // The cell examined is the second, B, where the part is fitted as drawn; A is not installed,
    // so the row does have a variant difference.
    const QStringList states{QStringLiteral("-NI-"), QString(), QString(), QString()};
    SetUseInstalledDispText(true);
    EXPECT_EQ(Row(states).at(1), QStringLiteral("fitted"));
    SetUseInstalledDispText(false);
    EXPECT_EQ(Row(states).at(1), QStringLiteral("10k"));
    SetUseInstalledDispText(true);
    parts[0].HasOrigVisAttr = false;
    EXPECT_EQ(Row(states).at(1), QStringLiteral("10k"));
    // Restored before the next condition is broken, otherwise the following 10k would prove
    // nothing.
    parts[0].HasOrigVisAttr = true;
    ASSERT_TRUE(SetPrefValue(VarKey::HideAttrsForVariants, QStringLiteral("1")));
    EXPECT_EQ(Row(states).at(1), QStringLiteral("10k"));
    ASSERT_TRUE(SetPrefValue(VarKey::HideAttrsForVariants, QStringLiteral("0")));
    // A part substituted in some variant.
    PartVariantEntry substituted;
    substituted.VariantName = QStringLiteral("A");
    substituted.Installed = true;
    substituted.HasSubstitute = true;
    substituted.Substitute = QStringLiteral("RES-22K");
    parts[0].Variants = {substituted};
    // B itself is fitted as drawn, but the substitute in A is enough to withhold the installed
    // text from it.
    EXPECT_EQ(Row({QStringLiteral("RES-22K"), QString(), QString(), QString()}).at(1), QStringLiteral("10k"));
    // The switch is not part of the fixture, so it is turned off again for the tests that follow.
    SetUseInstalledDispText(false);
}
