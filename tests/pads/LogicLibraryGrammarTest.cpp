// The simulated PADS Logic reads its libraries' part types and decals by the library files' own
// grammar: every shape real exports show reads with its fields in place, and a damaged library
// file is refused naming the file and the line, the design left as it was.

#include "pads/sim/LogicDesign.h"
#include "pads/sim/LogicLibraryParts.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimCommand.h"
#include "pads/sim/SimApplications.h"
#include "support/Paths.h"
#include "support/TestFiles.h"
#include "support/SimSessionFixture.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::FixturePath;
using korvane::test::ReadBytes;
using korvane::test::WriteBytes;

namespace {

QByteArray Fixture(const char* name) { return ReadBytes(FixturePath(QStringLiteral("pads/forms/") + QLatin1String(name))); }

QString Described(const QList<LogicNameValue>& attributes)
{
    QStringList all;
    for (const LogicNameValue& nv : attributes)
        all << nv.name + QLatin1Char('=') + nv.value;
    return all.join(QLatin1Char('|'));
}

class LogicLibraryGrammar : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QList<SimLibraryRow> rows;

    // A library of the files given as bytes by extension (".pt9", ".ld9", ".pd9").
    void Library(const QString& name, const QList<QPair<const char*, QByteArray>>& files)
    {
        const QString folder = dir.filePath(QStringLiteral("libs/") + name);
        for (const auto& [ext, bytes] : files)
            WriteBytes(folder + QLatin1Char('/') + name + QLatin1String(ext), bytes);
        rows << SimLibraryRow{name, folder};
    }
    QString FileOf(const QString& name, const char* ext) const
    {
        return dir.filePath(QStringLiteral("libs/%1/%1").arg(name)) + QLatin1String(ext);
    }
    LogicLibraryParts Parts() const { return LogicLibraryParts(rows, QStringLiteral("9")); }
};

} // namespace

TEST_F(LogicLibraryGrammar, EveryShapeOfARealExportReadsWithItsFieldsInPlace)
{
    // Alternative CAE decals, a decal list "C0805:C0603", empty values with and without trailing
    // blanks (CR LF); a part type without PCB decal (the name followed by two blanks).
    Library(QStringLiteral("alt"), {{".pt9", Fixture("alternates.p")}, {".ld9", Fixture("alternates.c")}});
    Library(QStringLiteral("nodecal"), {{".pt9", Fixture("empty-decal.p")}});
    const struct {
        const char* partType;
        const char* pcbDecal;
        const char* designHeader;
        QStringList decals;
        const char* attributes;
    } cases[] = {
        {"CAP-ALT", "C0805", "CAP-ALT CAP  1   0   0     0", {"CAP-H", "CAP-V"},
         "Voltage Rating=|Value=10uF|Part Number=|Description=CERAMIC CAPACITOR 0.100 INCHES"},
        {"res-alt", "R0805", "RES-ALT RES  1   0   0     0", {"RES-V", "RES-H"},
         "Tolerance=|Value=681|Description=RES BODY:150  CENTERS:600"},
        {"REG3V3", "", "REG3V3 UND  1   0   0     0", {"LDO"}, "Value=3.3V|Description=LDO regulator"},
        {"R10K", "R0805", "R10K RES  1   0   0     0", {"RES"}, "Value=10k"},
    };
    const LogicLibraryParts parts = Parts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partType);
        const PadsResult<LogicLibraryPartType> found = parts.Find(QString::fromLatin1(c.partType));
        ASSERT_TRUE(found.status.ok) << found.status.description.toStdString();
        EXPECT_EQ(found.value.pcbDecal, QString::fromLatin1(c.pcbDecal));
        EXPECT_EQ(found.value.designLines.value(0), QString::fromLatin1(c.designHeader));
        EXPECT_TRUE(found.value.designLines.value(1).startsWith(QLatin1String("TIMESTAMP 20")));
        EXPECT_TRUE(found.value.designLines.value(2).startsWith(QLatin1String("GATE ")));
        QStringList decals;
        for (const QStringList& decal : found.value.caeDecals)
            decals << decal.value(0).section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(decals, c.decals);
        EXPECT_EQ(Described(found.value.attributes), QString::fromLatin1(c.attributes));
    }
    // Each item found where it stands: the library, its file and its header's line.
    const PadsResult<LogicLibraryItem> item = parts.FindItem(PadsLibraryItemKind::CaeDecals, QStringLiteral("res"));
    ASSERT_TRUE(item.status.ok);
    EXPECT_EQ(item.value.library, QStringLiteral("alt"));
    EXPECT_EQ(item.value.path, FileOf(QStringLiteral("alt"), ".ld9"));
    EXPECT_EQ(item.value.text.firstLine, 64);
    EXPECT_EQ(parts.FindItem(PadsLibraryItemKind::PcbDecals, QStringLiteral("R0805")).status.number, PadsStatus::NotFound);
}

