// The real library exports through every road of the simulated PADS Logic that reads their kind:
// "padssim lib add", the library store, the part types and decals a design takes from the
// libraries, and the decal pictures. The counts are the files' own, made without any reader of
// ours: header lines after an empty line, their words, the "GATE" lines and their counts.

#include "pads/PadsLibraryText.h"
#include "pads/LogicDesignScan.h"
#include "pads/sim/DecalPainter.h"
#include "pads/sim/LogicLibraryParts.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimCommand.h"
#include "pads/sim/SimApplications.h"
#include "support/Paths.h"
#include "support/TestFiles.h"
#include "support/SimSessionFixture.h"

#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace korvane;

namespace {

// The lines of the file that hold more than a line end, the header and "*END*" left out: every one
// of them belongs to an item.
int ItemLinesOfFile(const QString& path)
{
    int count = 0;
    for (const QByteArray& line : test::ReadBytes(path).split('\n'))
        if (!line.trimmed().isEmpty())
            ++count;
    return count - 2;
}

int LinesOfItems(const IPadsLibraryItems& items)
{
    int count = 0;
    for (const auto& item : items)
        count += int(item->Lines().size());
    return count;
}

class LibrarySampleRoads : public test::OwnLogicSessionFixture {
protected:

    // Lists a library of the samples with "padssim lib add", each under the library's name.
    void AddLibrary(const QString& name, const QStringList& samples)
    {
        const QString folder = dir.filePath(QStringLiteral("libs/") + name);
        for (const QString& sample : samples)
            test::WriteBytes(folder + QLatin1Char('/') + name + sample.mid(sample.lastIndexOf(QLatin1Char('.'))),
                             test::ReadBytes(sample));
        QString out, err;
        QTextStream o(&out), e(&err);
        ASSERT_EQ(RunPadssim(session, {QStringLiteral("lib"), QStringLiteral("add"), QStringLiteral("logic"), name, folder}, o, e), 0)
            << err.toStdString();
    }

    std::shared_ptr<IPadsLibraryItems> Items(const QString& library, PadsLibraryItemKind kind)
    {
        const auto lib = session.Logic()->Libraries()->Item(library);
        return lib ? lib->GetLibraryItems(kind, QString()) : nullptr;
    }

    LogicLibraryParts Parts() const
    {
        return LogicLibraryParts(ReadLibraryRows(session.State(PadsApp::Logic).iniFolder() + QLatin1Char('/')
                                                 + PadsSession::IniFileName(PadsApp::Logic)),
                                 QStringLiteral("9"));
    }

