// Exports of library items through the simulated PADS Logic and PADS Layout: the file each kind
// lands in, what each export returns, and that a failed export is told and leaves no earlier file.

#include "library/manage/LibExport.h"

#include "LibManageTestSupport.h"

#include "common/RunState.h"
#include "support/ScriptedMessageBox.h"

#include <QFileInfo>

namespace korvane {
namespace {

// Calls the export functions on simulated PADS Logic and PADS Layout sessions and judges each by
// its returned status and value, by the target file and by the boxes shown. SetUp starts both
// programs and adds one library, common, so another name stands for an unknown library. WriteStale
// puts a file at the target beforehand; the later checks then show whether the export replaced it
// or, after a failure, removed it.
class LibExportTest : public test::LibSessionFixture {
protected:
    void SetUp() override
    {
        CurrentRun().strLibExtension = QStringLiteral("9");
        StartBoth();
        AddLibrary(QStringLiteral("common"));
    }
    QString target(const char* name) const { return path(QLatin1String(name)); }
    // The text has no PADS header, so a leftover file cannot pass for an export in the checks on
    // how the target starts.
    void WriteStale(const QString& file) const { test::WriteBytes(file, "an earlier export\r\n"); }
};

TEST_F(LibExportTest, EachKindLandsInItsFileAndTheExportsReturnWhatTheirCallersRead)
{
    const auto logic = session.Logic();
    const auto layout = session.Layout();
    const QString full = libs() + QStringLiteral("/common");

    WriteStale(target("logic.p"));
    const PadsResult<QString> logicParts = ExportPartsFromLogic(*logic, QStringLiteral("common"), target("logic.p"), 0);
    ASSERT_TRUE(logicParts.status.ok) << logicParts.status.description.toStdString();
    EXPECT_EQ(logicParts.value, full);
    EXPECT_TRUE(test::ReadBytes(target("logic.p")).startsWith("*PADS-LIBRARY-PART-TYPES-V9*"));

    // Asked for as COMMON, the library is still found, and the value returned is its path in the
    // listed spelling, not in the one the caller used.
    const PadsResult<QString> layoutParts = ExportPartsFromPCB(*layout, QStringLiteral("COMMON"), target("layout.p"), 0);
    ASSERT_TRUE(layoutParts.status.ok);
    EXPECT_EQ(layoutParts.value, full);
    EXPECT_TRUE(test::ReadBytes(target("layout.p")).contains("\r\nCONN2 HDR2"));

    WriteStale(target("layout.d"));
    // Starts at -1 so that the 2 expected below can only come from the export.
    int count = -1;
    ASSERT_TRUE(ExportDecalLibFromPCBvAPI(*layout, QStringLiteral("common"), target("layout.d"), 1, count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(test::ReadBytes(target("layout.d")).startsWith("*PADS-LIBRARY-PCB-DECALS-V9*"));

    ASSERT_TRUE(ExportDecalLibFromLogicvAPI(*logic, QStringLiteral("common"), target("logic.d"), 1));
    // Both programs must write the same bytes for the same library. The Layout file had its header
    // checked above, which covers this one too.
    EXPECT_EQ(test::ReadBytes(target("logic.d")), test::ReadBytes(target("layout.d")));
}

TEST_F(LibExportTest, AnUnknownLibraryIsToldToTheCallerAndNoEarlierFileStays)
{
    const auto logic = session.Logic();
    const auto layout = session.Layout();
    const QString unknown = QStringLiteral("nope");

    // PADS Logic part types: no box, the automation error for the caller.
    WriteStale(target("a.p"));
    const PadsResult<QString> logicParts = ExportPartsFromLogic(*logic, unknown, target("a.p"), 0);
    EXPECT_FALSE(logicParts.status.ok);
    EXPECT_EQ(logicParts.status.number, PadsStatus::NotFound);
    EXPECT_TRUE(logicParts.status.description.contains(unknown));
    EXPECT_TRUE(logicParts.value.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target("a.p")));

    // Created after the PADS Logic part type export, so the counts 1, 2 and 3 below belong to the
    // three exports that follow, one box each.
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    WriteStale(target("b.p"));
    const PadsResult<QString> layoutParts = ExportPartsFromPCB(*layout, unknown, target("b.p"), 0);
    EXPECT_FALSE(layoutParts.status.ok);
    EXPECT_TRUE(layoutParts.value.isEmpty());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem:"));
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error 9 ")));
    // No full stop ends this text, while the boxes of the two decal exports end with one. The
    // checks are exact on that point.
    EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral(" in function 'ExportPartsFromPCB'")));
    EXPECT_FALSE(QFileInfo::exists(target("b.p")));

    WriteStale(target("c.d"));
    int count = -1;
    EXPECT_FALSE(ExportDecalLibFromPCBvAPI(*layout, unknown, target("c.d"), 1, count));
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral(" in function 'ExportDecalLibFromPCBvAPI'.")));
    EXPECT_FALSE(QFileInfo::exists(target("c.d")));

    WriteStale(target("d.d"));
    EXPECT_FALSE(ExportDecalLibFromLogicvAPI(*logic, unknown, target("d.d"), 1));
    ASSERT_EQ(boxes.Count(), 3);
    EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral(" in function 'ExportDecalLibFromLogicvAPI'.")));
    EXPECT_FALSE(QFileInfo::exists(target("d.d")));
}

TEST_F(LibExportTest, ATargetThatCannotBeReplacedFailsTheExport)
{
    // A folder with the target's name cannot be replaced by a file, which makes the export fail
    // although the library itself is known.
    ASSERT_TRUE(QDir().mkpath(target("folder.p")));
    const PadsResult<QString> result = ExportPartsFromLogic(*session.Logic(), QStringLiteral("common"), target("folder.p"), 0);
    EXPECT_FALSE(result.status.ok);
    EXPECT_EQ(result.status.number, PadsStatus::PermissionDenied);
}

} // namespace
} // namespace korvane
