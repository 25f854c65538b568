// CAE decals in the forms other writers than today's PADS give them, through every road that reads
// CAE decals: the design scan and the design reader, the simulated PADS Logic (open, pictures and
// the export back), the library store ("padssim lib add", the items, the export back) and a part
// type of such a library placed in a design. Two forms, each a schematic and a decal library of its
// own: decals without a "TIMESTAMP" line and without font lines, as older versions (the V5.2 form,
// whose header has no twelfth word) write them; and decals without a "TIMESTAMP" line whose two
// font lines, and the font at the end of each label line, are written without the double quotes
// PADS puts around a font's name ("<PADS Stroke Font>", "Arial"), as another program's export
// writes them. The counts are the fixtures' own: two decals each, pieces of 4 and 2 and of 5 (a
// closed piece) and 3 corners, 2 and 3 pins, and in the second form a free text.

#include "common/TextFiles.h"
#include "pads/DesignPartLists.h"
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
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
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
    int fonts;          // font lines
    int texts;          // free texts
    int pins;
    int lines; // from the header to the last pin line
};

// A schematic and a decal library (".c" and its part types ".p") of one form.
struct DecalForm {
    const char* what;
    const char* schematic;   // under the fixtures
    const char* library;     // under the fixtures, without its extension
    const char* libraryName; // as "padssim lib add" lists it
    DecalCounts decals[2];
    const char* partTypes[2]; // of the schematic, in file order, drawing decals[0] and decals[1]
    QStringList parts;        // "RefDes family gate-decal attribute-count" as the design reader gives them
};

const DecalForm kForms[] = {
    {"without time stamp or font lines",
     "pads/logic-decals-bare.txt",
     "pads/forms/decals-v52",
     "bare",
     {{"BARE-RES", {4, 2}, 0, 0, 2, 1 + 4 + 5 + 3 + 4}, {"BARE-NAND", {5, 3}, 0, 0, 3, 1 + 4 + 6 + 4 + 6}},
     {"SENSE-RES", "SENSE-NAND"},
     {"R1 RES BARE-RES 1", "R2 RES BARE-RES 1", "U1 TTL BARE-NAND 2"}},
    {"fonts without quotes",
     "pads/logic-decals-unquoted.txt",
     "pads/forms/decals-unquoted",
     "unquoted",
     {{"OTH-RES", {4, 2}, 2, 0, 2, 1 + 2 + 4 + 5 + 3 + 4}, {"OTH-NAND", {5, 3}, 2, 1, 3, 1 + 2 + 4 + 6 + 4 + 2 + 6}},
     {"FILM-RES", "GATE-NAND"},
     {"R1 RES OTH-RES 2", "R2 RES OTH-RES 1", "U1 TTL OTH-NAND 1"}},
};

void PrintTo(const DecalForm& form, std::ostream* os) { *os << form.what; }

