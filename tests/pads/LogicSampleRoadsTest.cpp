// The real PADS Logic export of the samples folder through every road of this module that reads a
// Logic design, with the counts of the file: 42 parts on one sheet, 13 part types, 36 CAE decals,
// 28 nets. Every part has a logic family and gate decals; the attribute values count 167.

#include "pads/DesignPartsLogic.h"
#include "pads/LogicDesignScan.h"
#include "pads/sim/LogicDesign.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimCommand.h"
#include "pads/sim/SimLogicDocument.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ReadBytes;
using korvane::test::ScriptedMessageBox;
using korvane::test::WriteBytes;

namespace {

// The parts of each logic family, and of each gate-decal list, as the file's part-type section
// and part lines give them.
const QMap<QString, int> kFamilies{{QStringLiteral("RES"), 12}, {QStringLiteral("TRX"), 6}, {QStringLiteral("RLY"), 6},
                                   {QStringLiteral("VAR"), 6},  {QStringLiteral("DIO"), 6}, {QStringLiteral("CN"), 3},
                                   {QStringLiteral("UND"), 2},  {QStringLiteral("CAP"), 1}};
// Keys are compared as whole strings, exactly as the reader fills GateDecals, so a changed
// separator or prefix in that field counts as another key.
const QMap<QString, int> kGateDecals{{QStringLiteral("RESZ-H"), 12},      {QStringLiteral("30=MMBT4403"), 6},
                                     {QStringLiteral("RELAY_MX-5"), 6},   {QStringLiteral("VARISTOR"), 6},
                                     {QStringLiteral("DIODE-H"), 6},      {QStringLiteral("CON-4P2X-5MM"), 2},
                                     {QStringLiteral("FID79"), 2},        {QStringLiteral("CONNECTOR-10P"), 1},
                                     {QStringLiteral("CAP"), 1}};
// Both maps above must add up to this number, since each part is counted once in each:
// 12+6+6+6+6+3+2+1 = 42 for the families and 12+6+6+6+6+2+2+1+1 = 42 for the gate decals.
constexpr int kParts = 42;
constexpr int kPartTypes = 13;
constexpr int kCaeDecals = 36;
constexpr int kNets = 28;
constexpr int kAttributes = 167;

// Tallies the parts and compares whole maps, so a missing, extra or miscounted key fails. The size
// check ends only this helper; the calling test runs on after it.
void ExpectSampleParts(const QList<DesignPartRec>& parts)
{
    ASSERT_EQ(parts.size(), kParts);
    QMap<QString, int> families, gateDecals;
    int attributes = 0;
    for (const DesignPartRec& p : parts) {
        // A key not seen before starts at zero, so a part without a family is counted under the
        // empty string and makes the map differ from the expected one.
        ++families[p.LogicFamily];
        ++gateDecals[p.GateDecals];
        attributes += p.AttrCount;
        // Comparing the whole list also catches a sheet named twice for one part.
        EXPECT_EQ(p.SheetNames, QStringList{QStringLiteral("Sheet 1")}) << p.RefDes.toStdString();
    }
    EXPECT_EQ(families, kFamilies);
    EXPECT_EQ(gateDecals, kGateDecals);
    EXPECT_EQ(attributes, kAttributes);
}

// Runs one command line inside the test process and attaches its error text to a failure. The
// check here is non-fatal because a function returning a value cannot use the ASSERT macros;
// callers assert on the returned code to stop.
int Padssim(PadsSession& session, const QStringList& args)
{
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const int rc = RunPadssim(session, args, out, err);
    EXPECT_EQ(rc, 0) << errText.toStdString();
    return rc;
}

} // namespace

