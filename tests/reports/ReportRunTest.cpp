// The report run over the definitions of tests/fixtures/reports/report_run.sql and parts built in
// code (R1, C10, C2 with entries for V1:2 and V3), project "Board" revision "B"; every question
// is answered from a script, and the files land in a temporary output folder.

#include "reports/ReportRun.h"

#include "common/RegistrySettings.h"
#include "common/workbook/Workbook.h"
#include "common/workbook/Worksheet.h"
#include "reports/basReportDefs.h"
#include "support/Paths.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Status and message texts are compared whole, so their line break is spelled out as CR LF here
// rather than taken from the platform.
const QString kCrLf = QStringLiteral("\r\n");

// The common helpers, with the paths listed taken as files that cannot be replaced (held by
// another program).
class RefusingFiles : public IReportFiles {
public:
    // A refused path still counts as existing, so a run can first ask its overwrite question and
    // only then meet the refusal.
    bool FileExists(const QString& path) override { return CommonReportFiles().FileExists(path); }
    bool CanReplaceFile(const QString& path) override
    {
        // Refusal bites only where a file is there to be held: for a listed path with no file this
        // returns true, as a new file can still be made.
        if (refused.contains(path))
            return !QFile::exists(path);
        return CommonReportFiles().CanReplaceFile(path);
    }
    // Paths are matched as exact strings, so a test must insert the spelling the run builds, with
    // "/" between folder and name as Path() gives it.
    QSet<QString> refused;
};

// The part has no variant entries and its other fields keep their defaults; callers append to
// Variants afterwards.
DesignPartRec Part(const QString& refDes, const QString& type)
{
    DesignPartRec part;
    part.RefDes = refDes;
    part.Parttype = type;
    return part;
}

// HasSubstitute is derived from the text, so the flag and the substitute cannot disagree: leaving
// the argument out, or passing an empty text, gives an entry without a substitute.
PartVariantEntry Entry(const QString& name, const QString& rev, bool installed, const QString& substitute = QString())
{
    PartVariantEntry e;
    e.VariantName = name;
    e.VariantRev = rev;
    e.Installed = installed;
    e.HasSubstitute = !substitute.isEmpty();
    e.Substitute = substitute;
    return e;
}

// Holds all that one run touches. SetUp fills the back end and the source, a test adjusts the
// result of Request(), queues the expected boxes and calls Run(), then looks at the returned
// status, the files in the folder and the state left in def and source. Box answers have to be
// queued before Run(), because the run asks while it is working. The fixture is built anew for
// each test, but two runs inside one test share def, source, the counters and the folder.
class ReportRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here ends SetUp at once and gtest then skips the test body, so no test
        // runs against a half-filled back end.
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        QFile script(test::FixturePath(QStringLiteral("reports/report_run.sql")));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        ASSERT_TRUE(backend.ExecScript(QString::fromUtf8(script.readAll())));
        folder = out.path();
        DesignPartRec r1 = Part(QStringLiteral("R1"), QStringLiteral("R-10K"));
        // Two revisions of one variant name, with opposite content: V1:2 fits R-22K and V1:3
        // leaves the part out. A run for V1:2 therefore has to match the revision as well as the
        // name to print R-22K.
        r1.Variants << Entry(QStringLiteral("V1"), QStringLiteral("2"), true, QStringLiteral("R-22K"))
                    << Entry(QStringLiteral("V1"), QStringLiteral("3"), false);
        DesignPartRec c10 = Part(QStringLiteral("C10"), QStringLiteral("C-1U"));
        DesignPartRec c2 = Part(QStringLiteral("C2"), QStringLiteral("C-1U"));
        // The null revision is what the output name "V3", which has no colon, has to match.
        c2.Variants << Entry(QStringLiteral("V3"), QString(), true, QStringLiteral("C-2U"));
        // Neither sorted by designator nor by type: unsorted reports number the parts R1, C10, C2,
        // while the sorting test expects C2, C10, R1.
        source.ReportParts = {r1, c10, c2};
        source.ReportHeader.ProjectName = QStringLiteral("Board");
        source.ReportHeader.Version = QStringLiteral("B");
    }

    // A request that passes the opening checks as it stands. OutputFile has to be filled even
    // though autonaming builds the file name itself, since an empty one ends the run; with
    // Autonaming on, "out.txt" names no file.
    ReportRunRequest Request(const QString& report = QStringLiteral("TXT"))
    {
        ReportRunRequest r;
        r.SaveFolder = folder;
        r.OutputFile = QStringLiteral("out.txt");
        r.Outputs = QStringList{QStringLiteral("Master List")};
        r.Report = report;
        r.Autonaming = true;
        return r;
    }

    // The result is the last status text, or an empty string when the run ended before any output
    // was handled. def and source go in as the fixture's own members, so what the run writes into
    // them can be checked afterwards.
    QString Run(const ReportRunRequest& request)
    {
        ReportRunServices services;
        services.Files = &files;
        // Both callbacks only record: the count gives the number of clears and the list keeps each
        // status in the order it was shown, including the intermediate ones that the returned text
        // replaces.
        services.ClearStatus = [this] { ++cleared; };
        services.ShowStat = [this](const QString& stat) { stats << stat; };
        return RunReport(request, def, source, services);
    }

    // Adds the separator itself, so folder must not end in one; tests that want a trailing slash
    // put it in the request instead.
    QString Path(const QString& name) const { return folder + QLatin1Char('/') + name; }
    // Folders are listed along with files and the names come sorted, so comparing the whole list
    // also catches a leftover the run made. Hidden entries are not listed.
    QStringList Files() const { return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }
    // Latin-1 maps each byte to one character, so tabs, line ends and byte counts are compared
    // exactly as they stand in the file.
    QString Text(const QString& name) const { return QString::fromLatin1(test::ReadBytes(Path(name))); }

    test::TempBackend backend;
    test::ScriptedMessageBox boxes;
    test::ScriptedDesktop desktop;
    QTemporaryDir out;
    QString folder;
    ReportRunState source;
    ReportDefRec def;
    RefusingFiles files;
    int cleared = 0;
    QStringList stats;
};

