// The alignment of many records to one variant list reads the list once for them all: it must give
// every record what aligning that record alone gives, a list of equal variants included.

#include "variants/model/basLayoutMerge.h"
#include "variants/model/basSplitVariants.h"

#include "VariantLibrary.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

VariantItem Item(const QString& name, const QString& rev, const QString& partType, const QString& source = {})
{
    VariantItem i;
    i.VariantName = name;
    i.VariantRev = rev;
    i.PartType = partType;
    i.HasData = !partType.isEmpty();
    i.Source = source;
    return i;
}

QStringList Describe(const QList<VariantItem>& items)
{
    QStringList out;
    for (const VariantItem& i : items)
        out << QStringLiteral("%1/%2 %3 %4 %5 %6 %7")
                   .arg(i.VariantName, i.VariantRev, i.PartType, i.HasData ? QStringLiteral("data") : QStringLiteral("-"),
                        i.Source, i.InBoth ? QStringLiteral("both") : QStringLiteral("one"))
                   .arg(i.SourceIndex);
    return out;
}

TEST(VariantAlignmentTest, VariantsDistinctComparesNameAndRevisionExactly)
{
    const QString a = QStringLiteral("PROTO");
    const struct {
        QList<VariantRec> variants;
        bool distinct;
    } cases[] = {
        {{}, true},
        {{Variant(a), Variant(QStringLiteral("SERIES"))}, true},
        {{Variant(a), Variant(a, QStringLiteral("B"))}, true},
        {{Variant(a), Variant(QStringLiteral("Proto"))}, true},
        {{Variant(a, QStringLiteral("B")), Variant(QStringLiteral("SERIES")), Variant(a, QStringLiteral("B"))}, false},
        {{Variant(a), Variant(a)}, false},
    };
    for (const auto& c : cases) {
        QStringList names;
        for (const VariantRec& v : c.variants)
            names << v.Name + u'/' + v.Rev;
        EXPECT_EQ(VariantsDistinct(c.variants), c.distinct) << names.join(u' ').toStdString();
    }
}

// Each record aligned with the list's check given once gives what VariantDataSync of that record
// alone gives: records in order, out of order, short, and records in the order of a list that
// names one variant twice (which must not be taken as aligned: both places get the first item).
TEST(VariantAlignmentTest, ListReadOnceAlignsEveryRecordAsAlone)
{
    const QString ni = QStringLiteral("-NI-");
    VariantRec proto = Variant(QStringLiteral("PROTO"), {}, QStringLiteral("Logic"));
    proto.SourceIndex = 2;
    VariantRec series = Variant(QStringLiteral("SERIES"), QStringLiteral("B"), QStringLiteral("Layout"));
    series.InBoth = true;
    const QList<QList<VariantRec>> lists{{proto, series}, {proto, series, proto}, {series, proto, series}};
    const QList<QList<VariantItem>> records{
        {},
        {Item(QStringLiteral("PROTO"), {}, ni), Item(QStringLiteral("SERIES"), QStringLiteral("B"), QStringLiteral("RES-1K"))},
        {Item(QStringLiteral("SERIES"), QStringLiteral("B"), ni, QStringLiteral("Split")), Item(QStringLiteral("PROTO"), {}, {})},
        {Item(QStringLiteral("PROTO"), {}, ni), Item(QStringLiteral("SERIES"), QStringLiteral("B"), {}),
         Item(QStringLiteral("PROTO"), {}, QStringLiteral("RES-2K"))},
        {Item(QStringLiteral("SERIES"), QStringLiteral("B"), ni), Item(QStringLiteral("PROTO"), {}, QStringLiteral("RES-2K")),
         Item(QStringLiteral("SERIES"), QStringLiteral("B"), QStringLiteral("RES-3K"))},
    };
    for (const QList<VariantRec>& variants : lists) {
        const bool distinct = VariantsDistinct(variants);
        for (const QList<VariantItem>& record : records) {
            QList<VariantItem> alone = record;
            QList<VariantItem> once = record;
            ASSERT_TRUE(VariantDataSync(alone, variants));
            ASSERT_TRUE(VariantDataSync(once, variants, distinct));
            EXPECT_EQ(Describe(once), Describe(alone)) << "record " << Describe(record).join(u'|').toStdString();
        }
    }
    // The record in the order of the list that names PROTO twice: the first PROTO item serves both.
    QList<VariantItem> twice = records[3];
    ASSERT_TRUE(VariantDataSync(twice, lists[1], VariantsDistinct(lists[1])));
    ASSERT_EQ(twice.size(), 3);
    EXPECT_EQ(twice[0].PartType, ni);
    EXPECT_EQ(twice[2].PartType, ni);
}

// A split run over a board whose variant list names a variant twice gives every record what one
// step per part gives.
TEST(VariantAlignmentTest, SplitWithAVariantNamedTwiceMatchesOneStepPerPart)
{
    SplitOptions options;
    options.SplitStrings = {QStringLiteral("SMD"), QStringLiteral("TH")};
    options.AttrName = QStringLiteral("PKG");
    options.SmdString = QStringLiteral("smd");
    options.ThroughString = QStringLiteral("th");
    QList<DesignPartRec> parts;
    for (int k = 0; k < 4; ++k) {
        DesignPartRec p;
        p.RefDes = QStringLiteral("R%1").arg(k + 1);
        NameValueRec a;
        a.Name = QStringLiteral("PKG");
        a.Value = k % 2 ? QStringLiteral("TH") : QStringLiteral("SMD");
        p.Attributes = {a};
        p.AttrCount = 1;
        parts << p;
    }
    QList<VariantRec> variants{Variant(QStringLiteral("SMD"), {}, QStringLiteral("Split")),
                               Variant(QStringLiteral("PROTO"), {}, QStringLiteral("Logic")),
                               Variant(QStringLiteral("SMD"), {}, QStringLiteral("Split"))};
    variants[0].SplitCreated = variants[2].SplitCreated = true;
    variants[0].SplitString = variants[2].SplitString = QStringLiteral("SMD");
    ASSERT_FALSE(VariantsDistinct(variants));
    // A record from the board, in the list's order, whose second SMD item differs from the first.
    PartVarUpdate onBoard;
    onBoard.RefDes = QStringLiteral("R2");
    onBoard.Items = {Item(QStringLiteral("SMD"), {}, {}), Item(QStringLiteral("PROTO"), {}, QStringLiteral("RES-1K")),
                     Item(QStringLiteral("SMD"), {}, QStringLiteral("RES-2K"))};

    QList<PartVarUpdate> run{onBoard};
    SplitReport runReport;
    ASSERT_TRUE(SplitBoardParts(parts, run, parts, variants, options, runReport));
    QList<PartVarUpdate> steps{onBoard};
    SplitReport stepReport;
    for (const DesignPartRec& p : parts)
        ASSERT_TRUE(CreateAddnewVariants(p, steps, parts, variants, options, stepReport));
    ASSERT_EQ(run.size(), steps.size());
    for (qsizetype i = 0; i < run.size(); ++i) {
        EXPECT_EQ(run[i].RefDes, steps[i].RefDes);
        EXPECT_EQ(Describe(run[i].Items), Describe(steps[i].Items)) << run[i].RefDes.toStdString();
    }
    EXPECT_EQ(runReport.Lines, stepReport.Lines);
}

} // namespace
