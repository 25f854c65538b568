// The library sync window's commands on library files, on the simulated PADS Logic: Rebuild, the
// size check, Explore and Export.
#include "library/manage/frmLibLoad.h"

#include "LibLoadTestSupport.h"

#include "common/Clock.h"
#include "common/Folders.h"
#include "common/RegistrySettings.h"
#include "common/Services.h"
#include "database/Preferences.h"
#include "library/formats/AttrSideTables.h"
#include "common/WindowOpeners.h"
#include "library/manage/basLibRebuild.h"
#include "library/manage/frmDupCheck.h"
#include "pads/PadsSessions.h"
#include "support/ScriptedUiServices.h"

#include <QDir>
#include <QFileInfo>

namespace korvane {
namespace {

// Makes a record that carries a name and leaves its other fields at their defaults, for tests that
// fill the window's lists by hand.
LibFileRec Rec(const QString& name)
{
    LibFileRec rec;
    rec.LibName = name;
    return rec;
}

// Runs the window with scripted file dialogs and a backup root inside the test's own folder. The
// dialogs are reached through the global AppServices, so the previous ones are kept in SetUp and
// put back in TearDown; otherwise the global would point at a destroyed member.
class frmLibLoadMaintTest : public test::LibLoadFixture {
protected:
    void SetUp() override
    {
        test::LibLoadFixture::SetUp();
        previousDialogs = AppServices().fileDialogs;
        AppServices().fileDialogs = &dialogs;
        root = path(QStringLiteral("backups"));
        // The root has to exist, because a rebuild with backups makes its dated folder directly
        // below it and stops when that fails.
        ASSERT_TRUE(QDir().mkpath(root));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("backuprootfolder"), root));
    }
    void TearDown() override { AppServices().fileDialogs = previousDialogs; }
    // Reads one of a library's files whole, so a test can compare its content before and after a
    // command.
    QByteArray Bytes(const QString& lib, const char* ext) const { return test::ReadBytes(LibFile(lib, QLatin1String(ext))); }
    void Load(const QStringList& names)
    {
        // The arguments are the decal option, the Logic option and whether to refresh the list
        // views. The first comparison builds the lists from which the names are selected, and the
        // second one sorts the libraries again now that the back end holds them.
        form.updX(false, true, true);
        form.selPcbLibListV = names;
        form.cmdLoadLibs_Click();
        form.updX(false, true, true);
    }

    // Declared before the form because members are built in this order and the form's constructor
    // takes it.
    PartTypeTableServices parts;
    frmLibLoad form{parts};
    test::ScriptedFileDialogs dialogs;
    IFileDialogs* previousDialogs = nullptr;
    QString root;
};

TEST_F(frmLibLoadMaintTest, RebuildStopsOnTheMessagesOfItsFirstSteps)
{
    // Each row lets one more condition hold than the row before: first Logic is missing, then it
    // runs but is not chosen, then it is chosen but nothing is selected. All three fields are set
    // in every round, so no row depends on what an earlier one left.
    struct Case {
        bool logicRuns;
        bool optLogic;
        QStringList selected;
        QString text;
        QString title;
    } cases[] = {
        {false, true, {"common"}, "No Logic active. Please launch and retry.", "No Logic?"},
        {true, false, {"common"}, "This option requires a Logic session. Please check and retry.", "Logic required..."},
        {true, true, {}, "No libraries selected for rebuild. Please select one or more and retry.", "No selection?"},
    };
    for (const Case& c : cases) {
        pads.logicRuns = c.logicRuns;
        form.optLogic = c.optLogic;
        form.selPcbLibListV = c.selected;
        const int before = boxes.Count();
        form.cmdRebuildLibs_Click();
        // Exactly one more box per round shows that the command stopped at that message and did
        // not go on to a later one.
        ASSERT_EQ(boxes.Count(), before + 1) << c.text.toStdString();
        EXPECT_EQ(boxes.Last().text, c.text);
        EXPECT_EQ(boxes.Last().title, c.title);
    }
    // The temporary library in the backup root is not yet created when one of these messages stops
    // the command.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/qx_tmp.pt9")));

    pads.logicRuns = true;
    form.optLogic = true;
    form.chkMakeBackup = true;
    // The parent folder is missing as well, so the dated backup folder cannot be made below it.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("backuprootfolder"), path(QStringLiteral("no/such"))));
    // The date and time parts of the folder name are not padded with zeros: this moment gives
    // "2024-1-2 3-4-5_backup".
    const ScopedNow clock(test::At(2024, 1, 2, 3, 4, 5));
    form.selPcbLibListV = {QStringLiteral("common")};
    form.cmdRebuildLibs_Click();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Could not create backup folder \"") + path(QStringLiteral("no/such")) +
                                     QStringLiteral("/2024-1-2 3-4-5_backup\"."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Backup folder problem..."));
}

