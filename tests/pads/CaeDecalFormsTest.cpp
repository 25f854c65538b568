// CAE decals without a "TIMESTAMP" line and without font lines, as older versions (the V5.2 form,
// whose header has no twelfth word) and other programs write them, through every road that reads
// CAE decals: the design scan and the design reader, the simulated PADS Logic (open, pictures and
// the export back), the library store ("padssim lib add", the items, the export back) and a part
// type of such a library placed in a design. The counts are the fixtures' own: two decals, pieces
// of 4 and 2 and of 5 (a closed piece) and 3 corners, 2 and 3 pins.

#include "common/TextFiles.h"
#include "pads/DesignPartsLogic.h"
#include "pads/LogicDesignScan.h"
#include "pads/PadsLibraryText.h"
#include "pads/sim/DecalPainter.h"
#include "pads/sim/LogicDesign.h"
#include "pads/sim/LogicLibraryParts.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimCommand.h"
#include "pads/sim/SimApplications.h"
#include "pads/sim/SimLibraryStore.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/SimSessionFixture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QImage>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvane;
using korvane::test::FixturePath;
using korvane::test::ReadBytes;
using korvane::test::WriteBytes;

namespace {

struct DecalCounts {
    const char* name;
    QList<int> corners; // of each piece, in file order
    int pins;
    int lines; // from the header to the last pin line
};

const DecalCounts kDecals[] = {
    {"BARE-RES", {4, 2}, 2, 1 + 4 + 5 + 3 + 4},
    {"BARE-NAND", {5, 3}, 3, 1 + 4 + 6 + 4 + 6},
};

// The decal's lines read by the CAE decal grammar, with its counts.
void ExpectDecal(const QStringList& lines, const DecalCounts& c, const QString& path, int firstLine)
{
    SCOPED_TRACE(c.name);
    ASSERT_EQ(lines.size(), c.lines);
    const PadsResult<CaeDecalText> text = ReadCaeDecalItem(lines, path, firstLine);
    ASSERT_TRUE(text.status.ok) << text.status.description.toStdString();
    EXPECT_EQ(text.value.name, QLatin1String(c.name));
    EXPECT_EQ(text.value.timeStampIndex, -1);
    EXPECT_TRUE(text.value.fontIndexes.isEmpty());
    QList<int> corners;
    for (const PcbDecalBlockText& piece : text.value.pieces)
        corners << int(piece.lineIndexes.size());
    EXPECT_EQ(corners, c.corners);
    EXPECT_EQ(text.value.pinIndexes.size(), 2 * c.pins);
    EXPECT_EQ(text.value.endIndex, c.lines);
    // One shape a piece and one a pin.
    const PadsResult<DecalDrawing> drawing = CaeDecalDrawing(lines, path, firstLine);
    ASSERT_TRUE(drawing.status.ok) << drawing.status.description.toStdString();
    EXPECT_EQ(drawing.value.strokes.size() + drawing.value.fills.size(), c.corners.size());
    EXPECT_EQ(drawing.value.pins.size(), c.pins);
}

QImage Blank()
{
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

class CaeDecalForms : public test::OwnLogicSessionFixture {
protected:
    int Padssim(const QStringList& args)
    {
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        const int rc = RunPadssim(session, args, out, err);
        err.flush();
        EXPECT_EQ(rc, 0) << errText.toStdString();
        return rc;
    }
    QString Schematic() const { return FixturePath(QStringLiteral("pads/logic-decals-bare.txt")); }
    QString Library(const char* ext) const { return FixturePath(QStringLiteral("pads/forms/decals-v52") + QLatin1String(ext)); }
    // "padssim lib add" of the V5.2 decal file and its part types as the library "bare".
    QString AddLibrary()
    {
        const QString folder = dir.filePath(QStringLiteral("libs"));
        for (const char* ext : {".c", ".p"})
            WriteBytes(folder + QStringLiteral("/bare") + QLatin1String(ext), ReadBytes(Library(ext)));
        Padssim({QStringLiteral("lib"), QStringLiteral("add"), QStringLiteral("logic"), QStringLiteral("bare"), folder});
        return folder + QStringLiteral("/bare");
    }
};

} // namespace

// The scan that every reader of a design shares walks the decals by their counts, so the
// design reader and the simulated PADS Logic take the file alike.
TEST_F(CaeDecalForms, TheSchematicReadsOnEveryRoadAndExportsBackByteForByte)
{
    const QStringList lines = SplitFileLines(QString::fromLatin1(ReadBytes(Schematic())));
    const LogicDesignScan scan = ScanLogicDesign(lines);
    ASSERT_FALSE(scan.fault) << scan.fault->description.toStdString() << " at line " << scan.fault->line + 1;
    ASSERT_EQ(scan.caeDecals.size(), 2);
    EXPECT_EQ(scan.partTypes.size(), 2);
    for (qsizetype d = 0; d < scan.caeDecals.size(); ++d)
        ExpectDecal(lines.mid(scan.caeDecals[d].first, scan.caeDecals[d].count), kDecals[d], Schematic(),
                    int(scan.caeDecals[d].first) + 1);

    // The design reader: every part with its family and gate decal, no box.
    test::ScriptedMessageBox boxes;
    QList<DesignPartRec> parts, table;
    ASSERT_TRUE(ReadAttrsFrLogicFile(Schematic(), {}, {}, {}, parts, table, nullptr, {}));
    QStringList read;
    for (const DesignPartRec& p : parts)
        read << p.RefDes + u' ' + p.LogicFamily + u' ' + p.GateDecals + u' ' + QString::number(p.AttrCount);
    EXPECT_EQ(read, (QStringList{"R1 RES BARE-RES 1", "R2 RES BARE-RES 1", "U1 TTL BARE-NAND 2"}));
    EXPECT_EQ(boxes.Count(), 0);

    // The simulated PADS Logic: opened, both pictures of its decals drawn, exported back unchanged.
    const QString design = dir.filePath(QStringLiteral("designs/sensor.txt"));
    WriteBytes(design, ReadBytes(Schematic()));
    ASSERT_TRUE(session.Logic()->OpenDocument(design).ok);
    const auto doc = session.Logic()->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Components()->Count(), 3);
    EXPECT_EQ(doc->Parttypes()->Count(), 2);
    for (const char* partType : {"SENSE-RES", "SENSE-NAND"}) {
        QImage sch = Blank();
        EXPECT_TRUE(session.Logic()->DrawDecals(QLatin1String(partType), &sch, nullptr).ok) << partType;
        EXPECT_NE(sch, Blank()) << partType;
    }
    const QString out = dir.filePath(QStringLiteral("export.txt"));
    ASSERT_TRUE(doc->ExportASCII(out).ok);
    EXPECT_EQ(ReadBytes(out), ReadBytes(Schematic()));
    LogicDesign again;
    ASSERT_TRUE(again.Parse(ReadBytes(out), out).ok);
    EXPECT_EQ(again.CaeDecals().size(), 2);
}

