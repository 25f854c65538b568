// The grid edits on the loaded parts: the entries written for a cell, the variant attribute kept in
// step (also after Remove), the decal rule of a substitute and the candidate part types.

#include "variants/model/basCellEdits.h"

#include "support/TempBackend.h"
#include "variants/model/VariantLibrary.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Row and Col stay at their defaults, because the edits find the part by its designator and the
// entry by variant name and revision.
SelectedCellRec Cell(const QString& refDes, const QString& name, const QString& rev = {})
{
    SelectedCellRec c;
    c.RefDes = refDes;
    c.VariantName = name;
    c.VariantRev = rev;
    return c;
}

QString AttrValue(const DesignPartRec& p, const QString& name)
{
    // The walk is bound by AttrCount, so an attribute that was added without raising the count is
    // not found. The text returned at the end tells a missing attribute from an empty one.
    for (qsizetype i = 0; i < p.AttrCount; ++i)
        if (p.Attributes.at(i).Name == name)
            return p.Attributes.at(i).Value;
    return QStringLiteral("<none>");
}

// An entry that belongs to no variant yet. An edit without a matching entry takes such a place
// over before it appends a new one.
PartVariantEntry Nameless()
{
    PartVariantEntry e;
    e.Installed = true;
    return e;
}

const QString kAttr = QStringLiteral("Variants");

} // namespace

TEST(CellEditsTest, NotInstalledWithoutEntriesGivesOneEntryAndTheAttribute)
{
    QList<DesignPartRec> parts = {PartWith(QStringLiteral("R1"), {})};
    // False stands for not installed, so the part type and the attribute pairs that follow have
    // nothing to say and are passed empty.
    SetCellAopts(parts, {Cell(QStringLiteral("R1"), QStringLiteral("V2"))}, false, {}, {}, kAttr);
    ASSERT_EQ(parts[0].VariantCount, 1);
    const PartVariantEntry& e = parts[0].Variants.at(0);
    EXPECT_EQ(e.VariantName, QStringLiteral("V2"));
    EXPECT_FALSE(e.Installed);
    EXPECT_FALSE(e.HasSubstitute);
    EXPECT_EQ(e.PropertyCount, 0);
    EXPECT_EQ(parts[0].AttrCount, 1);
    // The text holds name, revision, part type and code between colons. V2 has no revision and a
    // part that is not installed has no code, so two of the four places are empty.
    EXPECT_EQ(AttrValue(parts[0], kAttr), QStringLiteral("V2::-NI-:"));
}

// A design may spell the variant attribute in another letter case than the setting: the edit
// rewrites that attribute under the design's spelling and adds no second one beside it.
TEST(CellEditsTest, TheVariantAttributeIsRewrittenInTheDesignsOwnSpelling)
{
    QList<DesignPartRec> parts = {PartWith(QStringLiteral("R1"), {})};
    // The old text names V1, but the part has no entry for it. The edit writes the text anew from
    // the entries, so V1 is gone afterwards and only V2 remains.
    parts[0].Attributes = {NameValueRec{{}, QStringLiteral("VARIANTS"), QStringLiteral("V1::-NI-:")}};
    parts[0].AttrCount = 1;
    SetCellAopts(parts, {Cell(QStringLiteral("R1"), QStringLiteral("V2"))}, false, {}, {}, kAttr);
    ASSERT_EQ(parts[0].AttrCount, 1);
    EXPECT_EQ(parts[0].Attributes.at(0).Name, QStringLiteral("VARIANTS"));
    EXPECT_EQ(parts[0].Attributes.at(0).Value, QStringLiteral("V2::-NI-:"));
}

