// The migration window: its load with and without PADS Logic, the settings and their checks, the
// check boxes, the target databook, Reset, the menus that open other windows, closing, the
// layout, the map in its grid and the part browser's family filters.

#include "dxmigration/frmDxSettings.h"
#include "common/DebugLog.h"

#include "DxFixture.h"

#include "common/Folders.h"
#include "database/Preferences.h"
#include "database/SqlDialect.h"
#include "dxmigration/DxMigrationWindows.h"
#include "dxmigration/frmDxMigrSettings.h"

#include <QFileInfo>

namespace korvane {
namespace {

using test::DxFixture;

// The General Settings window as the migration window reaches it.
class FakeGeneralSettings : public Form, public IDxNumberTypeFields {
public:
    FakeGeneralSettings() : Form(QStringLiteral("frmGeneralSettings")) {}
    // Keeps the window that called, so a test can check that the migration window passes itself
    // and not some other form, and then shows itself.
    void ShowFromDxSettings(Form* dxSettings) override
    {
        callers << dxSettings;
        frmCaller = dxSettings;
        Show();
    }
    QList<Form*> callers;
};

// The part browser: records what the migration window asks of it.
class FakePartFinder : public Form, public IPartFinderFilters {
public:
    // The migration window is never handed this fake. A test loads it into the registry, and the
    // window finds it from there.
    FakePartFinder() : Form(QStringLiteral("frmPartFinder")) {}
    void EraseColFilters() override { calls << QStringLiteral("EraseColFilters"); }
    // The flag is written as 1 or 0, so switching on and switching off are separate entries in the
    // list.
    void SetOrMode(bool on) override { calls << QStringLiteral("b_OR=%1").arg(on); }
    void SetSelectedColumn(const QString& column) override { calls << QStringLiteral("strSelectedColumn=") + column; }
    void SetFilt(const QString& value) override { calls << QStringLiteral("SetFilt ") + value; }
    void cmdApply_Click() override { calls << QStringLiteral("cmdApply_Click"); }
    void ShowFilterList() override { calls << QStringLiteral("lstFilters visible"); }
    void cmdClearF_Click() override { calls << QStringLiteral("cmdClearF_Click"); }
    // One list for all the methods, so that a test can check their order as well as their
    // arguments.
    QStringList calls;
};

// A test sets up Logic, map files, preferences and part types first, then calls Load, because the
// window reads them while it loads. After that it calls the handlers directly and checks the
// controls, the shared state and the stored preferences. File dialogs and message boxes are
// answered from queues filled before the call.
class frmDxSettingsTest : public DxFixture {
protected:
    // The window loaded last; another Load puts a new one here, so a test that loads twice lets go
    // of the first one beforehand.
    frmDxSettings* form = nullptr;