TEST_F(frmLibLoadMaintTest, RebuildWithBackupsKeepsTheItemsAndEndsWithTheCompletedBox)
{
    // Read before the rebuild, since the library's own file may have different bytes afterwards.
    // The backup has to match this content, which shows that the copy was taken before the file
    // was rewritten.
    const QByteArray oldPt = Bytes(QStringLiteral("common"), ".pt9");
    form.chkMakeBackup = true;
    form.selPcbLibListV = {QStringLiteral("common")};
    const ScopedNow clock(test::At(2024, 11, 12, 13, 14, 15));
    form.cmdRebuildLibs_Click();
    const QString backup = root + QStringLiteral("/2024-11-12 13-14-15_backup");
    // A library is a set of four files, and the backup has to hold them all.
    for (const char* ext : {".pt9", ".pd9", ".ld9", ".ln9"})
        EXPECT_TRUE(QFileInfo::exists(backup + QStringLiteral("/common") + QLatin1String(ext))) << ext;
    EXPECT_EQ(test::ReadBytes(backup + QStringLiteral("/common.pt9")), oldPt);
    EXPECT_EQ(form.lblStatus, QStringLiteral("Libraries processed."));
    // The closing box is the sole one of a successful run. It names the temporary library, which
    // lies in the backup root and not in the dated folder.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Completed.\r\nYou may want to remove the temporary lib '") + root +
                                     QStringLiteral("/qx_tmp' from the PADS search path.\r\nThe files can be removed as well."));
}

TEST_F(frmLibLoadMaintTest, AFailedLibraryStopsTheLoopWithoutTheCompletedBox)
{
    form.chkMakeBackup = true;
    // The library that fails comes first, so anything done to resistors would mean that the loop
    // went on.
    form.selPcbLibListV = {QStringLiteral("common"), QStringLiteral("resistors")};
    // The pinned clock makes the window's backup folder predictable, so the test can prepare an
    // obstacle in it before the command runs.
    const ScopedNow clock(test::At(2024, 11, 12, 13, 14, 15));
    const QString backup = root + QStringLiteral("/2024-11-12 13-14-15_backup");
    // A folder where the backup of common's part-type file would go.
    ASSERT_TRUE(QDir().mkpath(backup + QStringLiteral("/common.pt9")));
    // Kept to show that the library after the failed one is left byte for byte as it was.
    const QByteArray resistors = Bytes(QStringLiteral("resistors"), ".pt9");
    form.cmdRebuildLibs_Click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("Failed to process library \"common\".\r\nNo library was rebuilt. "
                                                    "The libraries after it were not processed."));
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Problem..."));
    EXPECT_EQ(form.lblStatus, QStringLiteral("Failed to process library \"common\"."));
    EXPECT_FALSE(QFileInfo::exists(backup + QStringLiteral("/resistors.pt9"))) << "no further library";
    EXPECT_EQ(Bytes(QStringLiteral("resistors"), ".pt9"), resistors);
}