TEST(CellEditsTest, EntryChoiceMatchedNamelessOrAppended)
{
    // Matched: the same entry changes state, no second one.
    DesignPartRec p = PartWith(QStringLiteral("R1"), {Substituted(QStringLiteral("V1"), QStringLiteral("A"), QStringLiteral("X"),
                                                                  QStringLiteral("PNUM"), QStringLiteral("C1")),
                                                      Nameless(), Nameless()});
    p.Attributes = {NameValueRec{{}, QStringLiteral("Value"), QStringLiteral("10k")}};
    p.AttrCount = 1;
    QList<DesignPartRec> parts = {p};
    // V1 with revision A matches the first entry. Changing it to not installed also has to clear
    // the substitute and its pairs, or the old part type would stay behind.
    SetCellAopts(parts, {Cell(QStringLiteral("R1"), QStringLiteral("V1"), QStringLiteral("A"))}, false, {}, {}, kAttr);
    EXPECT_EQ(parts[0].VariantCount, 3);
    EXPECT_FALSE(parts[0].Variants.at(0).HasSubstitute);
    EXPECT_TRUE(parts[0].Variants.at(0).Substitute.isEmpty());
    EXPECT_EQ(parts[0].Variants.at(0).PropertyCount, 0);
    // The attribute is appended after the others.
    EXPECT_EQ(parts[0].AttrCount, 2);
    EXPECT_EQ(parts[0].Attributes.at(1).Name, kAttr);
    // Only the start is compared, because the part still has its two nameless entries behind V1.
    EXPECT_TRUE(AttrValue(parts[0], kAttr).startsWith(QStringLiteral("V1:A:-NI-:")));

    // No match: the last nameless entry becomes the variant.
    SetCellAopts(parts, {Cell(QStringLiteral("R1"), QStringLiteral("V3"))}, true, QStringLiteral("Y"),
                 {StringPairRec{QStringLiteral("PNUM"), QStringLiteral("C9")}}, kAttr);
    EXPECT_EQ(parts[0].VariantCount, 3);
    // Of the nameless entries at 1 and 2 the last one is used. The count stays at 3 and the entry
    // at 1 remains free.
    EXPECT_EQ(parts[0].Variants.at(2).VariantName, QStringLiteral("V3"));
    EXPECT_TRUE(parts[0].Variants.at(2).HasSubstitute);
    EXPECT_EQ(parts[0].Variants.at(2).PropertyCount, 1);
    EXPECT_TRUE(parts[0].Variants.at(1).VariantName.isEmpty());

    // No match and no nameless entry: appended.
    QList<DesignPartRec> other = {PartWith(QStringLiteral("R2"), {NotInstalled(QStringLiteral("V1"), QStringLiteral("A"))})};
    // V1 without revision is not V1 with revision A, so R2 gets a second entry. No part is called
    // R9, and that cell is passed over without disturbing the other.
    SetCellAopts(other, {Cell(QStringLiteral("R2"), QStringLiteral("V1")), Cell(QStringLiteral("R9"), QStringLiteral("V1"))},
                 false, {}, {}, kAttr);
    EXPECT_EQ(other[0].VariantCount, 2);
    EXPECT_EQ(other[0].Variants.at(1).VariantRev, QString());
}

TEST(CellEditsTest, OnePartInTwoVariantsCarriesBothItems)
{
    QList<DesignPartRec> parts = {PartWith(QStringLiteral("U1"), {})};
    // Both cells name the same part within one call. The second edit has to build on the entry the
    // first one has just written.
    SetCellAopts(parts, {Cell(QStringLiteral("U1"), QStringLiteral("V1"), QStringLiteral("A")),
                         Cell(QStringLiteral("U1"), QStringLiteral("V2"))},
                 true, QStringLiteral("X"), {StringPairRec{QStringLiteral("PNUM"), QStringLiteral("C1")}}, kAttr);
    EXPECT_EQ(parts[0].VariantCount, 2);
    // Items follow the order of the entries and are joined by semicolons: V1 revision A with X and
    // code C1, then V2 with its revision left empty.
    EXPECT_EQ(AttrValue(parts[0], kAttr), QStringLiteral("V1:A:X:C1;V2::X:C1"));
}