TEST_F(ReportRunTest, EachCheckEndsTheRunWithItsMessageAndWritesNothing)
{
    const struct {
        const char* name;
        // Takes the request and the source by reference, so one table can spoil either of them.
        std::function<void(ReportRunRequest&, ReportRunState&)> change;
        QString text;
        QString title;
    } cases[] = {
        {"no folder", [](ReportRunRequest& r, ReportRunState&) { r.SaveFolder.clear(); },
         QStringLiteral("No save folder defined. Please check and retry."), QStringLiteral("No save folder?")},
        {"missing folder", [this](ReportRunRequest& r, ReportRunState&) { r.SaveFolder = Path(QStringLiteral("gone")); },
         QStringLiteral("The folder \"") + Path(QStringLiteral("gone")) +
             QStringLiteral("\" not reachable. Please type another folder name and retry."),
         QStringLiteral("No such folder?")},
        {"no report", [](ReportRunRequest& r, ReportRunState&) { r.Report.clear(); },
         QStringLiteral("No report selected. Please select a report and retry."), QStringLiteral("No report selected...")},
        {"no output file", [](ReportRunRequest& r, ReportRunState&) { r.OutputFile.clear(); },
         QStringLiteral("Please type output filename and retry."), QStringLiteral("Output filename missing...")},
        {"two outputs", [](ReportRunRequest& r, ReportRunState&) {
             // One typed name cannot serve two files, so with autonaming off a second output is
             // refused instead of overwriting the first.
             r.Autonaming = false;
             r.Outputs = QStringList{QStringLiteral("V1:2"), QStringLiteral("V3")};
         },
         QStringLiteral("Autonaming disabled. Please select just one variant and retry."),
         QStringLiteral("Multiple output...")},
        {"no parts", [](ReportRunRequest&, ReportRunState& s) { s.ReportParts.clear(); },
         QStringLiteral("No parts loaded. Please check and retry."), QStringLiteral("No loaded parts?")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportRunRequest request = Request();
        // The "no parts" case empties the source, so it is saved here and put back at the end of
        // the pass; otherwise a later case would fail on the parts check instead of its own.
        ReportRunState saved = source;
        c.change(request, source);
        boxes.Expect(MsgAnswer::OK, c.text);
        EXPECT_EQ(Run(request), QString());
        EXPECT_EQ(boxes.Last().text, c.text);
        EXPECT_EQ(boxes.Last().title, c.title);
        EXPECT_EQ(Files(), QStringList());
        source = saved;
    }
    // Boxes are counted from 0 over the whole test, one per case, so index 2 is the "no report"
    // case. Moving a case in the table moves this index too.
    EXPECT_EQ(boxes.Shown()[2].icon, MsgIcon::Information);
    // No case got as far as a status, which also shows that the checks come before the first
    // output.
    EXPECT_TRUE(stats.isEmpty());
}

TEST_F(ReportRunTest, NoOutputSelectedAsksAndOkRunsTheMasterListAlone)
{
    // The same request is run twice and still has no outputs the second time: choosing OK makes
    // the run supply "Master List" itself, giving "1 of 1", while Cancel leaves the folder empty.
    ReportRunRequest request = Request();
    request.Outputs.clear();
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("No master or variant selected for output"));
    Run(request);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No source selection..."));
    EXPECT_EQ(Files(), QStringList());

    boxes.Expect(MsgAnswer::OK, QStringLiteral("click OK to run master list report"));
    EXPECT_EQ(Run(request), QStringLiteral("Processed 1 of 1:") + kCrLf + Path(QStringLiteral("Board_B_Master List.txt")));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Board_B_Master List.txt")});
}

TEST_F(ReportRunTest, CheckExcelTemplateDefListsEveryMissingSetting)
{
    ReportDefRec xl;
    xl.ID_SettingName = QStringLiteral("X");
    xl.DirectToExcel = true;
    // Each of these five options needs a place in the template, and none is set yet, so the
    // message has five lines. They are collected into one box rather than shown one at a time.
    xl.InclFields = xl.AttributeHeaders = xl.Date = xl.InclRev = xl.JobFileName = true;
    bool nameSet = false;
    // No text is given here because the whole message is compared afterwards, line by line and in
    // order.
    boxes.Expect(MsgAnswer::OK);
    EXPECT_FALSE(CheckExcelTemplateDef(xl, nameSet));
    EXPECT_TRUE(nameSet);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Missing report definitions:\r\n"
                                                " - No Field insertion row defined.\r\n"
                                                " - No Titles insertion row defined.\r\n"
                                                " - No Date insertion row defined.\r\n"
                                                " - No Revision insertion cell defined.\r\n"
                                                " - No Project name insertion cell defined.\r\n"
                                                "Please check and retry."));
    // With every place given, the same definition passes and shows no box. The cells are written
    // as column:row, so "1:1" is the top left one.
    xl.Template.FieldInsertionRow = xl.Template.HeaderRow = 1;
    xl.Template.DateInsCell = xl.Template.RevInsCell = xl.Template.ProjNmInsCell = QStringLiteral("1:1");
    EXPECT_TRUE(CheckExcelTemplateDef(xl, nameSet));
    ReportDefRec text = xl;
    text = ReportDefRec();
    text.ID_SettingName = QStringLiteral("T");
    // Without DirectToExcel a switched-on date needs no insertion cell, so the definition passes.
    text.Date = true;
    EXPECT_TRUE(CheckExcelTemplateDef(text, nameSet));
    // A definition without a name passes although its date has no cell, and nameSet comes back
    // false. The caller has to look at nameSet as well, since true alone does not mean that the
    // template was checked.
    ReportDefRec unnamed;
    unnamed.DirectToExcel = unnamed.Date = true;
    EXPECT_TRUE(CheckExcelTemplateDef(unnamed, nameSet));
    EXPECT_FALSE(nameSet);
    // Only the first of the four calls showed a box.
    EXPECT_EQ(boxes.Count(), 1);
}

