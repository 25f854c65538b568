// The off-grid pin check: libraries of CAE decals made in code in the layout of real exports, the
// golden report, libraries that are never checked (failed or unreadable exports), and the real
// sample "drl_passives.c".

#include "dxmigration/DxOffGrid.h"

#include "DxFixture.h"

#include "common/RunState.h"
#include "dxmigration/frmDxSettings.h"
#include "support/Paths.h"

namespace korvane {
namespace {

using Pins = QList<QPair<int, int>>;

// One CAE decal as PADS exports it: header (pin count as its eleventh word), time stamp, fonts,
// one piece, then a T and a P line per pin.
QStringList Symbol(const QString& name, const Pins& pins)
{
    // The name is padded to 16 columns, so several blanks stand between it and the next word, and
    // a reader has to skip empty words to find the count. That count is taken from the pin list
    // and thus agrees with the T and P lines, unless a test changes the header afterwards.
    QStringList l{QStringLiteral("%1 32000 32000 100 10 100 10 0 1 0 %2 0 1").arg(name, -16).arg(pins.size()),
                  QStringLiteral("TIMESTAMP 2024.03.01.10.00.00"), QStringLiteral("\"Default Font\""),
                  QStringLiteral("\"Default Font\""), QStringLiteral("OPEN   2   10  255"), QStringLiteral("0     0"),
                  QStringLiteral("200   0")};
    // X follows the T without a blank, as in "T-150 200", so a coordinate reader must cut the
    // letter off and keep the sign.
    for (const auto& [x, y] : pins)
        l << QStringLiteral("T%1 %2 0 0 20    -90   0 0 -20   -40   0 18 PINSHORT").arg(x).arg(y)
          << QStringLiteral("P-110  -140  0 2 -30   14    0 2 0");
    return l;
}

QByteArray Library(const QList<QStringList>& symbols)
{
    // Every symbol is preceded by an empty line, and the closing "*END*" line marks the export as
    // whole; without it a library is not checked at all.
    QStringList out{QStringLiteral("*PADS-LIBRARY-SCH-DECALS-V9*")};
    for (const QStringList& s : symbols)
        out << QString() << s;
    out << QString() << QStringLiteral("*END*");
    return (out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// Both pins lie on multiples of 100, one of them with a negative X. The names start at G0 in every
// library made here, so different libraries share symbol names.
QList<QStringList> OnGrid(int n)
{
    QList<QStringList> symbols;
    for (int i = 0; i < n; ++i)
        symbols << Symbol(QStringLiteral("G%1").arg(i), Pins{{0, 0}, {-200, 300}});
    return symbols;
}

// The tests write library files to disk, start the Logic double with the names of those libraries
// and click the form's button. The results are then read from the message box, the report file and
// the export file.
class DxOffGridTest : public test::DxFixture {
protected:
    frmDxSettings* form = nullptr;

    void SetUp() override
    {
        DxFixture::SetUp();
        CurrentRun().strLibExtension = QStringLiteral("9");
        form = new frmDxSettings(services, state);
        registry.Load(form);
    }
    void Lib(const QString& name, const QByteArray& text)
    {
        QDir().mkpath(dir.filePath(QStringLiteral("libs")));
        test::WriteBytes(dir.filePath(QStringLiteral("libs/") + name + QStringLiteral(".ld9")), text);
    }
    QString Report() const { return ProjectFolder() + QStringLiteral("/DXlibs/offgridcheck.txt"); }
    // All libraries are exported to this one path, one after the other, so after a run it shows
    // the state left by the last library.
    QString Export() const { return ProjectFolder() + QStringLiteral("/offgridcheck.c"); }
};

TEST_F(DxOffGridTest, WithoutLogic)
{
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Logic active. Please launch and retry."));
    form->cmdOffgrid_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Logic?"));
}

TEST_F(DxOffGridTest, AllPinsOnTheGrid)
{
    // The order matters: "nodecals" gets no file and comes last, so the export of "on30" must be
    // gone at the end. The other two give 12 + 30 = 42 components.
    StartLogic({QStringLiteral("on12"), QStringLiteral("on30"), QStringLiteral("nodecals")});
    Lib(QStringLiteral("on12"), Library(OnGrid(12)));
    Lib(QStringLiteral("on30"), Library(OnGrid(30)));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("42 components checked. All pins on-grid."));
    form->cmdOffgrid_Click();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("42 components checked. All pins on-grid."));
    EXPECT_FALSE(QFileInfo::exists(Report()));
    EXPECT_EQ(form->prg.Max(), 2) << "the library without CAE decals is not counted";
    // Both progress bars are back at zero after the run, while the maximum still tells how many
    // libraries were counted.
    EXPECT_EQ(form->prg.Value(), 0);
    EXPECT_EQ(form->prg2.Value(), 0);
    EXPECT_FALSE(QFileInfo::exists(Export())) << "the last library had no symbols";
}

TEST_F(DxOffGridTest, TheReportListsTheOffGridSymbolsFromTheLastToTheFirst)
{
    StartLogic({QStringLiteral("on12"), QStringLiteral("offgrid")});
    Lib(QStringLiteral("on12"), Library(OnGrid(12)));
    // S1 to S4 are off the grid: S1 by its first pin, S2 by its second, S3 only by its third, S4
    // by all three. S5 has no pins and S6 is on the grid, so neither may be listed.
    Lib(QStringLiteral("offgrid"), Library({Symbol(QStringLiteral("S1"), Pins{{-150, 200}, {100, 100}}),
                                            Symbol(QStringLiteral("S2"), Pins{{0, 0}, {50, 50}}),
                                            Symbol(QStringLiteral("S3"), Pins{{0, 0}, {100, 0}, {100, 250}}),
                                            Symbol(QStringLiteral("S4"), Pins{{10, 0}, {0, 20}, {30, 0}}),
                                            Symbol(QStringLiteral("S5"), Pins{}), Symbol(QStringLiteral("S6"), Pins{{-200, 300}})}));
    // When something is off the grid, the report is opened on the desktop and takes the place of
    // the message box.
    desktop.Expect(QStringLiteral("offgridcheck.txt"));
    form->cmdOffgrid_Click();
    EXPECT_TRUE(boxes.Shown().empty()) << "no message box follows the report";
    // Compared byte for byte, so the order from S4 down to S1, the spacing and the line ends are
    // all part of the check.
    EXPECT_EQ(test::ReadBytes(Report()), test::ReadBytes(test::FixturePath(QStringLiteral("dxmigration/offgrid/offgridcheck.txt"))));
    EXPECT_TRUE(QString::fromLatin1(test::ReadBytes(Export())).contains(QStringLiteral("S4 "))) << "the last library's export";
}

TEST_F(DxOffGridTest, LibrariesThatCannotBeReadOrExportedAreNamedAndNotCounted)
{
    StartLogic({QStringLiteral("on12"), QStringLiteral("broken")});
    Lib(QStringLiteral("on12"), Library(OnGrid(12)));
    QStringList last = Symbol(QStringLiteral("B2"), Pins{{0, 0}, {100, 0}});
    // Only two pin pairs follow this header, and as the last decal it has no further pins to
    // borrow. The whole library is then left out, including the sound B1, so the total stays at
    // 12.
    last[0] = QStringLiteral("B2               32000 32000 100 10 100 10 0 1 0 3 0 1");  // promises three pins
    Lib(QStringLiteral("broken"), Library({Symbol(QStringLiteral("B1"), Pins{{0, 0}}), last}));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("12 components checked. All pins on-grid.\r\nNot checked (the export failed or cannot be "
                                               "read): broken"));
    form->cmdOffgrid_Click();

