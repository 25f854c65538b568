/*
 * Tests the step that turns the variant entries of design parts into update records with one item
 * per listed variant, and the helpers around that step. A test builds parts in memory, passes them
 * with the variants A/1 and B to the extraction, and compares the resulting records and items. The
 * back end supplies what the entries leave open: the substitute attribute, the not-installed text
 * and the attribute values of part types. These preferences and part types therefore have to be
 * stored before an extraction runs, which the fixture does in its set-up. Stripping records
 * without data and picking visible attribute names work on plain lists and are tested apart from
 * the extraction.
 */
#include "variants/model/basVariantUpdates.h"

#include "VariantLibrary.h"
#include "database/Preferences.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// A record with a designator and no items. It serves as a recognisable leftover in an out list and
// as the itemless case for the stripping test.
PartVarUpdate Record(const QString& refDes)
{
    PartVarUpdate u;
    u.RefDes = refDes;
    return u;
}

NameValueRec Attr(const QString& name, const QString& value)
{
    NameValueRec a;
    a.Name = name;
    a.Value = value;
    return a;
}

// The same name is used as the Parttypes column, as the attribute row name and as the value of the
// VarSubstAttr preference, so a lookup finds its value only while the three agree.
const QString PNUM = QStringLiteral("PNUM");

class VariantUpdatesTest : public ::testing::Test {
protected:
    TempBackend be;
    ScriptedMessageBox boxes;

    void SetUp() override
    {
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        AddPnumColumn(be);
        // The two part types hold their code in different places. R2K2 has C17 in the column,
        // while ATTRONLY has a null column and gets A99 from its attribute row, so both ways of
        // the lookup can be told apart.
        AddPtype(be, QStringLiteral("R2K2"), QStringLiteral("C17"));
        AddPtype(be, QStringLiteral("ATTRONLY"), QVariant());
        AddAttrRow(be, QStringLiteral("ATTRONLY"), PNUM, QStringLiteral("A99"));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("VarSubstAttr"), PNUM));
        // With this text empty the extraction falls back to "-NI-" as display text. The first test
        // relies on that before it stores a text of its own.
        ASSERT_TRUE(SetPrefValue(QStringLiteral("VariantNIDispText"), QString()));
    }

    // The order matters: items come out in the order of this list, so index 0 is A/1 and index 1
    // is B, which has no revision.
    QList<VariantRec> variants{Variant(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("Logic")),
                               Variant(QStringLiteral("B"))};
};

} // namespace

TEST_F(VariantUpdatesTest, OneRecordPerPartWithEntriesAndTheNotInstalledTextOnlyWhenAskedFor)
{
    const QList<DesignPartRec> parts{PartWith(QStringLiteral("R1"), {}),
                                     PartWith(QStringLiteral("R2"), {NotInstalled(QStringLiteral("A"), QStringLiteral("1"))})};
    // Both passes use the same parts. Only DisplayText may differ between them; the part type
    // stays "-NI-" either way.
    for (const bool display : {true, false}) {
        SCOPED_TRACE(display);
        QList<PartVarUpdate> out;
        ASSERT_TRUE(ExtractVariantsFrPartlist(parts, out, variants, display, false, QStringLiteral("Logic")));
        ASSERT_EQ(out.size(), 1);
        const PartVarUpdate& u = out.first();
        EXPECT_EQ(u.RefDes, QStringLiteral("R2"));
        // The index counts in the parts list from zero and not in the records. R1 has no entries
        // and gives no record, yet it still takes index 0, so R2 carries 1.
        EXPECT_EQ(u.PartIndex, 1);
        EXPECT_EQ(u.Source, QStringLiteral("Logic"));
        EXPECT_FALSE(u.HasSubstitute);
        ASSERT_EQ(u.Items.size(), 2);
        EXPECT_EQ(u.Items[0].VariantName, QStringLiteral("A"));
        EXPECT_EQ(u.Items[0].VariantRev, QStringLiteral("1"));
        EXPECT_EQ(u.Items[0].Source, QStringLiteral("Logic"));
        EXPECT_EQ(u.Items[0].PartType, QStringLiteral("-NI-"));
        EXPECT_TRUE(u.Items[0].HasData);
        EXPECT_EQ(u.Items[0].DisplayText, display ? QStringLiteral("-NI-") : QString());
        // B has no entry on R2 but still gets an item, empty and without data. That keeps the item
        // index equal to the variant index.
        EXPECT_EQ(u.Items[1].VariantName, QStringLiteral("B"));
        EXPECT_TRUE(u.Items[1].PartType.isEmpty());
        EXPECT_FALSE(u.Items[1].HasData);
    }

    // A set not-installed text is taken as it stands.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("VariantNIDispText"), QStringLiteral("not fitted")));
    QList<PartVarUpdate> out;
    ASSERT_TRUE(ExtractVariantsFrPartlist(parts, out, variants, true, false, QStringLiteral("Logic")));
    EXPECT_EQ(out.first().Items[0].DisplayText, QStringLiteral("not fitted"));
}