    QString FileOf(const QString& library, PadsLibraryItemKind kind) const
    {
        return dir.filePath(QStringLiteral("libs/%1/%1").arg(library)) + LibraryFileExtension(kind, QStringLiteral("9"));
    }
};

QImage Blank()
{
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST_F(LibrarySampleRoads, PartTypeFilesGiveEveryPartTypeGateAndPin)
{
    KORVANE_REQUIRE_SAMPLE(passivesP, "drl_passives.p");
    KORVANE_REQUIRE_SAMPLE(passivesC, "drl_passives.c");
    KORVANE_REQUIRE_SAMPLE(cameraP, "OV7725_SCH.p");
    KORVANE_REQUIRE_SAMPLE(cameraD, "OV7725_PCB.d");
    AddLibrary(QStringLiteral("passives"), {passivesP, passivesC});
    AddLibrary(QStringLiteral("camera"), {cameraP, cameraD});
    const struct {
        const char* library;
        QString sample;
        int partTypes;
        int gates;
        int pins;
        int gateDecals;   // the CAE decals of all gates, alternatives included
        int families;
        int attributes;   // -1: no part type reaches a design (its gate decals are in no library)
        int emptyValues;
        int schPictures;  // part types whose schematic decal is drawn
        int pcbPictures;  // part types whose PCB decal is drawn
    } cases[] = {
        {"passives", passivesP, 4, 4, 8, 11, 4, 34, 20, 4, 0},
        {"camera", cameraP, 18, 18, 109, 18, 9, -1, 0, 0, 16},
    };
    const LogicLibraryParts parts = Parts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        const QString library = QString::fromLatin1(c.library);
        // The library store: every part type, every line of the file in one of them.
        const auto items = Items(library, PadsLibraryItemKind::PartTypes);
        ASSERT_NE(items, nullptr);
        ASSERT_EQ(items->Count(), c.partTypes);
        EXPECT_EQ(LinesOfItems(*items), ItemLinesOfFile(c.sample));

        int gates = 0, pins = 0, gateDecals = 0, attributes = 0, emptyValues = 0, decalsTaken = 0, sch = 0, pcb = 0;
        QSet<QString> families;
        for (const auto& entry : *items) {
            SCOPED_TRACE(entry->Name().toStdString());
            // The part type as a design takes it: its header, gates and pins.
            const PadsResult<LogicLibraryItem> item = parts.FindItem(PadsLibraryItemKind::PartTypes, entry->Name());
            ASSERT_TRUE(item.status.ok) << item.status.description.toStdString();
            EXPECT_EQ(item.value.path, FileOf(library, PadsLibraryItemKind::PartTypes));
            const QStringList design = LibraryPartTypeToDesign(item.value.text.lines);
            ASSERT_GE(design.size(), 3);
            families << design[0].split(QLatin1Char(' ')).value(1);
            const LogicGateBlocks blocks = ReadLogicGates(design.mid(2));
            EXPECT_EQ(blocks.badLine, -1);
            for (const LogicGateDef& gate : blocks.gates) {
                ++gates;
                pins += gate.pinCount;
                gateDecals += int(gate.decals.size());
            }
            const PadsResult<LogicLibraryPartType> found = parts.Find(entry->Name());
            if (c.attributes < 0) {
                EXPECT_EQ(found.status.number, PadsStatus::NotFound);
                EXPECT_TRUE(found.status.description.startsWith(QLatin1String("CAE decal ")));
            } else {
                ASSERT_TRUE(found.status.ok) << found.status.description.toStdString();
                attributes += int(found.value.attributes.size());
                decalsTaken += int(found.value.caeDecals.size());
                for (const LogicNameValue& nv : found.value.attributes)
                    emptyValues += nv.value.isEmpty() ? 1 : 0;
            }
            // The pictures: each decal found before either image is touched.
            QImage schImage = Blank();
            QImage pcbImage = Blank();
            if (session.Logic()->DrawDecals(entry->Name(), &schImage, nullptr).ok) {
                EXPECT_NE(schImage, Blank());
                ++sch;
            }
            const PadsStatus drawn = session.Logic()->DrawDecals(entry->Name(), nullptr, &pcbImage);
            if (drawn.ok) {
                EXPECT_NE(pcbImage, Blank());
                ++pcb;
            } else {
                EXPECT_EQ(drawn.number, PadsStatus::NotFound) << drawn.description.toStdString();
                EXPECT_EQ(pcbImage, Blank());
            }
        }
        EXPECT_EQ(gates, c.gates);
        EXPECT_EQ(pins, c.pins);
        EXPECT_EQ(gateDecals, c.gateDecals);
        EXPECT_EQ(families.size(), c.families);
        if (c.attributes >= 0) {
            EXPECT_EQ(attributes, c.attributes);
            EXPECT_EQ(emptyValues, c.emptyValues);
            EXPECT_EQ(decalsTaken, c.gateDecals); // every gate decal of the part types, from the decal file
        }
        EXPECT_EQ(sch, c.schPictures);
        EXPECT_EQ(pcb, c.pcbPictures);
    }
}

TEST_F(LibrarySampleRoads, DecalFilesGiveEveryDecalAndItsPicture)
{
    KORVANE_REQUIRE_SAMPLE(passivesC, "drl_passives.c");
    KORVANE_REQUIRE_SAMPLE(cameraD, "OV7725_PCB.d");
    AddLibrary(QStringLiteral("passives"), {passivesC});
    AddLibrary(QStringLiteral("camera"), {cameraD});
    const struct {
        const char* library;
        QString sample;
        PadsLibraryItemKind kind;
        int decals;
        int shapes; // pieces and pins (CAE) or pieces and terminals (PCB): one drawn shape each
    } cases[] = {
        {"passives", passivesC, PadsLibraryItemKind::CaeDecals, 11, 31 + 22},
        {"camera", cameraD, PadsLibraryItemKind::PcbDecals, 14, 35 + 93},
    };
    const LogicLibraryParts parts = Parts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        const auto items = Items(QString::fromLatin1(c.library), c.kind);
        ASSERT_NE(items, nullptr);
        ASSERT_EQ(items->Count(), c.decals);
        EXPECT_EQ(LinesOfItems(*items), ItemLinesOfFile(c.sample));
        int shapes = 0;
        // One picture box drawn with each decal in turn shows each decal alone.
        QImage box = Blank();
        for (const auto& entry : *items) {
            SCOPED_TRACE(entry->Name().toStdString());
            const PadsResult<LogicLibraryItem> item = parts.FindItem(c.kind, entry->Name());
            ASSERT_TRUE(item.status.ok) << item.status.description.toStdString();
            EXPECT_EQ(item.value.text.lines, entry->Lines());
            const PadsResult<DecalDrawing> drawing =
                c.kind == PadsLibraryItemKind::CaeDecals
                    ? CaeDecalDrawing(item.value.text.lines, item.value.path, item.value.text.firstLine)
                    : PcbDecalDrawing(item.value.text.lines, item.value.path, item.value.text.firstLine);
            ASSERT_TRUE(drawing.status.ok) << drawing.status.description.toStdString();
            shapes += int(drawing.value.strokes.size() + drawing.value.fills.size() + drawing.value.pins.size());
            QImage image = Blank();
            PaintDecal(drawing.value, image);
            EXPECT_NE(image, Blank());
            PaintDecal(drawing.value, box);
            EXPECT_EQ(box, image);
        }
        EXPECT_EQ(shapes, c.shapes);
    }
}