    // The window made and loaded; `boxText` the box its load shows, if any.
    frmDxSettings* Load(const QString& boxText = QString())
    {
        // A null text means that no box is queued here. The test may still have queued its own
        // before the call.
        if (!boxText.isNull())
            boxes.Expect(MsgAnswer::OK, boxText);
        form = new frmDxSettings(services, state);
        registry.Load(form);
        form->Form_Load();
        // A box that was expected but not shown would stay in the queue, so this also proves that
        // the load really showed it.
        EXPECT_EQ(boxes.Pending(), 0);
        return form;
    }
    // The text of the box a load shows when StartLogic was not called before it.
    static QString NoLogic() { return QStringLiteral("You need Logic to run this function. Please launch and retry."); }
    // Counts the rows instead of reading the value, so that a setting never stored is told from
    // one stored empty.
    int PrefRows(const QString& key) const
    {
        return QueryScalar(be.Db(), QStringLiteral("SELECT COUNT(*) FROM QX_Preferences WHERE Setting = :k"), {{QStringLiteral(":k"), key}})
            .toInt();
    }
    // The name is appended straight to the folder, which therefore has to end in a separator. The
    // folder is made first, since the load that might build it comes later.
    void WriteMapFile(const QString& name)
    {
        QDir().mkpath(MapFolder());
        test::WriteBytes(MapFolder() + name, "lib*a*a*0*\r\n");
    }
    // Browses to each name in turn: each is refused with a box naming it, and no databook is kept.
    void ExpectRefusedChoices(const QStringList& choices)
    {
        for (const QString& chosen : choices) {
            SCOPED_TRACE(chosen.toStdString());
            dialogs.Expect(test::FileDialogKind::Open, chosen);
            boxes.Expect(MsgAnswer::OK);
            form->cmdNewDB_Click();
            EXPECT_EQ(boxes.Last().title, QStringLiteral("Failed..."));
            EXPECT_TRUE(boxes.Last().text.contains(chosen));
            // These checks expect no target at all, so the helper suits only a test that has not
            // stored or chosen a databook before.
            EXPECT_EQ(PrefRows(QStringLiteral("DxDBFilename")), 0);
            EXPECT_TRUE(state.sDxDBFile.isEmpty());
            EXPECT_EQ(form->txbDxDB.Caption, QStringLiteral("Not found: "));
        }
    }
};

TEST_F(frmDxSettingsTest, LoadWithLogicWritesTheDefaultsAndBuildsTheMapFolder)
{
    StartLogic();
    // Added as RES, CAP but shown with CAP in the first row, so the grid does not follow the order
    // of adding.
    AddPartTypes({{QStringLiteral("RES"), 1}, {QStringLiteral("CAP"), 1}});
    WriteMapFile(QStringLiteral("$$$gatestbl.txt"));
    Load();
    EXPECT_EQ(form->Caption, QStringLiteral("DxDatabook migration tool ") + ProgramVersion());
    EXPECT_EQ(GetPrefValue(QStringLiteral("PcbDecalLibName")), QStringLiteral("Decals"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("DxMigrSubFolder")), QStringLiteral("DXlibs"));
    EXPECT_EQ(form->txbPcbDecalLib.Caption, QStringLiteral("Decals"));
    EXPECT_EQ(form->txbSubfolder.Caption, QStringLiteral("DXlibs"));
    // Two settings get a default at the load, but the target databook does not: its text stays a
    // bare "Not found: " and no row is written for it.
    EXPECT_EQ(form->txbDxDB.Caption, QStringLiteral("Not found: "));
    EXPECT_EQ(PrefRows(QStringLiteral("DxDBFilename")), 0);
    EXPECT_EQ(form->Label6.Caption, QStringLiteral("Map file folder: ") + MapFolder());
    // All three paths are set although only the gate file exists, so a path in the state does not
    // mean that there is a file.
    EXPECT_EQ(state.sGateMapFile, MapFolder() + QStringLiteral("$$$gatestbl.txt"));
    EXPECT_EQ(state.sDecalMapFile, MapFolder() + QStringLiteral("$$$decalstbl.txt"));
    EXPECT_EQ(state.sPtypeMapFile, MapFolder() + QStringLiteral("$$$ptypestbl.txt"));
    // One map file of the three is enough for this status.
    EXPECT_EQ(form->lblStatus.Caption, QStringLiteral("Map files found."));
    // With Logic running and a map file found, both buttons are on even though no target databook
    // is set.
    EXPECT_TRUE(form->cmdOrgLibs.Enabled);
    EXPECT_TRUE(form->cmdUpdateNow.Enabled);
    EXPECT_TRUE(form->chkLegalizePtypename.Value);
    EXPECT_FALSE(form->blnLoading);
    ASSERT_EQ(form->DG.rowCount(), 2);
    EXPECT_EQ(form->DG.Text(0, DxMapGridModel::ColFamily), QStringLiteral("CAP"));
    // One entry for each grid row, empty because neither family has a table yet.
    EXPECT_EQ(form->sDxTables, (QStringList{QString(), QString()}));
}

TEST_F(frmDxSettingsTest, NoMapFileDisablesOrganizeAndUpdateWhateverTheTarget)
{
    StartLogic();
    const QString target = dir.filePath(QStringLiteral("target.mdb"));
    // One byte is enough, as the load takes the path of an existing file without needing a real
    // database in it.
    test::WriteBytes(target, "x");
    SetPrefValue(QStringLiteral("DxDBFilename"), target);
    Load();
    EXPECT_EQ(form->txbDxDB.Caption, target);
    EXPECT_EQ(form->lblStatus.Caption, QStringLiteral("No map files found."));
    // The target exists, so it is the lack of map files that turns both buttons off.
    EXPECT_FALSE(form->cmdOrgLibs.Enabled);
    EXPECT_FALSE(form->cmdUpdateNow.Enabled);
}

TEST_F(frmDxSettingsTest, LoadWithoutLogicLeavesTheMapPathsEmptyAndStillSavesEdits)
{
    // Both rounds store a path for the target, but its file is made only in the second, so they
    // differ in nothing but that file.
    for (const bool targetExists : {false, true}) {
        SCOPED_TRACE(targetExists ? "target exists" : "no target");
        const QString target = dir.filePath(QStringLiteral("t.mdb"));
        if (targetExists)
            test::WriteBytes(target, "x");
        SetPrefValue(QStringLiteral("DxDBFilename"), target);
        // A fresh state, so that the empty map path checked below cannot depend on the round
        // before.
        state = DxMigrationState();
        Load(NoLogic());
        EXPECT_TRUE(form->cmdUpdateNow.Enabled);
        // Without Logic the Organize button follows the existence of the target file, while Update
        // stays on in both rounds.
        EXPECT_EQ(form->cmdOrgLibs.Enabled, targetExists);
        EXPECT_EQ(form->Label6.Caption, QStringLiteral("Map file folder: "));
        EXPECT_TRUE(state.sGateMapFile.isEmpty());
        EXPECT_TRUE(form->sMapFolder.isEmpty());
        EXPECT_FALSE(form->blnLoading) << "the early end clears the loading mark";
        // The load ended early at the missing Logic, yet an edit must still reach the preferences
        // afterwards.
        form->txbSubfolder_Change(QStringLiteral("DXlibs2"));
        EXPECT_EQ(GetPrefValue(QStringLiteral("DxMigrSubFolder")), QStringLiteral("DXlibs2"));
        form->chkDxActive_Click(true);
        EXPECT_TRUE(GetPrefBool(QStringLiteral("DxActive")));
        // Puts the default back, or the second round would find DXlibs2 already stored and prove
        // nothing.
        form->txbSubfolder_Change(QStringLiteral("DXlibs"));
        registry.Unload(form);
    }
}

TEST_F(frmDxSettingsTest, AnUnreadableLibraryListDisablesOrganize)
{
    StartLogic();
    // Logic runs, but its libraries cannot be read, which is a different failure from Logic not
    // running and has its own box.
    pads.brokenLibraries = true;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not find PowerLogic.ini from Logic's system path. Please contact Varnholt."));
    // The box is already queued above, so the null text keeps Load from queuing a second one that
    // would never be shown.
    Load(QString());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Logic ini file?"));
    EXPECT_FALSE(form->cmdOrgLibs.Enabled);
    EXPECT_FALSE(form->blnLoading);
    // This failure does not block edits either: the new name goes to both the preferences and the
    // state.
    form->txbPcbDecalLib_Change(QStringLiteral("MyDecals"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("PcbDecalLibName")), QStringLiteral("MyDecals"));
    EXPECT_EQ(state.sPcbDecalLib, QStringLiteral("MyDecals"));
}

TEST_F(frmDxSettingsTest, SettingsOfOneSafeNameAreStoredAtOnceAndOthersRefused)
{
    Load(NoLogic());
    const struct {
        const char* text;
        // The accepted name must come first, because each refused one is checked to have left
        // DXlibs2 in place. Refused are the empty text, the two dot names and whatever contains a
        // slash or a backslash, so a setting cannot lead out of its folder.
        bool stored;
    } cases[] = {{"DXlibs2", true}, {"", false}, {".", false}, {"..", false}, {"../x", false}, {"a/b", false}, {"a\\b", false}};
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        SCOPED_TRACE(c.text);
        const int before = boxes.Count();
        // Both fields get the same bad text below, and each shows its own box.
        if (!c.stored) {
            boxes.Expect(MsgAnswer::OK);
            boxes.Expect(MsgAnswer::OK);
        }
        form->txbSubfolder_Change(text);
        form->txbPcbDecalLib_Change(text);
        if (c.stored) {
            EXPECT_EQ(GetPrefValue(QStringLiteral("DxMigrSubFolder")), text);
            EXPECT_EQ(GetPrefValue(QStringLiteral("PcbDecalLibName")), text);
            EXPECT_EQ(state.sSubFolder, text);
            EXPECT_EQ(state.sPcbDecalLib, text);
            EXPECT_EQ(boxes.Count(), before);
        } else {
            EXPECT_EQ(boxes.Count(), before + 2) << "one box per change";
            EXPECT_EQ(boxes.Last().title, QStringLiteral("Invalid name..."));
            // The subfolder is changed first, so its box is at index before and the one for the
            // decal library follows at before + 1.
            EXPECT_EQ(boxes.Shown()[before + 1].text, QStringLiteral("Please enter a valid library name for pcb decals"));
            EXPECT_EQ(GetPrefValue(QStringLiteral("DxMigrSubFolder")), QStringLiteral("DXlibs2"));
            EXPECT_EQ(state.sSubFolder, QStringLiteral("DXlibs2"));
        }
    }
}

TEST_F(frmDxSettingsTest, ChecksOfProNetlistFlowAndTextExcel)
{
    Load(NoLogic());
    EXPECT_EQ(form->cmdFromExcel.Caption, QStringLiteral("Fr Text"));
    // Set first so that checking Pro has something to clear. The rule works one way only: Pro
    // clears Netlist flow, but Netlist flow does not clear Pro.
    form->chkNetlistFlow_Click(true);
    form->chkPro_Click(true);
    EXPECT_TRUE(state.blnPro);
    EXPECT_FALSE(form->chkNetlistFlow.Value);
    form->chkNetlistFlow_Click(true);
    EXPECT_TRUE(form->chkPro.Value) << "Netlist flow leaves Pro checked";
    // The captions go with the box: checked gives the Excel pair, unchecked the Text pair, which
    // is also how the window starts.
    form->chkTextfile_Click(true);
    EXPECT_EQ(form->cmdFromExcel.Caption, QStringLiteral("Fr Excel"));
    EXPECT_EQ(form->cmdToExcel.Caption, QStringLiteral("To Excel"));
    form->chkTextfile_Click(false);
    EXPECT_EQ(form->cmdToExcel.Caption, QStringLiteral("To Text"));
    form->chkDxActive_Click(true);
    EXPECT_TRUE(GetPrefBool(QStringLiteral("DxActive")));
    // Pro is still checked here, after the later click on Netlist flow, and the integrated flow
    // comes out off.
    form->SetIntegratedFlow();
    EXPECT_FALSE(state.blnIntegratedFlow);
}

TEST_F(frmDxSettingsTest, BrowseCreatesOrTakesTheTargetDatabook)
{
    Load(NoLogic());
    // Turned off by hand, since a load without Logic leaves it on; otherwise the check below could
    // not show that choosing a databook enables it.
    form->cmdUpdateNow.Enabled = false;
    // No value stands for Cancel in the dialog.
    dialogs.Expect(test::FileDialogKind::Open, std::nullopt);
    form->cmdNewDB_Click();
    EXPECT_EQ(dialogs.Last().title, QStringLiteral("Please browse and select the back end database or type a new database name."));
    // The back end's folder; a server's back end has none, so the user's data folder.
    EXPECT_EQ(dialogs.Last().folder, IsServerAddress(be.Path()) ? UserDataFolder() : QFileInfo(be.Path()).absolutePath());
    EXPECT_EQ(dialogs.Last().filters, (QList<FileFilter>{{QStringLiteral("Databases (*.mdb)"), QStringLiteral("*.mdb")}}));
    EXPECT_EQ(PrefRows(QStringLiteral("DxDBFilename")), 0) << "Cancel changes nothing";

    // Typed without an ending and with no such file: the name becomes db.mdb, the database is
    // created, and the completed name goes to the preference, the state and the text.
    const QString typed = dir.filePath(QStringLiteral("db"));
    dialogs.Expect(test::FileDialogKind::Open, typed);
    form->cmdNewDB_Click();
    const QString made = typed + QStringLiteral(".mdb");
    EXPECT_TRUE(QFileInfo(made).isFile());
    // An SQLite file starts with this text and a zero byte; 15 bytes leave the zero out. The
    // databook is an SQLite database in spite of its mdb ending.
    EXPECT_EQ(test::ReadBytes(made).left(15), QByteArray("SQLite format 3"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("DxDBFilename")), made);
    EXPECT_EQ(state.sDxDBFile, made);
    EXPECT_EQ(form->txbDxDB.Caption, made);
    EXPECT_TRUE(form->cmdUpdateNow.Enabled);

    // An ending in capitals counts, so the file is made under exactly this name and gets no second
    // ending.
    const QString upper = dir.filePath(QStringLiteral("A.MDB"));
    dialogs.Expect(test::FileDialogKind::Open, upper);
    form->cmdNewDB_Click();
    EXPECT_EQ(state.sDxDBFile, upper);
    EXPECT_TRUE(QFileInfo(upper).isFile());

    const QString existing = dir.filePath(QStringLiteral("old.mdb"));
    // The content is no database, so creating one over it would show in the bytes.
    test::WriteBytes(existing, "not touched");
    // Typed as old while the file is old.mdb: the ending is added before looking for the file, so
    // the existing one is taken instead of a new one being made.
    dialogs.Expect(test::FileDialogKind::Open, dir.filePath(QStringLiteral("old")));
    form->cmdNewDB_Click();
    EXPECT_EQ(state.sDxDBFile, existing);
    EXPECT_EQ(test::ReadBytes(existing), QByteArray("not touched"));
}

TEST_F(frmDxSettingsTest, BrowseRefusesADatabookThatCannotBeMade)
{
    Load(NoLogic());
    // The parent folders do not exist, and they are not created on the way to the refusal.
    ExpectRefusedChoices({dir.filePath(QStringLiteral("missing/folder/new.mdb"))});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST_F(frmDxSettingsTest, BrowseRefusesTheBackEndItselfOnAFileBackEnd)
{
    Load(NoLogic());
    const QString link = dir.filePath(QStringLiteral("link.mdb"));
    // The link has another path than the back end, so comparing names would let it through; the
    // refusal has to compare the files themselves.
    ASSERT_TRUE(QFile::link(be.Path(), link));
    ExpectRefusedChoices({be.Path(), link});
    // Index 0 is the box about Logic from the load, so the two refusals are at 1 and 2.
    ASSERT_EQ(boxes.Shown().size(), 3) << "the load's box and one per choice";
    for (const int box : {1, 2})
        EXPECT_TRUE(boxes.Shown()[box].text.contains(QStringLiteral("back-end database cannot be the target")));
}

TEST_F(frmDxSettingsTest, ResetClearsMarksMapsAndMapFiles)
{
    StartLogic();
    WriteMapFile(QStringLiteral("$$$gatestbl.txt"));
    // Two of the three map files are made, so Reset also runs with the part type file absent.
    WriteMapFile(QStringLiteral("$$$decalstbl.txt"));
    Load();
    // One record in each of two maps, so that the zero counts after Reset are a change.
    state.GateMap.Append(RenameRec{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("lib"), QString(), 0});
    state.PtypeMap.Append(RenameRec{});
    // The italic captions are the marks Reset takes away. They are set by hand here, without
    // running the steps behind the buttons.
    form->cmdCheckDecalAvailabilityCurDB.Italic = true;
    form->cmdOrgLibs.Italic = true;
    form->chkNetlistFlow_Click(true);
    form->cmdReset_Click();
    EXPECT_FALSE(form->cmdCheckDecalAvailabilityCurDB.Italic);
    EXPECT_FALSE(form->cmdOrgLibs.Italic);
    EXPECT_FALSE(form->cmdOrgLibs.Enabled);
    // With the map files deleted, both buttons are off again, as after a load that found none.
    EXPECT_FALSE(form->cmdUpdateNow.Enabled);
    EXPECT_EQ(state.GateMapCount(), 0);
    EXPECT_EQ(state.PtypeMapCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(state.sGateMapFile));
    EXPECT_FALSE(QFileInfo::exists(state.sDecalMapFile));
    EXPECT_EQ(form->lblStatus.Caption, QStringLiteral("No map data"));
    EXPECT_FALSE(state.blnIntegratedFlow);
}

TEST_F(frmDxSettingsTest, MenusOpenNumberFieldsAndIllegalCharsWhileThisWindowStays)
{
    auto* settings = new FakeGeneralSettings;
    // The opener only loads the window and returns it. Showing it is left to ShowFromDxSettings,
    // which also records the caller.
    openers.Set(QStringLiteral("frmGeneralSettings"), [settings] {
        Windows().Load(settings);
        return static_cast<Form*>(settings);
    });
    openers.Set(QStringLiteral("frmDxMigrSettings"), [this] {
        auto* chars = new frmDxMigrSettings(services, state);
        Windows().Load(chars);
        // Form_Load runs inside the opener, so its questions about the empty lists come up during
        // the menu click.
        chars->Form_Load();
        return static_cast<Form*>(chars);
    });
    Load(NoLogic());
    form->Show();
    form->mnuSelectNumberFields_Click();
    ASSERT_EQ(settings->callers.size(), 1);
    // The recorded caller must be this very window, which stays visible behind the one it opened.
    EXPECT_EQ(settings->callers[0], form);
    EXPECT_TRUE(form->Visible());

    // The three lists have no rows, so the window asks for each; the answers only have to let it
    // finish loading.
    boxes.AnswerAll(MsgAnswer::No);
    form->mnuIllegalChars_Click();
    EXPECT_TRUE(isFormLoaded(QStringLiteral("frmDxMigrSettings")));
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(form->IsLoaded());
}

TEST_F(frmDxSettingsTest, CloseShowsTheCallerOrMainAndUnloadsKeepingTheRunValues)
{
    // One caller serves both rounds; only the link from the window to it changes.
    auto* caller = new test::DxMain;
    registry.Load(caller);
    for (const bool callerValid : {true, false}) {
        SCOPED_TRACE(callerValid ? "caller" : "caller gone");
        // Both are hidden first, so what is visible at the end was shown by the closing.
        main->Hide();
        caller->Hide();
        Load(NoLogic());
        // A null caller stands for one that is gone; then the main window alone comes up.
        form->frmCaller = callerValid ? static_cast<Form*>(caller) : nullptr;
        form->Show();
        form->txbPcbDecalLib_Change(QStringLiteral("Lib2"));
        form->cmdClose_Click();
        EXPECT_FALSE(form->IsLoaded());
        EXPECT_EQ(caller->Visible(), callerValid);
        EXPECT_TRUE(main->Visible()) << "the unload shows the main window once the caller is cleared";
        // The state belongs to the fixture and not to the window, so an edit made before closing
        // is still there for the next one.
        EXPECT_EQ(state.sPcbDecalLib, QStringLiteral("Lib2"));
    }
}

TEST_F(frmDxSettingsTest, LayoutKeepsTheMinimumSizeAndMovesTheRightColumn)
{
    Load(NoLogic());
    // One side at a time is below its minimum: 5000 wide becomes 8400 here, and 5000 high becomes
    // 7100 in the next call.
    form->Resize(5000, 9000);
    EXPECT_EQ(form->Width, 8400);
    form->Resize(9000, 5000);
    EXPECT_EQ(form->Height, 7100);
    // Above both minimums, so the size is kept and the positions can be worked out from it: the
    // right column starts at 10000 - 2300 = 7700, and the grid ends 400 before that in width, at
    // 7300, with a height of 8000 - 3000 = 5000.
    form->Resize(10000, 8000);
    EXPECT_EQ(form->cmdClose.Left, 7700);
    EXPECT_EQ(form->chkLegalizePtypename.Left, 7700);
    EXPECT_EQ(form->lblStat2.Left, 7700);
    EXPECT_EQ(form->chkPro.Left, 8900);
    EXPECT_EQ(form->DGWidth, 7300);
    EXPECT_EQ(form->DGHeight, 5000);
    // The four widths add up to 6400, which leaves 900 of the grid's 7300 free.
    EXPECT_EQ(form->DG.ColumnWidth(0), 600);
    EXPECT_EQ(form->DG.ColumnWidth(1), 1000);
    EXPECT_EQ(form->DG.ColumnWidth(2), 3800);
    EXPECT_EQ(form->DG.ColumnWidth(3), 1000);
}

TEST_F(frmDxSettingsTest, MapMenusReloadAndRemoveObsoleteRows)
{
    // OLD is in the map but has no part type, while RES has a part type but no map row. The load
    // adds RES, which gives the two rows.
    AddMapRow(QStringLiteral("OLD"), QStringLiteral("Olds"));
    AddPartTypes({{QStringLiteral("RES"), 1}});
    Load(NoLogic());
    EXPECT_EQ(form->DG.rowCount(), 2);
    // Drops the row whose family no part type has, and the grid shows the removal at once.
    form->mnuRemoveObsolete_Click();
    ASSERT_EQ(form->DG.rowCount(), 1);
    EXPECT_EQ(form->DG.Text(0, DxMapGridModel::ColFamily), QStringLiteral("RES"));
    AddPartTypes({{QStringLiteral("CAP"), 1}});
    // Unlike the removal, a reload does not bind the grid again, so CAP is not visible yet and the
    // count stays 1.
    form->mnuReloadLFs_Click();
    EXPECT_EQ(form->DG.rowCount(), 1) << "the grid shows the new rows at its next binding";
}

TEST_F(frmDxSettingsTest, ARowHeaderClickFiltersThePartBrowserOnTheFamiliesOfItsTable)
{
    // Two families share one table and a third has another, so a filter by table must find both of
    // the first and leave out RES.
    AddMapRow(QStringLiteral("CAP"), QStringLiteral("Capacitors"));
    AddMapRow(QStringLiteral("ELCAP"), QStringLiteral("Capacitors"));
    AddMapRow(QStringLiteral("RES"), QStringLiteral("Resistors"));
    auto* finder = new FakePartFinder;
    registry.Load(finder);
    Load(NoLogic());
    form->DG_Click(0, 2);
    EXPECT_TRUE(finder->calls.isEmpty()) << "a data cell does nothing";
    // Column -1 is the row header. The part browser is loaded but not yet shown, and a hidden one
    // is left alone.
    form->DG_Click(0, -1);
    EXPECT_TRUE(finder->calls.isEmpty()) << "the part browser is not visible";
    finder->Show();
    form->DG_Click(0, -1);
    // The order matters: old filters go first, then OR mode is switched on so that a part of
    // either family matches. The column is selected again before each value, and OR mode is
    // switched off only after the filters are applied.
    EXPECT_EQ(finder->calls, (QStringList{QStringLiteral("EraseColFilters"), QStringLiteral("b_OR=1"),
                                          QStringLiteral("strSelectedColumn=LogicFamily"), QStringLiteral("SetFilt CAP"),
                                          QStringLiteral("strSelectedColumn=LogicFamily"), QStringLiteral("SetFilt ELCAP"),
                                          QStringLiteral("cmdApply_Click"), QStringLiteral("lstFilters visible"),
                                          QStringLiteral("b_OR=0")}));
    finder->calls.clear();
    // With no families there is nothing to filter on, so the filter is cleared instead of an empty
    // one being applied.
    form->ShowLFsInPartBrowser({});
    EXPECT_EQ(finder->calls, QStringList{QStringLiteral("cmdClearF_Click")});

    // A Dx table edited in the grid: the click filters on the table the row shows now, not on the
    // one the grid was loaded with.
    ASSERT_TRUE(form->DG.setData(form->DG.index(0, DxMapGridModel::ColTable), QStringLiteral("Resistors")));
    finder->calls.clear();
    form->DG_Click(0, -1);
    EXPECT_TRUE(finder->calls.contains(QStringLiteral("SetFilt RES")));
    EXPECT_TRUE(finder->calls.contains(QStringLiteral("SetFilt CAP")));
    EXPECT_FALSE(finder->calls.contains(QStringLiteral("SetFilt ELCAP")));
}

TEST_F(frmDxSettingsTest, TheLoadTakesTheStoredCharacterListsOrTheDefaults)
{
    // Only the gate list has a row, so it alone is replaced, by a single character. Each list is
    // decided for itself, and the other three keep their 6, 6 and 5 defaults.
    Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, Value, MOrder) VALUES ('GateChars', '#', 0)"));
    Load(NoLogic());
    EXPECT_EQ(state.GateChars, QStringList{QStringLiteral("#")});
    EXPECT_EQ(state.PtypeChars.size(), 6);
    EXPECT_EQ(state.DecalChars.size(), 6);
    EXPECT_EQ(state.AttrChars.size(), 5);
}

} // namespace
} // namespace korvane