    // An export that fails: the library is named and adds nothing to the total.
    Lib(QStringLiteral("broken"), Library(OnGrid(5)));
    test::DoubleLogic logic(session.SessionFile());
    // Both libraries contain a symbol named G0, so both exports fail. That gives a total of 0 and
    // both names, in library order.
    logic.failingExportOf = QStringList{QStringLiteral("G0")};
    const OffGridOutcome outcome = CheckOffGrid(logic);
    EXPECT_EQ(outcome.total, 0);
    EXPECT_EQ(outcome.notChecked, (QStringList{QStringLiteral("on12"), QStringLiteral("broken")}));
}

// An export PADS Logic stopped writing before its "*END*" line: its symbols are neither checked nor
// counted, and no report is written for what it holds.
TEST_F(DxOffGridTest, ACutOffExportIsNotCheckedNorCounted)
{
    StartLogic({QStringLiteral("offgrid"), QStringLiteral("v52")});
    // S1 is off the grid on purpose: if the cut-off export were checked after all, a report would
    // appear and the test would fail.
    Lib(QStringLiteral("offgrid"), Library({Symbol(QStringLiteral("S1"), Pins{{-150, 200}}), Symbol(QStringLiteral("S2"), Pins{{0, 0}})}));
    Lib(QStringLiteral("v52"), test::ReadBytes(test::FixturePath(QStringLiteral("pads/forms/decals-v52.c"))));
    pads.cutOffExports = true;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("0 components checked. All pins on-grid.\r\nNot checked (the export failed or "
                                               "cannot be read): offgrid, v52"));
    form->cmdOffgrid_Click();
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_FALSE(QFileInfo::exists(Report()));
    EXPECT_FALSE(test::ReadBytes(Export()).contains("*END*")) << "the last library's export, cut off";

