// The real library exports loaded into a back end: every part type, attribute line, gate, gate
// decal and pin line, and every decal with its pieces, terminals and pad stacks, land in the
// tables. The counts are the files' own, made without any reader of ours: header lines after an
// empty line, their words, the "GATE" lines and their counts.

#include "common/UiServices.h"
#include "library/formats/DecalTables.h"
#include "library/formats/LoadTestSupport.h"
#include "library/formats/PcbDecalReader.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::One;

class LibrarySampleCounts : public test::LoadTest {};

TEST_F(LibrarySampleCounts, PartTypeFilesFillTheTablesWithEveryPieceOfTheFile)
{
    KORVANE_REQUIRE_SAMPLE(passives, "drl_passives.p");
    KORVANE_REQUIRE_SAMPLE(camera, "OV7725_SCH.p");
    KORVANE_REQUIRE_SAMPLE(generator, "generator_part_type.p");
    const struct {
        QString path;
        const char* library;
        int partTypes;
        int attributes; // attribute lines
        int gates;
        int gateDecals; // alternatives included
        int pins;
        int families;
        const char* decalLists; // the distinct decal fields
    } cases[] = {
        {passives, "drl_passives", 4, 34, 4, 11, 8, 4, "0603|0603-POLERIZED|0805:0603"},
        {camera, "OV7725_SCH", 18, 148, 18, 18, 109, 9,
         "2.0MM|20PIN2.54_SMD|3.0MM|AL422B(28PINS)|C1206|CAP_0603_FIRE|CRYSTAL_SMD3.2X2.5_FIRE|L0603|L0805|"
         "LED_BLUE_0603_FIRE|OV7725-STM32|OV7725_CSP2_FIRE|SC0402|SOT353_FIRE|SR0402"},
        // Written by library generators: a remark and a data line follow "*END*".
        {generator, "generator_part_type", 1, 6, 1, 1, 32, 1, "DIP254P1524X393-32"},
        {test::FixturePath(QStringLiteral("pads/generated/generated.p")), "generated", 1, 3, 1, 1, 5, 1, "SOT23-5-GEN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        const QString library = QString::fromLatin1(c.library);
        ASSERT_TRUE(Import(c.path, library).read);
        const QString of = QStringLiteral(" JOIN Parttypes p ON p.QX_ID = t.ID_Parttype WHERE p.\"QX_LIBRARY NAME\" = '%1'").arg(library);
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM Parttypes WHERE \"QX_LIBRARY NAME\" = '%1'").arg(library)),
                  QString::number(c.partTypes));
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_Parttypes_AttrPlaces t") + of), QString::number(c.attributes));
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_Parttypes_Gates t") + of + QStringLiteral(" AND t.GateLine LIKE 'GATE %'")),
                  QString::number(c.gates));
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_Parttypes_Gates t") + of),
                  QString::number(c.gates + c.gateDecals + c.pins));
        EXPECT_EQ(One(QStringLiteral("SELECT count(DISTINCT QX_LogicFamily) FROM Parttypes WHERE \"QX_LIBRARY NAME\" = '%1'").arg(library)),
                  QString::number(c.families));
        QStringList decalLists =
            test::Rows(QStringLiteral("SELECT DISTINCT QX_DECAL FROM Parttypes WHERE \"QX_LIBRARY NAME\" = '%1'").arg(library));
        decalLists.sort();
        EXPECT_EQ(decalLists.join(u'|').toStdString(), c.decalLists);
    }
    // Empty values stay empty, trailing blanks and all: what follows the blank after the name.
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_Parttypes_AttrPlaces WHERE AttrLine IS NOT NULL")), "0");
    EXPECT_EQ(One(QStringLiteral("SELECT '[' || AttributeValue || ']' FROM QX_Attributes a JOIN Parttypes p ON p.QX_ID = a.ID_Parttype "
                                 "WHERE p.QX_PTypeName = 'INDUCTOR' AND a.AttributeName = 'Cost'")),
              "[]");
}

