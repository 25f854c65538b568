// The checks before a project save: the existence of a version by exact name and revision, and
// the length checks of the header.

#include "projects/ProjectSave.h"

#include "projects/DesignStore.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Every test starts on a fresh temporary back end with scripted message boxes, so the only
// versions present are those it stores itself through Store.
class ProjectExistsTest : public ::testing::Test {
protected:
    TempBackend be;
    ScriptedMessageBox boxes;

    // A fatal failure here makes gtest skip the test body, so no test goes on to store into a back
    // end that failed to open.
    void SetUp() override { ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString(); }
    // Saves a version without parts or variants and returns the ID the save gave it. The result is
    // checked with EXPECT because gtest's ASSERT macros return without a value and do not compile
    // in a function that returns one.
    qint32 Store(const QString& name, const QString& version)
    {
        ProjectHeaderRec header;
        header.ProjectName = name;
        header.Version = version;
        header.DesignName = QStringLiteral("d.sch");
        QList<DesignPartRec> parts;
        qint32 id = 0;
        EXPECT_EQ(SaveDesignVersion(header, parts, {}, false, id), VersionSave::Saved);
        return id;
    }
};

} // namespace

TEST_F(ProjectExistsTest, NameAndRevisionMatchExactlyIgnoringCase)
{
    // Read as a LIKE pattern, "AB_1" would match this name, so the first case below fails if the
    // lookup ever turns into a pattern match.
    const qint32 abx1 = Store(QStringLiteral("ABX1"), QStringLiteral("1"));
    const qint32 ab = Store(QStringLiteral("AB"), QStringLiteral("R%"));
    const qint32 quoted = Store(QStringLiteral("O'Neil"), QStringLiteral("B'2"));
    struct Case {
        const char* name;
        const char* version;
        qint32 found; // 0: not found
    } const cases[] = {
        {"AB_1", "1", 0},       // "_" is no wildcard
        {"AB%", "R%", 0},       // nor is "%"
        {"ab", "r%", ab},       // letter case is ignored
        {"ABX1", "1", abx1},
        {"ABX1", "", 0},
        {"o'neil", "B'2", quoted},
    };
    for (const Case& c : cases) {
        // -7 is a marker: a lookup that finds nothing must return false and also leave the
        // caller's ID as it was.
        qint32 id = -7;
        const bool exists = ProjectExists(id, QString::fromUtf8(c.name), QString::fromUtf8(c.version));
        EXPECT_EQ(exists, c.found != 0) << c.name << " " << c.version;
        EXPECT_EQ(id, c.found != 0 ? c.found : -7) << c.name << " " << c.version;
    }
    // The apostrophes in "O'Neil" and "B'2" must not upset the lookup, so no error box may have
    // come up.
    EXPECT_EQ(boxes.Count(), 0);
}

TEST(HeaderLengthChecks, LimitsTextsAndKeptLengthsInTheirOrder)
{
    const QList<HeaderLengthCheck>& checks = HeaderLengthChecks();
    // Fatal on purpose: the lines below index the list up to 4. Limits and kept lengths are
    // matched by position too, so a reordered list has to be followed in both arrays.
    ASSERT_EQ(checks.size(), 5);
    EXPECT_EQ(checks[0].field, &ProjectHeaderRec::DesignName);
    EXPECT_EQ(checks[1].field, &ProjectHeaderRec::ProjectName);
    EXPECT_EQ(checks[2].field, &ProjectHeaderRec::FullFileName);
    EXPECT_EQ(checks[3].field, &ProjectHeaderRec::DesignPath);
    EXPECT_EQ(checks[4].field, &ProjectHeaderRec::Version);
    // Limit and kept length are separate numbers: the first two fields pair 255 with 50, the other
    // three use one number for both.
    const qsizetype limits[] = {255, 255, 255, 255, 50};
    const qsizetype kept[] = {50, 50, 255, 255, 50};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(checks[i].limit, limits[i]) << i;
        EXPECT_EQ(checks[i].keep, kept[i]) << i;
    }
    EXPECT_EQ(LengthCheckQuestion(checks[2]),
              QStringLiteral("Design file full path is too long. Maximum length is 255 characters.\r\n"
                             "Path cannot be saved for future reference.\r\n"
                             "Click 'Ok' to truncate or 'Cancel' to interrupt."));
    // The end of the text survives: of "abcdef" cut to 4, "ab" is dropped. A text already shorter
    // than the length comes back unchanged, not padded.
    EXPECT_EQ(KeepRight(QStringLiteral("abcdef"), 4), QStringLiteral("cdef"));
    EXPECT_EQ(KeepRight(QStringLiteral("abc"), 4), QStringLiteral("abc"));
}