TEST_F(frmLibLoadMaintTest, TheSizeCheckListsLibrariesFarBeyondTheirPartTypes)
{
    // The size limit depends on the number of part types the back end holds, so common is really
    // loaded, while resistors stays unloaded and counts none.
    Load({QStringLiteral("common")});  // two part types
    ASSERT_EQ(test::Ptypes(QStringLiteral("common")), 2);
    // The lists are filled by hand so that resistors takes part without having been loaded. The
    // name gone is neither loaded nor given a file here, and the check has to pass over it without
    // listing it.
    form.InBoth = {Rec(QStringLiteral("common")), Rec(QStringLiteral("resistors")), Rec(QStringLiteral("gone"))};
    form.lstQXLibsV = {{"common", ""}, {"resistors", ""}, {"gone", ""}};
    // The sizes sit right on the limit and one byte above it. With two part types the limit for
    // common is 17000 + 2 * 2 * 1500 = 23000, and with none it is 17000 for resistors. A file of
    // exactly that size passes, while 23001 and 17001 are listed.
    struct Case {
        qint64 common;
        qint64 resistors;  // held with no part types
        QStringList listed;
    } cases[] = {
        {17000 + 2 * 2 * 1500, 17000, {}},
        {17000 + 2 * 2 * 1500 + 1, 17001, {"common", "resistors"}},
    };
    for (const Case& c : cases) {
        // The content is filler, as the length is what differs between the two rounds.
        test::WriteBytes(LibFile(QStringLiteral("common"), ".pt9"), QByteArray(c.common, 'x'));
        test::WriteBytes(LibFile(QStringLiteral("resistors"), ".pt9"), QByteArray(c.resistors, 'x'));
        // A selection made beforehand shows that Yes adds the listed libraries to it and does not
        // replace it, and that the ok message leaves it alone.
        form.selQXLibsV = {QStringLiteral("gone")};
        boxes.Expect(MsgAnswer::Yes);
        const int before = boxes.Count();
        form.cmdCheckLibSizes_Click();
        ASSERT_EQ(boxes.Count(), before + 1);
        if (c.listed.isEmpty()) {
            EXPECT_EQ(boxes.Last().title, QStringLiteral("Library file sizes ok..."));
            EXPECT_EQ(boxes.Last().text,
                      QStringLiteral("Looks like the library files have a reasonable size. No instant need for rebuild."));
            EXPECT_EQ(form.selQXLibsV, QStringList{"gone"});
            boxes.AnswerAll(MsgAnswer::OK);
        } else {
            EXPECT_EQ(boxes.Last().title, QStringLiteral("Report:"));
            EXPECT_EQ(boxes.Last().text, QStringLiteral("Libraries that may benefit from rebuild:\r\ncommon\r\nresistors\r\n"
                                                        "Click Yes to select them for rebuild."));
            EXPECT_EQ(form.selQXLibsV, QStringList({"gone", "common", "resistors"}));
        }
    }
    // The files still have the oversized lengths of the last round, so the same question comes up
    // again and this time is answered with No.
    form.selQXLibsV.clear();
    boxes.Expect(MsgAnswer::No);
    form.cmdCheckLibSizes_Click();
    EXPECT_TRUE(form.selQXLibsV.isEmpty()) << "No leaves the selection";
}

TEST_F(frmLibLoadMaintTest, TheSizeCheckNeedsLogicAndLibraries)
{
    // Logic runs here, so the click gets as far as finding no libraries to check.
    form.InBoth.clear();
    form.cmdCheckLibSizes_Click();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No libs?"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("?"));
    // The list is still empty, yet the box is now about Logic, so the session is tested before the
    // libraries.
    pads.logicRuns = false;
    form.cmdCheckLibSizes_Click();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("You need Logic application for this function. Please load and retry."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Logic required..."));
}

TEST_F(frmLibLoadMaintTest, ExploreOpensThePadsLibraryFolder)
{
    const auto logic = session.Logic();
    // Explore finds the library folder through the powerlogic.ini that lies beside the Logic
    // program, so the test writes its LibDir there.
    const QString ini = QFileInfo(logic->FullName()).absolutePath() + QStringLiteral("/powerlogic.ini");
    // The file belongs to the simulated installation. Its content is kept so that the added
    // section can be taken out again further down.
    const QByteArray kept = test::ReadBytes(ini);
    test::WriteBytes(ini, kept + "\r\n[directories]\r\nLibDir=" + path(QStringLiteral("padslibs")).toUtf8() + "\r\n");
    form.cmdExplore_Click();
    // With this version set, Explore opens the qxtmp folder below LibDir; the call before it
    // opened LibDir itself.
    PadsRun().strPadsVersion = QStringLiteral("2007");
    form.cmdExplore_Click();
    EXPECT_EQ(desktop.Opened(), QStringList({path(QStringLiteral("padslibs")), path(QStringLiteral("padslibs/qxtmp"))}));
    test::WriteBytes(ini, kept);
    pads.logicRuns = false;
    form.cmdExplore_Click();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No Logic active. Please launch and retry."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Logic?"));
    // Still the two folders from before, so the refused call opened nothing.
    EXPECT_EQ(desktop.Opened().size(), 2);
}

