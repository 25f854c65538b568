/*
 * Checks the comparison of a variant's substituted parts with the library, and the step that turns
 * its findings into verification results. Records built by Substitute go through
 * VerifySubstituteAttrs against a small fixture database, and Diffs flattens what comes back into
 * one string to compare. The last test needs no database: it appends difference records to the
 * result set shared through VerifyRun(), and because it reads fixed positions, that set has to be
 * empty when it starts.
 */
#include "verify/engine/SubstituteCheck.h"

#include "verify/engine/VerifyLibrary.h"
#include "verify/engine/VerifyRunState.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::Attr;

// One substitute as the verification run builds it.
DesignPartRec Substitute(const QString& refDes, const QString& ptype, const QString& property, const QString& value,
                         const QString& variant = QStringLiteral("B"))
{
    // The property under test comes first and VariantName second; the variant reappears in the
    // reported difference. AttrCount is set by hand and has to match the length of Attributes.
    DesignPartRec rec;
    rec.RefDes = refDes;
    rec.Parttype = ptype;
    rec.Attributes = {Attr(property, value), Attr(QStringLiteral("VariantName"), variant)};
    rec.AttrCount = 2;
    return rec;
}

// Gives "RefDes|PartType|Variant|Name|design|library" for each record. No differences give an
// empty string, and an empty library value leaves a trailing "|", as in
// "U1|IC-SO8|B|Tolerance|10%|".
QString Diffs(const QList<VerifyDiffRec>& diffs)
{
    QStringList out;
    for (const VerifyDiffRec& d : diffs)
        out << QStringList{d.RefDes, d.PartType, d.VariantName, d.AttrName, d.DesignValue, d.LibraryValue}.join(u'|');
    return out.join(QStringLiteral("; "));
}

// Adds nothing to its base but the suite's name. Each test gets its own filled back end, so the
// UPDATE and DROP statements below do not reach the other tests.
class SubstituteCheck : public test::VerifyLibrary {};

TEST_F(SubstituteCheck, StoredValuesAgainstTheLibrary)
{
    // IC-SO8 has the attribute Tolerance with an empty value; CAP-0603's Tolerance is Null, as a
    // move to the main table leaves a part type without the attribute.
    ASSERT_TRUE(m_backend.Exec(QStringLiteral("UPDATE Parttypes SET Tolerance = '' WHERE QX_PTypeName = 'IC-SO8'")));
    // Each case is one record, checked by itself. An empty design value gives no difference even
    // when the part type is not stored, while an attribute without a library row gives "Missing".
    const struct {
        const char* what;
        DesignPartRec record;
        const char* diff;  // empty: no difference
    } cases[] = {
        {"equal column", Substitute("R1", "RES-0805", "Value", "10k"), ""},
        {"equal except for case", Substitute("R1", "RES-0805", "Value", "10K"), "R1|RES-0805|B|Value|10K|10k"},
        {"library \"---\"", Substitute("R1", "RES-0805", "Tolerance", "5%"), ""},
        {"empty stored value", Substitute("R1", "RES-0805", "Value", ""), ""},
        {"Null column (no such attribute, as \"---\")", Substitute("C1", "CAP-0603", "Tolerance", "10%"), ""},
        {"empty column against a value", Substitute("U1", "IC-SO8", "Tolerance", "10%"), "U1|IC-SO8|B|Tolerance|10%|"},
        {"equal attribute", Substitute("R1", "RES-0805", "Power", "0.125W"), ""},
        {"differing attribute", Substitute("R1", "RES-0805", "Power", "0.25W"), "R1|RES-0805|B|Power|0.25W|0.125W"},
        {"attribute the part type lacks", Substitute("R1", "RES-0805", "Colour", "red"), "R1|RES-0805|B|Colour|red|Missing"},
        {"part type not stored", Substitute("R2", "NO-SUCH", "Value", "1k"), "R2|NO-SUCH|B|Value|1k|Missing"},
        {"part type not stored, empty value", Substitute("R2", "NO-SUCH", "Value", ""), ""},
        // Dotted names are looked up stored ("__"), in both modes, and reported as the variant gives them.
        {"dotted column", Substitute("R1", "RES-0805", "Part.No", "PN-999"), "R1|RES-0805|B|Part.No|PN-999|PN-100"},
        {"dotted column, equal", Substitute("R1", "RES-0805", "Part.No", "PN-100"), ""},
        {"dotted attribute, equal", Substitute("R1", "RES-0805", "Pitch.Row", "2.54mm"), ""},
        {"stored part-type form", Substitute("R7", "R'S", "Value", "4k7"), ""},
        {"stored part-type form differs", Substitute("R7", "R'S", "Value", "5k6"), "R7|R'S|B|Value|5k6|4k7"},
    };
    for (const auto& c : cases) {
        // Reset for every case, because the check leaves the flag alone when it finds nothing: a
        // true from the case before would fail the next equal one.
        bool anyFound = false;
        DbError err;
        const QList<VerifyDiffRec> diffs = VerifySubstituteAttrs({c.record}, anyFound, &err);
        EXPECT_FALSE(err.IsSet()) << c.what << ": " << err.description.toStdString();
        EXPECT_EQ(Diffs(diffs).toStdString(), c.diff) << c.what;
        EXPECT_EQ(anyFound, !diffs.isEmpty()) << c.what;
    }
}

