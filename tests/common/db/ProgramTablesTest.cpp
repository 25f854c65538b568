// The program's own tables, key state, the responsive wait and the attribute-name lists.

#include "common/db/DbFixture.h"
#include "common/db/ProgramTables.h"
#include "common/db/ui/QtKeyState.h"

#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

TEST(ProgramTables, OwnNames)
{
    // ProgramObjectNames lists 124 names. The set built from them must have the same size, so a
    // name entered twice fails here even when the total is right.
    const QStringList& names = ProgramObjectNames();
    EXPECT_EQ(names.size(), 124);
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), 124);

    // The cases fix how a name is matched. Listed names match by exact case: "Parttypes" is the
    // program's, "parttypes" a user's. "qry" counts in any of the tried cases but only at the
    // start, so "aqry" is a user table. "~sq_" counts anywhere, but in lower case only.
    // MSysObjects is excluded by its whole name, since MSysOther passes, and an empty name counts
    // as a user table.
    struct Case { const char* name; bool user; } cases[] = {
        {"Parttypes", false}, {"MSysObjects", false}, {"QRYx", false}, {"qryA", false}, {"Qry", false},
        {"a~sq_b", false}, {"~sq_cfrmMain", false}, {"tblLFamAttrsList", false}, {"tblLfamAttrsList", false},
        {"parttypes", true}, {"MSysOther", true}, {"Suppliers", true}, {"aqry", true}, {"a~SQ_b", true}, {"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUserTable(QString::fromLatin1(c.name)), c.user) << c.name;
}

namespace {
// The source is a plain function without arguments, so the tests pass it the modifiers through
// this variable.
Qt::KeyboardModifiers g_fakeModifiers;
Qt::KeyboardModifiers FakeModifiers() { return g_fakeModifiers; }
} // namespace

TEST(ProgramTables, KeyStateFollowsTheModifiers)
{
    // The source is shared by the whole process. The previous one is kept and put back at the end,
    // or later tests would read the fake keys.
    const KeyboardModifiersSource previous = SetKeyboardModifiersSource(&FakeModifiers);
    g_fakeModifiers = Qt::ShiftModifier;
    EXPECT_TRUE(IsKeyDownOrToggled(16));
    EXPECT_FALSE(IsKeyDownOrToggled(17));
    // Two modifiers at once: 17 and 18 must both read as down while 16 goes up again, so the
    // answer is taken afresh on each call.
    g_fakeModifiers = Qt::ControlModifier | Qt::AltModifier;
    EXPECT_FALSE(IsKeyDownOrToggled(16));
    EXPECT_TRUE(IsKeyDownOrToggled(17));
    EXPECT_TRUE(IsKeyDownOrToggled(18));
    // These codes read false even while Control and Alt are held.
    for (int toggle : {20, 144, 145, 65})
        EXPECT_FALSE(IsKeyDownOrToggled(toggle)) << toggle;
    // Without a source no key counts as held, although the fake variable still contains Control.
    SetKeyboardModifiersSource(nullptr);
    EXPECT_FALSE(IsKeyDownOrToggled(17));

    // The Qt source reports no key held on a display without a keyboard.
    InstallQtKeyState();
    EXPECT_FALSE(IsKeyDownOrToggled(16));
    SetKeyboardModifiersSource(previous);
}

TEST(ProgramTables, WaitProcessesEvents)
{
    bool ran = false;
    // A zero timer fires only once events are processed, so the flag shows that even a wait of 0
    // ms makes a pass through the event loop.
    QTimer::singleShot(0, [&] { ran = true; });
    WaitMilliseconds(0);
    EXPECT_TRUE(ran);

    bool later = false;
    QTimer::singleShot(0, [&] { later = true; });
    WaitMilliseconds(20);
    EXPECT_TRUE(later);
}

TEST(ProgramTables, DistinctAttributeNamesInStoredOrder)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    // Both arguments start with marker values. The call before the fixture is loaded must fail,
    // set count from 5 to 0 and leave the list alone.
    QStringList names{QStringLiteral("kept")};
    int count = 5;
    EXPECT_FALSE(GetDistinctAttrNamesUnsorted(names, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names, QStringList{QStringLiteral("kept")});

    ASSERT_TRUE(LoadDbFixture(be));
    // 'VALUE' differs from the expected "Value" only in case. The result still has four names, so
    // duplicates are found without regard to case and one spelling is kept.
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName) VALUES (4, 'VALUE')")));
    EXPECT_TRUE(GetDistinctAttrNamesUnsorted(names, count));
    // The list is replaced, not appended to: "kept" is gone. An empty name counts as a name of its
    // own.
    EXPECT_EQ(names, QStringList({QStringLiteral("Value"), QStringLiteral("Mfr__PN"), QString(), QStringLiteral("Description")}));
    EXPECT_EQ(count, 4);
}

TEST(ProgramTables, PickPtypeAttrColumns)
{
    const QStringList fixed = {QStringLiteral("QX_PTypeName"), QStringLiteral("QX_DECAL"), QStringLiteral("QX_LogicFamily"),
                               QStringLiteral("QX_LIBRARY NAME"), QStringLiteral("QX_Abs_value"), QStringLiteral("QX_TimeStamp"),
                               QStringLiteral("qxObsolete")};
    QStringList noDecal = fixed;
    noDecal.removeAll(QStringLiteral("QX_DECAL"));
    QStringList twoMissing = noDecal;
    twoMissing.removeAll(QStringLiteral("qxObsolete"));
    const QStringList two = {QStringLiteral("Tol__pct"), QStringLiteral("Value")};

    // Success needs at least eight columns in total as well as an attribute. Six fixed names plus
    // two attributes make 8 and succeed; six plus "Value" make 7 and fail, though "Value" is an
    // attribute. Fixed names are compared by exact case, so "qx_decal" comes back as an attribute.
    struct Case { const char* what; QStringList columns; bool result; QStringList names; } cases[] = {
        {"only the standard columns", fixed, false, {QStringLiteral("untouched")}},
        {"two attribute columns", fixed + two, true, two},
        {"QX_DECAL missing", noDecal + two, true, two},
        {"two fixed columns missing", twoMissing + two + QStringList{QStringLiteral("Third")}, true, two + QStringList{QStringLiteral("Third")}},
        {"a lower-case fixed name is an attribute", noDecal + QStringList{QStringLiteral("qx_decal"), QStringLiteral("Value")}, true,
         {QStringLiteral("qx_decal"), QStringLiteral("Value")}},
        {"fewer than eight names", noDecal + QStringList{QStringLiteral("Value")}, false, {QStringLiteral("untouched")}},
        {"no columns", {}, false, {QStringLiteral("untouched")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePartTables parts;
        parts.useFieldNames = true;
        parts.fieldNames = c.columns;
        QStringList names{QStringLiteral("untouched")};
        // A count of -7 cannot come from a real result, so finding it afterwards shows that a
        // failed call wrote nothing.
        int count = -7;
        EXPECT_EQ(PickPtypeAttrColumns(parts, names, count), c.result);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(count, c.result ? int(c.names.size()) : -7);
    }
}

// On a back end: the fixture's Parttypes has one attribute column.
TEST(ProgramTables, PickPtypeAttrColumnsOnABackend)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    ASSERT_TRUE(LoadDbFixture(be));
    // No field names are given to the fake here, so the columns come from the loaded fixture.
    FakePartTables parts;
    QStringList names;
    int count = 0;
    EXPECT_TRUE(PickPtypeAttrColumns(parts, names, count));
    EXPECT_EQ(names, QStringList{QStringLiteral("Tol__pct")});
    EXPECT_EQ(count, 1);
}