TEST(LibraryPartTypeToDesign, TheLineAfterTheHeaderIsTheTimeStampWhateverItHolds)
{
    // The entry's second line is its time stamp even when it is empty or not a "TIMESTAMP" line:
    // the attributes after it are not taken for gate lines, nor the time stamp for an attribute.
    const struct {
        QStringList entry;
        QStringList design;
    } cases[] = {
        {{"R1 R0805 I RES 1 1 0 0 0", "", "\"Value\" 1k", "GATE 1 2 0", "RES", "1 0 U", "2 0 U"},
         {"R1 RES  1   0   0     0", "", "GATE 1 2 0", "RES", "1 0 U", "2 0 U"}},
        {{"REG3V3  I UND 2 1 0 0 0", "2021.04.14.05.57.04", "\"Value\" 3.3V", "\"Description\" LDO ", "GATE 1 1 0", "LDO",
          "1 0 U GND"},
         {"REG3V3 UND  1   0   0     0", "2021.04.14.05.57.04", "GATE 1 1 0", "LDO", "1 0 U GND"}},
        // A header that does not read gives no lines.
        {{"R1 R0805 I RES  1 0 0 0", "TIMESTAMP 2021.04.14.05.57.04", "GATE 1 1 0", "RES", "1 0 U"}, {}},
        {{"R1 R0805 I RES 1 1 0 0 0", "TIMESTAMP 2021.04.14.05.57.04"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.value(0).toStdString());
        EXPECT_EQ(LibraryPartTypeToDesign(c.entry), c.design);
    }
}

TEST_F(LogicLibraryGrammar, DamagedLibraryFilesAreRefusedNamingTheFileAndLine)
{
    // The damaged library comes first; a whole library holding the same part type after it is not
    // reached: a damaged library is not passed over.
    const QByteArray good = Fixture("alternates.p");
    const struct {
        const char* name;
        QByteArray partTypes;
        QByteArray caeDecals;
        const char* file;
        int line;
        const char* what;
    } cases[] = {
        {"cut off inside the gate", good.left(good.indexOf("CAP-V")), {}, ".pt9", 9, "runs past the end"},
        {"empty count field", QByteArray(good).replace("CAP-ALT C0805:C0603 I CAP 4 1 0 0 0", "CAP-ALT C0805:C0603 I CAP  1 0 0 0"),
         {}, ".pt9", 3, "needs 9 words"},
        {"gate count no number", QByteArray(good).replace("GATE 2 2 0", "GATE two 2 0"), {}, ".pt9", 9, "no number"},
        {"one double quote", QByteArray(good).replace("\"Value\" 10uF", "\"Value 10uF"), {}, ".pt9", 6, "one double quote"},
        {"cut-off decal file", {}, Fixture("alternates.c").left(Fixture("alternates.c").indexOf("P-110  -130")), ".ld9", 3,
         "run past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rows.clear();
        const QString damaged = QStringLiteral("bad%1").arg(&c - cases);
        QList<QPair<const char*, QByteArray>> files;
        files << qMakePair(".pt9", c.partTypes.isEmpty() ? good : c.partTypes);
        if (!c.caeDecals.isEmpty())
            files << qMakePair(".ld9", c.caeDecals);
        Library(damaged, files);
        Library(QStringLiteral("whole"), {{".pt9", good}, {".ld9", Fixture("alternates.c")}});
        const PadsResult<LogicLibraryPartType> found = Parts().Find(QStringLiteral("CAP-ALT"));
        EXPECT_EQ(found.status.number, PadsStatus::Failed);
        EXPECT_TRUE(found.status.description.contains(QStringLiteral("file %1, line %2").arg(FileOf(damaged, c.file)).arg(c.line)))
            << found.status.description.toStdString();
        EXPECT_TRUE(found.status.description.contains(QLatin1String(c.what))) << found.status.description.toStdString();
    }
}

namespace {

class LogicLibraryGrammarSession : public test::OwnLogicSessionFixture {
protected:
    void SetUp() override
    {
        OwnLogicSessionFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        WriteBytes(dir.filePath(QStringLiteral("design.txt")), ReadBytes(FixturePath(QStringLiteral("pads/logic-design.txt"))));
        ASSERT_TRUE(session.Logic()->OpenDocument(dir.filePath(QStringLiteral("design.txt"))).ok);
    }

    // Writes the files (extension and bytes) as library files of the name and lists the library.
    void AddLibrary(const QString& name, const QList<QPair<const char*, QByteArray>>& files)
    {
        const QString folder = dir.filePath(QStringLiteral("libs/") + name);
        for (const auto& [ext, bytes] : files)
            WriteBytes(folder + QLatin1Char('/') + name + QLatin1String(ext), bytes);
        QString out, err;
        QTextStream o(&out), e(&err);
        ASSERT_EQ(RunPadssim(session, {QStringLiteral("lib"), QStringLiteral("add"), QStringLiteral("logic"), name, folder}, o, e), 0)
            << err.toStdString();
    }

    QByteArray ExportBytes()
    {
        const QString out = dir.filePath(QStringLiteral("export.txt"));
        EXPECT_TRUE(session.Logic()->ActiveDocument()->ExportASCII(out).ok);
        return ReadBytes(out);
    }
};

} // namespace

TEST_F(LogicLibraryGrammarSession, APartTypeWithoutPcbDecalIsPlacedWithItsOwnFields)
{
    AddLibrary(QStringLiteral("nodecal"), {{".p", Fixture("empty-decal.p")}, {".c", Fixture("alternates.c")}});
    auto doc = session.Logic()->ActiveDocument();
    const auto added = doc->ActiveSheet()->AddGate(QStringLiteral("REG3V3"), QStringLiteral("U9"), 0, 100, 200);
    ASSERT_TRUE(added.status.ok) << added.status.description.toStdString();
    EXPECT_EQ(added.value->PartTypeLogic(), QStringLiteral("UND"));
    EXPECT_EQ(added.value->PCBDecal(), QString());
    EXPECT_EQ(added.value->Attributes()->Item(QStringLiteral("Description"))->Value(), QStringLiteral("LDO regulator"));
    LogicDesign design;
    const QByteArray exported = ExportBytes();
    ASSERT_TRUE(design.Parse(exported, QStringLiteral("export.txt")).ok);
    const int pt = design.FindPartType(QStringLiteral("REG3V3"));
    ASSERT_GE(pt, 0);
    ASSERT_EQ(design.PartTypes()[pt].gates.size(), 1);
    EXPECT_EQ(design.PartTypes()[pt].gates[0].decals, QStringList{QStringLiteral("LDO")});
    EXPECT_EQ(design.PartTypes()[pt].gates[0].pinCount, 3);
    EXPECT_GE(design.FindCaeDecal(QStringLiteral("LDO")), 0);

    // Its schematic decal is drawn; it has no PCB decal to draw, and neither image is touched.
    QImage sch(80, 60, QImage::Format_RGB32);
    sch.fill(Qt::white);
    const QImage blank = sch;
    EXPECT_TRUE(session.Logic()->DrawDecals(QStringLiteral("REG3V3"), &sch, nullptr).ok);
    EXPECT_NE(sch, blank);
    QImage both = blank;
    QImage pcb = blank;
    EXPECT_EQ(session.Logic()->DrawDecals(QStringLiteral("REG3V3"), &both, &pcb).number, PadsStatus::NotFound);
    EXPECT_EQ(both, blank);
    EXPECT_EQ(pcb, blank);
}

TEST_F(LogicLibraryGrammarSession, WhatADesignCannotTakeIsRefusedAndTheDesignStaysAsItWas)
{
    // Values over several lines (CR CR LF and LF) are refused on the line of the attribute; a
    // library decal file that does not read is refused by the picture too.
    AddLibrary(QStringLiteral("crcrlf"), {{".p", Fixture("crcrlf-value.p")}});
    AddLibrary(QStringLiteral("alt"), {{".p", Fixture("alternates.p")}, {".c", Fixture("alternates.c")}});
    const QString libs = dir.filePath(QStringLiteral("libs"));
    const QByteArray before = ExportBytes();
    auto doc = session.Logic()->ActiveDocument();
    const auto multi = doc->ActiveSheet()->AddGate(QStringLiteral("LM317"));
    EXPECT_EQ(multi.status.number, PadsStatus::Failed);
    EXPECT_TRUE(multi.status.description.contains(QStringLiteral("file %1/crcrlf/crcrlf.pt9, line 6").arg(libs)))
        << multi.status.description.toStdString();
    EXPECT_EQ(ExportBytes(), before);

    // A part type of the same file without such a value is placed.
    EXPECT_TRUE(doc->ActiveSheet()->AddGate(QStringLiteral("R1K")).status.ok);

    // The decal file damaged after the library was listed: the picture names it, both images
    // stay as they were.
    const QByteArray decals = Fixture("alternates.c");
    WriteBytes(libs + QStringLiteral("/alt/alt.ld9"), QByteArray(decals).replace("CAP-H            32000 32000 100 10 100 10 2 2 0 2 26",
                                                                                 "CAP-H            32000 32000 100 10 100 10 2 2 0 x 26"));
    QImage sch(80, 60, QImage::Format_RGB32);
    sch.fill(Qt::white);
    const QImage blank = sch;
    const PadsStatus drawn = session.Logic()->DrawDecals(QStringLiteral("CAP-ALT"), &sch, nullptr);
    EXPECT_EQ(drawn.number, PadsStatus::Failed);
    EXPECT_TRUE(drawn.description.contains(QStringLiteral("file %1/alt/alt.ld9, line 3").arg(libs))) << drawn.description.toStdString();
    EXPECT_EQ(sch, blank);
}

TEST_F(LogicLibraryGrammarSession, ForeignBytesOfAValueReachTheDesignUnchanged)
{
    // GBK bytes and the code page's unassigned 0x81 in a value, as real exports hold them.
    const QByteArray value = "\xb5\xe7\xd7\xe8\x81";
    AddLibrary(QStringLiteral("gbk"), {{".p", "*PADS-LIBRARY-PART-TYPES-V9*\r\n\r\nRGBK R0805 I RES 1 1 0 0 0\r\n"
                                               "TIMESTAMP 2021.01.01.00.00.00\r\n\"Description\" " + value
                                                   + "\r\nGATE 1 2 0\r\nRES\r\n1 0 U\r\n2 0 U\r\n\r\n*END*\r\n"},
                                       {".c", Fixture("alternates.c")}});
    ASSERT_TRUE(session.Logic()->ActiveDocument()->ActiveSheet()->AddGate(QStringLiteral("RGBK"), QStringLiteral("R77")).status.ok);
    EXPECT_TRUE(ExportBytes().contains("\"Description\" " + value + "\r\n"));
}

TEST_F(LogicLibraryGrammarSession, LibAddRefusesADamagedExportNamingFileAndLineAndWritesNothing)
{
    const QByteArray partTypes = Fixture("alternates.p");
    const QByteArray decals = Fixture("alternates.c");
    const struct {
        const char* name;
        const char* ext;
        QByteArray bytes;
        int line;
        const char* what;
    } cases[] = {
        {"cut off between part types", ".p", partTypes.left(partTypes.indexOf("RES-ALT")), 13, "ends before"},
        {"cut off inside a gate", ".p", partTypes.left(partTypes.indexOf("CAP-V")), 9, "runs past the end"},
        {"empty count field", ".p", QByteArray(partTypes).replace(" I RES 3 1 0 0 0", " I RES  1 0 0 0"), 15, "needs 9 words"},
        {"pin count no number", ".c", QByteArray(decals).replace("100 10 2 1 0 3 18", "100 10 2 1 0 x 18"), 43,
         "Word 11 of the line is no count"},
        {"cut off inside a decal", ".c", decals.left(decals.indexOf("T400   0     0 2 34")), 43, "run past the end"},
    };
    const QString ini = session.State(PadsApp::Logic).iniFolder() + QLatin1Char('/') + PadsSession::IniFileName(PadsApp::Logic);
    const QByteArray iniBefore = ReadBytes(ini);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.filePath(QStringLiteral("damaged/%1").arg(&c - cases));
        // The other kind's export is whole: nothing of either is written.
        WriteBytes(folder + QStringLiteral("/lib.p"), partTypes);
        WriteBytes(folder + QStringLiteral("/lib.c"), decals);
        WriteBytes(folder + QStringLiteral("/lib") + QLatin1String(c.ext), c.bytes);
        QString out, err;
        QTextStream o(&out), e(&err);
        EXPECT_NE(RunPadssim(session, {QStringLiteral("lib"), QStringLiteral("add"), QStringLiteral("logic"), QStringLiteral("lib"), folder}, o, e), 0);
        EXPECT_TRUE(err.contains(QStringLiteral("file %1/lib%2, line %3").arg(folder, QLatin1String(c.ext)).arg(c.line)))
            << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(c.what))) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/lib.pt9")));
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/lib.ld9")));
        EXPECT_EQ(ReadBytes(ini), iniBefore);
    }
}