TEST_F(frmLibLoadMaintTest, ExportWritesEachSelectedLibraryAndReportsARefusedName)
{
    // Export takes its libraries from the back end, so one has to be loaded first. The load shows
    // boxes of its own, which is why the count is taken after it.
    Load({QStringLiteral("common")});
    const int loadBoxes = boxes.Count();
    const QString target = path(QStringLiteral("export"));
    ASSERT_TRUE(QDir().mkpath(target));
    SaveRegSetting(QStringLiteral("ExportDirPath"), target);

    // Both lists that feed the export are empty, and no PADS library is selected either, so the
    // command returns without a box and without asking for a folder.
    form.selQXLibsV.clear();
    form.selOnlyInKRVV.clear();
    form.cmdExport_Click();
    EXPECT_EQ(boxes.Count(), loadBoxes);
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << "nothing selected does nothing";

    // A selection of PADS-only libraries says why nothing is exported, and asks for no folder.
    form.selPcbLibListV = {QStringLiteral("padsonly")};
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Export writes libraries from the database."));
    form.cmdExport_Click();
    ASSERT_EQ(boxes.Count(), loadBoxes + 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Nothing to export..."));
    EXPECT_TRUE(dialogs.Calls().isEmpty());
    EXPECT_TRUE(QDir(target).isEmpty());
    form.selPcbLibListV.clear();
    const int before = boxes.Count();

    // The export gathers its names from two lists: the libraries held on both sides and those held
    // by the database alone.
    form.selQXLibsV = {QStringLiteral("../x")};
    form.selOnlyInKRVV = {QStringLiteral("common")};
    // An answer without a value stands for a cancelled picker, and the command then ends before it
    // writes or reports anything.
    dialogs.Expect(test::FileDialogKind::Folder, std::nullopt);
    form.cmdExport_Click();
    EXPECT_EQ(boxes.Count(), before) << "a cancelled picker stops";

    dialogs.Expect(test::FileDialogKind::Folder, target);
    form.cmdExport_Click();
    EXPECT_EQ(dialogs.Last().folder, target);
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/common.p")));
    // Joined to the target folder, "../x" would name a file beside the export folder, and this is
    // the path it would have had.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("x.p"))));
    // "../x" was refused: no success text for the run.
    EXPECT_EQ(form.lblStatus, QStringLiteral("Export finished: 1 of 2 libraries not exported."));
    ASSERT_EQ(boxes.Count(), before + 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Report:"));
    // The report has its heading on the first line, then a line for each library: the refused name
    // first, because it came from the first list, then common.
    const QStringList lines = boxes.Last().text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Not every library was exported:"));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("../x"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("common"))) << lines[2].toStdString();

    // Every library exported: the closing texts say completed.
    form.selQXLibsV.clear();
    // Just common is left to export. Its file is still there from the run before, and the export
    // completes all the same.
    dialogs.Expect(test::FileDialogKind::Folder, target);
    form.cmdExport_Click();
    EXPECT_EQ(form.lblStatus, QStringLiteral("Export completed."));
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Completed:\r\n")));
}

TEST_F(frmLibLoadMaintTest, CheckDuplicatesOpensTheCheckWithThisWindowAsCaller)
{
    // The opener looks up and loads windows through a global registry, so the test puts in one of
    // its own and keeps the previous one.
    WindowRegistry registry;
    WindowRegistry* previous = SetWindowRegistry(&registry);
    // Stands in for the program's opener: it creates the window, enters it in the registry, runs
    // Form_Load and hands it back. The test keeps ownership and deletes the window at the end.
    SetWindowOpener(QStringLiteral("frmDupCheck"), [] {
        auto* check = new frmDupCheck;
        Windows().Load(check);
        check->Form_Load();
        return static_cast<Form*>(check);
    });
    form.Show();
    form.cmdOpenChkDups_Click();
    auto* check = qobject_cast<frmDupCheck*>(Windows().Find(QStringLiteral("frmDupCheck")));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->Visible());
    // The check is told which window called it, and that window is hidden while the check is open.
    EXPECT_TRUE(check->blnNoEnd);
    EXPECT_EQ(check->frmCaller, &form);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(check->lstV.size(), 2) << "the libraries of PADS Logic";
    // The opener and the registry are global. They are put back before the local registry goes out
    // of scope, as the global pointer would otherwise dangle.
    SetWindowOpener(QStringLiteral("frmDupCheck"), {});
    SetWindowRegistry(previous);
    delete check;
}

} // namespace
} // namespace korvane
