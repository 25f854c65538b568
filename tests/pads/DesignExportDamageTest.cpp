// Cut-off and damaged design exports through the three design readers: a file cut after any of its
// lines is refused whole (the box or the fault names the file's line) or, cut after its "*END*"
// line, reads exactly as the whole file; a damaged count or coordinate is refused at its line,
// quickly, and the caller's list is left as it was.

#include "common/TextFiles.h"
#include "pads/DesignPartLists.h"
#include "pads/DesignPartsLayout.h"
#include "pads/DesignPartsLogic.h"
#include "pads/LayoutPartAttrs.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::Attrs;
using korvane::test::FixturePath;
using korvane::test::ReadBytes;
using korvane::test::ScriptedMessageBox;
using korvane::test::WriteBytes;

namespace {

// Every field the readers fill, one row per record.
QString Digest(const QList<DesignPartRec>& parts)
{
    QStringList rows;
    for (const DesignPartRec& p : parts) {
        QStringList variants;
        for (const PartVariantEntry& e : p.Variants)
            variants.append(QStringLiteral("%1,%2,%3,%4").arg(e.VariantName, e.VariantRev).arg(e.Installed).arg(e.Substitute));
        rows.append(QStringList{p.RefDes, p.Parttype, p.Decal, p.GateDecals, p.LogicFamily, QString::number(p.Xloc),
                                QString::number(p.Yloc), Attrs(p), p.SheetNames.join(u'|'),
                                QString::number(p.Layer), QString::number(p.AltDecalIndex), variants.join(u';')}
                        .join(u'/'));
    }
    return rows.join(u'\n');
}

// The file's lines, each with its line end.
QList<QByteArray> LinesWithEnds(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        lines.append(bytes.mid(start, end - start));
        start = end;
    }
    return lines;
}

// The index of the file's "*END*" line.
qsizetype EndLine(const QList<QByteArray>& lines)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i).startsWith("*END*"))
            return i;
    return -1;
}

class DesignExportDamageTest : public ::testing::Test {
public: // the readers of the cut table reach them
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("design.txt"));
    const LogicReadSettings settings{QString(), QStringLiteral("VT")};

    // Reads the Logic export into a list that holds one record beforehand; a refusal must leave it
    // so and name the file and a line in its one box.
    bool ReadLogic(QList<DesignPartRec>& parts, const QString& file)
    {
        DesignPartRec kept;
        kept.RefDes = QStringLiteral("KEPT");
        parts = {kept};
        QList<DesignPartRec> table;
        ScriptedMessageBox boxes;
        boxes.AnswerAll(MsgAnswer::OK);
        const bool read = ReadAttrsFrLogicFile(file, {}, {}, {}, parts, table, nullptr, settings);
        if (read) {
            EXPECT_EQ(boxes.Count(), 0);
        } else {
            EXPECT_EQ(Digest(parts), Digest({kept}));
            EXPECT_EQ(boxes.Count(), 1);
            EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("File: ") + file + QStringLiteral(", line ")))
                << boxes.Last().text.toStdString();
        }
        return read;
    }
    // Both Layout verification parsers; a refusal names the file and a line in its box and leaves
    // nothing for the reading operations.
    QString ReadLayoutAttrs(const QString& file, bool& refused)
    {
        ScriptedMessageBox boxes;
        boxes.AnswerAll(MsgAnswer::OK);
        std::optional<DesignExportFault> partFault;
        std::optional<DesignExportFault> decalFault;
        const QString digest = Digest(ReadPartAttrsFrLayoutFile(file, {}, {}, nullptr, partFault)) + u'#'
                               + Digest(ReadDecalAttrsFrLayoutFile(file, {}, {}, nullptr, decalFault));
        refused = partFault.has_value();
        EXPECT_EQ(partFault.has_value(), decalFault.has_value());
        EXPECT_EQ(boxes.Count(), refused ? 2 : 0);
        for (const auto& box : boxes.Shown())
            EXPECT_TRUE(box.text.contains(QStringLiteral("File: ") + file + QStringLiteral(", line ")));
        return digest;
    }
};

