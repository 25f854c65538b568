// Create Logic Variants on the simulated PADS Logic: the file names and labels, the first question,
// the one-variant run (a copy of the master changed and saved, the master untouched), the
// all-variants run (one schematic per variant, the master open again, the working copy gone) and
// the target files that cannot be cleared.

#include "VisibilityFixture.h"

#include "common/UiServices.h"
#include "support/ScriptedDesktop.h"
#include "variants/model/LoadedDesign.h"
#include "variants/model/VariantLibrary.h"
#include "variants/output/logic/CreateLogicVariants.h"

#include <QDir>

namespace korvane::test {
namespace {

class Host : public IVariantManagerHost {
public:
    LoadedDesign design;
    QString selected;
    ProgressState progress;
    LoadedDesign& Design() override { return design; }
    bool UseNewMerge() const override { return false; }
    QList<VariantPropertyRec> VariantProperties() const override { return {}; }
    IProgress* Progress() override { return &progress; }
    QString Caption() const override { return {}; }
    void SetCaption(const QString&) override {}
    QString SelectedVariantsText() const override { return selected; }
};

TEST(CreateLogicVariantsNames, FilesAndLabels)
{
    EXPECT_EQ(MakeVariantFileName(QStringLiteral("V1:B"), QStringLiteral("board.sch")), QStringLiteral("board_V1.sch"));
    EXPECT_EQ(MakeVariantFileName(QStringLiteral("V1"), QStringLiteral("board.sch")), QStringLiteral("board_V1.sch"));
    const VariantRec vb = Variant(QStringLiteral("V1"), QStringLiteral("B"));
    const VariantRec v = Variant(QStringLiteral("V1"));
    EXPECT_EQ(VariantSchematicPath(QStringLiteral("/d/board.sch"), vb), QStringLiteral("/d/board_V1_B.sch"));
    EXPECT_EQ(VariantPdfPath(QStringLiteral("/d/board.sch"), vb), QStringLiteral("/d/board_V1_B.pdf"));
    EXPECT_EQ(VariantSchematicPath(QStringLiteral("/d/board.sch"), v), QStringLiteral("/d/board_V1.sch"));
    EXPECT_EQ(WorkingCopyPath(QStringLiteral("/d/board.sch")), QStringLiteral("/d/board_$OF.sch"));
    EXPECT_EQ(VariantFieldLabel(QStringLiteral("V1"), QStringLiteral("B")), QStringLiteral("V1, B"));
    EXPECT_EQ(VariantFieldLabel(QStringLiteral("V1"), {}), QStringLiteral("V1"));
}

class CreateLogicVariantsTest : public VisibilityTest {
protected:
    Host host;
    ScriptedDesktop desktop;
    QString master;

    void SetUp() override
    {
        VisibilityTest::SetUp();
        OpenSchematic();
        master = path(QStringLiteral("master.sch"));
        Pref(QStringLiteral("VarLogicMod"), QStringLiteral("1"));
        host.design.vmVariants = {Variant(QStringLiteral("V1")), Variant(QStringLiteral("V2"), QStringLiteral("B"))};
        host.design.vmParts = {
            PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("V1"))}, QStringLiteral("RES-10K")),
            PartWith(QStringLiteral("R2"), {NotInstalled(QStringLiteral("V2"), QStringLiteral("B"))}, QStringLiteral("RES-10K")),
        };
        desktop.AnswerAll(true);
    }
    QString OpenFile() const { return App()->ActiveDocument()->FullName(); }
};

TEST_F(CreateLogicVariantsTest, CancelAtTheFirstQuestionDoesNothing)
{
    const QByteArray before = ReadBytes(master);
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Click \"Yes\" to process all variants or \"No\" just the selected variant."));
    CreateLogicVariantsCommand(host);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("All or just one"));
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ReadBytes(master), before);
}

TEST_F(CreateLogicVariantsTest, OneVariantIsACopyOfTheMasterChangedAndSaved)
{
    const QByteArray before = ReadBytes(master);
    host.selected = QStringLiteral("V1:A,V2:B");
    boxes.Expect(MsgAnswer::No).Expect(MsgAnswer::OK, QStringLiteral("More than one variant selected. Please select just one and retry."));
    CreateLogicVariantsCommand(host);

    host.selected = QStringLiteral("V1");
    boxes.Expect(MsgAnswer::No).Expect(MsgAnswer::OK, QStringLiteral("Logic Variant file is ready for printing."));
    CreateLogicVariantsCommand(host);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Completed."));
    const QString variant = path(QStringLiteral("master_V1.sch"));
    EXPECT_EQ(QFileInfo(OpenFile()).fileName(), QStringLiteral("master_V1.sch"));
    EXPECT_FALSE(Part(QStringLiteral("R1"))) << "removed in mode 1";
    EXPECT_TRUE(Part(QStringLiteral("R2")));
    EXPECT_TRUE(QFile::exists(variant));
    EXPECT_EQ(ReadBytes(master), before) << "the master file is never written";
}

TEST_F(CreateLogicVariantsTest, AllVariantsGiveOneSchematicEachAndTheMasterOpenAgain)
{
    const QByteArray before = ReadBytes(master);
    boxes.Expect(MsgAnswer::Yes);
    boxes.AnswerAll(MsgAnswer::OK); // a PDF the simulation cannot print is passed over
    CreateLogicVariantsCommand(host);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("master_V1.sch"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("master_V2_B.sch"))));
    EXPECT_FALSE(QFile::exists(WorkingCopyPath(master)));
    EXPECT_EQ(QFileInfo(OpenFile()).fileName(), QStringLiteral("master.sch"));
    EXPECT_EQ(ReadBytes(master), before);
    for (const auto& b : boxes.Shown())
        EXPECT_TRUE(b.title == QLatin1String("All or just one") || b.title == QLatin1String("Problem:"))
            << b.title.toStdString() << ": " << b.text.toStdString();

    // Each variant's schematic holds that variant.
    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, path(QStringLiteral("master_V2_B.sch"))).ok);
    EXPECT_TRUE(Part(QStringLiteral("R1")));
    EXPECT_FALSE(Part(QStringLiteral("R2")));
}

TEST_F(CreateLogicVariantsTest, ATargetThatCannotBeClearedStopsBeforeAnythingIsSaved)
{
    WriteBytes(path(QStringLiteral("master_V2_B.pdf")) + QStringLiteral("/held"), "x");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not overwrite file \""));
    EXPECT_FALSE(ClearVariantTargetFiles(master, host.design.vmVariants));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("File reserved..."));
    EXPECT_FALSE(QFile::exists(WorkingCopyPath(master)));
    QDir(path(QStringLiteral("master_V2_B.pdf"))).removeRecursively();
}

} // namespace
} // namespace korvane::test
