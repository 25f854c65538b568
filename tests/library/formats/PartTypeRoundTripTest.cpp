// Forms of part-type files PADS writes that the first reader refused: part types without PCB decal
// and attribute values that span lines. Each is read, loaded, exported and read again, with
// attribute side tables off and on.

#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PtypeExport.h"

#include "library/formats/LoadTestSupport.h"
#include "library/formats/PtypeTestSupport.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::One;
using test::Str;

// Reads in binary mode, without QIODevice::Text, so CR bytes reach the checks as they stand on
// disk. A file that cannot be opened gives an empty array.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The scripted boxes answer OK for as long as the read lasts, so no prompt can block the test. A
// failed read is recorded with EXPECT and the list is still returned, so tests that index it
// assert its size first.
QList<PtypeItemRec> ReadFile(const QString& path, const QString& library)
{
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    QList<PtypeItemRec> items;
    QString error;
    bool empty = false;
    EXPECT_TRUE(AsciitoPartttypeItems(path, library, items, error, empty)) << Str(error);
    return items;
}

// Sorts by name, then by value, to compare attributes regardless of their order. Pairs are kept in
// a vector, so a repeated attribute still counts, and names that differ only in case stay apart.
std::vector<std::pair<QString, QString>> SortedAttrs(const PtypeItemRec& item)
{
    std::vector<std::pair<QString, QString>> out;
    for (const NameValueRec& a : item.Attributes)
        out.emplace_back(a.Name, a.Value);
    std::sort(out.begin(), out.end());
    return out;
}

// Inside the value a line breaks with CR CR LF, while the record itself ends with CR LF. Two
// breaks in a row make an empty line that belongs to the value, and the last line starts with GATE
// without being a gate record.
const QString kDescription = QStringLiteral("Adjustable regulator\r\r\n1.2 V to 37 V, \"low\" dropout\r\r\n\r\r\n"
                                            "GATE-drive not needed");
const QString kDescriptionLf = QStringLiteral("Adjustable regulator\n1.2 V to 37 V, \"low\" dropout\n1.5 A\n"
                                              "TO-220 package");

TEST(PartTypeForms, AnEmptyDecalFieldStaysEmpty)
{
    test::TempBackend backend;
    const QList<PtypeItemRec> items = ReadFile(test::FixturePath(QStringLiteral("library/nodecal.p")), "lib");
    ASSERT_EQ(items.size(), 3);
    const PtypeItemRec& ldo = items.at(0);
    EXPECT_EQ(ldo.Name, "1117-3.3");
    // With an empty decal the header holds two spaces, as in "1117-3.3  I UND 2 1 0 0 0". If the
    // spaces were collapsed, "I" would be taken for the decal and each later field would shift by
    // one.
    EXPECT_EQ(ldo.DecalList, QString());
    EXPECT_EQ(ldo.UnitsWord, "I");
    EXPECT_EQ(ldo.LogicFamily, "UND");
    EXPECT_EQ(ldo.HeaderRest, "2 1 0 0 0");
    EXPECT_EQ(ldo.AttrCount, 2);
    EXPECT_EQ(ldo.GateLines.size(), 5);
    EXPECT_EQ(items.at(1).DecalList, "R0805");
    EXPECT_EQ(items.at(2).Name, "TESTPOINT");
    EXPECT_EQ(items.at(2).DecalList, QString());
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(items.at(2).GateLines, (QStringList{"GATE 1 1 0", "TP", "1 0 U"}));
}

