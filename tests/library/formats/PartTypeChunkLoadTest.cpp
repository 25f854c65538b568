// A large library is written while it is still being read, chunk by chunk. What it stores, shows
// and reports is what reading the whole file first gives; whatever the chunks cannot answer so (a
// syntax error, a name to warn about, a library that holds part types already) is loaded the usual
// way, and a load that fails leaves the back end as it was.

#include "library/formats/PartTypeChunkReader.h"

#include "common/TextFiles.h"
#include "library/formats/LoadTestSupport.h"
#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PartTypeTableWriter.h"
#include "library/formats/PtypeTestSupport.h"
#include "support/Paths.h"
#include "support/RefusingTrigger.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::DumpAllTables;
using test::Str;

// One part type in the form of a real export; with `crValue` its Description runs over three lines,
// each break a lone CR and an empty line, and the lines after the breaks look like header lines.
QString ChunkPart(const QString& name, int n, bool crValue, const QString& end)
{
    QString text = name + QStringLiteral(" R0805 I RES 4 1 0 0 0") + end + QStringLiteral("TIMESTAMP 2021.04.14.05.57.05")
                   + end + QStringLiteral("\"Value\" %1k").arg(n) + end + QStringLiteral("\"Description\" Thick film");
    if (crValue)
        text += QStringLiteral("\r\r\nR%1 R0805 I RES 4 1 0 0 0\r\r\nR%1 R0603 I RES 4 1 0 0 0").arg(n);
    text += end + QStringLiteral("\"Manufacturer\" TI") + end + QStringLiteral("\"Code\" C%1").arg(n) + end
            + QStringLiteral("GATE 1 8 0") + end + QStringLiteral("RES") + end;
    for (int pin = 1; pin <= 8; ++pin)
        text += QStringLiteral("%1 0 U").arg(pin) + end;
    return text + end;
}

// A library of over a million characters: several chunks. `parts` replaces part types by index.
QString ChunkLibrary(int count, bool crValues, const QString& end, const QMap<int, QString>& parts = {})
{
    QString text = QStringLiteral("*PADS-LIBRARY-PART-TYPES-V9*") + end + end;
    for (int i = 0; i < count; ++i)
        text += parts.value(i, ChunkPart(QStringLiteral("R%1").arg(i), i, crValues && i % 3 == 1, end));
    return text + QStringLiteral("*END*") + end;
}

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kParts = 6000;

void ExpectSameRecords(const QList<PtypeItemRec>& read, const QList<PtypeItemRec>& expected)
{
    ASSERT_EQ(read.size(), expected.size());
    for (qsizetype i = 0; i < read.size(); ++i)
        test::ExpectSamePartType(read.at(i), expected.at(i), true);
}

PartTypeValueSettings ValueSettings()
{
    PartTypeValueSettings settings;
    settings.valueAttrs = {{QStringLiteral("RES"), QStringLiteral("Value")}};
    settings.defaultValueAttr = QStringLiteral("Value");
    return settings;
}

struct ChunkReading {
    QList<PtypeItemRec> items;
    bool usable = false;
};

ChunkReading ReadInChunks(const QString& text)
{
    ChunkReading r;
    PartTypeChunkReader reader(text, QStringLiteral("/x/lib.p"), QStringLiteral("mylib"), ValueSettings());
    QList<PtypeItemRec> chunk;
    while (reader.Next(chunk))
        r.items += chunk;
    r.usable = reader.Usable();
    if (r.usable) {
        EXPECT_EQ(reader.Total(), r.items.size());
    }
    return r;
}

QList<PtypeItemRec> ReadWhole(const QString& text)
{
    QStringList ends;
    const QStringList lines = SplitLinesKeepingEnds(text, ends);
    QList<PtypeItemRec> items;
    QString error;
    bool empty = false;
    const PartTypeValueSettings settings = ValueSettings();
    EXPECT_TRUE(PartTypesFromLines(lines, QStringLiteral("/x/lib.p"), QStringLiteral("mylib"), settings.valueAttrs,
                                   settings.defaultValueAttr, items, error, empty, ends))
        << Str(error);
    return items;
}

