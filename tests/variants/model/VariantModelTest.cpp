/*
 * Checks the helpers that search, sort, filter and convert parts, variant entries and attributes,
 * all on records built in memory. Lists in these records travel with a separate count, and the
 * lookups tested for it stop at that count even when the list is longer. Names and part types are
 * compared exactly, case included. The small builders below keep count and list in step, so a test
 * that wants them to differ lowers the count itself.
 */
#include "variants/model/basVariantModel.h"

#include "common/VariantTexts.h"
#include "variants/model/LoadedDesign.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

// A substitute implies an installed part, so asking for one sets Installed even when the caller
// passes false for it.
PartVariantEntry Entry(const QString& name, bool installed = false, bool substitutes = false, bool mismatch = false)
{
    PartVariantEntry e;
    e.VariantName = name;
    e.Installed = installed || substitutes;
    e.HasSubstitute = substitutes;
    e.DecalMismatch = mismatch;
    return e;
}

// Without entries the count is 0, which gives the tests a part that has nothing to walk.
DesignPartRec Part(const QString& refDes, const QList<PartVariantEntry>& entries = {})
{
    DesignPartRec p;
    p.RefDes = refDes;
    p.Variants = entries;
    p.VariantCount = entries.size();
    return p;
}

// The count is renewed after each addition, so a part can be used between two calls.
void AddAttr(DesignPartRec& part, const QString& name, const QString& value)
{
    NameValueRec a;
    a.Name = name;
    a.Value = value;
    part.Attributes.append(a);
    part.AttrCount = part.Attributes.size();
}

// The order matters only to the sorting test; elsewhere the default of 0 will do.
VariantRec Variant(const QString& name, const QString& rev, int order = 0)
{
    VariantRec v;
    v.Name = name;
    v.Rev = rev;
    v.Order = order;
    return v;
}

} // namespace

TEST(VariantModel, StripNamelessVarEntriesKeepsTheNamedOnes)
{
    // R1 has nameless entries on both sides of A, R2 has nothing else, and R3 has no entries at
    // all, so removal is tried at the start, at the end and down to an empty list.
    QList<DesignPartRec> parts{Part(QStringLiteral("R1"), {Entry({}), Entry(QStringLiteral("A")), Entry({})}),
                               Part(QStringLiteral("R2"), {Entry({})}), Part(QStringLiteral("R3"))};
    // Set without any entry behind it, to show that stripping leaves this flag alone.
    parts[2].HasVariantData = true;
    StripNamelessVarEntries(parts);
    ASSERT_EQ(parts[0].Variants.size(), 1);
    EXPECT_EQ(parts[0].Variants[0].VariantName, QStringLiteral("A"));
    EXPECT_EQ(parts[0].VariantCount, 1);
    EXPECT_TRUE(parts[1].Variants.isEmpty());
    EXPECT_EQ(parts[1].VariantCount, 0);
    EXPECT_EQ(parts[2].VariantCount, 0);
    EXPECT_TRUE(parts[2].HasVariantData);
}

TEST(VariantModel, PartHasSubstituteGivesTheFirstSubstitutesDecalFlag)
{
    bool mismatch = false;
    // A has no substitute, B has one with the mismatch flag and C one without it. The expected
    // true can only come from B, the first substitute, not from the first entry or the last.
    const DesignPartRec second =
        Part(QStringLiteral("R1"), {Entry(QStringLiteral("A")), Entry(QStringLiteral("B"), true, true, true),
                                    Entry(QStringLiteral("C"), true, true, false)});
    EXPECT_TRUE(PartHasSubstitute(second, mismatch));
    EXPECT_TRUE(mismatch);

    const DesignPartRec none =
        Part(QStringLiteral("R2"), {Entry(QStringLiteral("A")), Entry(QStringLiteral("B"), true)});
    // The output is written only when a substitute is found. Trying it with true and then with
    // false rules out a fixed value being stored.
    bool untouched = true;
    EXPECT_FALSE(PartHasSubstitute(none, untouched));
    EXPECT_TRUE(untouched);
    untouched = false;
    EXPECT_FALSE(PartHasSubstitute(Part(QStringLiteral("R3")), untouched));
    EXPECT_FALSE(untouched);

    // The walk stops at the count.
    DesignPartRec counted = second;
    // The list still holds all three entries, but B at index 1 now lies beyond the count, so no
    // substitute is seen.
    counted.VariantCount = 1;
    EXPECT_FALSE(PartHasSubstitute(counted, untouched));
}

