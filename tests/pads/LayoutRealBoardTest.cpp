// Whole PADS Layout boards as PADS V5 and V10 write them (the *PCB*, *REUSE*, *TEXT*, *LINES*, *VIA*,
// *PARTDECAL*, *PARTTYPE*, *PART*, *ROUTE*, *POUR*, *TESTPOINT* sections and several *MISC* sections,
// the last one with the attribute dictionary, whose entries hold nested blocks, and the attribute
// values), and boards other programs write (footprints alone; labels whose font line has no "<...>",
// part types without empty lines between them), through every road that reads a board: padssim
// start and open, the simulated document's export back and the session's save, the board's own
// index, the design loader's Layout readers and the verification's attribute readers.

#include "common/TextFiles.h"
#include "pads/DesignPartLists.h"
#include "pads/DesignPartsLayout.h"
#include "pads/LayoutDesignScan.h"
#include "pads/LayoutPartAttrs.h"
#include "pads/LayoutPartsExport.h"
#include "pads/PadsApplications.h"
#include "pads/sim/LayoutBoard.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimCommand.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"
#include "support/PadssimRun.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::CommandRun;
using korvane::test::Padssim;
using korvane::test::Attrs;
using korvane::test::Find;
using korvane::test::FixturePath;
using korvane::test::ReadBytes;
using korvane::test::ScriptedMessageBox;
using korvane::test::WriteBytes;

