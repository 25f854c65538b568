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