TEST(CellEditsTest, RemoveTakesOutTheCellsVariantAndRewritesTheAttribute)
{
    QList<DesignPartRec> parts = {PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("V1"), QStringLiteral("A")),
                                                                  NotInstalled(QStringLiteral("V1"), QStringLiteral("B")),
                                                                  NotInstalled(QStringLiteral("V2"), QStringLiteral("A"))})};
    // V2 is already not installed, so this edit changes no state. It is needed because the part
    // starts without the attribute, and writing it here gives the removal something to rewrite.
    SetCellAopts(parts, {Cell(QStringLiteral("R1"), QStringLiteral("V2"), QStringLiteral("A"))}, false, {}, {}, kAttr);
    ASSERT_TRUE(AttrValue(parts[0], kAttr).contains(QStringLiteral("V1:A:")));
    RemoveAoptsOfCells(parts, {Cell(QStringLiteral("R1"), QStringLiteral("V1"), QStringLiteral("A"))}, kAttr);
    ASSERT_EQ(parts[0].VariantCount, 2);
    // The entry V1 revision B moves up to the first place: the removal compares name and revision,
    // not the name alone.
    EXPECT_EQ(parts[0].Variants.at(0).VariantRev, QStringLiteral("B"));
    EXPECT_EQ(parts[0].Variants.at(1).VariantName, QStringLiteral("V2"));
    EXPECT_FALSE(AttrValue(parts[0], kAttr).contains(QStringLiteral("V1:A:")));
    // A label without revision removes only the entry without revision.
    RemoveAoptsOfCells(parts, {Cell(QStringLiteral("R1"), QStringLiteral("V1"))}, kAttr);
    // Still two, because the part has V1 only with revision B.
    EXPECT_EQ(parts[0].VariantCount, 2);
    EXPECT_TRUE(RemoveAssOptFromAopts({NotInstalled(QStringLiteral("V1"))}, QStringLiteral("V1"), {}).isEmpty());
}

TEST(CellEditsTest, ADesignatorOnTwoPartsIsSetOnTheFirstAndRemovedFromBoth)
{
    QList<DesignPartRec> parts = {PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("V1"))}),
                                  PartWith(QStringLiteral("R2"), {}),
                                  PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("V1"))})};
    SetCellAopts(parts, {Cell(QStringLiteral("R1"), QStringLiteral("V2"))}, false, {}, {}, kAttr);
    // Setting stops at the first part with the designator, so the other R1 keeps its single entry.
    EXPECT_EQ(parts[0].VariantCount, 2);
    EXPECT_EQ(parts[2].VariantCount, 1);
    // Removal goes on through the whole list and reaches both parts called R1. R2 has no entry to
    // remove, which is accepted.
    RemoveAoptsOfCells(parts, {Cell(QStringLiteral("R1"), QStringLiteral("V1")), Cell(QStringLiteral("R2"), QStringLiteral("V1"))}, kAttr);
    EXPECT_EQ(parts[0].VariantCount, 1);
    EXPECT_EQ(parts[0].Variants.at(0).VariantName, QStringLiteral("V2"));
    EXPECT_EQ(parts[1].VariantCount, 0);
    EXPECT_EQ(parts[2].VariantCount, 0);
}

TEST(CellEditsTest, SelectedCellsAndListTexts)
{
    // The designators form the outer walk and the labels the inner one: R1 with V1:A, R1 with V2,
    // R2 with V1:A, R2 with V2. The two functions supply the row of a designator and the column of
    // a label.
    const auto cells = BuildSelectedCells(
        {QStringLiteral("V1:A"), QStringLiteral("V2")}, {QStringLiteral("R1"), QStringLiteral("R2")},
        [](const QString& r) { return r == QLatin1String("R2") ? 2 : 1; },
        [](const QString& l) { return l == QLatin1String("V2") ? 3 : 2; });
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells[1].RefDes, QStringLiteral("R1"));
    EXPECT_EQ(cells[1].VariantName, QStringLiteral("V2"));
    EXPECT_EQ(cells[1].Col, 3);
    EXPECT_EQ(cells[2].Row, 2);
    EXPECT_EQ(cells[2].VariantRev, QStringLiteral("A"));
    // Blanks on either side of a comma are dropped, and a text of blanks alone gives no item
    // instead of one empty item.
    EXPECT_EQ(SplitListText(QStringLiteral("R1, R2 ,R3")), (QStringList{"R1", "R2", "R3"}));
    EXPECT_TRUE(SplitListText(QStringLiteral("   ")).isEmpty());
}