TEST(VariantModel, SortVariantsByOrderAndTheBound)
{
    QList<VariantRec> variants{Variant(QStringLiteral("C"), {}, 3), Variant(QStringLiteral("A"), {}, 1),
                               Variant(QStringLiteral("B"), {}, 2)};
    SortVariantsByOrder(variants);
    EXPECT_EQ(FillVariantList(variants), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

    // Ties keep their list order: orders counted from 0 and from 1 meet in one list.
    QList<VariantRec> ties{Variant(QStringLiteral("x"), {}, 1), Variant(QStringLiteral("y"), {}, 0),
                           Variant(QStringLiteral("z"), {}, 1), Variant(QStringLiteral("w"), {}, 0)};
    SortVariantsByOrder(ties);
    EXPECT_EQ(FillVariantList(ties), (QStringList{QStringLiteral("y"), QStringLiteral("w"), QStringLiteral("x"),
                                                 QStringLiteral("z")}));

    QList<VariantRec> empty;
    SortVariantsByOrder(empty);
    EXPECT_TRUE(empty.isEmpty());
    // The bound is the last valid index, hence -1 for an empty list and 0 for a single variant.
    EXPECT_EQ(GetVariantsUbound(empty), -1);
    EXPECT_EQ(GetVariantsUbound({Variant(QStringLiteral("A"), {})}), 0);
}

TEST(VariantModel, FillVariantListShowsTheLabels)
{
    // The colon appears only when there is a revision: 'A:1', but plain 'B'.
    EXPECT_EQ(FillVariantList({Variant(QStringLiteral("A"), QStringLiteral("1")), Variant(QStringLiteral("B"), {})}),
              (QStringList{QStringLiteral("A:1"), QStringLiteral("B")}));
    EXPECT_TRUE(FillVariantList({}).isEmpty());
}

TEST(VariantModel, TwoRevisionsOrTwoCasesAreTwoVariants)
{
    EXPECT_FALSE(IsSameVariant(Variant(QStringLiteral("A"), QStringLiteral("1")), Variant(QStringLiteral("A"), {})));
    EXPECT_FALSE(IsSameVariant(Variant(QStringLiteral("a"), {}), Variant(QStringLiteral("A"), {})));
    // The entry has an empty revision, which matches a variant without one and not revision 1 of
    // the same name.
    PartVariantEntry e = Entry(QStringLiteral("A"));
    EXPECT_TRUE(IsEntryOfVariant(e, Variant(QStringLiteral("A"), {})));
    EXPECT_FALSE(IsEntryOfVariant(e, Variant(QStringLiteral("A"), QStringLiteral("1"))));
}

TEST(VariantModel, AttributeLookups)
{
    DesignPartRec part = Part(QStringLiteral("R1"));
    AddAttr(part, QStringLiteral("Tolerance"), QStringLiteral("5%"));
    AddAttr(part, QStringLiteral("Value"), QStringLiteral("10k"));

    // The blank record must not survive: the successful call below leaves one record, not two.
    QList<NameValueRec> picked{NameValueRec{}};
    // This copy lacks Value, so one of the two names asked for is missing. One match is enough for
    // success, and the missing name adds no blank record.
    DesignPartRec onlyTolerance = part;
    onlyTolerance.Attributes.removeLast();
    onlyTolerance.AttrCount = 1;
    ASSERT_TRUE(PickPartAttrsByNames(onlyTolerance, {QStringLiteral("Value"), QStringLiteral("Tolerance")}, picked));
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0].Name, QStringLiteral("Tolerance"));
    EXPECT_EQ(picked[0].Value, QStringLiteral("5%"));

    // With no names to look for, the call returns false before it touches the output; with names
    // that match nothing it returns false too, but empties the output.
    EXPECT_FALSE(PickPartAttrsByNames(part, {}, picked));
    EXPECT_EQ(picked.size(), 1); // untouched
    EXPECT_FALSE(PickPartAttrsByNames(part, {QStringLiteral("value")}, picked)); // names match exactly
    EXPECT_TRUE(picked.isEmpty());

    EXPECT_EQ(GetAttributeFromMGPart(part, QStringLiteral("Value")).Value, QStringLiteral("10k"));
    // A failed lookup returns a record with an empty name, and that is how a caller can tell.
    EXPECT_TRUE(GetAttributeFromMGPart(part, QStringLiteral("Cost")).Name.isEmpty());
    part.AttrCount = 1; // the walk stops at the count
    EXPECT_TRUE(GetAttributeFromMGPart(part, QStringLiteral("Value")).Name.isEmpty());
}

