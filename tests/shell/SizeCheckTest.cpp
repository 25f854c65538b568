// The size check on its own: the allowance, the sizes as shown, and the check of a back end that
// is refused or has no part browser beside it.

#include "MainFixture.h"

#include "database/Preferences.h"
#include "database/SqlHelpers.h"
#include "shell/BackEndChoice.h"
#include "shell/SizeCheck.h"

#include <QFileInfo>
#include <QLocale>

#include <limits>

namespace korvane::test {
namespace {

// Puts a usable back end, a.mdb, in place as the current one before each test, so a test only adds
// the rows, preferences or path it needs.
class SizeCheckTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        current = MakeBackEnd(QStringLiteral("a.mdb"));
        // A failed assertion leaves SetUp here, so a refused file is never made current and the
        // test body does not run.
        ASSERT_TRUE(IsUsableBackEnd(current, QStringLiteral("test")));
        MakeBackEndCurrent(current, QStringLiteral("test"));
    }
    QString current;
};

// The expected values are the nominal size plus the factor times the 26000 rows added below. An
// empty, zero, negative or non-numeric preference falls back to its default: 6000000 + 255 * 26000
// = 12630000.
TEST_F(SizeCheckTest, AllowanceFollowsRowsAndDefaults)
{
    AddRows(QStringLiteral("Parttypes"), 1000);
    AddRows(QStringLiteral("QX_Attributes"), 20000);
    AddRows(QStringLiteral("QX_MG_parts_table"), 5000);
    const struct {
        const char* nominal;
        const char* factor;
        qint64 expected;
    } cases[] = {
        {"", "", 12630000},        {"0", "abc", 12630000}, {"1000", "10", 1000 + 10 * 26000},
        {"500", "0", 500 + 255 * 26000},
        // Out of range: a negative size is no size, a huge one allows any back end.
        {"-5000000", "-1", 12630000},
        {"1000", "9000000000000000000", std::numeric_limits<qint64>::max()},
        {"9000000000000000000", "10000000000000", std::numeric_limits<qint64>::max()},
    };
    // The last two cases overflow at different steps: 9000000000000000000 * 26000 already in the
    // product, while 10000000000000 * 26000 still fits and only adding the nominal size passes the
    // limit. Both must stop at the maximum instead of wrapping negative.
    for (const auto& c : cases) {
        ASSERT_TRUE(SetPrefValue(QStringLiteral("DBSizeNominal"), QString::fromLatin1(c.nominal)));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("DBSizeFactor"), QString::fromLatin1(c.factor)));
        EXPECT_EQ(SizeCheckAllowance(), c.expected) << c.nominal << "/" << c.factor;
    }
}

// A megabyte is 1000000 bytes here, rounded to one decimal that is dropped when zero: 2345670000
// gives 2345.7, 12000000 just 12.
TEST_F(SizeCheckTest, MegabytesInTheGeneralNumberFormat)
{
    // Taken from the locale so that the test also passes where the decimal sign is a comma.
    const QString dec = QLocale().decimalPoint();
    EXPECT_EQ(MegabytesText(12340000), QStringLiteral("12") + dec + QStringLiteral("3"));
    EXPECT_EQ(MegabytesText(12000000), QStringLiteral("12"));
    EXPECT_EQ(MegabytesText(7500000), QStringLiteral("7") + dec + QStringLiteral("5"));
    EXPECT_EQ(MegabytesText(2345670000LL), QStringLiteral("2345") + dec + QStringLiteral("7")); // no separators
}

TEST_F(SizeCheckTest, CompactsWithoutAPartBrowser)
{
    // The answers are queued before the call because the check asks while it runs; Yes here leads
    // on to the compacting.
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Back end database size looks ok."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Compacted. Current size: "));
    RunSizeCheck(nullptr);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Compress?"));
    // After compacting, the shared connection must be open on the same file again.
    EXPECT_EQ(ConnectedFile(), QFileInfo(current).absoluteFilePath());
}

TEST_F(SizeCheckTest, ABackEndTheSchemaCheckRefusesIsNotMeasured)
{
    // Only the path moves to the text file, so the refusal must come from checking the current
    // path.
    Backend::strCurDBPath = MakeTextFile(QStringLiteral("text.mdb"));
    ExpectCheckRefusal(Backend::strCurDBPath);
    RunSizeCheck(&browser);
    EXPECT_EQ(boxes.Count(), 1);
    // The refusal comes before the part browser is asked to let go of its result set.
    EXPECT_EQ(browser.releases, 0);
}

} // namespace
} // namespace korvane::test