class CandidatesTest : public ::testing::Test {
protected:
    TempBackend be;
    void SetUp() override
    {
        ASSERT_TRUE(be.IsValid());
        AddPnumColumn(be);
        // A part type can have several decals, separated by colons. The names and decals are
        // chosen so that one is part of another, differs only in case or holds a character with a
        // meaning in a query.
        const struct {
            const char* name;
            const char* decal;
        } rows[] = {{"A_SO8", "SO8"},       {"B_DIP", "DIP8:SO8"}, {"C_W", "SO8:SO8W"}, {"D_3", "DIP8:SO8:SO8W"},
                    {"e_w", "SO8W"},        {"R_0603", "R_0603"},  {"RX0603", "RX0603"}, {"O'Neil", "SO8"}};
        for (const auto& r : rows)
            AddPtype(be, QString::fromLatin1(r.name), QStringLiteral("P-") + QString::fromLatin1(r.name),
                     QString::fromLatin1(r.decal));
    }
    // Returns the candidate names in the order they were loaded, so the comparisons below check
    // the sorting as well.
    QStringList Names(bool all, const QString& p, const QString& d, const QString& subst = {})
    {
        QList<CandidateRow> rows;
        EXPECT_TRUE(LoadCandidateRows(all, p, d, subst, rows));
        QStringList names;
        for (const CandidateRow& r : rows)
            names << r.Parttype;
        return names;
    }
};

TEST_F(CandidatesTest, MatchingDecalAndAllParts)
{
    // The part itself is left out. Decals compare as whole names, so e_w with SO8W is no match for
    // SO8. D_3, which has SO8 between two other decals, is not in the expected list.
    EXPECT_EQ(Names(false, QStringLiteral("A_SO8"), QStringLiteral("SO8")), (QStringList{"B_DIP", "C_W", "O'Neil"}));
    // The apostrophe must not end the quoted text of the query early; the part with it has to be
    // found and left out like the others.
    EXPECT_EQ(Names(false, QStringLiteral("O'Neil"), QStringLiteral("SO8")), (QStringList{"A_SO8", "B_DIP", "C_W"}));
    // "_" is no wildcard: R_0603 hides itself only, and its decal matches only itself.
    EXPECT_TRUE(Names(false, QStringLiteral("R_0603"), QStringLiteral("R_0603")).isEmpty());
    EXPECT_TRUE(Names(true, QStringLiteral("R_0603"), {}).contains(QStringLiteral("RX0603")));
    // Eight part types were added and R_0603 hides itself, which leaves seven. If the underscore
    // matched any character, RX0603 would be missing too.
    EXPECT_EQ(Names(true, QStringLiteral("R_0603"), {}).size(), 7);
    // Sorted by name ignoring case.
    const QStringList all = Names(true, QStringLiteral("x"), {});
    // With upper case sorted before lower case, e_w would come behind the names starting with O
    // and R instead of right after D_3.
    EXPECT_EQ(all.indexOf(QStringLiteral("e_w")), all.indexOf(QStringLiteral("D_3")) + 1);
    // Two columns with the substitute attribute.
    QList<CandidateRow> rows;
    bool two = false;
    // The attribute is given in lower case and still finds the column PNUM.
    ASSERT_TRUE(LoadCandidateRows(false, QStringLiteral("A_SO8"), QStringLiteral("SO8"), QStringLiteral("pnum"), rows, &two));
    EXPECT_TRUE(two);
    ASSERT_FALSE(rows.isEmpty());
    // A_SO8 is left out as the current part, so B_DIP is the first row, and its code is P-
    // followed by its name.
    EXPECT_EQ(rows[0].SubstValue, QStringLiteral("P-B_DIP"));
}

TEST_F(CandidatesTest, SubstituteDecalRule)
{
    // SO8W is the second decal of C_W, so the rule looks beyond the first one. Letter case counts,
    // and an empty decal does not match a known part type.
    EXPECT_TRUE(SubstDecalMatches(QStringLiteral("C_W"), QStringLiteral("SO8W")));
    EXPECT_FALSE(SubstDecalMatches(QStringLiteral("C_W"), QStringLiteral("so8w")));
    EXPECT_FALSE(SubstDecalMatches(QStringLiteral("C_W"), QString()));
    // A part type that the library does not have is accepted, even with an empty decal, so true
    // does not prove that the part type exists.
    EXPECT_TRUE(SubstDecalMatches(QStringLiteral("Missing"), QString()));
}
