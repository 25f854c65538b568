/*
 * Checks how the attribute texts of parts become variant entries, code groups and flags, and how
 * variant items are written back as one text. The fixture sets the preferences before each test,
 * and a test queues the message boxes it expects before the call that shows them. The loading call
 * takes attribute names as arguments but finds the package attribute through the preferences, so
 * both sources must agree. It keeps a part's short items, while the strict reader gives up the
 * whole text at the first sign of one; the tests hold both to this difference.
 */
#include "variants/model/basVariantAttrs.h"

#include "database/Preferences.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ScriptedMessageBox;
using korvane::test::TempBackend;

namespace {

// Attributes keep the order given. The count is a field of its own beside the list, so it is set
// last, from the finished list.
DesignPartRec Part(const QString& refDes, const QList<std::pair<QString, QString>>& attrs, bool eco = false)
{
    DesignPartRec p;
    p.RefDes = refDes;
    p.Parttype = QStringLiteral("RES-10K");
    p.ECORegistered = eco;
    for (const auto& [name, value] : attrs) {
        NameValueRec a;
        a.Name = name;
        a.Value = value;
        p.Attributes.append(a);
    }
    p.AttrCount = p.Attributes.size();
    return p;
}

// The 1 has to match the single member in the list, since the record carries its member count
// separately.
CodeGroupRec Group(int code, const QString& text)
{
    return CodeGroupRec{code, 1, {CodeGroupMemberRec{0, text, true}}};
}

// These are attribute names, not values. The same constants fill the preferences and the
// arguments, so a test cannot drift between two spellings.
const QString V = QStringLiteral("VARIANTS");
const QString PNUM = QStringLiteral("PNUM");
const QString VIS = QStringLiteral("ORIGVIS");
const QString PKG = QStringLiteral("PKG");

// A fresh back end with the variant settings of the tests.
class VariantAttrsTest : public ::testing::Test {
protected:
    TempBackend be;
    ScriptedMessageBox boxes;

    // A fatal assertion here keeps the test body from running, so no test goes on with settings
    // that were only partly stored.
    void SetUp() override
    {
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AVAttrName"), V));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("VarSubstAttr"), PNUM));
        // The package attribute and the list below work together: a part whose PKG value is in the
        // list, such as LOGO, is marked as never installed.
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AttrNmForSMDdata"), PKG));
        ASSERT_TRUE(
            SetPrefList(QStringLiteral("VarSplitInstallNever"), {QStringLiteral("FID"), QStringLiteral("LOGO")}));
    }
};

} // namespace

TEST_F(VariantAttrsTest, EveryPartsEntriesAreReplacedAndABadCodeGroupTextStopsNothing)
{
    // Items are split by semicolons and their fields by colons, but code groups the other way
    // round: '1;Value:2;Tol:1;Ref' is three groups. R3 names its attribute in quotes and lower
    // case and must still be found, and its '2;x:' ends in a colon, which leaves an empty item.
    QList<DesignPartRec> parts{
        Part(QStringLiteral("R1"), {{V, QStringLiteral("PROTO:A::;LITE:A:-NI-:")}, {PKG, QStringLiteral("LOGO")},
                                    {VIS, QStringLiteral("1;Value:2;Tol:1;Ref")}}),
        Part(QStringLiteral("R2"), {{PKG, QStringLiteral("logo")}, {VIS, QStringLiteral("1;Value")}}),
        Part(QStringLiteral("R3"), {{QStringLiteral("\"variants\""), QStringLiteral("A:1:-NI-:")},
                                    {VIS, QStringLiteral("2;x:")}}),
        Part(QStringLiteral("R4"), {{V, QStringLiteral("B::X:5;C:2")}, {PKG, QStringLiteral("FID")}}),
    };
    // What the parts held before: the load must replace it.
    parts[1].Variants = {PartVariantEntry{}};
    parts[1].VariantCount = 1;
    parts[1].HasVariantData = true;
    parts[1].CodeGroups = {Group(7, QStringLiteral("kept"))};
    parts[2].CodeGroups = {Group(8, QStringLiteral("kept too"))};
    // Starts as false so that the true expected below can only come from the load, through R4's
    // FID package.
    parts[3].NeverInstall = false;

    // Queued in the order in which they must appear: the code-group error of R3 first, then the
    // short item of R4.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("part R3"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("R4: C:2"));
    UpdateAoptsFrAttributes(parts, V, PNUM, VIS);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown()[0].text,
              QStringLiteral("Error in function 'UpdateAoptsFrAttributes', error 5 part R3: the code-group text "
                             "'2;x:' of the attribute ORIGVIS cannot be read (an empty item); the part keeps its code "
                             "groups."));
    EXPECT_EQ(boxes.Shown()[1].title, QStringLiteral("Variant attribute content problem..."));

    // R1: two entries, three groups in two codes, never installed by its LOGO package.
    EXPECT_EQ(parts[0].VariantCount, 2);
    // The fourth field of 'PROTO:A::' is empty, yet the entry still has a property, named by the
    // substitute attribute passed in.
    EXPECT_EQ(parts[0].Variants[0].Properties[0].Name, PNUM);
    EXPECT_TRUE(parts[0].HasVariantData);
    EXPECT_TRUE(parts[0].NeverInstall);
    ASSERT_EQ(parts[0].CodeGroups.size(), 2);
    // Value and Ref share code 1 although Tol with code 2 stands between them, so three groups of
    // text give two records, the first with two members.
    EXPECT_EQ(parts[0].CodeGroups[0].MemberCount, 2);

    // R2: no variant attribute, so no entries; its groups are untouched and its flag is never cleared.
    EXPECT_EQ(parts[1].VariantCount, 0);
    EXPECT_TRUE(parts[1].Variants.isEmpty());
    ASSERT_EQ(parts[1].CodeGroups.size(), 1);
    EXPECT_EQ(parts[1].CodeGroups[0].Code, 7);
    EXPECT_TRUE(parts[1].HasVariantData);
    EXPECT_FALSE(parts[1].NeverInstall); // "logo" is not "LOGO"

    // R3: its entries are read, its old groups stay.
    EXPECT_EQ(parts[2].VariantCount, 1);
    ASSERT_EQ(parts[2].CodeGroups.size(), 1);
    EXPECT_EQ(parts[2].CodeGroups[0].Members[0].Text, QStringLiteral("kept too"));

    // R4, after the bad part: read all the same, the short item kept as an entry of no variant.
    EXPECT_EQ(parts[3].VariantCount, 2);
    // In 'B::X:5' the revision is empty and the third field, X, is the substitute.
    EXPECT_EQ(parts[3].Variants[0].Substitute, QStringLiteral("X"));
    EXPECT_TRUE(parts[3].Variants[1].VariantName.isEmpty());
    EXPECT_TRUE(parts[3].HasVariantData);
    EXPECT_TRUE(parts[3].NeverInstall);
    EXPECT_TRUE(parts[3].CodeGroups.isEmpty()); // no visibility attribute: no groups
}

