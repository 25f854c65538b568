// The batch load finds exactly the designs the PADS sessions open, told as the sessions tell
// them: by the file's first line, whatever the name ends in. A cut-off design is found (its first
// line is a design's) and its load says why the session refused it; files that are no design of
// the application chosen are not listed.

#include "projects/frmBatchLoad.h"

#include "BatchLoadFixture.h"
#include "support/Paths.h"

#include <QDir>

namespace korvane {
namespace {

using test::Rows;

class BatchLoadFind : public test::BatchLoadFixture {
protected:
    // A copy of the fixture with its first line replaced.
    void DesignWithFirstLine(const QString& fixture, const QByteArray& firstLine, const QString& target)
    {
        QByteArray bytes = test::ReadBytes(test::FixturePath(fixture));
        bytes = firstLine + bytes.mid(bytes.indexOf('\n'));
        test::WriteBytes(target, bytes);
    }
    void SearchIn(const QString& folder, bool logic)
    {
        dialogs.Expect(test::FileDialogKind::Folder, folder);
        if (logic)
            form->optLogic_Click();
        else
            form->optLayout_Click();
        form->cmdBrowse_Click();
    }
};

TEST_F(BatchLoadFind, TheSearchFindsWhatTheSessionsOpenByTheFirstLine)
{
    const QString tree = path(QStringLiteral("designs"));
    Design(QStringLiteral("projects/board.sch"), tree + QStringLiteral("/ctrl.txt"));
    Design(QStringLiteral("projects/board.sch"), tree + QStringLiteral("/UPPER.SCH"));
    Design(QStringLiteral("projects/board.sch"), tree + QStringLiteral("/sub/no extension"));
    DesignWithFirstLine(QStringLiteral("projects/board.sch"), "*PADS-POWERLOGIC-V5.0* DESIGN EXPORT FILE",
                        tree + QStringLiteral("/older.asc"));
    CutOff(QStringLiteral("projects/board.sch"), tree + QStringLiteral("/sub/cut.txt"));
    Design(QStringLiteral("pads/layout-board.asc"), tree + QStringLiteral("/board.asc"));
    Design(QStringLiteral("pads/layout-board.asc"), tree + QStringLiteral("/sub/board.PCB"));
    CutOff(QStringLiteral("pads/layout-board.asc"), tree + QStringLiteral("/sub/cut.asc"));
    Design(QStringLiteral("pads/layout-netlist.asc"), tree + QStringLiteral("/netlist.asc"));
    test::WriteBytes(tree + QStringLiteral("/notes.txt"), "not a design\r\n");
    test::WriteBytes(tree + QStringLiteral("/parts.p"), "*PADS-LIBRARY-PART-TYPES-V9*\r\n\r\n*END*\r\n");
    test::WriteBytes(tree + QStringLiteral("/binary.sch"), QByteArray("\x00\x01\x02 PADS", 9));
    test::WriteBytes(tree + QStringLiteral("/empty.txt"), QByteArray());

    // Each file with the application whose session opens it, and whether that session opens it
    // whole (a cut-off design is found by its first line and refused by the session).
    const struct {
        const char* file;
        std::optional<PadsDesignApp> app;
        bool opens;
    } files[] = {
        {"binary.sch", std::nullopt, false},
        {"board.asc", PadsDesignApp::Layout, true},
        {"ctrl.txt", PadsDesignApp::Logic, true},
        {"empty.txt", std::nullopt, false},
        {"netlist.asc", std::nullopt, false},
        {"notes.txt", std::nullopt, false},
        {"older.asc", PadsDesignApp::Logic, true},
        {"parts.p", std::nullopt, false},
        {"UPPER.SCH", PadsDesignApp::Logic, true},
        {"sub/board.PCB", PadsDesignApp::Layout, true},
        {"sub/cut.asc", PadsDesignApp::Layout, false},
        {"sub/cut.txt", PadsDesignApp::Logic, false},
        {"sub/no extension", PadsDesignApp::Logic, true},
    };
    RunApp(PadsApp::Logic);
    RunApp(PadsApp::Layout);
    QStringList logic;
    QStringList layout;
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const QString file = tree + QLatin1Char('/') + QString::fromUtf8(f.file);
        EXPECT_EQ(AsciiDesignAppOfFile(file), f.app);
        for (const PadsApp app : {PadsApp::Logic, PadsApp::Layout}) {
            const bool thisApp = f.app == (app == PadsApp::Logic ? PadsDesignApp::Logic : PadsDesignApp::Layout);
            EXPECT_EQ(session.OpenDocument(app, file, UnsavedEdits::Discard).ok, thisApp && f.opens);
        }
        if (f.app == PadsDesignApp::Logic)
            logic << file;
        if (f.app == PadsDesignApp::Layout)
            layout << file;
    }
    SearchIn(tree, true);
    EXPECT_EQ(RowTexts(), logic);
    SearchIn(tree, false);
    EXPECT_EQ(RowTexts(), layout);