// The decal's lines read by the CAE decal grammar, with its counts.
void ExpectDecal(const QStringList& lines, const DecalCounts& c, const QString& path, int firstLine)
{
    SCOPED_TRACE(c.name);
    ASSERT_EQ(lines.size(), c.lines);
    const PadsResult<CaeDecalText> text = ReadCaeDecalItem(lines, path, firstLine);
    ASSERT_TRUE(text.status.ok) << text.status.description.toStdString();
    EXPECT_EQ(text.value.name, QLatin1String(c.name));
    EXPECT_EQ(text.value.timeStampIndex, -1);
    // The font lines right after the header; then the labels, each its position and its text.
    EXPECT_EQ(text.value.fontIndexes, (c.fonts ? QList<qsizetype>{1, 2} : QList<qsizetype>{}));
    QStringList labelTexts;
    for (qsizetype l = 1; l < text.value.labelIndexes.size(); l += 2)
        labelTexts << lines[text.value.labelIndexes[l]];
    EXPECT_EQ(labelTexts, (QStringList{"REF-DES", "PART-TYPE"}));
    QList<int> corners;
    for (const PcbDecalBlockText& piece : text.value.pieces)
        corners << int(piece.lineIndexes.size());
    EXPECT_EQ(corners, c.corners);
    EXPECT_EQ(text.value.textIndexes.size(), 2 * c.texts);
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

class CaeDecalForms : public test::OwnLogicSessionFixture, public ::testing::WithParamInterface<DecalForm> {
protected:
    const DecalForm& Form() const { return GetParam(); }
    int Padssim(const QStringList& args)
    {
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        const int rc = RunPadssim(session, args, out, err);
        err.flush();
        EXPECT_EQ(rc, 0) << errText.toStdString();
        return rc;
    }
    QString Schematic() const { return FixturePath(QLatin1String(Form().schematic)); }
    QString Library(const char* ext) const { return FixturePath(QLatin1String(Form().library) + QLatin1String(ext)); }
    // "padssim lib add" of the decal file and its part types as the form's library.
    QString AddLibrary()
    {
        const QString folder = dir.filePath(QStringLiteral("libs"));
        const QString name = QLatin1String(Form().libraryName);
        for (const char* ext : {".c", ".p"})
            WriteBytes(folder + u'/' + name + QLatin1String(ext), ReadBytes(Library(ext)));
        Padssim({QStringLiteral("lib"), QStringLiteral("add"), QStringLiteral("logic"), name, folder});
        return folder + u'/' + name;
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Forms, CaeDecalForms, ::testing::ValuesIn(kForms), [](const auto& info) {
    return std::string(info.index == 0 ? "WithoutTimeStampOrFontLines" : "FontsWithoutQuotes");
});

// The scan that every reader of a design shares walks the decals by their counts, so the
// design reader and the simulated PADS Logic take the file alike.
TEST_P(CaeDecalForms, TheSchematicReadsOnEveryRoadAndExportsBackByteForByte)
{
    const QStringList lines = SplitFileLines(QString::fromLatin1(ReadBytes(Schematic())));
    const LogicDesignScan scan = ScanLogicDesign(lines);
    ASSERT_FALSE(scan.fault) << scan.fault->description.toStdString() << " at line " << scan.fault->line + 1;
    ASSERT_EQ(scan.caeDecals.size(), 2);
    EXPECT_EQ(scan.partTypes.size(), 2);
    for (qsizetype d = 0; d < scan.caeDecals.size(); ++d)
        ExpectDecal(lines.mid(scan.caeDecals[d].first, scan.caeDecals[d].count), Form().decals[d], Schematic(),
                    int(scan.caeDecals[d].first) + 1);

    // The design reader: every part with its family and gate decal, no box.
    test::ScriptedMessageBox boxes;
    QList<DesignPartRec> parts, table;
    ASSERT_TRUE(ReadAttrsFrLogicFile(Schematic(), {}, {}, {}, parts, table, nullptr, {}));
    QStringList read;
    for (const DesignPartRec& p : parts)
        read << p.RefDes + u' ' + p.LogicFamily + u' ' + p.GateDecals + u' ' + QString::number(p.AttrCount);
    EXPECT_EQ(read, Form().parts);
    EXPECT_EQ(boxes.Count(), 0);

    // The simulated PADS Logic: opened, both pictures of its decals drawn, exported back unchanged.
    const QString design = dir.filePath(QStringLiteral("designs/sensor.txt"));
    WriteBytes(design, ReadBytes(Schematic()));
    ASSERT_TRUE(session.Logic()->OpenDocument(design).ok);
    const auto doc = session.Logic()->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Components()->Count(), 3);
    EXPECT_EQ(doc->Parttypes()->Count(), 2);
    for (const char* partType : Form().partTypes) {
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

// The same decals in a decal library file: the library store takes both whole and writes them back
// byte for byte, and a part type of the library brings its decal into a design that every reader
// then takes.
TEST_P(CaeDecalForms, TheDecalFileReadsOnTheLibraryRoadAndIntoADesign)
{
    const QString library = AddLibrary();
    const auto lib = session.Logic()->Libraries()->Item(QLatin1String(Form().libraryName));
    ASSERT_NE(lib, nullptr);
    const auto items = lib->GetLibraryItems(PadsLibraryItemKind::CaeDecals, QString());
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->Count(), 2);
    const LogicLibraryParts parts(ReadLibraryRows(session.State(PadsApp::Logic).iniFolder() + QLatin1Char('/')
                                                  + PadsSession::IniFileName(PadsApp::Logic)),
                                  QStringLiteral("9"));
    for (int i = 0; i < 2; ++i) {
        const DecalCounts& counts = Form().decals[i];
        const PadsResult<LogicLibraryItem> item = parts.FindItem(PadsLibraryItemKind::CaeDecals, QLatin1String(counts.name));
        ASSERT_TRUE(item.status.ok) << item.status.description.toStdString();
        EXPECT_EQ(item.value.text.lines, items->Item(i + 1)->Lines());
        EXPECT_FALSE(items->Item(i + 1)->TimeStamp().isValid());
        ExpectDecal(item.value.text.lines, counts, item.value.path, item.value.text.firstLine);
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
    const DecalCounts& second = Form().decals[1];
    const QString design = dir.filePath(QStringLiteral("designs/amp.txt"));
    WriteBytes(design, ReadBytes(FixturePath(QStringLiteral("pads/logic-design.txt"))));
    ASSERT_TRUE(session.Logic()->OpenDocument(design).ok);
    const auto doc = session.Logic()->ActiveDocument();
    const PadsResult<QString> added = doc->ActiveSheet()->AddComponent(QLatin1String(Form().partTypes[1]), 2000, 4000);
    ASSERT_TRUE(added.status.ok) << added.status.description.toStdString();
    const QString out = dir.filePath(QStringLiteral("export.txt"));
    ASSERT_TRUE(doc->ExportASCII(out).ok);
    LogicDesign d;
    ASSERT_TRUE(d.Parse(ReadBytes(out), out).ok);
    const int placedDecal = d.FindCaeDecal(QLatin1String(second.name));
    ASSERT_GE(placedDecal, 0);
    ExpectDecal(d.Lines(d.CaeDecals()[placedDecal].first, d.CaeDecals()[placedDecal].count), second, out,
                d.CaeDecals()[placedDecal].first + 1);
    test::ScriptedMessageBox boxes;
    QList<DesignPartRec> read, table;
    ASSERT_TRUE(ReadAttrsFrLogicFile(out, {}, {}, {}, read, table, nullptr, {}));
    const auto placed = std::find_if(read.cbegin(), read.cend(), [&](const DesignPartRec& p) { return p.RefDes == added.value; });
    ASSERT_NE(placed, read.cend());
    EXPECT_EQ(placed->GateDecals, QLatin1String(second.name));
    EXPECT_EQ(placed->LogicFamily, QStringLiteral("TTL"));
    EXPECT_EQ(boxes.Count(), 0);
}

namespace {

using OtherProgramsSchematic = test::OwnLogicSessionFixture;

} // namespace

// A value that another program's export breaks over lines by a lone CR stays refused: the readers
// end a line there, so the part's counted lines end one line early and the next line read as a
// part line is no part line. The design reader says so in its own words, naming the line, and
// leaves the caller's list as it was; the simulated PADS Logic does not open the design.
TEST_F(OtherProgramsSchematic, AValueBrokenByALoneCrIsRefusedOnEveryRoad)
{
    QByteArray bytes = ReadBytes(FixturePath(QStringLiteral("pads/logic-decals-unquoted.txt")));
    ASSERT_TRUE(bytes.contains("\"Description\" Thick film resistor\r\n"));
    bytes.replace("\"Description\" Thick film resistor", "\"Description\" Thick film\rresistor");
    const QString design = dir.filePath(QStringLiteral("designs/broken.txt"));
    WriteBytes(design, bytes);
    const QStringList lines = SplitFileLines(QString::fromLatin1(bytes));
    const qsizetype r1 = lines.indexOf(QRegularExpression(QStringLiteral("R1 .*")));
    const qsizetype strayLine = lines.indexOf(QStringLiteral("1 20 -80 0 0"), r1) + 1;
    ASSERT_GT(strayLine, r1 + 1);

    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error in parsing Logic ascii file."));
    QList<DesignPartRec> parts{DesignPartRec()}, table;
    EXPECT_FALSE(ReadAttrsFrLogicFile(design, {}, {}, {}, parts, table, nullptr, {}));
    EXPECT_EQ(parts.size(), 1);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Load problem..."));
    EXPECT_EQ(boxes.Last().text, test::LogicLoadProblemText(design, strayLine));

    const QString good = dir.filePath(QStringLiteral("designs/good.txt"));
    WriteBytes(good, ReadBytes(FixturePath(QStringLiteral("pads/logic-decals-unquoted.txt"))));
    ASSERT_TRUE(session.Logic()->OpenDocument(good).ok);
    const PadsStatus opened = session.Logic()->OpenDocument(design);
    EXPECT_EQ(opened.number, PadsStatus::Failed);
    EXPECT_EQ(opened.description,
              QStringLiteral("Malformed part line: file %1, line %2").arg(design).arg(strayLine));
    EXPECT_EQ(session.Logic()->ActiveDocument()->FullName(), QFileInfo(good).absoluteFilePath());
    EXPECT_EQ(ReadBytes(design), bytes);
}

// A part's label line without the flags word carries its font in the flags' place, here without
// quotes: hiding that label drops it (such an export cannot hold a hidden label) and leaves every
// other label's font as it was, where taking the font's first word for the flags would write "0"
// over it.
TEST(OtherProgramsSchematicLabels, HidingALabelWithoutFlagsKeepsEveryFont)
{
    QByteArray bytes = ReadBytes(FixturePath(QStringLiteral("pads/logic-decals-unquoted.txt")));
    const QByteArray flagged = "300 100 0 4 150 20 0 Regular <PADS Stroke Font>\r\nREF-DES";
    const QByteArray bare = "300 100 0 4 150 20 Regular <PADS Stroke Font>\r\nREF-DES";
    const qsizetype r1Label = bytes.indexOf(flagged);
    ASSERT_GE(r1Label, 0);
    const qsizetype bareBefore = bytes.count(bare);
    bytes.replace(r1Label, flagged.size(), bare);
    LogicDesign d;
    ASSERT_TRUE(d.Parse(bytes, QStringLiteral("design.txt")).ok);
    const int r1 = d.Components()[d.FindComponent(QStringLiteral("R1"))].items.first();
    ASSERT_TRUE(d.SetLabelVisible(r1, QStringLiteral("REF-DES"), false));
    const QByteArray after = d.Bytes();
    EXPECT_EQ(after.count(bare), bareBefore);
    EXPECT_FALSE(after.contains("150 20 0 <PADS Stroke Font>"));
    // R1 keeps its part-type label, R2 both of its labels, fonts whole.
    EXPECT_TRUE(after.contains("310 200 0 4 150 20 0 Regular <PADS Stroke Font>\r\nPART-TYPE"));
    EXPECT_EQ(after.count("Regular <PADS Stroke Font>"), bytes.count("Regular <PADS Stroke Font>") - 1);
    LogicDesign again;
    EXPECT_TRUE(again.Parse(after, QStringLiteral("design.txt")).ok);
}