TEST_F(VariantUpdatesTest, EmptyInputsLeaveTheOutListAloneAndPartsWithoutEntriesGiveAnEmptyList)
{
    // A list that already holds a record shows whether a refused call touched its out parameter.
    const QList<PartVarUpdate> before{Record(QStringLiteral("KEEP"))};
    QList<PartVarUpdate> out = before;
    const QList<DesignPartRec> parts{PartWith(QStringLiteral("R2"), {NotInstalled(QStringLiteral("A"))})};
    // No variants, no parts and no part entries are refused in turn. False means there was nothing
    // to work on, and the record KEEP has to survive the three calls.
    EXPECT_FALSE(ExtractVariantsFrPartlist(parts, out, {}, false, false, {}));
    EXPECT_FALSE(ExtractVariantsFrPartlist({}, out, variants, false, false, {}));
    EXPECT_FALSE(ExtractVariantsFromPartEntries({}, out, variants, false, false, {}));
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out.first().RefDes, QStringLiteral("KEEP"));

    QList<PartVarUpdate> none;
    // Here there is a part to walk but it has no entries. That counts as success with an empty
    // result, so a caller must not read an empty list as failure.
    EXPECT_TRUE(ExtractVariantsFrPartlist({PartWith(QStringLiteral("R1"), {})}, none, variants, false, false, {}));
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(VariantUpdatesTest, EntriesMatchByNameAndRevisionExactlyAndApplyInEntryOrder)
{
    // A/2 is not A/1; a lower-case a is not A. Of the entries for A/1 the last one wins.
    const DesignPartRec part = PartWith(
        QStringLiteral("R2"), {NotInstalled(QStringLiteral("A"), QStringLiteral("2")),
                               NotInstalled(QStringLiteral("a"), QStringLiteral("1")),
                               NotInstalled(QStringLiteral("A"), QStringLiteral("1")),
                               Substituted(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("R2K2"), PNUM,
                                           QStringLiteral("X1")),
                               NotInstalled(QStringLiteral("B")), AsDrawn(QStringLiteral("B"))});
    VariantItemOptions options;
    // BuildVariantItems gets the substitute attribute through its options, so a direct caller has
    // to fill it in. The expected code X1 below depends on it.
    options.SubstAttr = PNUM;
    const QList<VariantItem> items = BuildVariantItems(part, variants, options);
    ASSERT_EQ(items.size(), 2);
    // The third and fourth entries both belong to A/1. The not-installed one is applied first and
    // the substitute replaces its part type, so the item ends with R2K2 and X1.
    EXPECT_EQ(items[0].PartType, QStringLiteral("R2K2"));
    EXPECT_EQ(items[0].SubstAttrValue, QStringLiteral("X1"));
    EXPECT_TRUE(items[0].HasData);
    // B: not installed, then as drawn: as drawn wins, but the earlier part type stays.
    EXPECT_FALSE(items[1].HasData);

    // The walk stops at VariantCount.
    DesignPartRec counted = PartWith(QStringLiteral("R3"), {NotInstalled(QStringLiteral("B"))});
    // The list still holds the entry for B. Only the count says zero, and the count decides, so
    // code that changes Variants has to keep VariantCount in step.
    counted.VariantCount = 0;
    EXPECT_TRUE(BuildVariantItems(counted, variants, options).isEmpty());
}