namespace {

// What a board holds, counted in the file itself: part lines of the *PART* section, entries of
// *PARTDECAL* and *PARTTYPE*, "ATTRIBUTE <name>" entries of the dictionary, and the attribute
// lines of the PART and DECAL blocks of the attribute values.
struct BoardCounts {
    int parts;
    int decals;
    int partTypes;
    int dictionaryEntries;
    int partBlocks;
    int partAttrs;
    int decalRecords; // one per part and decal its part type allows
    int decalAttrs;
    const char* refDes;     // a part and its attributes as the verification reads them,
    const char* partAttrs_; // its part type's completing its own; null for a board without parts
};

int AttrTotal(const QList<DesignPartRec>& parts)
{
    int total = 0;
    for (const DesignPartRec& p : parts)
        total += int(p.Attributes.size());
    return total;
}

class LayoutRealBoardTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};

    void TearDown() override
    {
        QFile::remove(LayoutVerifyExportPath());
        QFile::remove(LayoutPartsExportPath());
    }

    QString Copy(const QString& source, const QString& name)
    {
        const QString target = dir.filePath(name);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(source, target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    void ThroughEveryRoad(const QString& source, const BoardCounts& c)
    {
        ScriptedMessageBox boxes; // any box fails the test
        const QString board = Copy(source, QStringLiteral("board.asc"));
        const QByteArray bytes = ReadBytes(board);

        // The board's own index.
        const PadsResult<LayoutBoard> parsed = LayoutBoard::Parse(bytes, board);
        ASSERT_TRUE(parsed.status.ok) << parsed.status.description.toStdString();
        EXPECT_EQ(parsed.value.Parts().size(), c.parts);
        EXPECT_EQ(parsed.value.Decals().size(), c.decals);
        EXPECT_EQ(parsed.value.PartTypes().size(), c.partTypes);
        EXPECT_EQ(parsed.value.DictionaryNames().size(), c.dictionaryEntries);
        int partBlocks = 0;
        int partAttrs = 0;
        for (const LayoutAttrBlock& block : parsed.value.Blocks())
            if (block.owner == LayoutAttrOwner::Part) {
                ++partBlocks;
                partAttrs += int(block.attrs.size());
            }
        EXPECT_EQ(partBlocks, c.partBlocks);
        EXPECT_EQ(partAttrs, c.partAttrs);

        // padssim start and open; the document exports back to the very bytes.
        const CommandRun started = Padssim(session, {QStringLiteral("start"), QStringLiteral("layout"), board});
        ASSERT_EQ(started.rc, 0) << started.err.toStdString();
        EXPECT_EQ(Padssim(session, {QStringLiteral("open"), QStringLiteral("layout"), board}).rc, 0);
        const std::shared_ptr<ILayoutApplication> app = session.Layout();
        ASSERT_TRUE(app);
        const std::shared_ptr<ILayoutDocument> doc = app->ActiveDocument();
        ASSERT_TRUE(doc);
        for (const int flags : {kLayoutPartsExportFlags, kLayoutVerifyExportFlags}) {
            const QString out = dir.filePath(QStringLiteral("out%1.asc").arg(flags));
            ASSERT_TRUE(doc->ExportASCII(out, flags).ok);
            EXPECT_EQ(ReadBytes(out), bytes);
        }
        const std::shared_ptr<ILayoutComponents> components = doc->Components();
        ASSERT_EQ(components->Count(), c.parts);
        EXPECT_EQ(doc->Parttypes()->Count(), c.partTypes);
        int componentAttrs = 0;
        for (const auto& component : *components)
            componentAttrs += component->Attributes()->Count();
        EXPECT_EQ(componentAttrs, c.partAttrs);

        // The design loader's Layout readers: the file itself and the board exported by the session.
        std::optional<DesignExportFault> fault;
        const QList<DesignPartRec> fromFile = ReadPartsFrAsciiExport(ReadTextFileToArray(board), QStringLiteral("__"), fault);
        EXPECT_FALSE(fault);
        EXPECT_EQ(fromFile.size(), c.parts);
        PadsStatus status;
        const QList<DesignPartRec> loaded = ReadPartsFrLayoutViaAscii(*app, QStringLiteral("__"), &status);
        EXPECT_TRUE(status.ok) << status.description.toStdString();
        ASSERT_EQ(loaded.size(), c.parts);
        for (int i = 0; i < c.parts; ++i)
            EXPECT_EQ(loaded[i].RefDes, components->Item(i + 1)->Name());

        // The verification's attribute readers: the PART blocks' lines, the part types' completing them.
        // A board without parts is read whole and gives none: the caller's "no parts" message follows.
        const QList<DesignPartRec> own = ReadPartAttrsFrLayoutFile(board, {QStringLiteral("Design.Timestamp")}, {}, nullptr);
        EXPECT_EQ(own.size(), c.parts);
        QList<DesignPartRec> parts;
        const bool read = ReadLayoutPartsWithAttrs(*app, parts, {}, {}, nullptr, &status);
        EXPECT_TRUE(status.ok) << status.description.toStdString();
        EXPECT_EQ(read, c.parts > 0);
        EXPECT_EQ(parts.size(), c.parts);
        if (c.refDes) {
            const DesignPartRec* part = Find(parts, QLatin1String(c.refDes));
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(Attrs(*part), QLatin1String(c.partAttrs_));
        }
        const QList<DesignPartRec> decals = ReadLayoutPartsWithDecalAttrs(*app, {}, {}, nullptr, &status);
        EXPECT_TRUE(status.ok) << status.description.toStdString();
        EXPECT_EQ(decals.size(), c.decalRecords);
        EXPECT_EQ(AttrTotal(decals), c.decalAttrs);
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_EQ(ReadBytes(board), bytes);

        // The session's save writes the unchanged board (it is written: its time changes) back to its
        // very bytes.
        const QDateTime longAgo = QDateTime::currentDateTime().addDays(-1);
        {
            QFile file(board);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
        const CommandRun saved = Padssim(session, {QStringLiteral("save"), QStringLiteral("layout")});
        EXPECT_EQ(saved.rc, 0) << saved.err.toStdString();
        EXPECT_GT(QFileInfo(board).lastModified(), longAgo.addSecs(60));
        EXPECT_EQ(ReadBytes(board), bytes);
    }

    // The PART-block attribute lines the verification reads, the part types' time stamps left out.
    int OwnPartAttrs(const QString& board)
    {
        return AttrTotal(ReadPartAttrsFrLayoutFile(board, {QStringLiteral("Design.Timestamp")}, {}, nullptr));
    }
};

} // namespace

// 2 parts, 2 decals, 2 part types; 225 dictionary entries, 24 of them lists with a nested block; no
// PART block: the two parts get their part types' 7 and 8 attributes.
TEST_F(LayoutRealBoardTest, TheV10BoardWithTheDictionary)
{
    KORVANE_REQUIRE_SAMPLE(sample, "layout_v10_dictionary.asc");
    ThroughEveryRoad(sample, {2, 2, 2, 225, 0, 0, 2, 4, "D1",
                              "Description=DIODE,SMD,ARRAY,TRANS SUPP,LOW CAP,4CH,SOT-26,SOT23-6L;"
                              "Design.Timestamp=2023.03.20.21.57.16;MFR1=DIODES INC;MFR1 P/N=DT1042-04SO-7;"
                              "MFR2=Comchip;MFR2 P/N=ACSRS065V0P;WDI.Install Option=;WDI P/N=301189"});
}

// 7 parts, 3 decals, 3 part types; 276 dictionary entries; 7 PART blocks with 33 attribute lines,
// "Cost" empty in each; 3 DECAL blocks of 2 lines.
TEST_F(LayoutRealBoardTest, TheV10BoardWithPartAttributes)
{
    KORVANE_REQUIRE_SAMPLE(sample, "layout_v10_attributes.asc");
    ThroughEveryRoad(sample, {7, 3, 3, 276, 7, 33, 7, 14, "L1",
                              "Cost=;Description=IND,CMCHK,2L,15A,0R005,2MH@10KHZ;Geometry.Height=28MM;"
                              "PKG_TYPE=IND_CMCHK_2L_15A_0R005_2MH;Value=2MH@10KHZ;Design.Timestamp=2023.03.31.16.47.50"});
    EXPECT_EQ(OwnPartAttrs(dir.filePath(QStringLiteral("board.asc"))), 33);
}

// 253 parts, 9 decals, 9 part types; 2 dictionary entries; 160 PART blocks of 2 lines.
TEST_F(LayoutRealBoardTest, TheV5BoardWithPartsAndAttributes)
{
    KORVANE_REQUIRE_SAMPLE(sample, "layout_v5_partsandattr.asc");
    ThroughEveryRoad(sample, {253, 9, 9, 2, 160, 320, 253, 0, "R1", "Tolerance=5%;Value=4.7K"});
}

// A footprint written as a board by a library generator: one decal, no part types, no parts. Every
// road reads it as the empty board it is.
TEST_F(LayoutRealBoardTest, AFootprintOnlyBoard)
{
    ThroughEveryRoad(FixturePath(QStringLiteral("pads/layout-footprint-only.asc")), {0, 1, 0, 0, 0, 0, 0, 0, nullptr, nullptr});
    const std::shared_ptr<ILayoutDocument> doc = session.Layout()->ActiveDocument();
    EXPECT_EQ(doc->Components()->Count(), 0);
}

// A V10 board in mils by another program ("-250L" in its header): every label's font line reads
// "Regular,H=114,D=22 default", and its three part types follow each other without empty lines.
// 10 parts, 3 decals, 3 part types; 2 dictionary entries, one a list; PART blocks of R1 (2 lines)
// and Q1 (1 line), PARTTYPE blocks of RES_10K and HDR1X4.
TEST_F(LayoutRealBoardTest, AV10BoardOfAnotherProgramInMils)
{
    ThroughEveryRoad(FixturePath(QStringLiteral("pads/layout-v10-250l-mils.asc")),
                     {10, 3, 3, 2, 2, 3, 10, 0, "R1", "Value=10K;Tolerance=1%"});
    // Each part has its part type's decal, family and ECO flag, and the decal's pins.
    const struct {
        const char* refDes;
        const char* decal;
        const char* family;
        bool eco;
        int pins;
    } cases[] = {
        {"R5", "R0603", "RES", true, 2},
        {"Q3", "SOT23", "TRX", true, 3},
        {"J2", "HDR4", "CON", false, 4},
    };
    const auto components = session.Layout()->ActiveDocument()->Components();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refDes);
        const auto part = components->Item(QLatin1String(c.refDes));
        ASSERT_TRUE(part);
        EXPECT_EQ(part->Decal(), QLatin1String(c.decal));
        EXPECT_EQ(part->PartTypeLogic(), QLatin1String(c.family));
        EXPECT_EQ(part->PartTypeECORegistered(), c.eco);
        EXPECT_EQ(part->Pins()->Count(), c.pins);
    }
    EXPECT_EQ(components->Item(QStringLiteral("J1"))->Pins()->Item(1)->DrillSize(), 40);
}