TEST_F(ReportRunTest, AutonamedFilesFollowOneRule)
{
    ReportDefRec text;
    text.ReportExt = QStringLiteral(".txt");
    ReportDefRec excel;
    excel.DirectToExcel = true;
    excel.ReportExt = QStringLiteral(".txt");
    ReportDefRec bare;
    ReportDefRec noDot;
    noDot.ReportExt = QStringLiteral("txt");
    // The rule is folder, then project, revision and output name joined by "_". An empty revision
    // drops its underscore too: "Board", "" and "V1_2" give "Board_V1_2". A folder ending in "/"
    // or "\" gets no second separator. Slashes of both kinds inside the parts become "_", so
    // "A/B", "r\1" and "V/1" give "A_B_r_1_V_1". Dots inside names stay. An Excel definition gives
    // ".xlsx" whatever its ReportExt says, "txt" gains its dot, and an empty extension adds
    // nothing.
    const struct {
        QString name, folder, project, rev;
        // A reference, so the definitions above have to outlive the table.
        const ReportDefRec& def;
        QString path;
    } cases[] = {
        {"Master List", "out", "Board", "B", text, "out/Board_B_Master List.txt"},
        {"V1_2", "out/", "Board", "", text, "out/Board_V1_2.txt"},
        {"V3", "out\\", "Board", "B", excel, "out/Board_B_V3.xlsx"},
        {"Main.V", "out", "Main.Board", "B", text, "out/Main.Board_B_Main.V.txt"},
        {"Master List", "out", "Board", "B", bare, "out/Board_B_Master List"},
        {"Master List", "out", "Board", "B", noDot, "out/Board_B_Master List.txt"},
        {"V/1", "out", "A/B", "r\\1", text, "out/A_B_r_1_V_1.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeOutputFileName(c.name, c.folder, c.project, c.rev, c.def), c.path) << c.path.toStdString();
}

TEST_F(ReportRunTest, EveryOutputIsWrittenWithItsVariantAndListed)
{
    ReportRunRequest request = Request();
    request.Outputs = QStringList{QStringLiteral("Master List"), QStringLiteral("V1:2"), QStringLiteral("V3")};
    const QString stat = Run(request);
    // The variant's colon becomes "_" in the file name, as a colon is not allowed in Windows file
    // names: "V1:2" gives "Board_B_V1_2.txt".
    const QStringList paths{Path(QStringLiteral("Board_B_Master List.txt")), Path(QStringLiteral("Board_B_V1_2.txt")),
                            Path(QStringLiteral("Board_B_V3.txt"))};
    EXPECT_EQ(stat, QStringLiteral("Processed 3 of 3:") + kCrLf + paths.join(kCrLf));
    ASSERT_EQ(stats.size(), 3);
    // The status grows with each output: after the first it lists one path against the full total
    // of 3.
    EXPECT_EQ(stats[0], QStringLiteral("Processed 1 of 3:") + kCrLf + paths[0]);
    // The status is cleared once for each output, not once for the run.
    EXPECT_EQ(cleared, 3);
    EXPECT_EQ(Text(QStringLiteral("Board_B_Master List.txt")),
              QStringLiteral("Pos\tRef\tType\tVendor\r\n1\tR1\tR-10K\tAcme\r\n2\tC10\tC-1U\tCapCo\r\n3\tC2\tC-1U\tCapCo\r\n"));
    // V1:2 is name V1 and revision 2; V3 is V3 with no revision.
    EXPECT_TRUE(Text(QStringLiteral("Board_B_V1_2.txt")).contains(QStringLiteral("1\tR1\tR-22K\tBeta")));
    // The substitute replaces the type, and the vendor is then looked up for the new type: R-22K
    // brings Beta, while C-2U happens to have CapCo like the part it replaces. The part keeps its
    // position 3.
    EXPECT_TRUE(Text(QStringLiteral("Board_B_V3.txt")).contains(QStringLiteral("3\tC2\tC-2U\tCapCo")));
    // The definition: "-NI-" appended once, the run fields set.
    EXPECT_EQ(def.ColumnCount(), 5);
    // The report prints four columns, Pos, Ref, Type and Vendor, so this fifth one is added for
    // the run. Three outputs leave five columns and not seven, and the files above show no title
    // for it.
    EXPECT_EQ(def.Columns.last().Attribute, QStringLiteral("-NI-"));
    EXPECT_EQ(def.ProjectName1, QStringLiteral("Board"));
    EXPECT_EQ(def.ProjectRev, QStringLiteral("B"));
    // The variant fields are set anew for each output, so they hold the last one after the run: V3
    // with an empty revision, with nothing left over from V1:2.
    EXPECT_EQ(def.VariantName, QStringLiteral("V3"));
    EXPECT_EQ(def.VariantRev, QString());
}

TEST_F(ReportRunTest, ExistingAutonamedFilesAreOverwrittenOnlyAfterOk)
{
    ReportRunRequest request = Request();
    request.Outputs = QStringList{QStringLiteral("Master List"), QStringLiteral("V3")};
    test::WriteBytes(Path(QStringLiteral("Board_B_Master List.txt")), "old");
    test::WriteBytes(Path(QStringLiteral("Board_B_V3.txt")), "old");
    // All existing files are asked about in one box, in the order of the outputs, before anything
    // is written.
    const QString question = QStringLiteral("Some output files exist:") + kCrLf +
                             Path(QStringLiteral("Board_B_Master List.txt")) + kCrLf + Path(QStringLiteral("Board_B_V3.txt")) +
                             kCrLf + QStringLiteral("Click OK to overwrite or Cancel.");
    boxes.Expect(MsgAnswer::Cancel, question);
    EXPECT_EQ(Run(request), QString());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Output files exist..."));
    EXPECT_EQ(Text(QStringLiteral("Board_B_Master List.txt")), QStringLiteral("old"));
    EXPECT_EQ(Text(QStringLiteral("Board_B_V3.txt")), QStringLiteral("old"));

    // One file that cannot be replaced ends the run with every old file kept, the other one too.
    files.refused.insert(Path(QStringLiteral("Board_B_V3.txt")));
    // Two boxes in a row: the overwrite question, then the list of files that could not be
    // replaced. The second names V3 alone, yet the master list stays "old" as well, because all
    // files are tested before the first is replaced.
    boxes.Expect(MsgAnswer::OK, question)
        .Expect(MsgAnswer::OK, QStringLiteral("Some outputfiles were reserved:") + kCrLf + Path(QStringLiteral("Board_B_V3.txt")) +
                                   kCrLf + QStringLiteral("Please check that they are not reserved"));
    EXPECT_EQ(Run(request), QString());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Could not overwrite some files..."));
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("Board_B_Master List.txt"), QStringLiteral("Board_B_V3.txt")}));
    EXPECT_EQ(Text(QStringLiteral("Board_B_Master List.txt")), QStringLiteral("old"));
    EXPECT_EQ(Text(QStringLiteral("Board_B_V3.txt")), QStringLiteral("old"));

    files.refused.clear();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Some output files exist:"));
    Run(request);
    // The new content begins with the column titles, so this tells it from "old" without repeating
    // the whole report.
    EXPECT_TRUE(Text(QStringLiteral("Board_B_V3.txt")).startsWith(QStringLiteral("Pos")));
    EXPECT_EQ(Files().size(), 2);
}