// The substituted rows of the item table.
struct SubstCase {
    const char* name;
    PartVariantEntry entry;
    // Passed to the extraction as the decal check. It matters only for entries that carry a decal
    // mismatch.
    bool decalCheck;
    QString partType;
    // The code as the entry states it. It stays empty when the entry has none, even if a value is
    // then looked up for the attribute list.
    QString substAttrValue;
    QString firstAttrValue;   // "" with no attributes expected when hasAttrs is false
    bool hasAttrs;
    // Expected on the item, not on the record: the item reports a mismatch only when the check is
    // on, and then has neither part type nor data.
    bool decalMismatch;
    bool hasData;
};

TEST_F(VariantUpdatesTest, SubstitutedItemsFollowTheTable)
{
    const QString A = QStringLiteral("A"), one = QStringLiteral("1");
    const QList<SubstCase> cases{
        {"code given", Substituted(A, one, QStringLiteral("R2K2"), PNUM, QStringLiteral("X1")), false,
         QStringLiteral("R2K2"), QStringLiteral("X1"), QStringLiteral("X1"), true, false, true},
        {"empty code: the Parttypes column", Substituted(A, one, QStringLiteral("R2K2"), PNUM, QString()), false,
         QStringLiteral("R2K2"), QString(), QStringLiteral("C17"), true, false, true},
        {"empty code: the QX_Attributes row", Substituted(A, one, QStringLiteral("ATTRONLY"), PNUM, QString()), false,
         QStringLiteral("ATTRONLY"), QString(), QStringLiteral("A99"), true, false, true},
        {"empty code: no such part type", Substituted(A, one, QStringLiteral("NOPE"), PNUM, QString()), false,
         QStringLiteral("NOPE"), QString(), QString(), true, false, true},
        {"no pairs", Substituted(A, one, QStringLiteral("R2K2")), false, QStringLiteral("R2K2"), QString(), QString(),
         false, false, true},
        {"decal mismatch, check on", Substituted(A, one, QStringLiteral("R2K2"), PNUM, QStringLiteral("X1"), true),
         true, QString(), QString(), QString(), false, true, false},
        {"decal mismatch, check off", Substituted(A, one, QStringLiteral("R2K2"), PNUM, QStringLiteral("X1"), true),
         false, QStringLiteral("R2K2"), QStringLiteral("X1"), QStringLiteral("X1"), true, false, true},
        {"installed as drawn by the reader", Substituted(A, one, QString()), true, QString(), QString(), QString(),
         false, false, true},
    };
    for (const SubstCase& c : cases) {
        SCOPED_TRACE(c.name);
        QList<PartVarUpdate> out;
        ASSERT_TRUE(ExtractVariantsFrPartlist({PartWith(QStringLiteral("R2"), {c.entry})}, out, variants, false,
                                              c.decalCheck, QStringLiteral("Layout")));
        ASSERT_EQ(out.size(), 1);
        // The record describes the entry itself, so its two flags do not depend on the check. In
        // the case "decal mismatch, check off" the record says mismatch while its item does not.
        EXPECT_TRUE(out.first().HasSubstitute);
        EXPECT_EQ(out.first().DecalMismatch, c.entry.DecalMismatch);
        const VariantItem& item = out.first().Items.first();
        EXPECT_EQ(item.PartType, c.partType);
        EXPECT_EQ(item.SubstAttrValue, c.substAttrValue);
        // This has to be an ASSERT, because first() on an empty list is not allowed and the lines
        // below call it.
        ASSERT_EQ(item.Attributes.size(), c.hasAttrs ? 1 : 0);
        if (c.hasAttrs) {
            EXPECT_EQ(item.Attributes.first().Name, PNUM);
            EXPECT_EQ(item.Attributes.first().Value, c.firstAttrValue);
        }
        EXPECT_EQ(item.DecalMismatch, c.decalMismatch);
        EXPECT_EQ(item.HasData, c.hasData);
    }
}