// The same decals in a V5.2 decal file: the library store takes both whole and writes them back
// byte for byte, and a part type of the library brings its decal into a design that every reader
// then takes.
TEST_F(CaeDecalForms, TheV52DecalFileReadsOnTheLibraryRoadAndIntoADesign)
{
    const QString library = AddLibrary();
    const auto lib = session.Logic()->Libraries()->Item(QStringLiteral("bare"));
    ASSERT_NE(lib, nullptr);
    const auto items = lib->GetLibraryItems(PadsLibraryItemKind::CaeDecals, QString());
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->Count(), 2);
    const LogicLibraryParts parts(ReadLibraryRows(session.State(PadsApp::Logic).iniFolder() + QLatin1Char('/')
                                                  + PadsSession::IniFileName(PadsApp::Logic)),
                                  QStringLiteral("9"));
    for (int i = 0; i < 2; ++i) {
        const PadsResult<LogicLibraryItem> item = parts.FindItem(PadsLibraryItemKind::CaeDecals, QLatin1String(kDecals[i].name));
        ASSERT_TRUE(item.status.ok) << item.status.description.toStdString();
        EXPECT_EQ(item.value.text.lines, items->Item(i + 1)->Lines());
        EXPECT_FALSE(items->Item(i + 1)->TimeStamp().isValid());
        ExpectDecal(item.value.text.lines, kDecals[i], item.value.path, item.value.text.firstLine);
    }
    // The library file is the export with the session's header; an export of all its items is
    // the library file again.
    const QByteArray file = ReadBytes(library + QStringLiteral(".ld9"));
    const QByteArray source = ReadBytes(Library(".c"));
    EXPECT_EQ(file.mid(file.indexOf('\n')), source.mid(source.indexOf('\n')));
    const QString exported = dir.filePath(QStringLiteral("all.c"));
    ASSERT_TRUE(session.Logic()->ExportLibraryItems(exported, *items).ok);
    EXPECT_EQ(ReadBytes(exported), file);

    // Placed in a design: the part type comes with its decal, and the design reads back whole.
    const QString design = dir.filePath(QStringLiteral("designs/amp.txt"));
    WriteBytes(design, ReadBytes(FixturePath(QStringLiteral("pads/logic-design.txt"))));
    ASSERT_TRUE(session.Logic()->OpenDocument(design).ok);
    const auto doc = session.Logic()->ActiveDocument();
    const PadsResult<QString> added = doc->ActiveSheet()->AddComponent(QStringLiteral("SENSE-NAND"), 2000, 4000);
    ASSERT_TRUE(added.status.ok) << added.status.description.toStdString();
    const QString out = dir.filePath(QStringLiteral("export.txt"));
    ASSERT_TRUE(doc->ExportASCII(out).ok);
    LogicDesign d;
    ASSERT_TRUE(d.Parse(ReadBytes(out), out).ok);
    const int nand = d.FindCaeDecal(QStringLiteral("BARE-NAND"));
    ASSERT_GE(nand, 0);
    ExpectDecal(d.Lines(d.CaeDecals()[nand].first, d.CaeDecals()[nand].count), kDecals[1], out,
                d.CaeDecals()[nand].first + 1);
    test::ScriptedMessageBox boxes;
    QList<DesignPartRec> read, table;
    ASSERT_TRUE(ReadAttrsFrLogicFile(out, {}, {}, {}, read, table, nullptr, {}));
    const auto placed = std::find_if(read.cbegin(), read.cend(), [&](const DesignPartRec& p) { return p.RefDes == added.value; });
    ASSERT_NE(placed, read.cend());
    EXPECT_EQ(placed->GateDecals, QStringLiteral("BARE-NAND"));
    EXPECT_EQ(placed->LogicFamily, QStringLiteral("TTL"));
    EXPECT_EQ(boxes.Count(), 0);
}
