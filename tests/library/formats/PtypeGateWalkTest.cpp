// The walk over a part type's gate section: gate and connector headers with their counts, decal
// lines in both forms, pin lines passed over, and headers that promise lines that are not there.

#include "library/formats/PtypeGateWalk.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Turns the indexes the walk reports into the lines themselves, in the order visited. Lines
// visited before a faulty header stay in the result, so a failed walk can be checked for how far
// it got.
QStringList Visited(const QStringList& lines, bool* ok = nullptr, qsizetype* fault = nullptr)
{
    QStringList seen;
    const bool result = WalkGateDecalLines(lines, [&](qsizetype i) { seen << lines.at(i); }, fault);
    if (ok)
        *ok = result;
    return seen;
}

// "GATE 2 2 0" promises two decal lines and two pins, so two lines are visited and two skipped;
// "GATE 0 1 0" has no decal line, just a pin to skip. A CONN header further down does not make a
// section that starts with GATE a connector form.
TEST(PtypeGateWalk, VisitsTheDecalLinesOfEveryGateAndPassesOverPins)
{
    const QStringList lines{QStringLiteral("GATE 2 2 0"), QStringLiteral("RES"), QStringLiteral("RES_ALT"),
                            QStringLiteral("1 0 U"),      QStringLiteral("2 0 U"), QStringLiteral("CONN 1 1"),
                            QStringLiteral("HDR 1 A"),    QStringLiteral("1 0 U"), QStringLiteral("GATE 0 1 0"),
                            QStringLiteral("3 0 U")};
    EXPECT_EQ(Visited(lines), (QStringList{QStringLiteral("RES"), QStringLiteral("RES_ALT"), QStringLiteral("HDR 1 A")}));
    EXPECT_FALSE(IsConnectorGateForm(lines));
    EXPECT_TRUE(IsConnectorGateForm({QStringLiteral("CONN 1 0"), QStringLiteral("HDR A B")}));
}

TEST(PtypeGateWalk, DecalNamesInTheConnectorFormAreTheFirstField)
{
    EXPECT_EQ(GateDecalName(QStringLiteral("HDR2 X  Y"), true), QStringLiteral("HDR2"));
    EXPECT_EQ(GateDecalName(QStringLiteral("HDR2 X"), false), QStringLiteral("HDR2 X"));
    // In the connector form the fields after the name are kept, with runs of blanks reduced to
    // one. Otherwise the whole line is the name and is replaced entirely, "X" included.
    EXPECT_EQ(ReplaceGateDecalName(QStringLiteral("HDR2  X Y"), true, QStringLiteral("NEW")), QStringLiteral("NEW X Y"));
    EXPECT_EQ(ReplaceGateDecalName(QStringLiteral("HDR2 X"), false, QStringLiteral("NEW")), QStringLiteral("NEW"));
}

TEST(PtypeGateWalk, HeadersWithoutCountsOrPromisingTooManyLinesEndTheWalk)
{
    // Here fault is the index of the header that ended the walk. "GATE 2 1" needs three lines and
    // has two, so it is refused before any of its decal lines is visited.
    const struct {
        QStringList lines;
        qsizetype fault;
        int visited;
    } cases[] = {
        {{QStringLiteral("GATE 1 0"), QStringLiteral("A"), QStringLiteral("GATE x 0")}, 2, 1},
        {{QStringLiteral("GATE 1")}, 0, 0},
        {{QStringLiteral("GATE 2 1"), QStringLiteral("A"), QStringLiteral("B")}, 0, 0},
        {{QStringLiteral("CONN 1 -1"), QStringLiteral("A")}, 0, 0},
    };
    for (const auto& c : cases) {
        // Both start at values the walk must overwrite.
        bool ok = true;
        qsizetype fault = -1;
        EXPECT_EQ(Visited(c.lines, &ok, &fault).size(), c.visited) << c.lines.join(u'|').toStdString();
        EXPECT_FALSE(ok);
        EXPECT_EQ(fault, c.fault);
    }
}

} // namespace
} // namespace korvane
