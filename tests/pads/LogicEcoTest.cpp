/*
 * Feeds ECO files to ImportECO of the simulated Logic document and checks the outcome in three
 * places: the component objects, the exported design text and the report eco.err. SetUp starts a
 * session with the fixture design and with "designs" as its file folder, which is where the report
 * is expected. Larger changes come from fixture files, while small or broken ones are written line
 * by line through WriteEco. That a refused file changes nothing is shown by comparing the bytes of
 * Exported before and after the import.
 */
#include "common/TextFiles.h"
#include "pads/sim/LogicDesign.h"
#include "pads/sim/PadsSession.h"
#include "support/Paths.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::FixturePath;
using korvane::test::ReadBytes;

namespace {

// The order of the members matters: dir comes first because the paths and the session are built
// from it, and it is destroyed last, after the document pointer and the session are gone.
class LogicEcoTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};
    QString designs = dir.filePath(QStringLiteral("designs"));
    QString report = designs + QStringLiteral("/eco.err");
    std::shared_ptr<ILogicDocument> doc;

    void SetUp() override
    {
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        options.FileFolder = designs;
        options.Design = FixturePath(QStringLiteral("pads/logic-design.txt"));
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        doc = session.Logic()->ActiveDocument();
    }

    // Returns the bytes rather than the path because each call exports to the same file; a result
    // taken before an import stays valid for the comparison after it. EXPECT is used since ASSERT
    // cannot stand in a function that returns a value.
    QByteArray Exported()
    {
        const QString out = dir.filePath(QStringLiteral("export.txt"));
        EXPECT_TRUE(doc->ExportASCII(out).ok);
        return ReadBytes(out);
    }

    // Each call writes the same inline.eco, so a file has to be imported before the next one is
    // written.
    QString WriteEco(const QStringList& lines)
    {
        const QString path = dir.filePath(QStringLiteral("inline.eco"));
        EXPECT_TRUE(WriteArrayToFile(lines, path));
        return path;
    }
};

} // namespace

TEST_F(LogicEcoTest, MilsAttributesSetAndAdded)
{
    ASSERT_TRUE(doc->ImportECO(FixturePath(QStringLiteral("pads/eco-mils.eco"))).ok);
    auto r1 = doc->Components()->Item(QStringLiteral("R1"))->Attributes();
    EXPECT_EQ(r1->Item(QStringLiteral("Value"))->Name(), QStringLiteral("Value"));
    EXPECT_EQ(r1->Item(QStringLiteral("Value"))->Value(), QStringLiteral("22K"));
    // An attribute without a value still counts as present: the pointer check tells it apart from
    // a missing one, and the next line expects its value to be empty.
    ASSERT_NE(r1->Item(QStringLiteral("Tolerance")), nullptr);
    EXPECT_EQ(r1->Item(QStringLiteral("Tolerance"))->Value(), QString());
    auto u1 = doc->Components()->Item(QStringLiteral("U1"));
    EXPECT_EQ(u1->Attributes()->Item(QStringLiteral("Description"))->Value(), QStringLiteral("GATE PACK"));
    const QStringList lines = ReadTextFileToArray(report);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("**NO ERRORS**"));
    EXPECT_EQ(lines.size(), 4);
}

TEST_F(LogicEcoTest, MetricPartChangesInBothFormsAndARenamedGatePart)
{
    ASSERT_TRUE(doc->ImportECO(FixturePath(QStringLiteral("pads/eco-metric.eco"))).ok);
    auto comps = doc->Components();
    EXPECT_EQ(comps->Item(QStringLiteral("R1"))->Parttype(), QStringLiteral("RES-22K"));
    // Changing the part type leaves the attributes alone: R1 becomes RES-22K but still carries the
    // value 10K.
    EXPECT_EQ(comps->Item(QStringLiteral("R1"))->Attributes()->Item(QStringLiteral("Value"))->Value(), QStringLiteral("10K"));
    EXPECT_EQ(comps->Item(QStringLiteral("R2"))->Parttype(), QStringLiteral("RES-22K"));
    EXPECT_EQ(comps->Item(QStringLiteral("U1")), nullptr);
    auto renamed = comps->Item(QStringLiteral("(U1)"));
    ASSERT_NE(renamed, nullptr);
    // Gate names follow the component's name, so renaming U1 to (U1) turns its second gate into
    // (U1)-B; Item counts from 1. The gate stays on its sheet.
    EXPECT_EQ(renamed->Gates()->Item(2)->Name(), QStringLiteral("(U1)-B"));
    EXPECT_EQ(renamed->Gates()->Item(2)->Sheet()->Name(), QStringLiteral("Power"));
    EXPECT_EQ(ReadTextFileToArray(report).last(), QStringLiteral("**NO ERRORS**"));
}