TEST_F(DesignExportDamageTest, ACutAfterAnyLineIsRefusedOrReadWhole)
{
    struct Reader {
        const char* fixture;
        // Reads the file at `path`; true when it was refused.
        std::function<bool(DesignExportDamageTest&, QString&)> read;
    };
    const Reader readers[] = {
        {"pads/logic-reader.txt",
         [](DesignExportDamageTest& t, QString& digest) {
             QList<DesignPartRec> parts;
             const bool read = t.ReadLogic(parts, t.path);
             digest = Digest(parts);
             return !read;
         }},
        {"pads/layout-board-variants.asc",
         [](DesignExportDamageTest& t, QString& digest) {
             std::optional<DesignExportFault> fault;
             const QStringList lines = ReadTextFileToArray(t.path);
             const QList<DesignPartRec> parts = ReadPartsFrAsciiExport(lines, QStringLiteral("__"), fault);
             digest = Digest(parts);
             if (fault) {
                 EXPECT_TRUE(parts.isEmpty());
                 EXPECT_TRUE(fault->line >= 0 && fault->line <= std::max<qsizetype>(lines.size() - 1, 0));
             }
             return fault.has_value();
         }},
        {"pads/layout-reader.asc",
         [](DesignExportDamageTest& t, QString& digest) {
             bool refused = false;
             digest = t.ReadLayoutAttrs(t.path, refused);
             if (refused) {
                 EXPECT_EQ(digest, QStringLiteral("#")); // a cut-off export gives no records at all
             }
             return refused;
         }},
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.fixture);
        const QByteArray whole = ReadBytes(FixturePath(QString::fromLatin1(reader.fixture)));
        WriteBytes(path, whole);
        QString full;
        ASSERT_FALSE(reader.read(*this, full));
        ASSERT_FALSE(full.isEmpty());

        const QList<QByteArray> lines = LinesWithEnds(whole);
        const qsizetype end = EndLine(lines);
        ASSERT_GT(end, 0);
        QByteArray cut;
        for (qsizetype k = 0; k <= lines.size(); ++k) {
            SCOPED_TRACE(k);
            cut = whole.left(cut.size() + (k > 0 ? lines.at(k - 1).size() : 0));
            WriteBytes(path, cut);
            QString digest;
            const bool refused = reader.read(*this, digest);
            // Every cut before the "*END*" line is refused, every other one reads whole.
            EXPECT_EQ(refused, k <= end);
            if (!refused) {
                EXPECT_EQ(digest, full);
            }
        }
        // A library generator's remark and data line after "*END*" (the last without a line end)
        // are no content.
        WriteBytes(path, whole + "*REMARK* Library Generator Model\r\n104233/882910/2.50/5/0/Integrated Circuit");
        QString after;
        EXPECT_FALSE(reader.read(*this, after));
        EXPECT_EQ(after, full);
    }
}

