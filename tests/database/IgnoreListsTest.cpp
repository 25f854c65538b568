// Reading the ignore lists and matching names against them.

#include "database/IgnoreLists.h"

#include "database/IgnoredAttributes.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

class IgnoreLists : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a broken
    // back end. Each test gets its own fixture object and with it a new back end.
    void SetUp() override { ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString(); }
    test::TempBackend backend;
};

TEST_F(IgnoreLists, MissingOrEmptyListReadsAsOneEmptyEntry)
{
    // First the list has no row at all, then it has a row without entries; both read as one empty
    // string.
    EXPECT_EQ(GetIgnoredAttrs(QStringLiteral("SuppressedLF")), QStringList{QString()});
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_IgnoredSettings (SettingName) VALUES ('QX_Global')")));
    EXPECT_EQ(GetIgnoredAttrs(QStringLiteral("QX_Global")), QStringList{QString()});
    // An empty list ignores nothing but an empty name.
    EXPECT_FALSE(IsAttrIgnored(QStringLiteral("Value")));
    EXPECT_TRUE(IsAttrIgnored(QString()));
}

TEST_F(IgnoreLists, EntriesInStoredOrderWhateverTheCaseOfTheListName)
{
    // UND goes in before ABC, so a result sorted by name would fail. Cost belongs to another list
    // and must not show up.
    ASSERT_TRUE(SetIgnoredAttr(QStringLiteral("UND"), QStringLiteral("SuppressedLF")));
    ASSERT_TRUE(SetIgnoredAttr(QStringLiteral("ABC"), QStringLiteral("SuppressedLF")));
    ASSERT_TRUE(SetIgnoredAttr(QStringLiteral("Cost"), QStringLiteral("QX_Global")));
    EXPECT_EQ(GetIgnoredAttrs(QStringLiteral("suppressedlf")), (QStringList{QStringLiteral("UND"), QStringLiteral("ABC")}));
}

TEST_F(IgnoreLists, NamesMatchAsPatternsIgnoringCase)
{
    // "*" stands for any run of characters, even none, and "?" for exactly one. Brackets and "#"
    // are plain characters here, although some pattern dialects read them as a set and a digit.
    for (const char* entry : {"Rules*", "Value?", "[x]", "#1"})
        ASSERT_TRUE(SetIgnoredAttr(QString::fromLatin1(entry), QStringLiteral("QX_Global")));
    struct Case {
        const char* name;
        bool ignored;
    } const cases[] = {
        {"Rules_Height", true}, {"rules", true}, {"Value1", true}, {"Value", false}, {"Value12", false},
        {"[x]", true},          {"x", false},    {"#1", true},     {"11", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAttrIgnored(QString::fromLatin1(c.name)), c.ignored) << c.name;
    // The one-argument calls above found the QX_Global entries; naming another list leaves those
    // out.
    EXPECT_FALSE(IsAttrIgnored(QStringLiteral("Rules"), QStringLiteral("SuppressedLF")));
}

TEST_F(IgnoreLists, ReadGivesTheEntriesAsStoredOfThatListOnly)
{
    // Unlike GetIgnoredAttrs, this reader gives a list without entries as an empty list, not as
    // one empty string.
    EXPECT_TRUE(ReadIgnoredAttrs(kGlobalIgnoreList).isEmpty());
    ASSERT_TRUE(SetIgnoredAttr(QStringLiteral("Tol*"), kGlobalIgnoreList));
    ASSERT_TRUE(SetIgnoredAttr(QStringLiteral("Cost"), QStringLiteral("SuppressedLF")));
    ASSERT_TRUE(SetIgnoredAttr(QStringLiteral("Rating"), kGlobalIgnoreList));
    EXPECT_EQ(ReadIgnoredAttrs(kGlobalIgnoreList), (QStringList{"Tol*", "Rating"}));
}

} // namespace
} // namespace korvane
