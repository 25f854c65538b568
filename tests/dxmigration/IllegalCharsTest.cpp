// The illegal-character lists: the stored rows or the defaults, and the operations of the
// illegal-characters window on the stored rows.

#include "dxmigration/IllegalChars.h"

#include "DxFixture.h"

namespace korvane {
namespace {

// Checks both sides of the character lists against one preferences table. The Set functions fill
// the lists in the shared state from the stored rows, and fall back to the defaults where a list
// has no usable row. The other functions read and change the rows themselves and do not need the
// state. A row belongs to a list by its Setting and takes its place in it by MOrder.
class IllegalCharsTest : public test::DxFixture {
protected:
    // Writes a row directly instead of through AddIllegalChar, so that a test can choose the order
    // number and store an empty value.
    void Store(const QString& list, const QString& value, int order)
    {
        Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, Value, MOrder) VALUES (:s, :v, :o)"),
             {{QStringLiteral(":s"), list}, {QStringLiteral(":v"), value}, {QStringLiteral(":o"), order}});
    }
};

TEST_F(IllegalCharsTest, WithoutRowsEveryListIsItsDefaults)
{
    SetPtypeCharDefaults(state);
    SetDecalCharDefaults(state);
    SetGateCharDefaults(state);
    SetAttrCharList(state);
    EXPECT_EQ(state.PtypeChars.join(QString()), QStringLiteral("\\.,'\"@"));
    EXPECT_EQ(state.DecalChars.join(QString()), QStringLiteral(", \\!()"));
    // The joined text below has 23 characters, the space among them, so the count shows that each
    // entry is one character.
    EXPECT_EQ(state.GateChars.size(), 23);
    EXPECT_EQ(state.GateChars.join(QString()), QStringLiteral("! \"%&*()/\\?.,[]{}:<>|$="));
    EXPECT_EQ(state.AttrChars.join(QString()), QStringLiteral("[]!.\""));
}

TEST_F(IllegalCharsTest, StoredRowsReplaceTheDefaultsInOrderAndEmptyValuesAreSkipped)
{
    Store(kDecalChars, QStringLiteral("#"), 0);
    Store(kPtypeChars, QStringLiteral("~"), 2);
    // The rows go in as 2, 1, 0 and the one in the middle is empty, so the list read back is % (0)
    // and then ~ (2).
    Store(kPtypeChars, QString(), 1);
    Store(kPtypeChars, QStringLiteral("%"), 0);
    Store(kGateChars, QString(), 0);
    SetPtypeCharDefaults(state);
    SetDecalCharDefaults(state);
    SetGateCharDefaults(state);
    EXPECT_EQ(state.DecalChars, QStringList{QStringLiteral("#")});
    EXPECT_EQ(state.PtypeChars, (QStringList{QStringLiteral("%"), QStringLiteral("~")}));
    EXPECT_EQ(state.GateChars, GateCharDefaults()) << "a list of only an empty value has no characters";
}

TEST_F(IllegalCharsTest, DefaultsStoredFromZeroAndAnAddedCharacterComesLast)
{
    EXPECT_FALSE(HasRows(kPtypeChars));
    ASSERT_TRUE(AddDefaultChars(PtypeCharDefaults(), kPtypeChars));
    EXPECT_TRUE(HasRows(kPtypeChars));
    qint64 order = -1;
    ASSERT_TRUE(MaxMOrder(kPtypeChars, order));
    // The six defaults are numbered 0 to 5, so the character added next gets 6.
    EXPECT_EQ(order, 5);
    ASSERT_TRUE(AddIllegalChar(kPtypeChars, QStringLiteral("#")));
    ASSERT_TRUE(MaxMOrder(kPtypeChars, order));
    EXPECT_EQ(order, 6);
    QStringList list;
    ASSERT_TRUE(ReadIllegalCharList(kPtypeChars, list));
    EXPECT_EQ(list.last(), QStringLiteral("#"));
    ASSERT_TRUE(MaxMOrder(kGateChars, order));
    // The variable still held 6, so the call sets it to 0. A list whose only row has order 0 has
    // the same maximum, so this number alone does not tell an empty list; HasRows does.
    EXPECT_EQ(order, 0) << "no rows";
}

TEST_F(IllegalCharsTest, CharactersCompareExactlyAndTheApostropheIsJustACharacter)
{
    ASSERT_TRUE(AddIllegalChar(kGateChars, QStringLiteral("'")));
    ASSERT_TRUE(AddIllegalChar(kGateChars, QStringLiteral("a")));
    EXPECT_TRUE(IllegalCharStored(kGateChars, QStringLiteral("'")));
    EXPECT_FALSE(IllegalCharStored(kGateChars, QStringLiteral("A"))) << "letter case counts";
    EXPECT_FALSE(IllegalCharStored(kPtypeChars, QStringLiteral("'")));
    // Removing a character that is not stored still succeeds, and it leaves the lower-case row
    // alone.
    ASSERT_TRUE(RemoveIllegalChar(kGateChars, QStringLiteral("A")));
    EXPECT_TRUE(IllegalCharStored(kGateChars, QStringLiteral("a")));
    ASSERT_TRUE(RemoveIllegalChar(kGateChars, QStringLiteral("'")));
    EXPECT_FALSE(IllegalCharStored(kGateChars, QStringLiteral("'")));
}

} // namespace
} // namespace korvane
