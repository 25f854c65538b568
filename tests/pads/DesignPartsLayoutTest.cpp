/*
 * Checks how part records and their assembly options are read from the text of an exported board.
 * The first three tests parse one board fixture as a whole, as it stands or with lines changed in
 * memory, so that an edit needs no second file. The last two hand short texts straight to the
 * functions for a single part line, for the search of the next one and for a single options line.
 * Entries turns a part's options into one string, so one comparison covers their number, order and
 * fields.
 */
#include "pads/DesignPartsLayout.h"

#include "common/TextFiles.h"
#include "pads/DesignPartLists.h"
#include "support/Paths.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ExportParts;
using korvane::test::Find;
using korvane::test::FixturePath;

namespace {

const QString kDelimiter = QStringLiteral("__");

QStringList BoardLines() { return ReadTextFileToArray(FixturePath(QStringLiteral("pads/layout-board-variants.asc"))); }

// Writes each option as name/revision/installed/substituted/substitute, joined with ";". Var1
// revision A, installed without a substitute, gives "Var1/A/I/-/". Name and revision go in through
// one arg call; the later calls fill the lowest marker left, so a name holding "%3" would spoil
// the text.
QString Entries(const DesignPartRec& part)
{
    QStringList texts;
    for (const PartVariantEntry& e : part.Variants)
        texts.append(QStringLiteral("%1/%2/%3/%4/%5")
                         .arg(e.VariantName, e.VariantRev)
                         .arg(e.Installed ? 'I' : '-')
                         .arg(e.HasSubstitute ? 'S' : '-')
                         .arg(e.Substitute));
    return texts.join(u';');
}

TEST(ReadPartsFrAsciiExport, PartLinesAndTheirAssemblyOptions)
{
    const QList<DesignPartRec> parts = ExportParts(BoardLines(), kDelimiter);
    struct Expected {
        const char* refDes;
        const char* partType;
        int layer;
        int alternate;
        const char* entries;
    };
    // Parts are expected in this order, as the loop compares by index. R1's line in the fixture
    // reads "Var1__A,I;Var2__A,S,RES-1K": state S counts as installed and also sets the
    // substitute, hence "Var2/A/I/S/RES-1K".
    const Expected expected[] = {
        {"U1", "7400", 1, 1, ""},
        {"U2", "7400@SO14", 1, 2, ""},
        {"R1", "RES-10K", 1, 0, "Var1/A/I/-/;Var2/A/I/S/RES-1K"},
        {"R2", "RES-10K", 2, 0, "Var1/A/-/-/;Var2/A/I/-/"},
        {"Q1", "LM7805", 1, 0, ""},
        {"H1", "MTHOLE", 1, 0, ""},
    };
    // Has to stop the test on a mismatch: the loop runs over parts, and a seventh one would index
    // past the end of the expected table.
    ASSERT_EQ(parts.size(), std::size(expected));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const Expected& e = expected[i];
        const DesignPartRec& p = parts.at(i);
        SCOPED_TRACE(e.refDes);
        EXPECT_EQ(p.RefDes, QString::fromLatin1(e.refDes));
        EXPECT_EQ(p.Parttype, QString::fromLatin1(e.partType));
        EXPECT_EQ(p.Layer, e.layer);
        EXPECT_EQ(p.AltDecalIndex, e.alternate);
        EXPECT_EQ(p.SourceKind, 1);
        EXPECT_EQ(Entries(p), QString::fromLatin1(e.entries));
        // The count is a field of its own beside the list, so the two have to be kept equal.
        EXPECT_EQ(p.VariantCount, p.Variants.size());
        EXPECT_TRUE(p.Decal.isEmpty() && p.Attributes.isEmpty());
    }
}