TEST_F(ReportRunTest, WithoutAutonamingTheOneFileIsCheckedAndPlaced)
{
    ReportRunRequest request = Request();
    request.Autonaming = false;
    request.OutputFile = QStringLiteral("bom");
    // Cancel stops the run before it writes, so no file called "bom" appears.
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Entered filename does not include extension. Click Ok to ignore or "
                                                   "Cancel to fix and retry"));
    Run(request);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No extension, ignore?"));
    EXPECT_EQ(Files(), QStringList());

    // A folder with its separator and a bare name; an absolute path as it stands.
    request.SaveFolder = folder + QLatin1Char('/');
    request.OutputFile = QStringLiteral("a.txt");
    EXPECT_EQ(Run(request), QStringLiteral("Processed 1 of 1:") + kCrLf + Path(QStringLiteral("a.txt")));
    // A second temporary folder, so the absolute path points outside SaveFolder; joining the two
    // would give a path that does not exist.
    QTemporaryDir elsewhere;
    request.OutputFile = elsewhere.filePath(QStringLiteral("abs.txt"));
    Run(request);
    EXPECT_TRUE(QFile::exists(elsewhere.filePath(QStringLiteral("abs.txt"))));

    files.refused.insert(Path(QStringLiteral("a.txt")));
    test::WriteBytes(Path(QStringLiteral("a.txt")), "held");
    request.OutputFile = QStringLiteral("a.txt");
    // With autonaming off there is no overwrite question: a.txt exists from the run above, and the
    // only box is the one saying that it is held.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not overwrite file \"") + Path(QStringLiteral("a.txt")) +
                                    QStringLiteral("\".") + kCrLf +
                                    QStringLiteral("It could be reserved by an application. Please check and retry."));
    EXPECT_EQ(Run(request), QString());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("File busy?"));
    EXPECT_EQ(test::ReadBytes(Path(QStringLiteral("a.txt"))), QByteArray("held"));
}