// With no package attribute set, the flag becomes the opposite of the ECO flag whatever it was
// before, so it can be cleared here as well as set.
TEST_F(VariantAttrsTest, WithoutASplitAttributeTheEcoFlagDecidesNeverInstall)
{
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AttrNmForSMDdata"), QString()));
    struct Case {
        bool eco, before, after;
    } cases[] = {{false, false, true}, {false, true, true}, {true, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        // The part keeps its LOGO package on purpose: if that were still looked at, the cases with
        // the ECO flag set would come out as never installed.
        QList<DesignPartRec> parts{Part(QStringLiteral("R1"), {{PKG, QStringLiteral("LOGO")}}, c.eco)};
        parts[0].NeverInstall = c.before;
        UpdateAoptsFrAttributes(parts, V, PNUM, VIS);
        EXPECT_EQ(parts[0].NeverInstall, c.after) << "eco " << c.eco << " before " << c.before;
    }
}

// Passing a problems record sends the same findings there instead of to message boxes; the parts
// are filled all the same.
TEST_F(VariantAttrsTest, AQuietCallerCollectsTheProblems)
{
    // The empty item between the two semicolons is passed over without a complaint, so R1 gets two
    // entries, A and the short B:2. The code 'a' of its group text is not a number.
    QList<DesignPartRec> parts{
        Part(QStringLiteral("R1"), {{V, QStringLiteral("A:1:-NI-:;;B:2")}, {VIS, QStringLiteral("a;x")}}),
        Part(QStringLiteral("R2"), {{V, QStringLiteral("Z")}})};
    VariantAttrProblems problems;
    UpdateAoptsFrAttributes(parts, V, PNUM, VIS, &problems);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(problems.MalformedItems, (QStringList{QStringLiteral("R1: B:2"), QStringLiteral("R2: Z")}));
    ASSERT_EQ(problems.CodeGroupErrors.size(), 1);
    EXPECT_TRUE(problems.CodeGroupErrors[0].contains(QStringLiteral("part R1")));
    EXPECT_EQ(parts[0].VariantCount, 2);
    EXPECT_EQ(parts[1].VariantCount, 1);
}

TEST_F(VariantAttrsTest, TheStrictReaderShowsTheSyntaxBoxAndGivesNothing)
{
    // Starts at a value no reading gives, so the 0 below shows that the reader wrote it.
    qsizetype count = -1;
    boxes.Expect(MsgAnswer::OK);
    // One short item, B:2, discards the good item before it too.
    const PartVarUpdate bad = ParseVariantAttrValue(QStringLiteral("A:1:-NI-:;B:2"), count, V);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(bad.Items.isEmpty());
    EXPECT_EQ(boxes.Last().text,
              QStringLiteral("Variant string syntax problem in 'A:1:-NI-:;B:2'. Press OK to continue."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Variant attribute content problem..."));

    // The closing semicolon does not begin a second item, so the count is 1 and no box appears.
    const PartVarUpdate one = ParseVariantAttrValue(QStringLiteral("A:1:-NI-:;"), count, V);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(one.Items.size(), 1);
    EXPECT_EQ(one.Items[0].PartType, QStringLiteral("-NI-"));
    ASSERT_EQ(one.Items[0].Attributes.size(), 1);
    EXPECT_EQ(one.Items[0].Attributes[0].Name, V);
    // An empty text is no syntax problem: the count falls from 1 to 0 and the number of boxes
    // stays at one.
    ParseVariantAttrValue(QString(), count, V);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(boxes.Count(), 1);
}

TEST_F(VariantAttrsTest, ExtractVariantsFromAttributesPutsTheDrawnStateFirst)
{
    // R1 is readable, R2 lacks the attribute, R3 has a short item and R4 has an empty value. Only
    // R1 may give an update.
    QList<DesignPartRec> parts{Part(QStringLiteral("R1"), {{V, QStringLiteral("A:1:-NI-:;B:1:X:7")}}),
                               Part(QStringLiteral("R2"), {}),
                               Part(QStringLiteral("R3"), {{V, QStringLiteral("A:1:-NI-:;B:2")}}),
                               Part(QStringLiteral("R4"), {{V, QString()}})};
    // Old entries that the call must replace by a single one, although R2 has no text to read.
    parts[1].Variants = {PartVariantEntry{}, PartVariantEntry{}};
    parts[1].VariantCount = 2;
    // The blank record must be gone afterwards, as the call refills the list rather than adding to
    // it.
    QList<PartVarUpdate> updates{PartVarUpdate{}};
    boxes.Expect(MsgAnswer::OK, QStringLiteral("'A:1:-NI-:;B:2'"));
    ExtractVariantsFromAttributes(parts, updates, V, V);

    // Three entries from two items: the nameless installed one comes first, so item n of the text
    // is found at index n when counted from 1.
    ASSERT_EQ(parts[0].VariantCount, 3);
    EXPECT_TRUE(parts[0].Variants[0].Installed);
    EXPECT_TRUE(parts[0].Variants[0].VariantName.isEmpty());
    EXPECT_EQ(parts[0].Variants[1].VariantName, QStringLiteral("A"));
    EXPECT_FALSE(parts[0].Variants[1].Installed);
    EXPECT_TRUE(parts[0].Variants[2].HasSubstitute);
    EXPECT_EQ(parts[0].Variants[2].Substitute, QStringLiteral("X"));
    ASSERT_EQ(parts[0].Variants[2].Properties.size(), 1);
    EXPECT_EQ(parts[0].Variants[2].Properties[0].Name, V);
    EXPECT_EQ(parts[0].Variants[2].Properties[0].Content, QStringLiteral("7"));
    EXPECT_EQ(parts[0].Variants[2].PropertyCount, 1);
    // A missing, unreadable or empty text still leaves exactly one entry, and the count agrees
    // with the list.
    for (int i : {1, 2, 3}) {
        EXPECT_EQ(parts[i].VariantCount, 1) << i;
        EXPECT_EQ(parts[i].Variants.size(), 1) << i;
    }

    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].RefDes, QStringLiteral("R1"));
    EXPECT_EQ(updates[0].Parttype, QStringLiteral("RES-10K"));
    // The update holds just the two items of the text, without the extra first entry that the part
    // received.
    EXPECT_EQ(updates[0].Items.size(), 2);
}

TEST(VariantInfoItems, TheItemWriterTakesTheFirstAttributeElseTheSubstituteValue)
{
    auto item = [](const char* name, const char* rev, const char* partType, bool hasData) {
        VariantItem i;
        i.VariantName = QString::fromUtf8(name);
        i.VariantRev = QString::fromUtf8(rev);
        i.PartType = QString::fromUtf8(partType);
        i.HasData = hasData;
        return i;
    };
    // V2 has no data, so the writer leaves its place empty, which gives the double semicolon. The
    // reader passes over that gap and returns two entries.
    const QList<VariantItem> r5{item("V1", "A", "-NI-", true), item("V2", "A", "", false),
                                item("V3", "B", "RES-0402-10K", true)};
    const VariantText written = BuildVariantInfoValue(r5);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.Text, QStringLiteral("V1:A:-NI-:;;V3:B:RES-0402-10K:"));
    qsizetype count = 0;
    EXPECT_EQ(VariantEntriesFrAttrValue(written.Text, count, PNUM).size(), 2);

    // The last field is X9 while the item has no attributes; once the PNUM attribute is added, its
    // value C17 takes precedence.
    VariantItem coded = item("V1", "A", "R2K2", true);
    coded.SubstAttrValue = QStringLiteral("X9");
    EXPECT_EQ(BuildVariantInfoValue({coded}).Text, QStringLiteral("V1:A:R2K2:X9"));
    NameValueRec code;
    code.Name = PNUM;
    code.Value = QStringLiteral("C17");
    coded.Attributes = {code};
    EXPECT_EQ(BuildVariantInfoValue({coded}).Text, QStringLiteral("V1:A:R2K2:C17"));

    // A semicolon inside a part type would split the item when read back, so the writer refuses
    // the value, names it and returns no text at all.
    coded.PartType = QStringLiteral("R2K2;B");
    const VariantText refused = BuildVariantInfoValue({coded});
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.Text.isEmpty());
    EXPECT_EQ(refused.Check.Refused, QStringList{QStringLiteral("R2K2;B")});
}
