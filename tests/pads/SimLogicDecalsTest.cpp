// DrawDecals of the simulated PADS Logic: the part type's decals come from the open design or
// else from the libraries, and both images stay as they were when anything is missing.

#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimCommand.h"
#include "pads/sim/SimApplications.h"

#include "support/Paths.h"
#include "support/SimSessionFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::FixturePath;

namespace {

const QColor kTeal(0, 128, 128);

QImage Teal(int w = 160, int h = 120)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kTeal);
    return image;
}

// The smallest rectangle holding every pixel that differs from the background; null when none.
QRect PaintedArea(const QImage& image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != kTeal)
                area |= QRect(x, y, 1, 1);
    return area;
}

class SimLogicDecalsTest : public test::OwnLogicSessionFixture {
protected:

    // Copies the files into a library folder and lists the library in PADS Logic.
    void AddLibrary(const QString& name, const QStringList& files)
    {
        const QString folder = dir.filePath(QStringLiteral("libs/") + name);
        QDir().mkpath(folder);
        for (const QString& file : files)
            ASSERT_TRUE(QFile::copy(file, folder + QLatin1Char('/') + name + file.mid(file.lastIndexOf(QLatin1Char('.')))));
        QString out, err;
        QTextStream o(&out), e(&err);
        ASSERT_EQ(RunPadssim(session, {"lib", "add", "logic", name, folder}, o, e), 0) << err.toStdString();
    }

    void AddTinyLibrary()
    {
        AddLibrary(QStringLiteral("tiny"), {FixturePath(QStringLiteral("pads/lib/tiny.p")),
                                            FixturePath(QStringLiteral("pads/lib/tiny.c")),
                                            FixturePath(QStringLiteral("pads/lib/tiny.d"))});
    }
};

} // namespace

TEST_F(SimLogicDecalsTest, LibraryPartTypeDrawsBothDecalsInsideTheImages)
{
    AddTinyLibrary();
    QImage sch = Teal();
    QImage pcb = Teal();
    const PadsStatus status = session.Logic()->DrawDecals(QStringLiteral("conn2"), &sch, &pcb);
    ASSERT_TRUE(status.ok) << status.description.toStdString();
    for (const QImage* image : {&sch, &pcb}) {
        const QRect painted = PaintedArea(*image);
        ASSERT_FALSE(painted.isNull());
        // Inside a margin, and wider than high for the pin line and the two pads side by side.
        EXPECT_TRUE(image->rect().adjusted(4, 4, -4, -4).contains(painted));
        EXPECT_GT(painted.width(), 2 * painted.height());
    }
}

TEST_F(SimLogicDecalsTest, EitherImageMayBeLeftOut)
{
    AddTinyLibrary();
    QImage pcb = Teal();
    ASSERT_TRUE(session.Logic()->DrawDecals(QStringLiteral("74HC00"), nullptr, &pcb).ok);
    EXPECT_FALSE(PaintedArea(pcb).isNull());
    QImage sch = Teal();
    ASSERT_TRUE(session.Logic()->DrawDecals(QStringLiteral("74HC00"), &sch, nullptr).ok);
    EXPECT_FALSE(PaintedArea(sch).isNull());
}

TEST_F(SimLogicDecalsTest, TheDesignsDecalIsTakenBeforeTheLibrarys)
{
    AddTinyLibrary();
    const QString design = dir.filePath(QStringLiteral("designs/amp.txt"));
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("pads/logic-design.txt")), design));
    const auto logic = session.Logic();
    ASSERT_TRUE(logic->OpenDocument(design).ok);
    // The design's NAND2 is a box with pins left and right (twice as wide as high); the
    // library's is a square corner. The PCB decal is the one the design's 74HC00 carries (SO14).
    QImage sch = Teal(200, 200);
    QImage pcb = Teal(200, 200);
    const PadsStatus status = logic->DrawDecals(QStringLiteral("74hc00"), &sch, &pcb);
    ASSERT_TRUE(status.ok) << status.description.toStdString();
    const QRect painted = PaintedArea(sch);
    EXPECT_NEAR(double(painted.width()) / painted.height(), 2.0, 0.2);
    EXPECT_FALSE(PaintedArea(pcb).isNull());
}

