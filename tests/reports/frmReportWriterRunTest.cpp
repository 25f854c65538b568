// The Report Writer's run: what enables it, the files it writes, its status line, the folders
// View and Explore open, and how closing it ends.

#include "reports/ReportWriterFixture.h"

namespace korvane {
namespace {

using test::ReportWriterTest;

TEST_F(ReportWriterTest, RunIsEnabledByTheChoices)
{
    form->Form_Activate();
    form->lstVariants.Add(QStringLiteral("Master List"));
    form->CheckcmdRunnewEnable();
    EXPECT_FALSE(form->cmdRunnewEnabled);
    SelectReport(QStringLiteral("TXT"));
    EXPECT_TRUE(form->cmdRunnewEnabled);
    form->lstVariants.Add(QStringLiteral("V1"));
    form->lstReports.SetSelected(0, false);
    form->CheckcmdRunnewEnable();
    EXPECT_TRUE(form->cmdRunnewEnabled);
    form->optLayout_Click();
    EXPECT_FALSE(form->cmdRunnewEnabled);
}

TEST_F(ReportWriterTest, RunWritesTheFilesAndShowsTheStatus)
{
    QTemporaryDir out;
    form->OpenProject(QStringLiteral("Board"), QStringLiteral("A"), 0);
    form->Form_Activate();
    SelectReport(QStringLiteral("TXT"));
    SelectVariants({QStringLiteral("Master List")});
    form->txbSaveFolder = out.path();
    form->cmdRunnew_Click();
    const QString path = out.path() + QStringLiteral("/Board_A_Master List.txt");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(form->lblStat, QStringLiteral("Processed 1 of 1:\r\n") + path);
}

// As a user meets it: an older list of the design in the save folder, Run, and the list refused
// for a designator the code page lacks after OK at the question: the older list stays as it was,
// and the box and the status say that nothing was written. Cancel at the question changes nothing.
TEST_F(ReportWriterTest, AListRefusedAfterTheOverwriteQuestionLeavesTheOlderOne)
{
    const QString project = QStringLiteral("DB2016 Größe 板");
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_MG_design_table (ID, DesignProject_name, DesignVersion, DesignPath) "
                                       "VALUES (10, :p, 'A', '/designs/db')"),
                        {{QStringLiteral(":p"), project}}));
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_MG_parts_table (DesignProjectID, RefDes, Parttype) VALUES (10, :r, 'R-10K')"),
                        {{QStringLiteral(":r"), QStringLiteral("板1")}}));
    QTemporaryDir out;
    const QString name = QStringLiteral("DB2016 Größe 板_A_Master List.txt");
    const QString path = out.filePath(name);
    const QByteArray older("R1 R-10K\r\n");
    test::WriteBytes(path, older);
    form->OpenProject(project, QStringLiteral("A"), 0);
    form->Form_Activate();
    SelectReport(QStringLiteral("TXT"));
    SelectVariants({QStringLiteral("Master List")});
    form->txbSaveFolder = out.path();
    ASSERT_TRUE(form->chkAutonaming);
    const QString question = QStringLiteral("Some output files exist:\r\n") + path;

    boxes.Expect(MsgAnswer::Cancel, question);
    form->cmdRunnew_Click();
    EXPECT_EQ(test::ReadBytes(path), older);
    EXPECT_EQ(form->lblStat, QString());

    boxes.Expect(MsgAnswer::OK, question)
        .Expect(MsgAnswer::OK, QStringLiteral("cannot be written in code page windows-1252 to \"") + path +
                                   QStringLiteral("\". Nothing was written."));
    form->cmdRunnew_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(test::ReadBytes(path), older);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{name});
    EXPECT_EQ(form->lblStat, QStringLiteral("Processed 1 of 1:\r\n") + path + QStringLiteral(" (not written)"));
}

TEST_F(ReportWriterTest, TheOutputFolderAndTheDefaultFolder)
{
    form->OpenProject(QStringLiteral("Board"), QStringLiteral("A"), 0);
    const QString missing = QDir::tempPath() + QStringLiteral("/no-such-folder-kRV");
    ASSERT_TRUE(SetPrefValue(QStringLiteral("RWDefOut"), missing));
    form->txbSaveFolder = QStringLiteral("before");
    form->chkDefaultFolder = true;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Folder '") + missing + QStringLiteral("' does not exist. Please check and retry."));
    form->chkDefaultFolder_Click();
    EXPECT_EQ(form->txbSaveFolder, QStringLiteral("before"));
    form->chkDefaultFolder = false;
    form->chkDefaultFolder_Click();
    EXPECT_EQ(form->txbSaveFolder, QStringLiteral("/designs/board"));

    form->txbSaveFolder = missing;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("does not exist"));
    form->cmdSaveDefaultOutF_Click();
    QTemporaryDir real;
    form->txbSaveFolder = real.path();
    form->cmdSaveDefaultOutF_Click();
    EXPECT_EQ(GetPrefValue(QStringLiteral("RWDefOut")), real.path());
}