TEST(LogicSampleRoads, TheScanCountsTheSectionsOfTheFile)
{
    KORVANE_REQUIRE_SAMPLE(sample, "logic_v9_schematic.txt");
    // Latin-1 gives every byte a character, so no byte is lost in decoding. Splitting at the line
    // feed alone leaves a carriage return, where there is one, at the end of its line.
    const QStringList lines = QString::fromLatin1(ReadBytes(sample)).split(QLatin1Char('\n'));
    const LogicDesignScan scan = ScanLogicDesign(lines);
    ASSERT_FALSE(scan.fault);
    EXPECT_EQ(scan.sheets.size(), 1);
    EXPECT_EQ(scan.partTypeSections.size(), 1);
    EXPECT_EQ(scan.caeDecalSections.size(), 1);
    EXPECT_EQ(scan.partTypes.size(), kPartTypes);
    EXPECT_EQ(scan.caeDecals.size(), kCaeDecals);
    // The scan's items are filtered with isPart(), because the item list is not limited to parts.
    EXPECT_EQ(std::count_if(scan.items.cbegin(), scan.items.cend(), [](const LogicScanItem& i) { return i.isPart(); }),
              kParts);
    // Nets are counted on the raw lines, not from the scan's result; the anchor admits only lines
    // that begin with the keyword and a space.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\*SIGNAL\\* "))).size(), kNets);
}

TEST(LogicSampleRoads, TheDesignReader)
{
    KORVANE_REQUIRE_SAMPLE(sample, "logic_v9_schematic.txt");
    // Set up before the read so that a message raised by it is counted; the read has to succeed
    // without one.
    ScriptedMessageBox boxes;
    QList<DesignPartRec> parts, table;
    ASSERT_TRUE(ReadAttrsFrLogicFile(sample, {}, {}, {}, parts, table, nullptr, {}));
    ExpectSampleParts(parts);
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(boxes.Count(), 0);
}

TEST(LogicSampleRoads, PadssimStartOpenAndTheExportBack)
{
    KORVANE_REQUIRE_SAMPLE(sample, "logic_v9_schematic.txt");
    QTemporaryDir dir;
    // The session file lies in the temporary folder, and the folder is declared first, so it
    // outlives the session.
    PadsSession session(dir.filePath(QStringLiteral("padssession.ini")));
    const QString design = dir.filePath(QStringLiteral("designs/relay.txt"));
    const QString again = dir.filePath(QStringLiteral("designs/relay-again.txt"));
    QDir().mkpath(dir.filePath(QStringLiteral("designs")));
    WriteBytes(design, ReadBytes(sample));
    WriteBytes(again, ReadBytes(sample));
    // The design is passed to the start command itself, so the first round of the loop finds it
    // active without an open command.
    ASSERT_EQ(Padssim(session, {QStringLiteral("start"), QStringLiteral("logic"), QStringLiteral("--program-folder"),
                                dir.filePath(QStringLiteral("pads")), design}),
              0);
    // The same checks run on the document opened by start and on the one opened by a separate
    // command; the trace tells which round failed.
    for (const QString& path : {design, again}) {
        SCOPED_TRACE(path.toStdString());
        if (path == again)
            ASSERT_EQ(Padssim(session, {QStringLiteral("open"), QStringLiteral("logic"), again}), 0);
        // Fetched anew in each round, since the open command changes which document is active.
        auto doc = session.Logic()->ActiveDocument();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->Components()->Count(), kParts);
        EXPECT_EQ(doc->Parttypes()->Count(), kPartTypes);
        QMap<QString, int> families;
        const auto components = doc->Components();
        for (const auto& component : *components)
            ++families[component->PartTypeLogic()];
        EXPECT_EQ(families, kFamilies);
        const QString out = dir.filePath(QStringLiteral("export.txt"));
        ASSERT_TRUE(doc->ExportASCII(out).ok);
        // An unedited design must come back byte for byte. Both rounds export to the same path, so
        // the second also has to replace the first file.
        EXPECT_EQ(ReadBytes(out), ReadBytes(sample));
        LogicDesign d;
        // A fresh design parses the exported bytes, which gives the decal count that is not asked
        // of the document above.
        ASSERT_TRUE(d.Parse(ReadBytes(out), out).ok);
        EXPECT_EQ(d.CaeDecals().size(), kCaeDecals);
        EXPECT_EQ(d.PartTypes().size(), kPartTypes);
        // The export read back by the design reader.
        QList<DesignPartRec> parts, table;
        ASSERT_TRUE(ReadAttrsFrLogicFile(out, {}, {}, {}, parts, table, nullptr, {}));
        ExpectSampleParts(parts);
    }
}