TEST_F(VariantUpdatesTest, StripEmptyLVarsKeepsExactlyTheRecordsWithData)
{
    // The item with data comes second, behind an empty one, so a test of the first item alone
    // would drop records that have to stay.
    const auto record = [](const QString& refDes, bool data) {
        PartVarUpdate u;
        u.RefDes = refDes;
        VariantItem none, some;
        some.HasData = data;
        u.Items = {none, some};
        return u;
    };
    QList<PartVarUpdate> list{record(QStringLiteral("R1"), false), record(QStringLiteral("R2"), true),
                              record(QStringLiteral("R3"), false), record(QStringLiteral("R4"), true)};
    // The list is now R1, R0, R2, R3, R4. R1 and R0 stand side by side and both have to go, which
    // fails if removing one record makes the walk skip the next.
    list.insert(1, Record(QStringLiteral("R0")));   // no items at all
    StripEmptyLVars(list);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].RefDes, QStringLiteral("R2"));
    EXPECT_EQ(list[1].RefDes, QStringLiteral("R4"));

    // Nothing has data here, so the list has to end empty rather than keep a last record.
    QList<PartVarUpdate> none{record(QStringLiteral("R1"), false), record(QStringLiteral("R2"), false)};
    StripEmptyLVars(none);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(VariantUpdatesTest, PickVisibleAttrNamesOrdersByThePreferredList)
{
    const QString VIS = QStringLiteral("ORIGVIS");
    DesignPartRec part = PartWith(QStringLiteral("R1"), {});
    part.Attributes = {Attr(QStringLiteral("Other"), QStringLiteral("x")),
                       Attr(VIS, QStringLiteral("1;Value:1;Tol:1;Value"))};
    part.AttrCount = 2;

    QStringList names;
    // Tol is preferred and found, so it moves to the front. Comment is preferred but not found and
    // takes no place. Value follows once, and the result keeps the three places of the found list,
    // the last one empty.
    EXPECT_TRUE(PickVisibleAttrNames(part, names, VIS, {QStringLiteral("Tol"), QStringLiteral("Comment")}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Tol"), QStringLiteral("Value"), QString()}));
    EXPECT_TRUE(part.HasOrigVisAttr);

    // Without preferences nothing is reordered, and the repeated Value stays in its place.
    EXPECT_TRUE(PickVisibleAttrNames(part, names, VIS, {}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Value"), QStringLiteral("Tol"), QStringLiteral("Value")}));
    // No preferred name found: the found list as it stands.
    EXPECT_TRUE(PickVisibleAttrNames(part, names, VIS, {QStringLiteral("Comment")}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Value"), QStringLiteral("Tol"), QStringLiteral("Value")}));

    // Without the attribute (the name compares exactly): part and list untouched.
    const QStringList kept = names;
    EXPECT_FALSE(PickVisibleAttrNames(part, names, QStringLiteral("origvis"), {}));
    EXPECT_EQ(names, kept);
    EXPECT_TRUE(part.HasOrigVisAttr);

    // An empty value clears the flag.
    part.Attributes[1].Value.clear();
    EXPECT_FALSE(PickVisibleAttrNames(part, names, VIS, {}));
    EXPECT_FALSE(part.HasOrigVisAttr);
    EXPECT_EQ(names, kept);

    // An item without ";" is reported.
    part.Attributes[1].Value = QStringLiteral("1;Value:Tol");
    // The box has to be announced before the call that raises it. The second item, "Tol", has no
    // semicolon, which ends the call with this message and false.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error in function 'PickVisibleAttrNames': '9 "));
    EXPECT_FALSE(PickVisibleAttrNames(part, names, VIS, {}));
    // Nothing pending means the announced box was really shown. The return value alone would not
    // tell this case from a missing attribute.
    EXPECT_EQ(boxes.Pending(), 0);
}