TEST_F(ReportRunTest, AnExcelNameWithAnotherExtensionIsQuestioned)
{
    desktop.AnswerAll();
    ReportRunRequest request = Request(QStringLiteral("XL"));
    request.Autonaming = false;
    request.OutputFile = QStringLiteral("x.txt");
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Report is set to write direct to Excel. However, the file extension "
                                                   "differs from \".xlsx\"") +
                                        kCrLf + QStringLiteral("Click OK to ignore or Cancel to fix and retry."));
    EXPECT_EQ(Run(request), QString());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Warning. Non-default file extension..."));
    // The extension is compared without regard to case, so ".XLSX" raises no question, and the
    // file keeps the spelling that was typed.
    request.OutputFile = QStringLiteral("x.XLSX");
    EXPECT_EQ(Run(request), QStringLiteral("Processed 1 of 1:") + kCrLf + Path(QStringLiteral("x.XLSX")));
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("x.XLSX")});
}

TEST_F(ReportRunTest, NothingIsDeletedEarly)
{
    QTemporaryDir cwd;
    const QString previous = QDir::currentPath();
    // The current folder gets its own keep.txt, so that code taking the bare output name relative
    // to the current folder, and not to SaveFolder, would be caught harming it.
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    test::WriteBytes(cwd.filePath(QStringLiteral("keep.txt")), "mine");
    ReportRunRequest request = Request();
    request.OutputFile = QStringLiteral("keep.txt");
    // Autonamed, so "keep.txt" is not used as a name and the master list is written instead. The
    // run after it, with autonaming off, puts keep.txt into the save folder.
    Run(request);
    request.Autonaming = false;
    Run(request);
    EXPECT_EQ(test::ReadBytes(cwd.filePath(QStringLiteral("keep.txt"))), QByteArray("mine"));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("keep.txt"))));

    // The autonamed output survives Cancel, also when the output-file box names it.
    request.Autonaming = true;
    // Names the very file the first run made. Cancel must keep it, so the output-file text may not
    // lead to a deletion before the question is answered.
    request.OutputFile = Path(QStringLiteral("Board_B_Master List.txt"));
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Some output files exist:"));
    Run(request);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("Board_B_Master List.txt"))));
    // The current folder belongs to the whole process and cwd is deleted when the test ends, so it
    // is put back here; later tests would otherwise start in a folder that is gone.
    ASSERT_TRUE(QDir::setCurrent(previous));
}

TEST_F(ReportRunTest, TheRevisionFlagReachesTheWriterOnlyForAStoredProject)
{
    desktop.AnswerAll();
    // Set for both passes, so the stored project is the one thing that differs between them.
    ASSERT_TRUE(SaveRegSetting(QStringLiteral("RW_PrintRevisions"), QStringLiteral("True")));
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored);
        ReportRunRequest request = Request(QStringLiteral("XL"));
        request.RevisionHistory = true;
        request.FromStoredProject = stored;
        request.ProjectID = 2;
        Run(request);
        // The definition carries the flag in both passes. Whether the history is printed is
        // therefore not visible from the flag alone: the pass without a stored project has it set
        // and still leaves row 6 empty.
        EXPECT_TRUE(def.PrintRevisionHistory);
        EXPECT_EQ(def.ProjectID, 2);
        workbook::Workbook book;
        QString error;
        ASSERT_TRUE(book.open(Path(QStringLiteral("Board_B_Master List.xlsx")), error)) << error.toStdString();
        // Titles in row 1, three parts collected into two rows (2, 3), the history from row 6.
        EXPECT_EQ(book.activeSheet()->text(6, 1), stored ? QStringLiteral("A to B") : QString());
        // Without this the second pass would find the file and ask its overwrite question, for
        // which no answer is queued.
        QFile::remove(Path(QStringLiteral("Board_B_Master List.xlsx")));
    }
}

// Real characters, as a Czech schematic gives them, reach the Excel cells unchanged.
TEST_F(ReportRunTest, AnExcelReportHoldsRealCharacters)
{
    desktop.AnswerAll();
    source.ReportParts[0].Parttype = QStringLiteral("světlovod");
    Run(Request(QStringLiteral("XL")));
    workbook::Workbook book;
    QString error;
    ASSERT_TRUE(book.open(Path(QStringLiteral("Board_B_Master List.xlsx")), error)) << error.toStdString();
    QStringList cells;
    // The row of the part is not taken for granted: column 2 of the first five rows is gathered,
    // and the list is printed if the text is missing.
    for (int row = 1; row <= 5; ++row)
        cells << book.activeSheet()->text(row, 2);
    EXPECT_TRUE(cells.contains(QStringLiteral("světlovod"))) << cells.join(u'|').toStdString();
}

TEST_F(ReportRunTest, CollectedMessagesAreShownBeforeTheOutputIsWritten)
{
    desktop.AnswerAll();
    // Both parts have the same type and are collected into one row, so their designators share a
    // cell: 130 + 130 = 260 characters, over the limit of 255, although each alone would fit.
    source.ReportParts = {Part(QString(130, QLatin1Char('A')), QStringLiteral("R-10K")),
                          Part(QString(130, QLatin1Char('B')), QStringLiteral("R-10K"))};
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Report:") + kCrLf +
                                    QStringLiteral("Warning: Excel 2003 cell length (255) exceeded on row 1."));
    Run(Request(QStringLiteral("XL")));
    // The message is a warning only: after OK the workbook is written all the same.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Board_B_Master List.xlsx")});
}

TEST_F(ReportRunTest, AnExcelReportWithoutTitleRowIsRefusedAfterItsRowsAreCollected)
{
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Column titles insertion row not defined. Please open Report builder, "
                                               "check and retry."));
    EXPECT_EQ(Run(Request(QStringLiteral("XLNOTPL"))), QString());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Report Writer"));
    // One clear, as for one output that is written: the refusal comes from handling the output and
    // not from the checks before it.
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(Files(), QStringList());
}

