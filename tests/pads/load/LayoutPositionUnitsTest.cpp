// Board positions in the design's units on every road that reads a board: the scan the export
// readers share, the simulated PADS Layout's components and view, and the Layout parts reader whose
// records the design store keeps. Boards written in mils, millimetres, inches and database units
// ("BASIC"), and the real boards of the samples folder (skipped when it is absent).

#include "pads/load/LayoutPartsLoader.h"

#include "common/TextFiles.h"
#include "pads/DesignOperations.h"
#include "pads/DesignPartsLayout.h"
#include "pads/LayoutDesignScan.h"
#include "pads/LayoutPartsExport.h"
#include "pads/PadsSessions.h"
#include "pads/load/LoaderTestSupport.h"
#include "pads/sim/LayoutBoard.h"
#include "support/Paths.h"
#include "support/TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

struct Placed {
    const char* refDes;
    double x;
    double y;
};

struct BoardCase {
    const char* file; // under tests/fixtures/pads/units, or a sample's name
    LayoutDesignUnits design;
    QList<Placed> parts; // as PADS Layout reports them
};

class LayoutPositionUnits : public LoaderFixture {
protected:
    void TearDown() override
    {
        QFile::remove(LayoutPartsExportPath());
        LoaderFixture::TearDown();
    }

    // The board through every road; every named part where PADS Layout shows it.
    void ExpectPositions(const QString& file, const BoardCase& c)
    {
        SCOPED_TRACE(c.file);
        // The scan the export readers share: the units and each part's position, and the way back
        // to the file's own words.
        const QStringList lines = ReadTextFileToArray(file);
        const LayoutDesignScan scan = ScanLayoutDesign(lines);
        ASSERT_FALSE(scan.fault);
        EXPECT_EQ(scan.units.Design(), c.design);
        QHash<QString, LayoutPosition> scanned;
        for (const LayoutScanPart& part : scan.parts) {
            scanned.insert(part.words.at(0), part.position);
            EXPECT_EQ(scan.units.FileWords(part.position), part.words.at(2) + u' ' + part.words.at(3))
                << part.words.at(0).toStdString();
        }
        std::optional<DesignExportFault> fault;
        EXPECT_EQ(ReadPartsFrAsciiExport(lines, QStringLiteral("__"), fault).size(), scan.parts.size());
        EXPECT_FALSE(fault);

        // PADS Layout's components and the parts the loader gives the design store.
        const QString board = path(QStringLiteral("board.pcb"));
        QFile::remove(board);
        ASSERT_TRUE(QFile::copy(file, board));
        QFile::setPermissions(board, QFile::ReadOwner | QFile::WriteOwner);
        Open(PadsApp::Layout, board);
        const std::shared_ptr<ILayoutDocument> doc = session.Layout()->ActiveDocument();
        QList<DesignPartRec> parts;
        QList<VariantRec> variants;
        ASSERT_TRUE(ReadPartsFrLayoutApp(*session.Layout(), parts, variants, nullptr));
        QHash<QString, DesignPartRec> loaded;
        for (const DesignPartRec& part : parts)
            loaded.insert(part.RefDes, part);
        for (const Placed& p : c.parts) {
            SCOPED_TRACE(p.refDes);
            const QString refDes = QString::fromLatin1(p.refDes);
            ASSERT_TRUE(scanned.contains(refDes));
            EXPECT_DOUBLE_EQ(scanned[refDes].X(), p.x);
            EXPECT_DOUBLE_EQ(scanned[refDes].Y(), p.y);
            const std::shared_ptr<ILayoutComponent> component = doc->Components()->Item(refDes);
            ASSERT_TRUE(component);
            EXPECT_DOUBLE_EQ(component->CenterX(), p.x);
            EXPECT_DOUBLE_EQ(component->CenterY(), p.y);
            EXPECT_DOUBLE_EQ(component->PositionX(), p.x);
            EXPECT_DOUBLE_EQ(component->PositionY(), p.y);
            ASSERT_TRUE(loaded.contains(refDes));
            EXPECT_DOUBLE_EQ(loaded[refDes].Xloc, p.x);
            EXPECT_DOUBLE_EQ(loaded[refDes].Yloc, p.y);
        }

        // Panning to a part and the view over a selection (the verification's cross-probe) in
        // the same units.
        const Placed& first = c.parts.first();
        const Placed& last = c.parts.last();
        SelectRefdesInPADS(SelectInLayout, QString::fromLatin1(first.refDes), false);
        const std::shared_ptr<ILayoutView> view = doc->ActiveView();
        EXPECT_DOUBLE_EQ(view->CenterX(), first.x);
        EXPECT_DOUBLE_EQ(view->CenterY(), first.y);
        ASSERT_TRUE(doc->SelectObjects(LayoutObjectComponent, QString::fromLatin1(last.refDes), true).ok);
        ASSERT_TRUE(view->SetExtentsToSelection().ok);
        EXPECT_DOUBLE_EQ(view->TopLeftX(), std::min(first.x, last.x));
        EXPECT_DOUBLE_EQ(view->BottomRightX(), std::max(first.x, last.x));
        EXPECT_DOUBLE_EQ(view->TopLeftY(), std::max(first.y, last.y));
        EXPECT_DOUBLE_EQ(view->BottomRightY(), std::min(first.y, last.y));
        EXPECT_EQ(boxes.Count(), 0);
        ASSERT_TRUE(session.Quit(PadsApp::Layout).ok);
    }
};

} // namespace