TEST(PartTypeForms, AValueSpanningLinesKeepsItsLineBreaks)
{
    test::TempBackend backend;
    struct Case {
        const char* file;
        QString description;
        qsizetype attr;  // where the Description stands
    } const cases[] = {{"multiline.p", kDescription, 1}, {"multiline-lf.p", kDescriptionLf, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QList<PtypeItemRec> items =
            ReadFile(test::FixturePath(QStringLiteral("library/") + QString::fromLatin1(c.file)), "lib");
        ASSERT_EQ(items.size(), 2);
        const PtypeItemRec& reg = items.at(0);
        ASSERT_EQ(reg.Attributes.size(), 3);
        EXPECT_EQ(reg.Attributes.at(c.attr).Name, "Description");
        EXPECT_EQ(reg.Attributes.at(c.attr).Value, c.description);
        // The gate count and the next part's name show that the value ended at the right line: no
        // continuation line became a gate line and no record after it was swallowed.
        EXPECT_EQ(reg.GateLines.size(), 5);
        EXPECT_EQ(items.at(1).Name, "R1K");
    }
}

// The lines-only entry cannot tell a CR CR LF break from an empty line: it reads LF breaks.
TEST(PartTypeForms, LinesWithoutTheirEndsReadLfValues)
{
    // The header announces 2 attributes, although they take three lines. "two" has no opening
    // quote, so it continues Description, and the quoted "Value" starts the next attribute.
    QStringList lines{"*PADS-LIBRARY-PART-TYPES-V2007*", "P D I UND 2 1 0 0 0", "TIMESTAMP 2021.04.14.05.57.04",
                      "\"Description\" one", "two", "\"Value\" 1", "GATE 1 0 0", "S", "*END*"};
    QList<PtypeItemRec> items;
    QString error;
    bool empty = false;
    ASSERT_TRUE(PartTypesFromLines(lines, "x.p", "lib", {}, "Value", items, error, empty)) << Str(error);
    EXPECT_EQ(items.at(0).Attributes.at(0).Value, "one\ntwo");
    EXPECT_EQ(items.at(0).Attributes.at(1).Value, "1");
}

// Load, export and read the export again, with attribute side tables off and on.
class PartTypeRoundTrip : public test::LoadTest, public ::testing::WithParamInterface<std::tuple<const char*, bool>> {
protected:
    // The flag lives in the current run, not in the fixture, so it is put back to keep a case with
    // side tables on from affecting later tests.
    void TearDown() override { CurrentRun().blnAttrTables = false; }
};

TEST_P(PartTypeRoundTrip, TheExportReadsAsTheFile)
{
    const QString file = QString::fromLatin1(std::get<0>(GetParam()));
    // Must be set before Import, since it decides how the load stores attributes; the export below
    // runs under the same setting.
    CurrentRun().blnAttrTables = std::get<1>(GetParam());
    const QString path = test::FixturePath(QStringLiteral("library/") + file);
    // Read straight from the fixture without the database, this list is the expected result for
    // both the load and the export.
    const QList<PtypeItemRec> first = ReadFile(path, "Lib1");

    const test::LoadRun run = Import(file, "Lib1");
    ASSERT_TRUE(run.read);
    EXPECT_EQ(run.result.partTypesRead, first.size());
    EXPECT_EQ(One("SELECT count(*) FROM Parttypes"), QString::number(first.size()));

    QString message;
    ASSERT_TRUE(ExpLibraryToPtypeFile("Lib1", backend.Folder(), nullptr, message)) << Str(message);
    const QString exported = QDir(backend.Folder()).filePath("Lib1.p");
    const QList<PtypeItemRec> again = ReadFile(exported, "Lib1");
    ASSERT_EQ(again.size(), first.size());
    // Parts are paired by index, so the export has to keep them in the order of the file.
    for (qsizetype i = 0; i < first.size(); ++i) {
        const PtypeItemRec& a = first.at(i);
        const PtypeItemRec& b = again.at(i);
        SCOPED_TRACE(Str(a.Name));
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.DecalList, b.DecalList);
        EXPECT_EQ(a.LogicFamily, b.LogicFamily);
        EXPECT_EQ(a.HeaderRest, b.HeaderRest);
        EXPECT_EQ(a.TimeStamp.TimeStamp, b.TimeStamp.TimeStamp);
        EXPECT_EQ(a.GateLines, b.GateLines);
        EXPECT_EQ(a.GateCount, b.GateCount);
        EXPECT_EQ(a.SigPinLines, b.SigPinLines);
        EXPECT_EQ(a.AlphaPinLines, b.AlphaPinLines);
        EXPECT_EQ(a.AttrCount, b.AttrCount);
        // Promoted columns come first, so only the set of attributes is the same.
        EXPECT_EQ(SortedAttrs(a), SortedAttrs(b));
    }
    // Both lists come from the same reader, which could misread both files alike, so the written
    // bytes are checked too: CR CR LF within the value, CR LF after it.
    if (file == QLatin1String("multiline.p")) {
        EXPECT_TRUE(FileBytes(exported).contains("\r\n\"Description\" Adjustable regulator\r\r\n1.2 V to 37 V, \"low\" "
                                                 "dropout\r\r\n\r\r\nGATE-drive not needed\r\n"));
    }
    if (file == QLatin1String("nodecal.p"))
        EXPECT_TRUE(FileBytes(exported).contains("\r\n1117-3.3  I UND 2 1 0 0 0\r\n"));
}

// Four files, each with the flag off and on, give eight runs.
INSTANTIATE_TEST_SUITE_P(Fixtures, PartTypeRoundTrip,
                         ::testing::Combine(::testing::Values("nodecal.p", "multiline.p", "multiline-lf.p", "small.p"),
                                            ::testing::Bool()));

class SideTableExport : public test::LoadTest {
protected:
    void TearDown() override { CurrentRun().blnAttrTables = false; }
};

// With side tables on, the export writes the attributes the side tables hold, byte for byte as
// the export of the same library loaded with them off.
TEST_F(SideTableExport, WritesWhatTheSideTablesHold)
{
    // Index 0 holds the export with side tables off, index 1 the one with them on.
    QByteArray exports[2];
    for (const bool sideTables : {false, true}) {
        CurrentRun().blnAttrTables = sideTables;
        ASSERT_TRUE(Import(QStringLiteral("sidetables.p"), "Lib1").read);
        QString message;
        ASSERT_TRUE(ExpLibraryToPtypeFile("Lib1", backend.Folder(), nullptr, message)) << Str(message);
        EXPECT_EQ(message, QStringLiteral("2 parts from library Lib1 exported to ")
                               + QDir(backend.Folder()).filePath("Lib1.p") + ".");
        // Both passes write to the same Lib1.p, so the bytes are taken before the next pass.
        exports[sideTables ? 1 : 0] = FileBytes(QDir(backend.Folder()).filePath("Lib1.p"));
    }
    EXPECT_EQ(exports[1], exports[0]);
    // Checking one export is enough once both are equal, and it also rules out two empty ones.
    // "Cost" and "COST" differ only in case and both must survive with their own values.
    EXPECT_TRUE(exports[1].contains("\r\nSIDE1 R0603 I RES 6 1 0 0 0\r\nTIMESTAMP 2021.03.04.05.06.07\r\n\"Tol. Class\" "
                                    "1%\r\n\"Cost\" 0.10\r\n\"COST\" 0.12\r\n\"A-B\" ab-value\r\n"));
    EXPECT_TRUE(exports[1].contains("\r\nSIDE2 R0402 I RES 1 1 0 0 0\r\nTIMESTAMP 2021.03.04.05.06.08\r\n\"Cost\" 0.20\r\n"));
}

} // namespace
} // namespace korvane