// An output its writer could not write is reported by the writer's box, the others are written,
// and the status names the one not written as such (no file of its name is there).
TEST_F(ReportRunTest, AFailingOutputIsReportedAndTheOthersAreWritten)
{
    // A folder standing under the output's name makes the file impossible to create. No overwrite
    // question is expected for it, since only files are asked about.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Board_B_V1_2.txt")));
    ReportRunRequest request = Request();
    request.Outputs = QStringList{QStringLiteral("Master List"), QStringLiteral("V1:2"), QStringLiteral("V3")};
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Problems while writing report"));
    const QString stat = Run(request);
    // "3 of 3" counts the outputs handled, not the files written; the mark after the path tells
    // the two apart.
    EXPECT_EQ(stat, QStringLiteral("Processed 3 of 3:") + kCrLf + Path(QStringLiteral("Board_B_Master List.txt")) + kCrLf +
                        Path(QStringLiteral("Board_B_V1_2.txt")) + QStringLiteral(" (not written)") + kCrLf +
                        Path(QStringLiteral("Board_B_V3.txt")));
    ASSERT_EQ(stats.size(), 3);
    // The mark is there as soon as the output fails and is carried into the later status, so the
    // user sees it while the run goes on.
    EXPECT_EQ(stats[1], QStringLiteral("Processed 2 of 3:") + kCrLf + Path(QStringLiteral("Board_B_Master List.txt")) + kCrLf +
                            Path(QStringLiteral("Board_B_V1_2.txt")) + QStringLiteral(" (not written)"));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("Board_B_Master List.txt"))).isFile());
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("Board_B_V1_2.txt"))).isDir());
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("Board_B_V3.txt"))).isFile());
}

// A designator the code page of the text report cannot hold: the writer refuses the file whole and
// says so, and the status says the file it names was not written.
TEST_F(ReportRunTest, AReportRefusedForItsCodePageIsNotListedAsWritten)
{
    // The project name goes into the file name, which can hold the character; the designator goes
    // into the text of the report, where windows-1252 has no code for it.
    source.ReportHeader.ProjectName = QStringLiteral("DB2016 Größe 板");
    source.ReportParts[0].RefDes = QStringLiteral("板1");
    const QString path = Path(QStringLiteral("DB2016 Größe 板_B_Master List.txt"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("cannot be written in code page windows-1252"));
    EXPECT_EQ(Run(Request()), QStringLiteral("Processed 1 of 1:") + kCrLf + path + QStringLiteral(" (not written)"));
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("Nothing was written."))) << boxes.Last().text.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    // Refused whole: not even a partly written file is left behind.
    EXPECT_EQ(Files(), QStringList());
}

// An output refused once the question about the old file is answered (a character its code page
// lacks, a template that is gone, the template itself named as the output) leaves the old file
// byte for byte and with its mode (read-only too) from before its refusal box is shown, with
// autonaming and without; the status names the path as not written, and no file of the run's own
// stays in the folder.
TEST_F(ReportRunTest, AnOutputRefusedAfterTheQuestionLeavesTheOldFileAsItWas)
{
    desktop.AnswerAll();
    source.ReportHeader.ProjectName = QStringLiteral("DB2016 Größe 板");
    source.ReportHeader.Version = QStringLiteral("A");
    source.ReportParts[0].RefDes = QStringLiteral("板1");
    const QByteArray workbook = test::ReadBytes(test::FixturePath(QStringLiteral("reports/bom_template.xlsx")));
    // An empty read would make the byte comparisons of the template case pass without showing
    // anything.
    ASSERT_FALSE(workbook.isEmpty());
    const QString textName = QStringLiteral("DB2016 Größe 板_A_Master List.txt");
    const QString bookName = QStringLiteral("DB2016 Größe 板_A_Master List.xlsx");
    const struct {
        const char* name;
        QString report;
        QString file;          // the old file in the save folder, also the output-file text
        QByteArray old;
        QString templateFile;  // the Excel template, "" for none
        QString refusal;
        bool readOnly = false; // the old file is read-only, and stays so
    } cases[] = {
        {"code page", QStringLiteral("TXT"), textName, "the earlier list\r\n", QString(),
         QStringLiteral("cannot be written in code page windows-1252 to \"") + Path(textName) +
             QStringLiteral("\". Nothing was written.")},
        {"code page, a read-only old file", QStringLiteral("TXT"), textName, "the earlier list\r\n", QString(),
         QStringLiteral("cannot be written in code page windows-1252 to \"") + Path(textName) +
             QStringLiteral("\". Nothing was written."),
         true},
        {"template gone", QStringLiteral("XL"), bookName, "the earlier workbook", Path(QStringLiteral("gone.xlsx")),
         QStringLiteral("53 File not found: ") + Path(QStringLiteral("gone.xlsx"))},
        {"over its template", QStringLiteral("XL"), bookName, workbook, Path(bookName),
         QStringLiteral("would be written over its own template. Please choose another output file and retry. Nothing "
                        "was written.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings stay from one case to the next, so each case sets both of them. Without a
        // WHERE the statement changes every report's template row; an empty file name switches the
        // template off.
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = :on, TemplateFile = :file"),
                                 {{QStringLiteral(":on"), c.templateFile.isEmpty() ? 0 : 1},
                                  {QStringLiteral(":file"), c.templateFile}}));
        for (const bool autonaming : {true, false}) {
            SCOPED_TRACE(autonaming ? "autonamed" : "one file");
            // Written afresh in each pass, so that damage done by one pass cannot pass for the
            // starting state of the next.
            test::WriteBytes(Path(c.file), c.old);
            const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser
                                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther;
            if (c.readOnly) {
                // Has to follow the write above, which a read-only file would refuse.
                ASSERT_TRUE(QFile::setPermissions(Path(c.file), readOnly));
            }
            // Read back from the file system and not assumed, since a platform may report other
            // permission bits than those that were asked for.
            const QFileDevice::Permissions mode = QFile::permissions(Path(c.file));
            ReportRunRequest request = Request(c.report);
            request.Autonaming = autonaming;
            request.OutputFile = c.file;
            // Only the autonamed run asks about an existing file; queuing the answer for the other
            // one would leave it pending.
            if (autonaming)
                boxes.Expect(MsgAnswer::OK, QStringLiteral("Some output files exist:") + kCrLf + Path(c.file));
            // The program may end while the refusal stands: the old file is as it was by then.
            QFileDevice::Permissions modeAtTheBox;
            QByteArray bytesAtTheBox;
            // The callback runs while the refusal box is up and records the file as it is at that
            // moment. The checks after the run alone could not tell a file restored before the box
            // from one restored after it.
            boxes.Expect(MsgAnswer::OK, c.refusal, [&] {
                modeAtTheBox = QFile::permissions(Path(c.file));
                bytesAtTheBox = test::ReadBytes(Path(c.file));
            });
            EXPECT_EQ(Run(request), QStringLiteral("Processed 1 of 1:") + kCrLf + Path(c.file) + QStringLiteral(" (not written)"));
            // No box is left waiting, so the refusal was really shown and the callback filled the
            // two values compared below.
            EXPECT_EQ(boxes.Pending(), 0);
            EXPECT_EQ(modeAtTheBox, mode) << "the old file has its mode back before the refusal is shown";
            EXPECT_EQ(bytesAtTheBox, c.old);
            EXPECT_EQ(test::ReadBytes(Path(c.file)), c.old);
            EXPECT_EQ(QFile::permissions(Path(c.file)), mode) << "the old file keeps its mode";
            EXPECT_EQ(Files(), QStringList{c.file});
            // Gives back write permission, as the next pass writes the file again and the removal
            // after the loop can fail on a read-only file on some platforms.
            QFile::setPermissions(Path(c.file), mode | QFileDevice::WriteOwner);
        }
        // The next case may use another file name, and the check of the folder allows just one
        // file.
        QFile::remove(Path(c.file));
    }
}