TEST_F(ReportWriterTest, ViewAndExploreOpenTheFileAndTheFolderItself)
{
    QTemporaryDir out;
    QFile file(out.filePath(QStringLiteral("bom.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    form->txbSaveFolder = out.path();
    form->txtOutputFile = QStringLiteral("bom.txt");
    desktop.Expect(out.filePath(QStringLiteral("bom.txt")));
    form->cmdView_Click();
    form->txtOutputFile = out.filePath(QStringLiteral("bom.txt"));
    desktop.Expect(out.filePath(QStringLiteral("bom.txt")));
    form->cmdView_Click();
    form->txtOutputFile = QStringLiteral("none.txt");
    form->cmdView_Click();
    for (const QString& folder : {out.path(), out.path() + QLatin1Char('/')}) {
        form->txbSaveFolder = folder;
        desktop.Expect(out.path());
        form->cmdExplore_Click();
        EXPECT_EQ(desktop.Opened().last(), out.path());
    }
    EXPECT_EQ(desktop.Pending(), 0);
    EXPECT_EQ(desktop.Opened().size(), 4);
}

// Explore with no save folder yet (no source chosen) or one that is gone opened nothing and said
// nothing: the box says what is missing; nothing is opened.
TEST_F(ReportWriterTest, ExploreWithoutAFolderToOpenSaysWhy)
{
    QTemporaryDir out;
    const QString gone = out.filePath(QStringLiteral("gone"));
    const struct {
        const char* what;
        QString folder;
        QString says;
        QString title;
    } cases[] = {
        {"no source yet", QString(),
         QStringLiteral("There is no save folder to open yet. Choose what to report from under \"Report From\" "
                        "(Loaded Project, Logic or Layout), or type a save folder, then click Explore."),
         QStringLiteral("No save folder?")},
        {"a folder that is gone", gone,
         QStringLiteral("Folder '") + gone + QStringLiteral("' does not exist. Please check and retry."), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form->txbSaveFolder = c.folder;
        boxes.Expect(MsgAnswer::OK, c.says);
        form->cmdExplore_Click();
        EXPECT_EQ(boxes.Last().text, c.says);
        EXPECT_EQ(boxes.Last().title, c.title);
    }
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_TRUE(desktop.Opened().isEmpty());
}

// "Processed 1 of 1: ..." told of the run on the source listed then: it stayed under another
// version handed in or named, until the next Run.
TEST_F(ReportWriterTest, TheStatusOfARunGoesWhenAnotherSourceIsListed)
{
    QTemporaryDir out;
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a version opened from the browser", [&] { form->OpenProject(QStringLiteral("Board"), QStringLiteral("B"), 2); }},
        {"a revision handed in by the browser",
         [&] {
             form->SetProjectText(QStringLiteral("Board"));
             form->SetRevisionText(QStringLiteral("B"));
             form->UpdVarList();
         }},
        {"a project name typed",
         [&] {
             form->txbRevision = QStringLiteral("B");
             form->txbProject_Change(QStringLiteral("Board"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form->OpenProject(QStringLiteral("Board"), QStringLiteral("A"), 1);
        RunTxtReport(out.path(), QStringLiteral("bom.txt"));
        ASSERT_TRUE(form->lblStat.startsWith(QStringLiteral("Processed 1 of 1:"))) << form->lblStat.toStdString();
        c.change();
        EXPECT_EQ(form->lblStat, QString());
        EXPECT_EQ(form->txbRevision, QStringLiteral("B"));
    }
}

TEST_F(ReportWriterTest, ClosingShowsTheCallerOrTheMainWindowAndEndsOnlyACommandLineRun)
{
    auto* caller = new Form(QStringLiteral("frmVariantManager"));
    registry.Load(caller);
    form->Show();
    form->frmCaller = caller;
    form->cmdClose_Click();
    EXPECT_TRUE(caller->Visible());
    EXPECT_TRUE(form->frmCaller.isNull());
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(main->exits, 0);

    // No caller outside a command-line run: the main window, never the end.
    form->Show();
    main->Hide();
    form->cmdClose_Click();
    EXPECT_TRUE(main->Visible());
    EXPECT_TRUE(main->blnFrApp);
    EXPECT_EQ(main->exits, 0);
    EXPECT_TRUE(form->IsLoaded());

    // A command-line run: Close ends the program, File "Close" shows the main window.
    main->blnFrCmdline = true;
    main->blnFrApp = false;
    main->Hide();
    form->Show();
    form->mnuClose_Click();
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(main->exits, 0);
    form->Show();
    form->cmdClose_Click();
    EXPECT_EQ(main->exits, 1);
    form->Form_QueryUnload();
    EXPECT_EQ(main->exits, 2);

    // File "Main" shows the main window and hides this one; "Exit" ends the program.
    main->Hide();
    form->Show();
    form->mnuMain_Click();
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(form->Visible());
    form->mnuExit_Click();
    EXPECT_EQ(main->exits, 3);
}

}  // namespace
}  // namespace korvane