TEST(ReadPartsFrAsciiExport, WithoutPcbDefaultEveryBlockStillCounts)
{
    QStringList lines = BoardLines();
    const qsizetype pcbDefault = lines.indexOf(QStringLiteral("PCB DEFAULT"));
    // indexOf gives -1 for a missing line, and the edits below need a real position.
    ASSERT_GT(pcbDefault, 0);
    // The board's block goes, and a PART block follows the part-type block.
    lines.remove(pcbDefault, 5);
    // Each insert goes in at the same index and pushes the earlier ones down, so the block is
    // written from its end: it reads PART Q1, "{", the options, "}".
    lines.insert(pcbDefault, QStringLiteral("}"));
    lines.insert(pcbDefault, QStringLiteral("ASSEMBLY_OPTIONS Var1__A,U"));
    lines.insert(pcbDefault, QStringLiteral("{"));
    lines.insert(pcbDefault, QStringLiteral("PART Q1"));
    const QList<DesignPartRec> parts = ExportParts(lines, kDelimiter);
    EXPECT_EQ(Entries(*Find(parts, QStringLiteral("R1"))), QStringLiteral("Var1/A/I/-/;Var2/A/I/S/RES-1K"));
    EXPECT_EQ(Entries(*Find(parts, QStringLiteral("Q1"))), QStringLiteral("Var1/A/-/-/"));

    // Without the attribute section the parts carry no variants.
    const qsizetype values = lines.indexOf(QStringLiteral("ATTRIBUTE VALUES"));
    // The last closing brace of the export ends the attribute section, so the cut takes everything
    // from its heading through that brace and keeps the lines after it.
    const qsizetype valuesEnd = lines.lastIndexOf(QStringLiteral("}"));
    ASSERT_GT(valuesEnd, values);
    const QStringList noValues = lines.mid(0, values) + lines.mid(valuesEnd + 1);
    EXPECT_EQ(Entries(*Find(ExportParts(noValues, kDelimiter), QStringLiteral("R1"))), QString());

    // Without the part-type heading, or cut off before its "*END*" line, the export is refused
    // with the line it fails at, and gives no parts.
    QStringList noHeading = lines;
    // Replacing the heading instead of removing it keeps the other lines at their index; the
    // fault's line is a zero-based index into the list that was passed in.
    noHeading.replace(noHeading.indexOf(QStringLiteral("*PARTTYPE*   ITEMS")), QStringLiteral("*PARTS*"));
    std::optional<DesignExportFault> fault;
    EXPECT_TRUE(ReadPartsFrAsciiExport(noHeading, kDelimiter, fault).isEmpty());
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->description, QStringLiteral("The export holds no part types (*PARTTYPE*)"));
    EXPECT_TRUE(noHeading.at(fault->line).startsWith(QStringLiteral("U1 "))) << "the first part line";
    EXPECT_TRUE(ReadPartsFrAsciiExport(lines.mid(0, values), kDelimiter, fault).isEmpty());
    EXPECT_TRUE(fault.has_value());
}

TEST(ReadPartsFrAsciiExport, TheStatesOfAnOptionNamedWithABlank)
{
    QStringList lines = BoardLines();
    const qsizetype r1 = lines.indexOf(QStringLiteral("ASSEMBLY_OPTIONS Var1__A,I;Var2__A,S,RES-1K"));
    ASSERT_GT(r1, 0);
    // State U gives "V 1/A/-/-/": the option is still listed and counted, only not installed. The
    // blank must not end the name at "V".
    lines[r1] = QStringLiteral("ASSEMBLY_OPTIONS V 1__A,U;Var2__A,S,RES-1K");
    std::optional<DesignExportFault> fault;
    const QList<DesignPartRec> parts = ReadPartsFrAsciiExport(lines, kDelimiter, fault);
    EXPECT_FALSE(fault.has_value());
    EXPECT_EQ(Entries(*Find(parts, QStringLiteral("R1"))), QStringLiteral("V 1/A/-/-/;Var2/A/I/S/RES-1K"));
    EXPECT_EQ(Find(parts, QStringLiteral("R1"))->VariantCount, 2);
}