TEST_F(ReportRunTest, AnEmptyRowsResultEndsTheRunSilently)
{
    // R-22K, the substitute of V1:2, has a library value that fails to compute.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "ALTER TABLE QX_Attributes RENAME TO QX_AttrRows;\n"
        "CREATE VIEW QX_Attributes AS SELECT ID, ID_Parttype, AttributeName, CASE WHEN AttributeValue = 'Beta' "
        "THEN CAST(abs(ID_Parttype - 9223372036854775807 - 4) AS TEXT) ELSE AttributeValue END AS AttributeValue FROM QX_AttrRows;\n")));
    // The view fails for one row only. With ID_Parttype 3 the sum is 3 - 9223372036854775807 - 4 =
    // -9223372036854775808, whose absolute value does not fit SQLite's 64-bit integer, so abs
    // raises an error. The master list does not use R-22K and is still written.
    ReportRunRequest request = Request();
    request.Outputs = QStringList{QStringLiteral("Master List"), QStringLiteral("V1:2"), QStringLiteral("V3")};
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'CollectReportRows'."));
    // The run stops at the second output: V3 is not tried, and the status stays as it was after
    // the first, without a "(not written)" line for V1:2.
    EXPECT_EQ(Run(request), QStringLiteral("Processed 1 of 3:") + kCrLf + Path(QStringLiteral("Board_B_Master List.txt")));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Board_B_Master List.txt")});
    // The box of the failed collection is the only one; the run adds none of its own.
    EXPECT_EQ(boxes.Count(), 1);
}

TEST_F(ReportRunTest, SortingLeavesTheSourceInNaturalOrder)
{
    ReportRunRequest request = Request();
    request.SortByRefDes = true;
    Run(request);
    QStringList order;
    // Sorting reorders the caller's parts themselves, so the new order outlasts the run. It
    // compares the digits as numbers, which puts C2 before C10; a plain text comparison would give
    // C10 first.
    for (const DesignPartRec& p : source.ReportParts)
        order << p.RefDes;
    EXPECT_EQ(order, (QStringList{"C2", "C10", "R1"}));
    EXPECT_TRUE(Text(QStringLiteral("Board_B_Master List.txt")).contains(QStringLiteral("1\tC2\t")));
}

TEST_F(ReportRunTest, ACollectedTextReportGroupsItsPartsAndGetsItsExtensionDot)
{
    ReportRunRequest request = Request(QStringLiteral("COLL"));
    request.Outputs = QStringList{QStringLiteral("V3")};
    EXPECT_EQ(Run(request), QStringLiteral("Processed 1 of 1:") + kCrLf + Path(QStringLiteral("Board_B_V3.txt")));
    // C10 and C2 share a row although V3 gives C2 another type, C-2U: in this report parts are
    // grouped by what it prints, here the vendor. Designators keep the source order inside the
    // group, and Qty counts them.
    EXPECT_EQ(Text(QStringLiteral("Board_B_V3.txt")), QStringLiteral("Ref Vendor Qty\r\nR1 Acme 1\r\nC10 C2 CapCo 2\r\n"));
}

