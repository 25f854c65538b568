// The assembly-options file of PADS Layout: which variants are written, the golden file, tokens
// and labels, the checks of the texts that go into it and the writer's failures.

#include "variants/output/layout/LayoutVariantFile.h"

#include "common/TextFiles.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"
#include "support/VariantBuilders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// In the builders' state lists this text stands for a part not installed. An empty text means
// fitted, and other text is a substitute part type.
const QString NI = QStringLiteral("-NI-");

// Collects the HasContent flags in the order of the variants, so that a test can compare them all
// in one step.
QList<bool> Marks(const QList<VariantRec>& variants)
{
    QList<bool> marks;
    for (const VariantRec& v : variants)
        marks << v.HasContent;
    return marks;
}

// The "ASSEMBLY_OPTIONS " line of the part's block.
QString OptionsLineOf(const QStringList& lines, const QString& header)
{
    // In a part's block the options stand two lines below the header. A missing header or a block
    // cut short gives an empty string, which fails the comparison instead of reading past the end.
    const qsizetype at = lines.indexOf(header);
    return at >= 0 && at + 2 < lines.size() ? lines.at(at + 2) : QString();
}

class LayoutVariantFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedMessageBox boxes;
    // Each test has its own temporary folder, so a file found at this path can only come from that
    // test.
    QString path() const { return dir.filePath(QStringLiteral("$$$korvanetmp.asc")); }
};

} // namespace