TEST_F(SubstituteCheck, EachRecordChoosesColumnOrAttribute)
{
    // A column property first, then attribute properties: each is read where it is kept. Deciding
    // once, from the first record, sent the attributes to the column read.
    bool anyFound = false;
    DbError err;
    const QList<VerifyDiffRec> diffs = VerifySubstituteAttrs(
        {Substitute("R1", "RES-0805", "Value", "22k", "A"), Substitute("R3", "RES-0805", "Power", "1W", "A"),
         Substitute("R4", "RES-0805", "Pitch.Row", "5mm", "C"), Substitute("C2", "CAP-0603", "Voltage", "50V", "A")},
        anyFound, &err);
    EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
    // Four records give three differences, in the order of the records: C2's Voltage of 50V gives
    // none.
    EXPECT_EQ(Diffs(diffs), QStringLiteral("R1|RES-0805|A|Value|22k|10k; R3|RES-0805|A|Power|1W|0.125W; "
                                           "R4|RES-0805|C|Pitch.Row|5mm|2.54mm"));
    EXPECT_TRUE(anyFound);
}

TEST_F(SubstituteCheck, AnyFoundIsLeftAloneWithoutDifferences)
{
    // Starts as true, so that a check which cleared the flag would be noticed; the second half
    // starts as false with an empty list of records.
    bool anyFound = true;
    EXPECT_TRUE(VerifySubstituteAttrs({Substitute("R1", "RES-0805", "Value", "10k")}, anyFound).isEmpty());
    EXPECT_TRUE(anyFound);
    anyFound = false;
    EXPECT_TRUE(VerifySubstituteAttrs({}, anyFound).isEmpty());
    EXPECT_FALSE(anyFound);
}

TEST_F(SubstituteCheck, AFailingBackEndEndsTheCheck)
{
    // The first record needs only a column of Parttypes and would differ, 22k against 10k; the
    // second needs the dropped table. The difference already found is not handed back either: the
    // list is empty and the flag stays false.
    m_backend.Exec(QStringLiteral("DROP TABLE QX_Attributes"));
    bool anyFound = false;
    DbError err;
    EXPECT_TRUE(VerifySubstituteAttrs({Substitute("R1", "RES-0805", "Value", "22k"),
                                       Substitute("R1", "RES-0805", "Power", "1W")},
                                      anyFound, &err)
                    .isEmpty());
    EXPECT_TRUE(err.IsSet());
    EXPECT_FALSE(anyFound);
}

TEST(AppendVerifyDiffs, NewResultsFollowTheSet)
{
    CompareResultSet& results = VerifyRun().VerifyResults;
    for (const char* name : {"U1", "U2", "U3"}) {
        CompareResultRec r;
        r.FirstName = QString::fromUtf8(name);
        results.Results.append(r);
    }
    // Count is kept by hand beside the list, so the three results appended above have to be
    // counted here before more are added.
    results.Count = 3;
    AppendVerifyDiffsToResults({VerifyDiffRec{"R5", "RES-0805", "B", "Value", "22k", "10k"},
                                VerifyDiffRec{"R6", "NO-SUCH", "B", "Tol", "1%", "Missing"}});
    // Both sizes are asserted, not just expected, as the lines below read positions 3 and 4.
    ASSERT_EQ(results.Count, 5);
    ASSERT_EQ(results.Results.size(), 5);
    EXPECT_EQ(results.Results.at(2).FirstName, QStringLiteral("U3"));
    const CompareResultRec& r5 = results.Results.at(3);
    // The name joins reference designator and variant, "R5" and "B" giving "R5:B", while the part
    // type serves as the key on both sides.
    EXPECT_EQ(r5.FirstName, QStringLiteral("R5:B"));
    EXPECT_EQ(r5.SecondName, QStringLiteral("Parttype"));
    EXPECT_EQ(r5.FirstKey, QStringLiteral("RES-0805"));
    EXPECT_EQ(r5.SecondKey, QStringLiteral("RES-0805"));
    EXPECT_EQ(r5.FirstSource, QStringLiteral("Logic"));
    EXPECT_EQ(r5.SecondSource, QStringLiteral("Library"));
    EXPECT_TRUE(r5.AnyDifference);
    EXPECT_EQ(r5.FirstState, 0);
    EXPECT_EQ(r5.SecondState, 0);
    EXPECT_EQ(r5.KeyPairCount, 0);
    EXPECT_TRUE(r5.KeyPairs.isEmpty());
    ASSERT_EQ(r5.PairCount, 1);
    ASSERT_EQ(r5.Pairs.size(), 1);
    // First holds the design's value and Second the library's, both under the same attribute name.
    EXPECT_EQ(test::Joined({r5.Pairs.at(0).First, r5.Pairs.at(0).Second}), QStringLiteral("Value=22k; Value=10k"));
    EXPECT_EQ(r5.Pairs.at(0).State, kPairDiffers);
    EXPECT_EQ(results.Results.at(4).FirstName, QStringLiteral("R6:B"));
    EXPECT_EQ(results.Results.at(4).Pairs.at(0).Second.Value, QStringLiteral("Missing"));
}

} // namespace
} // namespace korvane