TEST_F(ReportRunTest, TheReportFieldNamesComeInTheirOrder)
{
    // The name is matched without regard to case: "txt" finds the fields of TXT.
    EXPECT_EQ(GetFieldNamesForReport(QStringLiteral("txt")), (QStringList{"First", "Second"}));
    // The apostrophe must not break the statement: the result is an empty list, and no error box
    // is queued for it.
    EXPECT_EQ(GetFieldNamesForReport(QStringLiteral("O'Brien")), QStringList());
    // A failing query gives the same empty list as a report without fields; the box is what tells
    // them apart.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DROP TABLE QX_ReportFields")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error in module 'GetFieldNamesForReport' :1 "));
    EXPECT_EQ(GetFieldNamesForReport(QStringLiteral("TXT")), QStringList());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Error in module:"));
}

TEST_F(ReportRunTest, AReportWithoutColumnsOrUnreadableIsNoReport)
{
    // A report right after New: its names row, no column rows.
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_ReportNames (ID_SettingName, Tabbed) VALUES ('NEW', 1)")));
    // One report with a names row but no columns, and one that does not exist at all: both end in
    // the same message as an empty selection.
    for (const char* report : {"NEW", "NOSUCH"}) {
        SCOPED_TRACE(report);
        ReportRunRequest request = Request(QLatin1String(report));
        boxes.Expect(MsgAnswer::OK, QStringLiteral("No report selected. Please select a report and retry."));
        EXPECT_EQ(Run(request), QString());
        EXPECT_EQ(boxes.Last().title, QStringLiteral("No report selected..."));
        EXPECT_EQ(boxes.Last().icon, MsgIcon::Information);
        EXPECT_EQ(Files(), QStringList());
    }
    // A definition that cannot be read names the failure.
    ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE QX_ReportData RENAME TO QX_ReportDataGone")));
    // A read failure gets its own message naming the report, so that a broken back end is not
    // mistaken for a report that was not chosen.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The report \"TXT\" could not be read: "));
    EXPECT_EQ(Run(Request()), QString());
    EXPECT_EQ(Files(), QStringList());
    EXPECT_TRUE(stats.isEmpty());
}

TEST_F(ReportRunTest, AnExcelTemplateWithoutPartRowOrBeyondTheSheetIsRefused)
{
    const struct {
        const char* name;
        // SQL text put straight into the UPDATE below, so one case can change several columns, as
        // the titles case does. The values lie one past the last row or column of a worksheet:
        // 1048576 + 1 and 16384 + 1.
        const char* set;
        QString line;
    } cases[] = {
        {"no part row", "PartInsertionRow = 0", QStringLiteral(" - No Part insertion row defined.")},
        {"part row below the sheet", "PartInsertionRow = 1048577",
         QStringLiteral(" - PartInsertionRow = 1048577 lies outside the worksheet (rows 1 to 1048576).")},
        {"titles row below the sheet", "HeaderRow = 1048577, ColTitlesInsertionRow = 1048577",
         QStringLiteral(" - HeaderRow = 1048577 lies outside the worksheet (rows 1 to 1048576).\r\n"
                        " - ColTitlesInsertionRow = 1048577 lies outside the worksheet (rows 1 to 1048576).")},
        {"cell right of the sheet", "ProjNmInsCell = '16385:1'",
         QStringLiteral(" - ProjNmInsCell = \"16385:1\" lies outside the worksheet (column:row, columns 1 to 16384, "
                        "rows 1 to 1048576).")},
        {"cell below the sheet", "DateInsCell = '1:1048577'",
         QStringLiteral(" - DateInsCell = \"1:1048577\" lies outside the worksheet (column:row, columns 1 to 16384, "
                        "rows 1 to 1048576).")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts every setting the cases touch back to a valid value first, so each case fails for
        // its own reason and gives just its own lines.
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET HeaderRow = 1, ColTitlesInsertionRow = 1, "
                                                "PartInsertionRow = 2, ProjNmInsCell = NULL, DateInsCell = NULL")));
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET ") + QLatin1String(c.set)));
        boxes.Expect(MsgAnswer::OK);
        EXPECT_EQ(Run(Request(QStringLiteral("XL"))), QString());
        // The whole text is compared, so an extra line for a setting that is in order would fail
        // the case too.
        EXPECT_EQ(boxes.Last().text, QStringLiteral("Missing report definitions:\r\n") + c.line +
                                         QStringLiteral("\r\nPlease check and retry."));
        EXPECT_EQ(Files(), QStringList());
    }
    EXPECT_TRUE(stats.isEmpty());
}

TEST_F(ReportRunTest, CancelAtTheExcelExtensionQuestionKeepsTheOldFile)
{
    test::WriteBytes(Path(QStringLiteral("x.txt")), "the earlier report");
    ReportRunRequest request = Request(QStringLiteral("XL"));
    request.Autonaming = false;
    request.OutputFile = QStringLiteral("x.txt");
    // Only this box is queued: the question about the extension comes first, and Cancel ends the
    // run before the old file is touched or asked about.
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("the file extension differs from \".xlsx\""));
    EXPECT_EQ(Run(request), QString());
    EXPECT_EQ(test::ReadBytes(Path(QStringLiteral("x.txt"))), QByteArray("the earlier report"));
}

} // namespace
} // namespace korvane
