// The library's decal attributes of a design's parts for the comparison: every part gets what
// GetDecalAttrsForCompare reads for its decal, and on a server the decals are asked a chunk per
// statement, so that ten times the parts make the same round trips.

#include "verify/engine/DesignCompareRecs.h"

#include "database/Backend.h"
#include "support/RoundTripCount.h"
#include "verify/engine/VerifyLibrary.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::Joined;

DesignPartRec Part(const QString& refDes, const QString& decal)
{
    DesignPartRec part;
    part.RefDes = refDes;
    part.Decal = decal;
    return part;
}

class DesignDecalAttrs : public test::VerifyLibrary {};

TEST_F(DesignDecalAttrs, EveryPartGetsTheAttributesOfItsDecal)
{
    // R0805 stands twice so that parts sharing a decal must each get the full list, and "so8" is
    // in lower case to check that the name is found in any case. "NONE" and the null name have no
    // attributes to find, yet their parts must keep their places in the result.
    const QList<DesignPartRec> parts{Part("R1", "R0805"), Part("U1", "so8"), Part("R2", "R0805"), Part("X1", "NONE"),
                                     Part("X2", QString())};
    // "mfg*" is a pattern that takes out MFG_Code, so R0805 is left with Height and Courtyard.
    const QStringList ignored{QStringLiteral("mfg*"), QStringLiteral("Internal")};
    for (const bool metric : {false, true}) {
        SCOPED_TRACE(metric);
        DbError err;
        const QList<DesignPartRec> copies = PartsWithLibDecalAttrs(metric, ignored, parts, &err);
        EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
        // The loop below indexes copies by the positions of parts, so a shorter list has to end
        // the test here.
        ASSERT_EQ(copies.size(), parts.size());
        for (qsizetype i = 0; i < parts.size(); ++i) {
            SCOPED_TRACE(parts[i].RefDes.toStdString());
            qsizetype count = 0;
            // The read for a single decal is the reference: the list and the count from the joint
            // read must equal it, part by part.
            const QList<NameValueRec> one = GetDecalAttrsForCompare(parts[i].Decal, ignored, metric, count);
            EXPECT_EQ(Joined(copies[i].Attributes), Joined(one));
            EXPECT_EQ(copies[i].AttrCount, count);
            EXPECT_EQ(copies[i].RefDes, parts[i].RefDes);
        }
        // The literal text holds for the non-metric pass only; the metric pass is checked against
        // the single read above.
        if (!metric)
            EXPECT_EQ(Joined(copies[0].Attributes), QStringLiteral("Height=0.5; Courtyard=R0805-CY"));
        EXPECT_EQ(Joined(copies[1].Attributes), QStringLiteral("Pins=8"));
        EXPECT_TRUE(copies[3].Attributes.isEmpty());
    }
}

TEST_F(DesignDecalAttrs, TenTimesThePartsMakeTheSameRoundTrips)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "the round trips of a server";
    const int sizes[2] = {100, 1000};
    long long roundTrips[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        QList<DesignPartRec> parts;
        // Odd numbers share R0805 and even ones each name a decal of their own, so 100 parts ask
        // for 51 different names and 1000 for 501. Merging equal names alone could not keep the
        // round trips level.
        for (int i = 1; i <= sizes[s]; ++i)
            parts << Part(QStringLiteral("U%1").arg(i), i % 2 ? QStringLiteral("R0805") : QStringLiteral("D%1").arg(i));
        QList<DesignPartRec> copies;
        DbError err;
        roundTrips[s] = test::RoundTripsOf([&] { copies = PartsWithLibDecalAttrs(false, {}, parts, &err); });
        ASSERT_EQ(copies.size(), sizes[s]);
        // U1 has R0805, and with an empty ignore list MFG_Code counts beside Height and Courtyard.
        // The last part has an even number, so its decal, such as D100, is not stored and counts
        // 0.
        EXPECT_EQ(copies.first().AttrCount, 3);
        EXPECT_EQ(copies.last().AttrCount, 0);
    }
    std::cout << "[round trips] decal attributes of a design's parts: " << roundTrips[0] << " at " << sizes[0] << ", "
              << roundTrips[1] << " at " << sizes[1] << std::endl;
    // The two runs are compared with each other, not with a fixed number, so only growth with the
    // number of parts fails.
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
}

} // namespace
} // namespace korvane