// Libraries written by library generators: after "*END*" a remark and a data line, which are no
// item. The counts are the files' own (the sample's from its README): every road reads the items up
// to "*END*" alike, and a file cut off before it is refused by "padssim lib add", naming its last
// line, with no library written.
TEST_F(LibrarySampleRoads, GeneratorFilesGiveTheirItemsOnEveryRoad)
{
    KORVANE_REQUIRE_SAMPLE(generatorP, "generator_part_type.p");
    const QString generated = test::FixturePath(QStringLiteral("pads/generated/generated"));
    AddLibrary(QStringLiteral("generator"), {generatorP});
    AddLibrary(QStringLiteral("generated"),
               {generated + QStringLiteral(".p"), generated + QStringLiteral(".d"), generated + QStringLiteral(".c")});
    const LogicLibraryParts parts = Parts();
    const struct {
        const char* library;
        PadsLibraryItemKind kind;
        const char* name;
        int itemLines; // from the header line to the last line before "*END*", empty ones left out
        int gates;
        int pins;
        int attributes;
        int shapes; // of a decal: pieces and terminals (PCB) or pins (CAE), one drawn shape each
    } cases[] = {
        {"generator", PadsLibraryItemKind::PartTypes, "AS6C1008-55PCN", 42, 1, 32, 6, 0},
        {"generated", PadsLibraryItemKind::PartTypes, "LOGIC-AND2", 12, 1, 5, 3, 0},
        {"generated", PadsLibraryItemKind::PcbDecals, "SOT23-5-GEN", 23, 0, 0, 2, 1 + 5},
        {"generated", PadsLibraryItemKind::CaeDecals, "AND2-GEN", 20, 0, 0, 0, 1 + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.library) + " " + c.name);
        // The library store.
        const auto items = Items(QString::fromLatin1(c.library), c.kind);
        ASSERT_NE(items, nullptr);
        ASSERT_EQ(items->Count(), 1);
        EXPECT_EQ(items->Item(1)->Name(), QString::fromLatin1(c.name));
        EXPECT_EQ(LinesOfItems(*items), c.itemLines);
        EXPECT_TRUE(items->Item(1)->TimeStamp().isValid());
        // The item as a design takes it from the libraries.
        const PadsResult<LogicLibraryItem> item = parts.FindItem(c.kind, QString::fromLatin1(c.name));
        ASSERT_TRUE(item.status.ok) << item.status.description.toStdString();
        EXPECT_EQ(item.value.text.lines, items->Item(1)->Lines());
        const QStringList& lines = item.value.text.lines;
        if (c.kind == PadsLibraryItemKind::PartTypes) {
            const LogicGateBlocks blocks = ReadLogicGates(LibraryPartTypeToDesign(lines).mid(2));
            ASSERT_EQ(blocks.gates.size(), c.gates);
            EXPECT_EQ(blocks.gates.first().pinCount, c.pins);
            const PadsResult<PartTypeText> text = ReadPartTypeItem(lines, item.value.path, item.value.text.firstLine);
            ASSERT_TRUE(text.status.ok);
            EXPECT_EQ(text.value.attributes.size(), c.attributes);
            continue;
        }
        // The decal's picture.
        const PadsResult<DecalDrawing> drawing =
            c.kind == PadsLibraryItemKind::CaeDecals
                ? CaeDecalDrawing(lines, item.value.path, item.value.text.firstLine)
                : PcbDecalDrawing(lines, item.value.path, item.value.text.firstLine);
        ASSERT_TRUE(drawing.status.ok) << drawing.status.description.toStdString();
        EXPECT_EQ(int(drawing.value.strokes.size() + drawing.value.fills.size() + drawing.value.pins.size()), c.shapes);
        if (c.kind == PadsLibraryItemKind::PcbDecals) {
            EXPECT_EQ(ReadPcbDecalItem(lines, item.value.path, 3).value.attrIndexes.size(), c.attributes);
        }
    }
    // The generated part type reaches a design with its decals, and both pictures are drawn.
    const PadsResult<LogicLibraryPartType> found = parts.Find(QStringLiteral("LOGIC-AND2"));
    ASSERT_TRUE(found.status.ok) << found.status.description.toStdString();
    EXPECT_EQ(found.value.attributes.size(), 3);
    EXPECT_EQ(found.value.caeDecals.size(), 1);
    QImage sch = Blank();
    QImage pcb = Blank();
    ASSERT_TRUE(session.Logic()->DrawDecals(QStringLiteral("LOGIC-AND2"), &sch, &pcb).ok);
    EXPECT_NE(sch, Blank());
    EXPECT_NE(pcb, Blank());

    // Cut off before "*END*": refused, naming the last line; no library file written, none listed.
    const struct {
        QString sample;
        int lastLine;
    } cut[] = {{generatorP, 44},
               {generated + QStringLiteral(".p"), 14},
               {generated + QStringLiteral(".d"), 25},
               {generated + QStringLiteral(".c"), 22}};
    const QString ini = session.State(PadsApp::Logic).iniFolder() + QLatin1Char('/') + PadsSession::IniFileName(PadsApp::Logic);
    const QByteArray iniBefore = test::ReadBytes(ini);
    for (const auto& c : cut) {
        SCOPED_TRACE(c.sample.toStdString());
        const QString folder = dir.filePath(QStringLiteral("libs/cut"));
        QDir(folder).removeRecursively();
        const QByteArray whole = test::ReadBytes(c.sample);
        const QString file = folder + QStringLiteral("/cut") + c.sample.mid(c.sample.lastIndexOf(QLatin1Char('.')));
        test::WriteBytes(file, whole.left(whole.indexOf("*END*")));
        QString out, err;
        QTextStream o(&out), e(&err);
        EXPECT_NE(RunPadssim(session, {QStringLiteral("lib"), QStringLiteral("add"), QStringLiteral("logic"),
                                       QStringLiteral("cut"), folder}, o, e), 0);
        o.flush();
        e.flush();
        EXPECT_TRUE(err.contains(QStringLiteral("The file ends before its \"*END*\" line"))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("line %1").arg(c.lastLine))) << err.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
        EXPECT_EQ(test::ReadBytes(ini), iniBefore);
    }
}