TEST_F(SimLogicDecalsTest, MissingPartTypeOrDecalGivesNineAndUntouchedImages)
{
    AddTinyLibrary();
    // A part type whose CAE decal no library holds.
    const QString folder = dir.filePath(QStringLiteral("extra"));
    QDir().mkpath(folder);
    QFile p(folder + QStringLiteral("/extra.p"));
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write("*PADS-LIBRARY-PART-TYPES-V9*\r\n\r\nODD HDR2 I CON 0 1 0 0 0\r\nTIMESTAMP 2020.01.02.03.04.05\r\n"
            "GATE 1 2 0\r\nNOSUCHDECAL\r\n1 0 U\r\n2 0 U\r\n\r\nNOPCB NOSUCHPCB I CON 0 1 0 0 0\r\n"
            "TIMESTAMP 2020.01.02.03.04.05\r\nGATE 1 2 0\r\nPIN\r\n1 0 U\r\n2 0 U\r\n\r\n*END*\r\n");
    p.close();
    AddLibrary(QStringLiteral("extra"), {p.fileName()});

    const struct {
        const char* partType;
        bool sch;
        bool pcb;
    } cases[] = {{"NOSUCHPART", true, true}, {"ODD", true, true}, {"ODD", true, false},
                 {"NOPCB", true, true},      {"NOPCB", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partType);
        QImage sch = Teal();
        QImage pcb = Teal();
        const PadsStatus status = session.Logic()->DrawDecals(QString::fromLatin1(c.partType), c.sch ? &sch : nullptr,
                                                              c.pcb ? &pcb : nullptr);
        EXPECT_EQ(status.number, PadsStatus::NotFound);
        EXPECT_TRUE(PaintedArea(sch).isNull());
        EXPECT_TRUE(PaintedArea(pcb).isNull());
    }
    // The part type's other decal is drawn when only that one is asked for.
    QImage sch = Teal();
    EXPECT_TRUE(session.Logic()->DrawDecals(QStringLiteral("NOPCB"), &sch, nullptr).ok);
    EXPECT_FALSE(PaintedArea(sch).isNull());
}

TEST_F(SimLogicDecalsTest, RealLibrariesGiveNonBlankPictures)
{
    KORVANE_REQUIRE_SAMPLE(passivesP, "drl_passives.p");
    KORVANE_REQUIRE_SAMPLE(passivesC, "drl_passives.c");
    KORVANE_REQUIRE_SAMPLE(ovP, "OV7725_SCH.p");
    KORVANE_REQUIRE_SAMPLE(ovD, "OV7725_PCB.d");
    AddLibrary(QStringLiteral("passives"), {passivesP, passivesC});
    AddLibrary(QStringLiteral("ov"), {ovP, ovD});
    const auto logic = session.Logic();
    // Schematic decals with arcs and filled pieces; PCB decals with pieces, arcs and finger pads.
    for (const char* partType : {"CAPACITOR-SMALL", "INDUCTOR", "LED", "RESISTOR-SMALL"}) {
        SCOPED_TRACE(partType);
        QImage sch = Teal();
        ASSERT_TRUE(logic->DrawDecals(QString::fromLatin1(partType), &sch, nullptr).ok);
        const QRect painted = PaintedArea(sch);
        EXPECT_FALSE(painted.isNull());
        EXPECT_TRUE(sch.rect().adjusted(4, 4, -4, -4).contains(painted));
    }
    for (const char* partType : {"CAP_10UF_0603_FIRE", "CON_10X2_PIN_FIRE", "CAP+_10UF_C1206_FIRE"}) {
        SCOPED_TRACE(partType);
        QImage pcb = Teal();
        ASSERT_TRUE(logic->DrawDecals(QString::fromLatin1(partType), nullptr, &pcb).ok);
        const QRect painted = PaintedArea(pcb);
        EXPECT_GT(painted.width() * painted.height(), 400);
        EXPECT_TRUE(pcb.rect().adjusted(4, 4, -4, -4).contains(painted));
    }
    // The passives' PCB decals (0805) are in no library: nothing is drawn.
    QImage sch = Teal();
    QImage pcb = Teal();
    EXPECT_EQ(logic->DrawDecals(QStringLiteral("CAPACITOR-SMALL"), &sch, &pcb).number, PadsStatus::NotFound);
    EXPECT_TRUE(PaintedArea(sch).isNull());
}