TEST(ReadPartsFrAsciiExport, OnlyTwelveWordLinesArePartLines)
{
    struct Case {
        const char* line;
        bool found;
        int layer;
    };
    // The seventh word decides the layer: exactly "N" gives 1, while "M" and a small "n" give 2.
    // Lines of 11 or 13 words fail, as does one whose eighth word is no number.
    const Case cases[] = {
        {"U1 7400 1000 2000 0.000 U N 1 -1 0 -1 0", true, 1},
        {"U1 7400 1000 2000 0.000 U M 1 -1 0 -1 0", true, 2},
        {"U1 7400 1000 2000 0.000 U n 1 -1 0 -1 0", true, 2},
        {"U1 7400 1000 2000 0.000 U N 1 -1 0 -1", false, 0},
        {"U1 7400 1000 2000 0.000 U N 1 -1 0 -1 0 7", false, 0},
        {"U1 7400 1000 2000 0.000 U N X -1 0 -1 0", false, 0},
    };
    for (const Case& c : cases) {
        DesignPartRec rec;
        // Starts as true so that the refused cases prove the reader clears it; the fresh record
        // shows likewise that a refused line leaves the layer at 0.
        bool found = true;
        ReadPartLine(QString::fromLatin1(c.line), rec, found);
        EXPECT_EQ(found, c.found) << c.line;
        EXPECT_EQ(rec.Layer, c.layer) << c.line;
    }
    // A 12-word line that begins with "*", or one of 10 characters or fewer, is passed over.
    const QStringList lines{QStringLiteral("*PARTTYPE*"), QStringLiteral("*U1 7400 1 2 0 U N 1 -1 0 -1 0"),
                            QStringLiteral("a b c d e f"), QStringLiteral("R1 RES 1 2 0 U N 0 -1 0 -1 0")};
    qsizetype pos = 0;
    bool attrSection = false;
    DesignPartRec rec;
    // The limit is the last index to look at, not the size: the part line at index 3 is found with
    // a limit of 3, and pos stays on it. "a b c d e f" has 11 characters, so it is its six words
    // that rule it out.
    ASSERT_TRUE(FindNextPartLine(lines, pos, lines.size() - 1, attrSection, rec));
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(rec.RefDes, QStringLiteral("R1"));
}

TEST(ReadPartsFrAsciiExport, AssemblyOptionTexts)
{
    // Two records share a designator to show that the options go to the first match alone.
    QList<DesignPartRec> parts(2);
    parts[0].RefDes = QStringLiteral("R1");
    parts[1].RefDes = QStringLiteral("R1");
    // An option without a state field ends the line: the entries after it stay empty, all count.
    ParseAssemblyOptionsLine(QStringLiteral("R1"), QStringLiteral("ASSEMBLY_OPTIONS Var1__A,S,RES-1K;Var2;Var3__B,I"),
                             kDelimiter, parts);
    EXPECT_EQ(parts[0].VariantCount, 3);
    EXPECT_EQ(Entries(parts[0]), QStringLiteral("Var1/A/I/S/RES-1K;//-/-/;//-/-/"));
    EXPECT_TRUE(parts[1].Variants.isEmpty());
    // Name and revision split by the one rule of the codec; an unknown state is not installed.
    ParseAssemblyOptionsLine(QStringLiteral("R1"), QStringLiteral("ASSEMBLY_OPTIONS A__1__2,I;B,X"), kDelimiter, parts);
    // Three pieces around the delimiter give the first as the name and no revision, so "A__1__2"
    // becomes "A//". The two new entries replace the three of the call before instead of joining
    // them.
    EXPECT_EQ(Entries(parts[0]), QStringLiteral("A//I/-/;B//-/-/"));
    // A designator without a part changes nothing.
    ParseAssemblyOptionsLine(QStringLiteral("R9"), QStringLiteral("ASSEMBLY_OPTIONS V,I"), kDelimiter, parts);
    EXPECT_EQ(parts[0].VariantCount, 2);
    // The options run to the end of the line: an option name may hold blanks; blanks at the end
    // are no part of the last state.
    ParseAssemblyOptionsLine(QStringLiteral("R1"), QStringLiteral("ASSEMBLY_OPTIONS V 1__A,I;V 2__B,S,RES-1K;V3,I  "),
                             kDelimiter, parts);
    EXPECT_EQ(Entries(parts[0]), QStringLiteral("V 1/A/I/-/;V 2/B/I/S/RES-1K;V3//I/-/"));
}

} // namespace