TEST(VariantModel, PartLookupsAndPairs)
{
    QList<DesignPartRec> parts{Part(QStringLiteral("R1")), Part(QStringLiteral("R2")), Part(QStringLiteral("R3"))};
    parts[0].Parttype = QStringLiteral("RES-1K");
    parts[1].Parttype = QStringLiteral("RES-10K");
    parts[2].Parttype = QStringLiteral("RES-10K");
    // R2 and R3 share this part type, and the first of them, index 1, is returned.
    EXPECT_EQ(FindPartIdxByPtype(parts, QStringLiteral("RES-10K")), 1);
    EXPECT_EQ(FindPartIdxByPtype(parts, QStringLiteral("res-10k")), -1);
    // The search needs nothing but the reference designator of the update, so the other fields
    // stay at their defaults.
    PartVarUpdate update;
    update.RefDes = QStringLiteral("R3");
    EXPECT_EQ(FindPartIdxByRefDes(parts, update), 2);
    update.RefDes = QStringLiteral("R9");
    EXPECT_EQ(FindPartIdxByRefDes(parts, update), -1);

    // The blank pair is converted as well, so each result keeps the index of its pair.
    const QList<NameValueRec> attrs =
        PairsToAttrRecs({StringPairRec{QStringLiteral("PNUM"), QStringLiteral("C17")}, StringPairRec{}});
    ASSERT_EQ(attrs.size(), 2);
    EXPECT_EQ(attrs[0].Name, QStringLiteral("PNUM"));
    EXPECT_EQ(attrs[0].Value, QStringLiteral("C17"));
    EXPECT_TRUE(PairsToAttrRecs({}).isEmpty());
}

TEST(VariantModel, RecordsAreValuesAndTheLoadedDesignClears)
{
    LoadedDesign design;
    design.vmParts = {Part(QStringLiteral("R1"), {Entry(QStringLiteral("A"))})};
    design.vmVariants = {Variant(QStringLiteral("A"), {})};
    design.vmHeader.ProjectName = QStringLiteral("KV-1");

    LoadedDesign copy = design;
    // Writing through the copy detaches the shared Qt lists, the parts and their entries alike, so
    // the original must still say A.
    copy.vmParts[0].Variants[0].VariantName = QStringLiteral("B");
    EXPECT_EQ(design.vmParts[0].Variants[0].VariantName, QStringLiteral("A"));

    design.Clear();
    EXPECT_TRUE(design.vmParts.isEmpty());
    EXPECT_TRUE(design.vmVariants.isEmpty());
    EXPECT_TRUE(design.vmHeader.ProjectName.isEmpty());
}