// A-SMD comes from the split and has no part fitted in any of the three records, so it is left
// out. A and B are written, B although R2 is not installed there.
TEST_F(LayoutVariantFileTest, ThreeVariantsWithAnEmptySplitVariantGiveTheGoldenFile)
{
    const QList<VariantRec> variants{MakeVariant(QStringLiteral("A"), QStringLiteral("2")),
                                     MakeVariant(QStringLiteral("A-SMD"), QString(), true),
                                     MakeVariant(QStringLiteral("B"))};
    const QList<PartVarUpdate> parts{
        MakeUpdate(QStringLiteral("R1"), variants, {NI, NI, QStringLiteral("RES-1K 1%")}),
        MakeUpdate(QStringLiteral("R2"), variants, {QString(), NI, NI}),
        MakeUpdate(QStringLiteral("U1"), variants, {QString(), NI, QString()}),
    };
    // The writer sets the flags in the list it is given. Working on a copy lets the test check the
    // flags and also that the original list stays unmarked.
    QList<VariantRec> copy = variants;
    // The old text must be gone after a success, so a caller can rely on an empty message and need
    // not clear it first.
    QString message = QStringLiteral("left over");
    ASSERT_TRUE(WriteLayoutVariantFile(parts, path(), copy, QStringLiteral("_"), message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(ReadBytes(path()), ReadBytes(FixturePath(QStringLiteral("variants/layout-options-3var.asc"))));
    EXPECT_EQ(Marks(copy), (QList<bool>{true, false, true}));
    EXPECT_EQ(Marks(variants), (QList<bool>{false, false, false}));
    EXPECT_EQ(boxes.Count(), 0);
}

// Only variants made by the split can be dropped, and only when no part is fitted or substituted
// in them. A plain variant is kept even with nothing installed.
TEST_F(LayoutVariantFileTest, WhichVariantsAreWritten)
{
    struct Case {
        const char* what;
        QList<VariantRec> variants;
        // The outer list runs over the parts and the inner one over the variants. {{NI}, {X}} is
        // one variant with R1 not installed and R2 substituted.
        QList<QStringList> states; // per part, per variant
        QList<bool> marks;
    };
    const VariantRec plain = MakeVariant(QStringLiteral("P"));
    const VariantRec split = MakeVariant(QStringLiteral("S"), QString(), true);
    VariantRec derived = MakeVariant(QStringLiteral("P-S"), QString(), true);
    // The marker alone does not decide. This variant is dropped because it was made by the split,
    // while the one below is marked "Split" without being made by it and is kept.
    derived.SplitMarker = QStringLiteral("VariantSplit");
    VariantRec markedOnly = MakeVariant(QStringLiteral("M"));
    markedOnly.SplitMarker = QStringLiteral("Split"); // not made by the split: written
    const Case cases[] = {
        {"a plain variant with every part fitted", {plain}, {{QString()}, {QString()}}, {true}},
        {"a plain variant with every part not installed", {plain}, {{NI}, {NI}}, {true}},
        {"a split variant with one part fitted", {split}, {{NI}, {QString()}}, {true}},
        {"a split variant with one part substituted", {split}, {{NI}, {QStringLiteral("X")}}, {true}},
        {"a split variant with no part fitted", {split}, {{NI}, {NI}}, {false}},
        {"a derived split variant with no part fitted", {plain, derived}, {{QString(), NI}}, {true, false}},
        {"a variant marked Split but not made by the split", {markedOnly}, {{NI}}, {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<PartVarUpdate> parts;
        for (qsizetype i = 0; i < c.states.size(); ++i)
            parts << MakeUpdate(QStringLiteral("R%1").arg(i + 1), c.variants, c.states.at(i));
        QList<VariantRec> copy = c.variants;
        EXPECT_TRUE(StripEmptyVariants(parts, copy));
        EXPECT_EQ(Marks(copy), c.marks);
    }
}

TEST_F(LayoutVariantFileTest, TokensOfEachState)
{
    const QList<VariantRec> variants{MakeVariant(QStringLiteral("V"), QStringLiteral("1")),
                                     MakeVariant(QStringLiteral("W"))};
    QList<PartVarUpdate> parts{MakeUpdate(QStringLiteral("R1"), variants, {QString(), NI}),
                               MakeUpdate(QStringLiteral("R2"), variants, {QStringLiteral("RES/10K;x"), QString()}),
                               MakeUpdate(QStringLiteral("R3"), variants, {QString(), QString()})};
    // A part explicitly fitted as drawn: data, but no substitute part type.
    parts[2].Items[0].HasData = true;
    // The record was built with a semicolon in its state, and the part type is then set to a text
    // without one. The line expected below shows that the token is written from PartType.
    parts[1].Items[0].PartType = QStringLiteral("RES/10K x");
    QList<VariantRec> copy = variants;
    QString message;
    ASSERT_TRUE(WriteLayoutVariantFile(parts, path(), copy, QStringLiteral("__"), message));
    const QStringList lines = ReadTextFileToArray(path());
    EXPECT_EQ(OptionsLineOf(lines, QStringLiteral("PART R1")), QStringLiteral("ASSEMBLY_OPTIONS V__1,I;W,U"));
    EXPECT_EQ(OptionsLineOf(lines, QStringLiteral("PART R2")), QStringLiteral("ASSEMBLY_OPTIONS V__1,S,RES/10K x;W,I"));
    // R3 has data but no part type. It must come out as fitted, not as a substitute with an empty
    // type.
    EXPECT_EQ(OptionsLineOf(lines, QStringLiteral("PART R3")), QStringLiteral("ASSEMBLY_OPTIONS V__1,I;W,I"));
    // The board's default block lists every written variant as fitted. The parts' own lines then
    // state what differs.
    EXPECT_EQ(OptionsLineOf(lines, QStringLiteral("PCB DEFAULT")), QStringLiteral("ASSEMBLY_OPTIONS V__1,I;W,I"));
    // With three parts this makes 24 + 12 = 36 lines, so an extra or missing line anywhere is
    // noticed.
    EXPECT_EQ(lines.size(), 24 + 3 * 4); // the frame and one block of four lines per part
    EXPECT_FALSE(lines.contains(QString()));
}

// A label joins name and revision with the delimiter and has to be split again without doubt.
// Texts containing the delimiter or one of the file's separators are therefore refused.
TEST_F(LayoutVariantFileTest, LabelsAndTheirChecks)
{
    struct Case {
        const char* name;
        const char* rev;
        const char* delimiter;
        const char* label; // "" when refused
    };
    // An empty delimiter is accepted as long as there is no revision, since nothing has to be
    // separated then. A delimiter of two characters counts as a whole, so it is refused only where
    // both stand together in the name.
    const Case cases[] = {
        {"A", "", "__", "A"},
        {"A", "2", "_", "A_2"},
        {"A", "", "", "A"},
        {"A", "2", "", ""},      // would read back as the name "A2"
        {"A,B", "", "_", ""},    // the token separator
        {"A", "1,2", "_", ""},
        {"A__X", "1", "__", ""}, // the delimiter inside the name
        {"A", "1_2", "_", ""},
        {"A:1", "", "_", ""},    // the codec's separators
        {"A", "x;y", "_", ""},
        {"", "1", "_", ""},      // a label without a name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.rev + "|" + c.delimiter);
        QList<VariantRec> variants{MakeVariant(QString::fromUtf8(c.name), QString::fromUtf8(c.rev))};
        // The pass that sets this flag is not run here, so the variant is marked by hand as one
        // that will be written.
        variants[0].HasContent = true;
        const QList<PartVarUpdate> parts{MakeUpdate(QStringLiteral("R1"), variants, {NI})};
        const VariantTextCheck check = CheckLayoutVariantTexts(parts, variants, QString::fromUtf8(c.delimiter));
        const QString label = QString::fromUtf8(c.label);
        EXPECT_EQ(check.ok(), !label.isEmpty()) << check.Message.toStdString();
        if (!label.isEmpty()) {
            EXPECT_EQ(LayoutVariantLabel(variants[0].Name, variants[0].Rev, QString::fromUtf8(c.delimiter)), label);
        }
    }
}

// Three texts are refused for different reasons: a comma in a variant's name, a comma in a part
// type, and a revision with an empty delimiter. One box names all three, so the user can correct
// them together.
TEST_F(LayoutVariantFileTest, ARefusedTextWritesNothingAndNamesEveryText)
{
    const QList<VariantRec> variants{MakeVariant(QStringLiteral("A"), QStringLiteral("2")),
                                     MakeVariant(QStringLiteral("B,C"))};
    const QList<PartVarUpdate> parts{MakeUpdate(QStringLiteral("R1"), variants, {QStringLiteral("RES,1K"), NI})};
    boxes.Expect(MsgAnswer::OK);
    QList<VariantRec> copy = variants;
    QString message;
    EXPECT_FALSE(WriteLayoutVariantFile(parts, path(), copy, QString(), message));
    // The box has already told the user. The message stays empty so that the caller does not
    // report the same thing again.
    EXPECT_TRUE(message.isEmpty());
    EXPECT_FALSE(QFile::exists(path()));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Illegal character..."));
    for (const char* text : {"B,C", "RES,1K", "A revision 2"})
        EXPECT_TRUE(boxes.Last().text.contains(QString::fromUtf8(text))) << text << ": " << boxes.Last().text.toStdString();
}

// When no variant is left, an earlier file must go as well, or Layout could be given options that
// no longer apply. The outcome is returned in the message and no box is expected.
TEST_F(LayoutVariantFileTest, OnlyEmptySplitVariantsWriteNoFile)
{
    const QList<VariantRec> variants{MakeVariant(QStringLiteral("S1"), QString(), true),
                                     MakeVariant(QStringLiteral("S2"), QString(), true)};
    const QList<PartVarUpdate> parts{MakeUpdate(QStringLiteral("R1"), variants, {NI, NI})};
    WriteBytes(path(), "an old file\r\n");
    QList<VariantRec> copy = variants;
    QString message;
    EXPECT_FALSE(WriteLayoutVariantFile(parts, path(), copy, QStringLiteral("_"), message));
    EXPECT_EQ(message, QStringLiteral("No data in variants. Layout variants erased."));
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(LayoutVariantFileTest, ARecordWithoutOneItemPerVariantIsRefused)
{
    const QList<VariantRec> variants{MakeVariant(QStringLiteral("A")), MakeVariant(QStringLiteral("B"))};
    QList<PartVarUpdate> parts{MakeUpdate(QStringLiteral("R1"), variants, {NI, NI}),
                               MakeUpdate(QStringLiteral("R2"), variants, {NI, NI})};
    // R2 now has one item for two variants. Items are matched to variants by position, so a short
    // record cannot be read reliably and the whole write is refused.
    parts[1].Items.removeLast();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'StripEmptyVariants'."));
    QList<VariantRec> copy = variants;
    QString message;
    EXPECT_FALSE(WriteLayoutVariantFile(parts, path(), copy, QStringLiteral("_"), message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error 9 "))) << boxes.Last().text.toStdString();
    // The part is named in the box, so that the record at fault can be found among many.
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("R2")));
}

// The texts are valid here, so the failure comes from opening the file. It is shown in a box with
// the full path, and the message stays empty.
TEST_F(LayoutVariantFileTest, AFolderThatRefusesTheFileShowsTheWriteBox)
{
    // A folder that is missing refuses every user alike, the administrator included.
    const QString target = dir.filePath(QStringLiteral("gone/$$$korvanetmp.asc"));
    const QList<VariantRec> variants{MakeVariant(QStringLiteral("A"))};
    const QList<PartVarUpdate> parts{MakeUpdate(QStringLiteral("R1"), variants, {NI})};
    boxes.Expect(MsgAnswer::OK);
    QList<VariantRec> copy = variants;
    QString message;
    EXPECT_FALSE(WriteLayoutVariantFile(parts, target, copy, QStringLiteral("_"), message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Error in writing temp file \"%1\", error: 76 Path not found").arg(target));
    EXPECT_FALSE(QFile::exists(target));
}