// Each decal file by itself: its decals with their pieces, terminals and pad stacks; a library
// generator's file up to the "*END*" line that its remark and data line follow.
TEST_F(LibrarySampleCounts, ADecalFileFillsTheDecalTablesWithEveryPieceOfTheFile)
{
    const char* const tables[] = {"QX_PCB_Decals", "QX_PCB_Decals_Attributes", "QX_PCB_Decals_Pieces",
                                  "QX_PCB_Decals_Terminals", "QX_PCB_Decals_Stacks"};
    const struct {
        QString path;
        const char* library;
        int rows[5]; // of each table
        int units;   // distinct units of its decals
    } cases[] = {
        {test::SamplePath(QStringLiteral("OV7725_PCB.d")), "OV7725_PCB", {14, 1, 35, 93, 15}, 2},
        {test::FixturePath(QStringLiteral("pads/generated/generated.d")), "generated", {1, 2, 1, 5, 1}, 1},
    };
    for (const auto& c : cases) {
        if (c.path.isEmpty())
            continue; // the sample is not available
        SCOPED_TRACE(c.library);
        const DecalReadResult read = PCBDecalAsciiToPD_Items(ReadDecalAsciiToArray(c.path), nullptr, c.path);
        ASSERT_TRUE(read.Loaded());
        EXPECT_TRUE(boxes.Shown().empty());
        QList<int> before;
        for (const char* table : tables)
            before << One(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
        bool duplicates = false;
        ProgressState progress;
        const DecalLoadResult stored =
            AddDecalsToDecalTable(read.decals, QString::fromLatin1(c.library), {}, false, duplicates, &progress);
        ASSERT_TRUE(stored.Stored());
        for (int t = 0; t < 5; ++t)
            EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(tables[t]))).toInt() - before.at(t),
                      c.rows[t])
                << tables[t];
        EXPECT_EQ(One(QStringLiteral("SELECT count(DISTINCT UnitsType) FROM QX_PCB_Decals WHERE LibraryName = '%1'")
                          .arg(QLatin1String(c.library))),
                  QString::number(c.units));
    }
}

// Each file cut off before its "*END*" line (and a decal file of its header line alone) is refused
// naming its last line, and the back end stays as it was.
TEST_F(LibrarySampleCounts, FilesCutOffBeforeTheirEndLineChangeNothing)
{
    ASSERT_TRUE(Import(test::FixturePath(QStringLiteral("pads/generated/generated.p")), QStringLiteral("generated")).read);
    const QStringList loaded = test::DumpAllTables();
    // The texts of the boxes shown since `from`.
    const auto shownSince = [this](int from) { return BoxTexts().mid(from).join(u'\n'); };
    const struct {
        QString path;
        int lastLine; // of the file cut before "*END*"
    } cases[] = {
        {test::SamplePath(QStringLiteral("generator_part_type.p")), 44},
        {test::FixturePath(QStringLiteral("pads/generated/generated.p")), 14},
        {test::FixturePath(QStringLiteral("pads/generated/generated.d")), 25},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        if (c.path.isEmpty())
            continue; // the sample is not available
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray whole = test::ReadBytes(c.path);
        const QString cut = dir.filePath(QStringLiteral("cut") + c.path.right(2));
        test::WriteBytes(cut, whole.left(whole.indexOf("*END*")));
        const QString named = QStringLiteral("File: %1, line %2").arg(cut).arg(c.lastLine);
        const int before = boxes.Count();
        if (c.path.endsWith(QLatin1String(".p"))) {
            EXPECT_FALSE(Import(cut, QStringLiteral("generated")).read);
        } else {
            const DecalReadResult read = PCBDecalAsciiToPD_Items(ReadDecalAsciiToArray(cut), nullptr, cut);
            EXPECT_EQ(read.status, LibraryLoadStatus::Failed);
            EXPECT_TRUE(read.decals.isEmpty());
        }
        EXPECT_TRUE(shownSince(before).contains(QStringLiteral("The file ends before its \"*END*\" line")))
            << shownSince(before).toStdString();
        EXPECT_TRUE(shownSince(before).contains(named)) << shownSince(before).toStdString();
        EXPECT_EQ(test::DumpAllTables(), loaded);
    }
    const QString headerOnly = dir.filePath(QStringLiteral("header.d"));
    test::WriteBytes(headerOnly, "*PADS-LIBRARY-PCB-DECALS-V9*\r\n");
    const int before = boxes.Count();
    EXPECT_EQ(PCBDecalAsciiToPD_Items(ReadDecalAsciiToArray(headerOnly), nullptr, headerOnly).status, LibraryLoadStatus::Failed);
    EXPECT_TRUE(shownSince(before).contains(QStringLiteral("File: %1, line 1").arg(headerOnly))) << shownSince(before).toStdString();
}

} // namespace
} // namespace korvane