    // Whole, the same exports are checked: the V5.2 decals (no time stamp, no font lines) by their
    // counts, an off-grid pin of each library reported.
    pads.cutOffExports = false;
    // The second click runs on the same library files, so the different result comes from the
    // complete export alone.
    desktop.Expect(QStringLiteral("offgridcheck.txt"));
    form->cmdOffgrid_Click();
    const QString report = QString::fromLatin1(test::ReadBytes(Report()));
    EXPECT_TRUE(report.contains(QStringLiteral("Offgrid pins: S1   #1 X: -150 Y: 200"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Offgrid pins: BARE-NAND   #2 X: -200 Y: -150"))) << report.toStdString();
    // Two entries in total, one for each library, show that S2 and the remaining V5.2 decals are
    // not reported.
    EXPECT_EQ(report.count(QStringLiteral("Offgrid pins: ")), 2) << report.toStdString();
}

TEST(DxOffGridRules, CoordinatesAndWords)
{
    QString text;
    // True means that at least one pin is off the grid, and only then is the text of interest.
    // Negative multiples of 100 are on the grid just like positive ones.
    EXPECT_FALSE(CheckCoords({{-200, 300}, {0, 0}}, text));
    EXPECT_TRUE(CheckCoords({{-150, 200}}, text));
    EXPECT_EQ(text, QStringLiteral("#1 X: -150 Y: 200"));
    // The double blank after A is not counted as a word: A is the first, the digits 1 to 9 are the
    // second to tenth, and 42 is the eleventh. With fewer than eleven words the result is 0.
    EXPECT_EQ(PickNotEmptyWordsFromArray(QStringLiteral("A  1 2 3 4 5 6 7 8 9 42 x")), 42);
    EXPECT_EQ(PickNotEmptyWordsFromArray(QStringLiteral("A 1 2")), 0);
    EXPECT_EQ(GetFirstWord(QStringLiteral("CAP-SMALL 32000")), QStringLiteral("CAP-SMALL"));
    // The X value is glued to the T and two blanks stand before Y; neither may shift the values
    // read.
    const PinLoc pin = GetLocs(QStringLiteral("T-250  50 0 0"), 3);
    EXPECT_EQ(pin.X, -250);
    EXPECT_EQ(pin.Y, 50);
}

TEST_F(DxOffGridTest, TheRealSampleReportsCapSmall)
{
    KORVANE_REQUIRE_SAMPLE(sample, "drl_passives.c");
    StartLogic({QStringLiteral("drl_passives")});
    Lib(QStringLiteral("drl_passives"), test::ReadBytes(sample));
    desktop.Expect(QStringLiteral("offgridcheck.txt"));
    form->cmdOffgrid_Click();
    const QString report = QString::fromLatin1(test::ReadBytes(Report()));
    const qsizetype at = report.indexOf(QStringLiteral("Offgrid pins: CAP-SMALL   "));
    // It must stop here when the decal is missing, because the position is used below to cut out
    // its line.
    ASSERT_GE(at, 0) << report.toStdString();
    // The search is limited to the text up to the next carriage return, so an equal pin in another
    // decal's line cannot satisfy it.
    EXPECT_TRUE(report.mid(at, report.indexOf(u'\r', at) - at).contains(QStringLiteral("#2 X: 0 Y: -250")));
}

// A library generator's decals, a remark and a data line after "*END*": the pins of the decal are
// checked, the lines after "*END*" are no decal.
TEST_F(DxOffGridTest, AGeneratorsLibraryReportsItsDecal)
{
    StartLogic({QStringLiteral("generated")});
    Lib(QStringLiteral("generated"), test::ReadBytes(test::FixturePath(QStringLiteral("pads/generated/generated.c"))));
    desktop.Expect(QStringLiteral("offgridcheck.txt"));
    form->cmdOffgrid_Click();
    const QString report = QString::fromLatin1(test::ReadBytes(Report()));
    // A single entry shows that the lines after "*END*" were not read as a further decal. One
    // coordinate is enough to report a pin: X 500 is on the grid, Y 150 is not.
    EXPECT_EQ(report.count(QStringLiteral("Offgrid pins: ")), 1) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Offgrid pins: AND2-GEN   #3 X: 500 Y: 150"))) << report.toStdString();
}

} // namespace
} // namespace korvane