    // The load stores every design the session opens and names the cut-off one with the
    // session's reason: the file and its last line.
    SearchIn(tree, true);
    form->cmdSelAll_Click();
    acting.Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    ASSERT_EQ(acting.shown.size(), 1);
    const QString report = acting.shown.last().text;
    EXPECT_TRUE(report.startsWith(QStringLiteral("Projects loaded: 4 of 5 stored."))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("- ") + tree + QStringLiteral("/sub/cut.txt: PADS Logic could not open it: ")))
        << report.toStdString();
    EXPECT_EQ(Marks(int(logic.indexOf(tree + QStringLiteral("/sub/cut.txt")))), QStringLiteral("red"));
}

// "Just conv to ascii" writes each schematic's text beside it, but never over the schematic
// itself: a design that is ASCII text already stays byte for byte as it was.
TEST_F(BatchLoadFind, TheConversionLeavesADesignThatIsAsciiTextAsItIs)
{
    const QString tree = path(QStringLiteral("convert"));
    Design(QStringLiteral("projects/board.sch"), tree + QStringLiteral("/ctrl.txt"));
    Design(QStringLiteral("projects/board.sch"), tree + QStringLiteral("/other.asc"));
    const QByteArray before = test::ReadBytes(tree + QStringLiteral("/ctrl.txt"));
    const QDateTime stamp = QFileInfo(tree + QStringLiteral("/ctrl.txt")).lastModified();
    RunApp(PadsApp::Logic);
    SearchIn(tree, true);
    ASSERT_EQ(RowTexts().size(), 2);
    form->chkConvToAscii = true;
    form->cmdSelAll_Click();
    acting.Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    EXPECT_EQ(acting.Texts(), QStringList{"1 projects with components converted.\r\n"
                                          "1 projects already in ASCII text (not converted). | "});
    EXPECT_EQ(test::ReadBytes(tree + QStringLiteral("/ctrl.txt")), before);
    EXPECT_EQ(QFileInfo(tree + QStringLiteral("/ctrl.txt")).lastModified(), stamp);
    EXPECT_TRUE(QFile::exists(tree + QStringLiteral("/other.txt")));
}

// The real exports: every design sample is found by the search of its application and stored.
TEST_F(BatchLoadFind, EveryDesignSampleIsFoundAndStored)
{
    KORVANE_REQUIRE_SAMPLE(schematic, "logic_v9_schematic.txt");
    const QStringList boards{QStringLiteral("layout_v5_partsandattr.asc"), QStringLiteral("layout_v10_dictionary.asc"),
                             QStringLiteral("layout_v10_attributes.asc")};
    const QString tree = path(QStringLiteral("samples"));
    QDir().mkpath(tree);
    ASSERT_TRUE(QFile::copy(schematic, tree + QStringLiteral("/logic_v9_schematic.txt")));
    for (const QString& board : boards) {
        const QString sample = test::SamplePath(board);
        ASSERT_FALSE(sample.isEmpty()) << board.toStdString();
        ASSERT_TRUE(QFile::copy(sample, tree + QLatin1Char('/') + board));
    }
    // The libraries and decals of the samples are no designs.
    for (const char* other : {"drl_passives.p", "drl_passives.c", "OV7725_PCB.d", "OV7725_SCH.p", "generator_part_type.p"}) {
        const QString sample = test::SamplePath(QString::fromLatin1(other));
        if (!sample.isEmpty()) {
            ASSERT_TRUE(QFile::copy(sample, tree + QLatin1Char('/') + QString::fromLatin1(other)));
        }
    }

    RunApp(PadsApp::Logic);
    SearchIn(tree, true);
    EXPECT_EQ(RowTexts(), QStringList{tree + QStringLiteral("/logic_v9_schematic.txt")});
    form->cmdSelAll_Click();
    acting.Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    EXPECT_EQ(acting.shown.last().text, QStringLiteral("Projects loaded: 1 of 1 stored."));

    RunApp(PadsApp::Layout);
    SearchIn(tree, false);
    QStringList expected;
    for (const QString& board : {boards.at(2), boards.at(1), boards.at(0)})
        expected << tree + QLatin1Char('/') + board;
    EXPECT_EQ(RowTexts(), expected);
    form->cmdSelAll_Click();
    acting.Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    EXPECT_EQ(acting.shown.last().text, QStringLiteral("Projects loaded: 3 of 3 stored."));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM QX_MG_design_table"), QStringList{"4"});
}

} // namespace
} // namespace korvane
