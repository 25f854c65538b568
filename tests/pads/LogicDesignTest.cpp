// The index of a large PADS Logic design: thousands of parts, gates of one component on two
// sheets, and designators written in more than one case.

#include "pads/sim/LogicDesign.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace korvane;

namespace {

constexpr int kComponents = 5000;

// Every tenth component is a two-gate "U" with gate A on the first sheet and gate B on the
// second; the others are one-gate resistors.
QString Designator(int k) { return (k % 10 == 0 ? QStringLiteral("U%1") : QStringLiteral("R%1")).arg(k); }

// A part item with its "PCB DECAL" as the only attribute, laid out as PADS Logic writes it. The
// decal tells which line of the file an item came from.
QStringList PartItem(const QString& name, const QString& decal)
{
    return {name.leftJustified(12) + QStringLiteral(" RES-10K          1000  2000    0 0 150 20 150 20 1 1 2 0 0 0"),
            QStringLiteral("\"Default Font\""),
            QStringLiteral("\"Default Font\""),
            QStringLiteral("300 100 0 4 150 20 0 \"Default Font\""),
            QStringLiteral("REF-DES"),
            QStringLiteral("\"PCB DECAL\" ") + decal,
            QStringLiteral("0 20 -80 0 0"),
            QStringLiteral("1 20 -80 0 0"),
            QString()};
}

// "c1" opens the first sheet and "C1" closes the second, so the component is named as read
// first; "r2" comes after R2 and joins it; a designator with an accented capital is found by its
// lower case as the plain letters are; a mark is no component at all.
QByteArray LargeDesign()
{
    QStringList lines = {QStringLiteral("*PADS-LOGIC-V9.0* DESIGN EXPORT FILE FROM PADS LOGIC V9.5"),
                         QStringLiteral("*SCH*        GENERAL PARAMETERS OF THE SCHEMATIC DESIGN"),
                         QString(),
                         QStringLiteral("*SHT*   1 $$$NONE -1 $$$NONE"),
                         QStringLiteral("*PART*       ITEMS"),
                         QString()};
    lines += PartItem(QStringLiteral("c1"), QStringLiteral("C-FIRST"));
    for (int k = 1; k <= kComponents; ++k) {
        const QString name = Designator(k) + (k % 10 == 0 ? QStringLiteral("-A") : QString());
        lines += PartItem(name, QStringLiteral("D-") + name);
    }
    lines << QStringLiteral("*BUSSES*") << QString() << QStringLiteral("*SHT*   2 Power -1 $$$NONE")
          << QStringLiteral("*PART*       ITEMS") << QString();
    for (int k = 10; k <= kComponents; k += 10)
        lines += PartItem(Designator(k) + QStringLiteral("-B"), QStringLiteral("D-") + Designator(k) + QStringLiteral("-B"));
    lines += PartItem(QStringLiteral("C1"), QStringLiteral("C-SECOND"));
    lines += PartItem(QStringLiteral("r2"), QStringLiteral("R-SECOND"));
    lines += PartItem(QString::fromUtf8("\u00C4L1"), QStringLiteral("A-UMLAUT"));
    lines << QStringLiteral("@@@M1        MARK             500   500     0 0 150 20 150 20 0 0 0 1 0 0");
    for (int k = 0; k < 6; ++k)
        lines << QStringLiteral("0 0");
    lines << QString() << QStringLiteral("*END*     OF ASCII OUTPUT FILE");
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// The decals of the component's items in file order; empty when the designator is not found.
QStringList ItemDecals(const LogicDesign& d, const QString& refdes)
{
    const int c = d.FindComponent(refdes);
    QStringList decals;
    if (c >= 0)
        for (int i : d.Components()[c].items)
            decals << d.Items()[i].decal;
    return decals;
}

class LogicDesignIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bytes = LargeDesign();
        ASSERT_TRUE(design.Parse(bytes, QStringLiteral("large.txt")).ok);
    }

    QByteArray bytes;
    LogicDesign design;
};

} // namespace