// V10 layer lines carry a corner radius before the drill of square and finger pads: the surface pads
// of the first board have none, the connector's square pin 1 is drilled as its round pin 2.
TEST_F(LayoutRealBoardTest, TheV10BoardsGiveEachPinTheDrillOfItsPadStack)
{
    KORVANE_REQUIRE_SAMPLE(smd, "layout_v10_dictionary.asc");
    KORVANE_REQUIRE_SAMPLE(drilled, "layout_v10_attributes.asc");
    ASSERT_TRUE(session.Start(PadsApp::Layout).ok);
    const std::shared_ptr<ILayoutApplication> app = session.Layout();
    ASSERT_TRUE(app->OpenDocument(Copy(smd, QStringLiteral("smd.asc"))).ok);
    for (const char* refDes : {"R1", "D1"}) {
        SCOPED_TRACE(refDes);
        const auto part = app->ActiveDocument()->Components()->Item(QLatin1String(refDes));
        ASSERT_TRUE(part);
        EXPECT_TRUE(part->IsSMD());
    }
    ASSERT_TRUE(app->OpenDocument(Copy(drilled, QStringLiteral("drilled.asc"))).ok);
    const auto components = app->ActiveDocument()->Components();
    const struct {
        const char* refDes;
        QList<double> drills;
    } cases[] = {
        {"E1", {5250000}},
        {"X1", {2100000, 2100000, 3750000, 3750000}},
        {"L1", {2550000, 2550000, 2550000, 2550000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refDes);
        const auto part = components->Item(QLatin1String(c.refDes));
        ASSERT_TRUE(part);
        QList<double> drills;
        for (int pin = 1; pin <= part->Pins()->Count(); ++pin)
            drills << part->Pins()->Item(pin)->DrillSize();
        EXPECT_EQ(drills, c.drills);
        EXPECT_FALSE(part->IsSMD());
    }
}