TEST_F(LogicEcoTest, ProblemsRejectTheWholeFile)
{
    const QByteArray before = Exported();
    WriteArrayToFile({QStringLiteral("**NO ERRORS**")}, report); // a stale report never passes
    const PadsStatus status = doc->ImportECO(FixturePath(QStringLiteral("pads/eco-missing-part.eco")));
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(Exported(), before);
    const QStringList lines = ReadTextFileToArray(report);
    // One line for the single problem, then the summary; the stale line written above must be
    // gone.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("R9")));
    EXPECT_EQ(lines[1], QStringLiteral("1 problems found. No changes were made."));
    EXPECT_FALSE(doc->Modified());
}

TEST_F(LogicEcoTest, EachKindOfProblem)
{
    struct Case {
        const char* name;
        QStringList body;
    };
    // Each body breaks one rule against the fixture, where R1 is a RES-10K with one gate and
    // 74HC00 has two. "R1 r2" collides with R2 although the case differs, and "R1" alone under
    // *DELPART* lacks the part type that must follow the name.
    const Case cases[] = {
        {"old part type differs", {QStringLiteral("*CHGPART*"), QStringLiteral("R1 RES-22K 74HC00")}},
        {"new part type unknown", {QStringLiteral("*CHGPART*"), QStringLiteral("R1 RES-10K NOPE")}},
        {"gate count differs", {QStringLiteral("*CHGPART*"), QStringLiteral("R1 RES-10K 74HC00")}},
        {"new name taken", {QStringLiteral("*RENPART*"), QStringLiteral("R1 r2")}},
        {"malformed line", {QStringLiteral("*DELPART*"), QStringLiteral("R1")}},
        {"unknown keyword", {QStringLiteral("*ADDPART*"), QStringLiteral("R7 RES-10K")}},
        {"attribute of a missing part", {QStringLiteral("*SET_ATTRIBUTE* PART X1"), QStringLiteral("\"Value\"  1")}},
    };
    const QByteArray before = Exported();
    for (const Case& c : cases) {
        // Every file starts with a valid change, R1's value to 1M, ahead of the faulty body. An
        // import that applied sections as it read them would leave that 1M in the export, so equal
        // bytes prove the file is checked as a whole.
        const QStringList lines = QStringList{QStringLiteral("*PADS-ECO-V2007.0-METRIC*"), QStringLiteral("*SET_ATTRIBUTE* PART R1"),
                                              QStringLiteral("\"Value\"  1M"), QString()}
                                  + c.body + QStringList{QStringLiteral("*END*")};
        EXPECT_FALSE(doc->ImportECO(WriteEco(lines)).ok) << c.name;
        // Only the end of the summary is compared, which leaves the number of problems open for
        // each case.
        EXPECT_TRUE(ReadTextFileToArray(report).last().endsWith(QStringLiteral(" problems found. No changes were made."))) << c.name;
        EXPECT_EQ(Exported(), before) << c.name;
    }
}

// A file cut off before "*END*" changes nothing and names its last line that is not blank; what
// follows "*END*" is not read.
TEST_F(LogicEcoTest, TheFileEndsAtItsEndLine)
{
    const QStringList set{QStringLiteral("*PADS-ECO-V2007.0-METRIC*"), QStringLiteral("*SET_ATTRIBUTE* PART R1"),
                          QStringLiteral("\"Value\"  1M")};
    const QByteArray before = Exported();
    EXPECT_FALSE(doc->ImportECO(WriteEco(set + QStringList{QString(), QString()})).ok);
    EXPECT_TRUE(ReadTextFileToArray(report).contains(
        QStringLiteral("Line 3: The file ends before its \"*END*\" line: the export is incomplete")))
        << ReadTextFileToArray(report).join(u'\n').toStdString();
    EXPECT_EQ(Exported(), before);

    // The *DELPART* entry after *END* has no part type and would get the whole file refused if it
    // were read; success, with R1 still there and set to 1M, shows that reading stopped.
    ASSERT_TRUE(doc->ImportECO(WriteEco(set + QStringList{QStringLiteral("*END*"), QStringLiteral("*REMARK* Library Generator Model"),
                                                          QStringLiteral("*DELPART*"), QStringLiteral("R1")}))
                    .ok);
    const auto r1 = doc->Components()->Item(QStringLiteral("R1"));
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->Attributes()->Item(QStringLiteral("Value"))->Value(), QStringLiteral("1M"));
}

TEST_F(LogicEcoTest, DeletionAndAMissingFile)
{
    ASSERT_TRUE(doc->ImportECO(WriteEco({QStringLiteral("*PADS-ECO-V2007.0-METRIC*"), QStringLiteral("*DELPART*"),
                                         QStringLiteral("U1 74HC00"), QStringLiteral("*END*")}))
                    .ok);
    // R1 and R2 remain of the fixture's three components.
    EXPECT_EQ(doc->Components()->Count(), 2);
    EXPECT_EQ(doc->ImportECO(dir.filePath(QStringLiteral("none.eco"))).number, PadsStatus::FileNotFound);
    // Even a file that cannot be found gets a report: the successful deletion before it ended
    // without problems, so this line must come from the second import.
    EXPECT_TRUE(ReadTextFileToArray(report).last().contains(QStringLiteral("problems")));
}