TEST_F(LogicDesignIndexTest, EveryDesignatorFindsItsComponentIgnoringCase)
{
    EXPECT_EQ(design.Bytes(), bytes);
    ASSERT_EQ(design.Components().size(), kComponents + 2);
    // Components are listed in the order their first gate is read, "c1" ahead of R1.
    EXPECT_EQ(design.Components().first().refdes, QStringLiteral("c1"));
    for (int k = 1; k <= kComponents; ++k) {
        ASSERT_EQ(design.FindComponent(Designator(k)), k) << Designator(k).toStdString();
        ASSERT_EQ(design.FindComponent(Designator(k).toLower()), k) << Designator(k).toStdString();
        ASSERT_EQ(design.Components()[k].refdes, Designator(k));
    }
}

TEST_F(LogicDesignIndexTest, LookupsGiveTheGatesOfTheRightComponent)
{
    const struct {
        const char* query;
        const char* refdes; // "" when absent
        QStringList decals;
    } cases[] = {
        {"C1", "c1", {"C-FIRST", "C-SECOND"}},
        {"c1", "c1", {"C-FIRST", "C-SECOND"}},
        {"R1", "R1", {"D-R1"}},
        {"r2", "R2", {"D-R2", "R-SECOND"}},
        {"R2501", "R2501", {"D-R2501"}},
        {"u2500", "U2500", {"D-U2500-A", "D-U2500-B"}},
        {"R4999", "R4999", {"D-R4999"}},
        {"U5000", "U5000", {"D-U5000-A", "D-U5000-B"}},
        {"\u00E4l1", "\u00C4L1", {"A-UMLAUT"}},
        {"U5000-A", "", {}},
        {"R5001", "", {}},
        {"@@@M1", "", {}},
        {"R", "", {}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const int found = design.FindComponent(QString::fromUtf8(c.query));
        EXPECT_EQ(found < 0 ? QString() : design.Components()[found].refdes, QString::fromUtf8(c.refdes));
        EXPECT_EQ(ItemDecals(design, QString::fromUtf8(c.query)), c.decals);
    }
    const LogicComponentEntry& u2500 = design.Components()[design.FindComponent(QStringLiteral("U2500"))];
    ASSERT_EQ(u2500.items.size(), 2);
    EXPECT_EQ(design.Items()[u2500.items[0]].sheet, 0);
    EXPECT_EQ(design.Items()[u2500.items[1]].sheet, 1);
}

TEST_F(LogicDesignIndexTest, LookupsFollowRenamesAndRemovals)
{
    ASSERT_TRUE(design.RenameComponent(QStringLiteral("R2501"), QStringLiteral("Q2501")));
    EXPECT_EQ(design.FindComponent(QStringLiteral("R2501")), -1);
    EXPECT_EQ(design.FindComponent(QStringLiteral("q2501")), 2501);
    EXPECT_EQ(ItemDecals(design, QStringLiteral("Q2501")), QStringList{QStringLiteral("D-R2501")});

    // Renamed onto a later designator in another case, the gate joins that component under the
    // spelling now read first.
    ASSERT_TRUE(design.RenameComponent(QStringLiteral("R3"), QStringLiteral("r4")));
    EXPECT_EQ(design.FindComponent(QStringLiteral("R3")), -1);
    const int r4 = design.FindComponent(QStringLiteral("R4"));
    ASSERT_EQ(r4, 3);
    EXPECT_EQ(design.Components()[r4].refdes, QStringLiteral("r4"));
    EXPECT_EQ(ItemDecals(design, QStringLiteral("R4")), (QStringList{QStringLiteral("D-R3"), QStringLiteral("D-R4")}));

    ASSERT_TRUE(design.RemoveComponent(QStringLiteral("C1")));
    EXPECT_EQ(design.FindComponent(QStringLiteral("c1")), -1);
    EXPECT_EQ(design.FindComponent(QStringLiteral("R1")), 0);
    EXPECT_EQ(design.FindComponent(QStringLiteral("U5000")), kComponents - 2);
    EXPECT_EQ(ItemDecals(design, QStringLiteral("U5000")),
              (QStringList{QStringLiteral("D-U5000-A"), QStringLiteral("D-U5000-B")}));
    EXPECT_EQ(design.Components().size(), kComponents);
}