// Chunks begin at header lines after an empty line only where that line follows a line feed: the
// lines after a value's inner breaks (a lone CR and an empty line) look like header lines but go on
// with the value.
TEST(PartTypeChunkReader, HandsOverTheRecordsOfReadingTheWholeText)
{
    const struct {
        const char* what;
        bool crValues;
        QString end;
    } cases[] = {
        {"CR LF lines", false, kCrLf},
        {"values over several lines", true, kCrLf},
        {"LF lines", false, QStringLiteral("\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = ChunkLibrary(kParts, c.crValues, c.end);
        ASSERT_TRUE(IsLargeLibraryText(text));
        const ChunkReading chunks = ReadInChunks(text);
        EXPECT_TRUE(chunks.usable);
        ExpectSameRecords(chunks.items, ReadWhole(text));
    }
}

// Whatever only reading the whole text answers as the user must see it stops the chunks, wherever
// in the file it stands.
TEST(PartTypeChunkReader, StopsAtWhatOnlyTheWholeTextAnswers)
{
    QString noEnd = ChunkLibrary(kParts, false, kCrLf);
    noEnd.chop(QStringLiteral("*END*\r\n").size());
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"a name to warn about", ChunkLibrary(kParts, false, kCrLf, {{kParts - 5, ChunkPart(QStringLiteral("R\"Q"), 1, false, kCrLf)}})},
        {"a count past the part type",
         ChunkLibrary(kParts, false, kCrLf,
                      {{kParts / 2, ChunkPart(QStringLiteral("RX"), 1, false, kCrLf).replace(QStringLiteral("GATE 1 8 0"),
                                                                                             QStringLiteral("GATE 1 80 0"))}})},
        {"a line that is no header line",
         ChunkLibrary(kParts, false, kCrLf, {{kParts - 100, QStringLiteral("RUBBISH\r\n\r\n")}})},
        {"no end line", noEnd},
        {"a first chunk without part types", QStringLiteral("*PADS-LIBRARY-PART-TYPES-V9*\r\n") + QString(1 << 20, u'\n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(IsLargeLibraryText(c.text));
        EXPECT_FALSE(ReadInChunks(c.text).usable);
    }
}

class PartTypeChunkLoad : public test::LoadTest {
protected:
    QString WriteLibrary(const QString& text)
    {
        const QString path = dir.filePath(QStringLiteral("large.p"));
        EXPECT_TRUE(WriteAnsiText(path, text));
        return path;
    }
    // Loads `path` into the fresh library Lib1 of this back end (in chunks) and of a back end of its
    // own the usual way (the whole file read, then written): the same rows, report and results.
    void ExpectChunkedLoadAsUsual(const QString& path, qsizetype partTypes, bool duplicates)
    {
        const test::LoadRun chunked = Import(path, QStringLiteral("Lib1"), false, {QStringLiteral("kept")});
        ASSERT_TRUE(chunked.read) << Str(BoxTexts().join(QStringLiteral(" | ")).left(2000));
        EXPECT_EQ(chunked.result.partTypesRead, partTypes);
        EXPECT_EQ(chunked.duplicates, duplicates);
        EXPECT_TRUE(BoxTexts().isEmpty());
        const QStringList dump = DumpAllTables();

        QStringList usualMessages{QStringLiteral("kept")};
        QStringList usualNotInLib;
        bool usualDuplicates = false;
        QStringList usualDump;
        {
            test::TempBackend usual;
            ASSERT_TRUE(usual.IsValid());
            ASSERT_TRUE(usual.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Value VARCHAR(255) COLLATE NOCASE")));
            ASSERT_TRUE(
                usual.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Manufacturer VARCHAR(255) COLLATE NOCASE")));
            QList<PtypeItemRec> items;
            QString error;
            bool empty = false;
            ASSERT_TRUE(AsciitoPartttypeItems(path, QStringLiteral("Lib1"), items, error, empty)) << Str(error);
            ASSERT_TRUE(PtypeItemsToParttypeTable(items, QStringLiteral("parttypes"), Columns(), false,
                                                  QStringLiteral("Lib1"), usualNotInLib, usualMessages,
                                                  usualDuplicates, nullptr));
            usualDump = DumpAllTables();
        }
        ASSERT_TRUE(SetDBConnACE12(backend.Path()));
        EXPECT_EQ(chunked.messages, usualMessages);
        EXPECT_EQ(chunked.notInLib, usualNotInLib);
        EXPECT_EQ(chunked.duplicates, usualDuplicates);
        EXPECT_EQ(dump, usualDump);
    }
    QTemporaryDir dir;
};

// Two names that differ only in letter case, thousands of part types apart: the later one is
// dropped and reported, as when the whole file is read first.
TEST_F(PartTypeChunkLoad, ALargeLibraryStoresWhatReadingItWholeFirstStores)
{
    ExpectChunkedLoadAsUsual(
        WriteLibrary(ChunkLibrary(kParts, true, kCrLf, {{kParts - 3, ChunkPart(QStringLiteral("r7"), 7, false, kCrLf)}})),
        kParts, true);
}

// The part types of the real exports, each again and again under names of its own until the
// library is large.
TEST_F(PartTypeChunkLoad, TheRealExportsPartTypesInALargeLibraryStoreWhatReadingItWholeStores)
{
    KORVANE_REQUIRE_SAMPLE(passives, "drl_passives.p");
    KORVANE_REQUIRE_SAMPLE(camera, "OV7725_SCH.p");
    QStringList blocks;
    for (const QString& sample : {passives, camera}) {
        QString text;
        ASSERT_TRUE(ReadAnsiText(sample, text));
        text.remove(u'\r');
        const qsizetype from = text.indexOf(QStringLiteral("\n\n")) + 2;
        const qsizetype to = text.lastIndexOf(QStringLiteral("*END*"));
        ASSERT_GT(from, 1);
        ASSERT_GT(to, from);
        for (const QString& block : text.mid(from, to - from).split(QStringLiteral("\n\n"))) {
            if (!block.trimmed().isEmpty())
                blocks << block.trimmed();
        }
    }
    ASSERT_GT(blocks.size(), 5);
    QString library = QStringLiteral("*PADS-LIBRARY-PART-TYPES-V9*\n\n");
    qsizetype count = 0;
    for (int copy = 0; library.size() < (qsizetype(3) << 19); ++copy) {
        for (const QString& block : blocks) {
            const qsizetype blank = block.indexOf(u' ');
            library += block.left(blank) + QStringLiteral("_%1").arg(copy) + block.mid(blank) + QStringLiteral("\n\n");
            ++count;
        }
    }
    library += QStringLiteral("*END*\n");
    ASSERT_TRUE(IsLargeLibraryText(library));
    ExpectChunkedLoadAsUsual(WriteLibrary(library), count, false);
}

// A name to warn about and a syntax error late in the file, and a library that holds part types
// already: the boxes, the refusal and the set-aside part types of loading the usual way.
TEST_F(PartTypeChunkLoad, WhatTheChunksCannotAnswerIsLoadedTheUsualWay)
{
    // The warning is shown once, and the part type is stored under its encoded name.
    const QString warned =
        WriteLibrary(ChunkLibrary(kParts, false, kCrLf, {{kParts - 5, ChunkPart(QStringLiteral("R\"Q"), 1, false, kCrLf)}}));
    const test::LoadRun run = Import(warned, QStringLiteral("Lib1"));
    ASSERT_TRUE(run.read);
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts().first().contains(QStringLiteral("Illegal character"))) << Str(BoxTexts().first());
    EXPECT_EQ(test::One(QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_PTypeName = 'R__Q'")), QStringLiteral("1"));
    EXPECT_EQ(test::One(QStringLiteral("SELECT count(*) FROM Parttypes")), QString::number(kParts));

    // The library holds part types now: those the file lacks are set aside.
    const QString smaller = WriteLibrary(ChunkLibrary(kParts - 1, false, kCrLf));
    const test::LoadRun again = Import(smaller, QStringLiteral("Lib1"));
    ASSERT_TRUE(again.read);
    EXPECT_EQ(again.notInLib, (QStringList{QStringLiteral("R__Q"), QStringLiteral("R5999")}));

    // A count past its part type near the end: refused with the line, nothing changed.
    const QStringList before = DumpAllTables();
    QString broken = ChunkPart(QStringLiteral("RX"), 1, false, kCrLf);
    broken.replace(QStringLiteral("GATE 1 8 0"), QStringLiteral("GATE 1 80 0"));
    const QString faulty = WriteLibrary(ChunkLibrary(kParts, false, kCrLf, {{kParts - 2, broken}}));
    const qsizetype shown = BoxTexts().size();
    const test::LoadRun refused = Import(faulty, QStringLiteral("Lib2"), false, {QStringLiteral("kept")});
    EXPECT_FALSE(refused.read);
    EXPECT_EQ(refused.messages, QStringList{QStringLiteral("kept")});
    EXPECT_EQ(DumpAllTables(), before);
    ASSERT_EQ(BoxTexts().size(), shown + 1);
    const QString box = BoxTexts().last();
    EXPECT_TRUE(box.contains(QStringLiteral("Error when reading parttype 'RX'"))) << Str(box);
    QList<PtypeItemRec> items;
    QString error;
    bool empty = false;
    ASSERT_FALSE(AsciitoPartttypeItems(faulty, QStringLiteral("Lib2"), items, error, empty));
    EXPECT_TRUE(box.startsWith(error)) << Str(box) << "\n" << Str(error);
}

// The back end refuses a row of a part type near the end of the file, long after the first chunks
// were written: nothing of the load stays and the same load runs once the refusal is gone.
TEST_F(PartTypeChunkLoad, ARefusedRowLateInTheFileLeavesTheBackEndAsItWas)
{
    const QString path = WriteLibrary(ChunkLibrary(kParts, false, kCrLf));
    const test::Refusal refusal{"refuse_late", "INSERT", "QX_Attributes", "refused", "AttributeValue",
                                QStringLiteral("C%1").arg(kParts - 10)};
    ASSERT_TRUE(test::AddRefusingTrigger(backend.Db(), refusal));
    const QStringList before = DumpAllTables();
    const test::LoadRun run = Import(path, QStringLiteral("Lib1"), false, {QStringLiteral("kept")});
    EXPECT_FALSE(run.read);
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("kept")});
    EXPECT_EQ(DumpAllTables(), before);
    ASSERT_FALSE(BoxTexts().isEmpty());
    EXPECT_TRUE(BoxTexts().last().section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral(" refused")))
        << Str(BoxTexts().last());
    ASSERT_TRUE(test::DropRefusingTrigger(backend.Db(), refusal));
    EXPECT_TRUE(Import(path, QStringLiteral("Lib1")).read);
    EXPECT_EQ(test::One(QStringLiteral("SELECT count(*) FROM Parttypes")), QString::number(kParts));
}

} // namespace
} // namespace korvane