TEST_F(DesignExportDamageTest, DamagedLogicCountsAndCoordinatesAreRefusedAtTheirLine)
{
    struct Case {
        const char* from;
        const char* to;
        const char* message;
        int line;
    };
    const char* const mark = "@@@X1        MARK             500   500     0 0 150 20 150 20 0 0 0 1 0 0";
    const char* const r10 = "R10          RES-10K          1000  2000  0 0 150 20 150 20 0 3 2 0 0 0";
    const char* const last = "U2-B         74HC00           5000  2000  0 0 150 20 150 20 0 3 2 0 0 0";
    const Case cases[] = {
        // A pin count of 2^31 - 1 on an item that is no part: no overflow, no read before the list.
        {mark, "@@@X1        MARK             500   500     0 0 150 20 150 20 0 0 2147483647 1 0 0", "'9'", 110},
        {r10, "R10          RES-10K          1000  2000  0 0 150 20 150 20 2000000000 3 2 0 0 0", "'9'", 73},
        {r10, "R10          RES-10K          1000  2000  0 0 150 20 150 20 0 2147483647 2 0 0 0", "'9'", 73},
        {r10, "R10          RES-10K          1000  2000  0 0 150 20 150 20 0 3 2147483647 0 0 0", "'9'", 73},
        // The pins of the last item run past the part section.
        {last, "U2-B         74HC00           5000  2000  0 0 150 20 150 20 0 3 9 0 0 0", "'9'", 191},
        {r10, "R10          RES-10K          nan  2000  0 0 150 20 150 20 0 3 2 0 0 0", "'13'", 73},
        {r10, "R10          RES-10K          1000  inf  0 0 150 20 150 20 0 3 2 0 0 0", "'13'", 73},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        QByteArray bytes = ReadBytes(FixturePath(QStringLiteral("pads/logic-reader.txt")));
        ASSERT_TRUE(bytes.contains(c.from));
        bytes.replace(c.from, c.to);
        WriteBytes(path, bytes);
        ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, QString::fromLatin1(c.message));
        QList<DesignPartRec> parts(1);
        QList<DesignPartRec> table;
        EXPECT_FALSE(ReadAttrsFrLogicFile(path, {}, {}, {}, parts, table, nullptr, settings));
        EXPECT_EQ(parts.size(), 1);
        EXPECT_TRUE(parts.first().RefDes.isEmpty());
        EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral("File: %1, line %2").arg(path).arg(c.line)))
            << boxes.Last().text.toStdString();
    }
}

TEST_F(DesignExportDamageTest, DamagedLayoutLabelCountsAreRefusedBeforeTheyAreWalked)
{
    const QByteArray line = "R3              RES-10K 1500 900 0.000 U N 0 -1 0 -1 0";
    struct Case {
        QByteArray count;
        const char* readSoFar;
    };
    // The label counts of the fuzzing findings (refused before the part is taken), and one whose
    // labels run out of the part section.
    const Case cases[] = {{"2000000000", "U10,U2,U1,R1"}, {"2147483647", "U10,U2,U1,R1"}, {"20", "U10,U2,U1,R1,R3"}};
    for (const auto& [count, readSoFar] : cases) {
        SCOPED_TRACE(count.constData());
        QByteArray bytes = ReadBytes(FixturePath(QStringLiteral("pads/layout-reader.asc")));
        ASSERT_TRUE(bytes.contains(line));
        bytes.replace(line, line.chopped(1) + count);
        WriteBytes(path, bytes);
        ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, QStringLiteral(", line 53"));
        std::optional<DesignExportFault> fault;
        const QList<DesignPartRec> parts = ReadPartAttrsFrLayoutFile(path, {}, {}, nullptr, fault);
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->line, 52);
        EXPECT_EQ(test::Names(parts, u','), QString::fromLatin1(readSoFar));
    }
}

TEST_F(DesignExportDamageTest, TheRealExportsReadWhole)
{
    {
        KORVANE_REQUIRE_SAMPLE(logic, "logic_v9_schematic.txt");
        QList<DesignPartRec> parts;
        ASSERT_TRUE(ReadLogic(parts, logic));
        EXPECT_EQ(parts.size(), 42);
    }
    KORVANE_REQUIRE_SAMPLE(layout, "layout_v5_partsandattr.asc");
    std::optional<DesignExportFault> fault;
    const QList<DesignPartRec> parts =
        ReadPartsFrAsciiExport(ReadTextFileToArray(layout), QStringLiteral("__"), fault);
    EXPECT_FALSE(fault.has_value());
    EXPECT_EQ(parts.size(), 253);
    bool refused = true;
    const QString digest = ReadLayoutAttrs(layout, refused);
    EXPECT_FALSE(refused);
    // One record per part, and one per part and decal (every part type of the board has one decal).
    EXPECT_EQ(digest.count(u'\n'), 2 * 253 - 2);
}

} // namespace