// Each design's units in each form PADS writes the file: its own units, and database units
// (whose numbers are the same for a mil and an inch design, the "UNITS" line telling them apart);
// a metric design written in mils too.
TEST_F(LayoutPositionUnits, EveryBoardGivesPositionsInItsDesignsUnits)
{
    const QList<Placed> mils{{"C1", 1590, 2250}, {"C2", -125.5, 0}, {"R1", 3000, 1000.25}};
    const QList<Placed> metric{{"C1", 53, 12.7}, {"C2", -2.5, 0}, {"R1", 76.2, 25.4}};
    const QList<Placed> inches{{"C1", 1.59, 2.25}, {"C2", -0.1255, 0}, {"R1", 3, 1.00025}};
    const BoardCase cases[] = {
        {"board-mils.asc", LayoutDesignUnits::Mils, mils},
        {"board-mils-basic.asc", LayoutDesignUnits::Mils, mils},
        {"board-metric.asc", LayoutDesignUnits::Metric, metric},
        {"board-metric-basic.asc", LayoutDesignUnits::Metric, metric},
        {"board-inches.asc", LayoutDesignUnits::Inches, inches},
        {"board-inches-basic.asc", LayoutDesignUnits::Inches, inches},
        {"board-metric-in-mils.asc", LayoutDesignUnits::Metric,
         {{"C1", 25.4, 12.7}, {"C2", -3.1877, 0}, {"R1", 76.2, 25.40635}}},
    };
    for (const BoardCase& c : cases)
        ExpectPositions(FixturePath(QStringLiteral("pads/units/") + QString::fromLatin1(c.file)), c);
}

// The real boards, positions worked out from their part lines: the version-5 board is in database
// units without a "*PCB*" section (a mil design: J1 at 39,624,000 / 38,100 = 1,040 mil), the
// version-10 boards say "UNITS 1" (E1 at 7,500,000 / 1,500,000 = 5 mm) and "UNITS 0".
TEST_F(LayoutPositionUnits, RealBoardsGivePositionsInTheirDesignsUnits)
{
    const BoardCase cases[] = {
        {"layout_v5_partsandattr.asc", LayoutDesignUnits::Mils,
         {{"J1", 1040, 3050}, {"U1", 910, 2780}, {"R1", 560, 2860}, {"J4", 3030, 270}}},
        {"layout_v10_attributes.asc", LayoutDesignUnits::Metric,
         {{"E1", 5, 45}, {"E5", 45, 5}, {"X1", 5, 25}, {"L1", 25, 25}}},
        {"layout_v10_dictionary.asc", LayoutDesignUnits::Mils, {{"R1", 500, 500}, {"D1", 500, 300}}},
    };
    for (const BoardCase& c : cases) {
        const QString sample = SamplePath(QString::fromLatin1(c.file));
        if (sample.isEmpty())
            GTEST_SKIP() << "sample " << c.file << " is not available";
        ExpectPositions(sample, c);
    }
}

// A part placed on a board (a netlist import adds it at the origin) is written in the file's
// units, and every other line of the board stays as it was.
TEST(LayoutPositionWrites, ANewPartIsWrittenAtTheOriginInTheFilesUnits)
{
    for (const char* file : {"board-mils.asc", "board-metric-basic.asc", "board-metric-in-mils.asc"}) {
        SCOPED_TRACE(file);
        const QByteArray bytes = ReadBytes(FixturePath(QStringLiteral("pads/units/") + QString::fromLatin1(file)));
        PadsResult<LayoutBoard> board = LayoutBoard::Parse(bytes, QString());
        ASSERT_TRUE(board.status.ok);
        EXPECT_EQ(board.value.Bytes(), bytes);
        board.value.AddPart(QStringLiteral("C3"), QStringLiteral("CAP-100N"));
        const int added = board.value.FindPart(QStringLiteral("C3"));
        ASSERT_GE(added, 0);
        EXPECT_EQ(board.value.Parts()[added].position, LayoutPosition());
        const PadsResult<LayoutBoard> reread = LayoutBoard::Parse(board.value.Bytes(), QString());
        ASSERT_TRUE(reread.status.ok);
        for (const LayoutPartInfo& part : board.value.Parts())
            EXPECT_EQ(reread.value.Parts()[reread.value.FindPart(part.refDes)].position, part.position);
        QByteArray expected = bytes;
        expected.replace("\r\n\r\n*END*", "\r\nC3              CAP-100N 0 0 0.000 U N 0 -1 0 -1 0\r\n\r\n*END*");
        EXPECT_EQ(board.value.Bytes(), expected);
    }
}
