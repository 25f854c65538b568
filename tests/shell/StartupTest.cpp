// Start-up of the main window: the first connection attempt, the dialog loop and the state the
// load leaves behind.

#include "MainFixture.h"

#include "common/DebugLog.h"
#include "common/Folders.h"
#include "common/ListHelpers.h"
#include "database/Preferences.h"
#include "database/SqlHelpers.h"
#include "database/TableRebuild.h"
#include "support/TestFiles.h"

#include <QFileInfo>

#include <functional>

namespace korvane::test {
namespace {

class Startup : public MainFixture {};

TEST_F(Startup, FirstRunCreatesTypedBackEndFromTemplate)
{
    pads.logic = PadsAppInfo{QStringLiteral("/opt/PADS2007/bin/powerlogic"), QStringLiteral("/designs/a.sch")};
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Tip: If you are using the tool for the first time"));
    dialogs.ExpectOpen({Path(QStringLiteral("parts"))});

    ASSERT_TRUE(main->Form_Load());

    const QString created = Path(QStringLiteral("parts.mdb"));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Tip:"));
    EXPECT_EQ(boxes.Shown()[0].text,
              QStringLiteral("Tip: If you are using the tool for the first time and don't have a backend database,\r\n"
                             "please select a location and type a new name in the next dialog."));
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Last().title,
              QStringLiteral("Please browse and select the back end database or type a new database name."));
    ASSERT_EQ(dialogs.Last().filters.size(), 1);
    EXPECT_EQ(dialogs.Last().filters[0].description, QStringLiteral("Databases (*.mdb)"));
    EXPECT_EQ(dialogs.Last().filters[0].pattern, QStringLiteral("*.mdb"));
    EXPECT_FALSE(dialogs.Last().multiSelect);
    // With no current back end the dialog starts where a new one can be typed.
    EXPECT_EQ(QDir(dialogs.Last().folder).absolutePath(), QDir(UserDataFolder()).absolutePath());

    EXPECT_TRUE(QFileInfo::exists(created));
    EXPECT_EQ(ConnectedFile(), created);
    EXPECT_EQ(Backend::strCurDBPath, created);
    EXPECT_EQ(main->txbCurDB, created);
    EXPECT_EQ(GetPrefValue(QStringLiteral("AppVerChk")), ProgramVersion()); // the upkeep ran
    EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), created);
    EXPECT_EQ(ListTexts(), QStringList{created});
    EXPECT_FALSE(QFileInfo::exists(ListFile())); // only list changes write the file
    EXPECT_EQ(main->Caption, ProgramVersionText());
    EXPECT_EQ(Backend::strDBStatus, ProgramVersionText() + QStringLiteral(" connected to ") + created);
    EXPECT_EQ(CurrentRun().strPadsRoot, QStringLiteral("/opt/PADS2007/bin"));
    // The folder does not exist here: the running session's PADS version (9.5) gives the word.
    EXPECT_EQ(CurrentRun().strLibExtension, QStringLiteral("9"));
    EXPECT_EQ(CurrentRun().strAtonLogPath, DebugLogFilePath());
    EXPECT_FALSE(registry->RunEnded());
}

TEST_F(Startup, PadsFolderAndVersionWordFollowTheSession)
{
    const QString padsFolder = Path(QStringLiteral("PADS9.5/bin"));
    ASSERT_TRUE(QDir().mkpath(padsFolder));
    pads.layout = PadsAppInfo{padsFolder + QStringLiteral("/powerpcb"), QString()};
    SaveRegSetting(QStringLiteral("DefaultDB"), MakeBackEnd(QStringLiteral("good.mdb")));

    ASSERT_TRUE(main->Form_Load());
    EXPECT_EQ(main->txbPadsFolder, padsFolder);
    EXPECT_EQ(CurrentRun().strLibExtension, QStringLiteral("9"));
}

TEST_F(Startup, VersionWordOfThePadsFolder)
{
    const struct {
        const char* folder;
        const char* current;
        const char* expected;
    } cases[] = {
        {"/opt/PADS9.5/bin", "", "9"},
        {"/opt/PADS2007/bin", "", "07"},
        {"/opt/PADSVX.2.7/bin", "", "9"},
        {"/opt/Pads/bin", "07", "07"},
        {"/opt/Pads/bin", "", ""},
        {"/opt/padsvx/bin", "", ""},
        {"/opt/PADS2007/9.5", "", "07"}, // "2007" is tested first
    };
    for (const auto& c : cases)
        EXPECT_EQ(LibExtensionForPadsRoot(QString::fromLatin1(c.folder), QString::fromLatin1(c.current)),
                  QString::fromLatin1(c.expected))
            << c.folder;
}

TEST_F(Startup, DefaultDbConnectsWithoutDialogAndListsItInMemoryOnly)
{
    const QString good = MakeBackEnd(QStringLiteral("good.mdb"));
    const QString missing = Path(QStringLiteral("gone.mdb"));
    const QString text = MakeTextFile(QStringLiteral("notes.mdb"));
    WriteListFile({missing, text});
    SaveRegSetting(QStringLiteral("DefaultDB"), good);
    libs.replications.clear();
    SaveRegBool(QStringLiteral("UseReplicas"), true);

    ASSERT_TRUE(main->Form_Load());
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(ConnectedFile(), good);
    EXPECT_EQ(main->txbCurDB, good);
    EXPECT_EQ(ListTexts(), (QStringList{missing, text, good}));
    EXPECT_EQ(ReadListFile(), (QStringList{missing, text})); // not written by the start-up
    EXPECT_EQ(libs.replications, QList<bool>{false});
    EXPECT_EQ(main->txbParttypeCount, QStringLiteral("0"));
}

TEST_F(Startup, DeletedDefaultDbShowsNotAvailableThenTheDialog)
{
    const QString gone = Path(QStringLiteral("gone.mdb"));
    SaveRegSetting(QStringLiteral("DefaultDB"), gone);
    const QString other = MakeBackEnd(QStringLiteral("other.mdb"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Database '") + gone + QStringLiteral("' not available?."));
    dialogs.ExpectOpen({other});

    ASSERT_TRUE(main->Form_Load());
    EXPECT_EQ(ConnectedFile(), other);
    EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), other);
    // The dialog starts in the folder of the back end that was named.
    EXPECT_EQ(QDir(dialogs.Last().folder).absolutePath(), QDir(dir.path()).absolutePath());
}

// Another program's SQLite file, kept in a rollback journal, named as DefaultDB: the start-up
// refuses it and asks for a back end; the file keeps every byte (no WAL switch) and nothing is
// left beside it.
TEST_F(Startup, AnotherProgramsSqliteFileAsDefaultDbStaysAsItWas)
{
    const QString foreign = Path(QStringLiteral("foreign.mdb"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(foreign);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(RunStatement(db, QStringLiteral("CREATE TABLE Customers (id INTEGER PRIMARY KEY, name TEXT)")));
        ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO Customers (name) VALUES ('Acme')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    const QByteArray before = ReadBytes(foreign);
    SaveRegSetting(QStringLiteral("DefaultDB"), foreign);
    const QString good = MakeBackEnd(QStringLiteral("good.mdb"));
    dialogs.ExpectOpen({good});

    ASSERT_TRUE(main->Form_Load());
    EXPECT_EQ(ConnectedFile(), good);
    EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), good);
    EXPECT_TRUE(ReadBytes(foreign) == before) << "the refused file was changed";
    for (const char* side : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFileInfo::exists(foreign + QLatin1String(side))) << side;
}

TEST_F(Startup, AFailedFieldUpgradeStillMakesTheChosenFileFullyCurrent)
{
    // A back end whose QX_Preferences.Value is narrower than the field upgrade wants, and whose
    // rebuild cannot be made: the name the rebuild copies the table to is taken.
    const QString chosen = MakeBackEnd(QStringLiteral("chosen.mdb"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(chosen);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(ChangeColumnType(db, QStringLiteral("QX_Preferences"), QStringLiteral("Value"), QStringLiteral("VARCHAR(50)")));
        ASSERT_TRUE(RunStatement(db, QStringLiteral("CREATE TABLE QX_Preferences_korvane_rebuild (x)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Tip: If you are using the tool for the first time"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not modify the field 'Value' in table 'QX_Preferences'."));
    dialogs.ExpectOpen({chosen});

    ASSERT_TRUE(main->Form_Load());
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Modification failed..."));
    // Window, connection, current path, status and DefaultDB all name the chosen file.
    EXPECT_EQ(ConnectedFile(), chosen);
    EXPECT_EQ(Backend::strCurDBPath, chosen);
    EXPECT_EQ(main->txbCurDB, chosen);
    EXPECT_TRUE(ListTexts().contains(chosen));
    EXPECT_EQ(Backend::strDBStatus, BackendStatusText(chosen));
    EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), chosen);
}

TEST_F(Startup, EndingStates)
{
    struct Case {
        const char* name;
        std::function<void(Startup&)> arrange;
    };
    // Each case ends the run: the window unloads and nothing is left connected.
    const Case cases[] = {
        {"cancel",
         [](Startup& t) {
             // Cancel ends the run without a word more.
             t.boxes.Expect(MsgAnswer::OK, QStringLiteral("Tip:"));
             t.dialogs.Expect(FileDialogKind::Open, std::nullopt);
         }},
        {"template missing",
         [](Startup& t) {
             t.main->strProgramFolder = t.Path(QStringLiteral("empty"));
             QDir().mkpath(t.main->strProgramFolder);
             t.boxes.Expect(MsgAnswer::OK, QStringLiteral("Tip:"));
             t.dialogs.ExpectOpen({t.Path(QStringLiteral("fresh"))});
             t.boxes.Expect(MsgAnswer::OK, QStringLiteral("Initial database ") +
                                               QDir(t.main->strProgramFolder).filePath(QStringLiteral("qxdb.1")) +
                                               QStringLiteral(" not found."));
         }},
        {"existing file refused",
         [](Startup& t) {
             t.boxes.Expect(MsgAnswer::OK, QStringLiteral("Tip:"));
             const QString text = t.MakeTextFile(QStringLiteral("text.mdb"));
             t.dialogs.ExpectOpen({text});
             t.ExpectCheckRefusal(text);
             t.boxes.Expect(MsgAnswer::OK, QStringLiteral("No valid backend database selected."));
         }},
        {"new file refused, No",
         [](Startup& t) {
             // A template that is no back end: the copy is made, the check refuses it.
             t.main->strProgramFolder = t.Path(QStringLiteral("badtemplate"));
             QDir().mkpath(t.main->strProgramFolder);
             QFile f(QDir(t.main->strProgramFolder).filePath(QStringLiteral("qxdb.1")));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("garbage");
             f.close();
             t.boxes.Expect(MsgAnswer::OK, QStringLiteral("Tip:"));
             t.dialogs.ExpectOpen({t.Path(QStringLiteral("fresh"))});
             t.ExpectCheckRefusal(t.Path(QStringLiteral("fresh.mdb")));
             t.boxes.Expect(MsgAnswer::No, QStringLiteral("does not appear to be a valid back end database."));
         }},
        {"both connects fail, Cancel",
         [](Startup& t) {
             SaveRegSetting(QStringLiteral("DefaultDB"), t.MakeTextFile(QStringLiteral("text.mdb")));
             t.boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Could not establish adodb connection to database "));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange(*this);
        EXPECT_FALSE(main->Form_Load());
        EXPECT_TRUE(registry->RunEnded());
        EXPECT_FALSE(main->IsLoaded());
        EXPECT_FALSE(adoConn().isOpen());
        EXPECT_EQ(boxes.Pending(), 0);
        EXPECT_EQ(dialogs.Pending(), 0);
        ASSERT_FALSE(HasFailure());
    }
}

TEST_F(Startup, RefusedNewFileAsksAgainAndYesOpensTheDialog)
{
    main->strProgramFolder = Path(QStringLiteral("badtemplate"));
    QDir().mkpath(main->strProgramFolder);
    QFile f(QDir(main->strProgramFolder).filePath(QStringLiteral("qxdb.1")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("garbage");
    f.close();
    const QString good = MakeBackEnd(QStringLiteral("good.mdb"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Tip:"));
    dialogs.ExpectOpen({Path(QStringLiteral("fresh"))});
    ExpectCheckRefusal(Path(QStringLiteral("fresh.mdb")));
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("The file \"\" does not appear to be a valid back end database.\r\n\r\n"
                                                "Please click \"Yes\" to type a new name or browse to another file "
                                                "(or click \"No\" to exit application.)"));
    dialogs.ExpectOpen({good});

    ASSERT_TRUE(main->Form_Load());
    EXPECT_EQ(boxes.Shown()[2].title, QStringLiteral("No database"));
    EXPECT_EQ(boxes.Shown()[2].buttons, MsgButtons::YesNo);
    EXPECT_EQ(ConnectedFile(), good);
}

// A name refused at the first start (a wildcard) is said once, in the box that asks whether to
// try another; it names no back end the run never had. Yes opens the dialog again.
TEST_F(Startup, ANameRefusedAtTheFirstStartIsSaidInTheQuestionsBoxOnly)
{
    const QString good = MakeBackEnd(QStringLiteral("good.mdb"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Tip:"));
    dialogs.ExpectOpen({Path(QStringLiteral("*"))});
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("The name \"*.mdb\" holds a wildcard"));
    dialogs.ExpectOpen({good});
    ASSERT_TRUE(main->Form_Load());
    ASSERT_EQ(boxes.Count(), 2);
    const ShownBox& question = boxes.Shown()[1];
    EXPECT_EQ(question.title, QStringLiteral("No database"));
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_TRUE(question.text.endsWith(QStringLiteral("(or click \"No\" to exit application.)")));
    EXPECT_FALSE(question.text.contains(QLatin1String("does not appear")));
    EXPECT_EQ(ConnectedFile(), good);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.mdb")}, QDir::Files), QStringList{QStringLiteral("good.mdb")});
}

TEST_F(Startup, BothConnectsFailAndOkContinuesUnconnected)
{
    const QString text = MakeTextFile(QStringLiteral("text.mdb"));
    SaveRegSetting(QStringLiteral("DefaultDB"), text);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not establish adodb connection to database '") + text +
                                    QStringLiteral("'.\r\nClick 'Cancel' to exit."));

    ASSERT_TRUE(main->Form_Load());
    EXPECT_EQ(boxes.Last().buttons, MsgButtons::OKCancel);
    EXPECT_FALSE(adoConn().isOpen());
    EXPECT_FALSE(registry->RunEnded());
    EXPECT_TRUE(main->txbCurDB.isEmpty());
    EXPECT_EQ(main->Caption, ProgramVersionText());
    EXPECT_EQ(main->lblDBStatus, ProgramVersionText() + QStringLiteral(" not connected to ") + text);

    // The activation that follows the load asks nothing more: no second connect box, no rights
    // box, no start-up check on a back end that is not there.
    main->Form_Activate();
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_FALSE(registry->RunEnded());
    EXPECT_EQ(main->lblDBStatus, ProgramVersionText() + QStringLiteral(" not connected to ") + text);
    EXPECT_TRUE(GetRegSetting(QStringLiteral("DefaultDB")) == text);

    // A later activation asks again, once; Cancel ends the run.
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Click 'Cancel' to exit."));
    main->Form_Activate();
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(registry->RunEnded());
}

// A back end connected after a start that went on without one, by Set from the list or by Browse:
// the window reads the login's rights from it at once, so Library Functions, Select Database and
// Copy Back End to Server are there without a restart, and the login line names the group. A back
// end whose rights allow less, made current next, hides them again; Set back shows them.
TEST_F(Startup, TheMenusFollowEachBackEndConnectedAfterAStartWithoutOne)
{
    const char* const entries[] = {"mnuLibraryFunctions", "mnuOpenDatabase", "mnuCopyToServer"};
    const auto shown = [this, &entries] {
        QStringList names;
        for (const char* entry : entries)
            if (main->Menu(QLatin1String(entry)).Visible)
                names << QLatin1String(entry);
        return names;
    };
    const QStringList all{"mnuLibraryFunctions", "mnuOpenDatabase", "mnuCopyToServer"};
    const struct {
        const char* road;
        std::function<void(Startup&, const QString&)> connect;
    } roads[] = {
        {"Set",
         [](Startup& t, const QString& path) {
             ClearListViewSelection(t.main->lstBEDBs);
             t.SelectInList(path);
             t.main->cmdSelect_Click();
         }},
        {"Browse", [](Startup& t, const QString& path) { t.dialogs.ExpectOpen({path}); t.main->cmdBrowse_Click(); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        TearDown();
        SetUp();
        // The fixture's box service outlives a SetUp of its own.
        const int before = boxes.Count();
        const QString good = MakeBackEnd(QStringLiteral("good.mdb"));
        const QString strict = MakeBackEnd(QStringLiteral("strict.mdb"));
        {
            // The group every unknown login gets may neither manage libraries nor choose back ends.
            DbError err;
            QSqlDatabase db = OpenBackendFile(strict, &err);
            ASSERT_TRUE(db.isOpen()) << err.description.toStdString();
            // The group the check of a new back end makes, made here first.
            ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO tblGroups (GroupName) VALUES ('Default')"), {}, &err))
                << err.description.toStdString();
            for (const char* item : {"Library Functions", "Select Database"})
                ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO tblMenuGroups (GroupID, MenuItem, Enabled) "
                                                            "SELECT gID, :m, 0 FROM tblGroups WHERE GroupName = 'Default'"),
                                         {{QStringLiteral(":m"), QLatin1String(item)}}, &err))
                    << err.description.toStdString();
            CloseDBConn(db);
        }
        const QString text = MakeTextFile(QStringLiteral("text.mdb"));
        WriteListFile({good, strict});
        SaveRegSetting(QStringLiteral("DefaultDB"), text);
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not establish adodb connection to database '") + text);
        ASSERT_TRUE(main->Form_Load());
        main->Form_Activate();
        ASSERT_FALSE(adoConn().isOpen());
        EXPECT_EQ(shown(), QStringList()) << "nothing that needs a right without a back end";

        road.connect(*this, good);
        ASSERT_EQ(ConnectedFile(), good);
        EXPECT_EQ(main->lblDBStatus, BackendStatusText(good));
        EXPECT_EQ(shown(), all);
        EXPECT_TRUE(main->lblLoginstat.endsWith(QStringLiteral("Member of 'Default'."))) << main->lblLoginstat.toStdString();

        for (const QString& next : {strict, good}) {
            ClearListViewSelection(main->lstBEDBs);
            SelectInList(next);
            main->cmdSelect_Click();
            ASSERT_EQ(ConnectedFile(), next);
            EXPECT_EQ(shown(), next == good ? all : QStringList());
        }
        EXPECT_EQ(shown(), all);
        EXPECT_EQ(boxes.Count() - before, 1);
        EXPECT_EQ(dialogs.Pending(), 0);
    }
}

TEST_F(Startup, AtonSettingsMenuFollowsDebugModeAndTheModule)
{
    const QString good = MakeBackEnd(QStringLiteral("good.mdb"));
    const struct {
        bool debug;
        bool module;
        bool visible;
    } cases[] = {{false, true, false}, {true, true, true}, {true, false, true /* unchanged */}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        SaveRegSetting(QStringLiteral("DefaultDB"), good);
        SetDebugMode(c.debug);
        aton.ok = c.module;
        ASSERT_TRUE(main->Form_Load());
        EXPECT_EQ(main->Menu(QStringLiteral("mnuPadsAtonSettings")).Visible, c.visible);
        EXPECT_EQ(main->Menu(QStringLiteral("mnuPadsAtonSettings")).Enabled, c.visible);
        EXPECT_EQ(CurrentRun().blnAtonEnabled, c.debug);
        EXPECT_EQ(CurrentRun().blnAtonModuleOK, c.module);
    }
}

TEST_F(Startup, SelectBackEndExtensionsAndResults)
{
    const QString good = MakeBackEnd(QStringLiteral("upper.MDB"));
    MakeBackEnd(QStringLiteral("odd.mdbx.mdb"));
    const struct {
        const char* typed;
        const char* expected;
    } cases[] = {{"upper.MDB", "upper.MDB"}, {"odd.mdbx", "odd.mdbx.mdb"}, {"plain", "plain.mdb"}};
    for (const auto& c : cases) {
        dialogs.ExpectOpen({Path(QString::fromLatin1(c.typed))});
        // A name that names no back end is made one after a Yes to the question naming it.
        if (!QFile::exists(Path(QString::fromLatin1(c.expected))))
            boxes.Expect(MsgAnswer::Yes, QStringLiteral("\"") + Path(QString::fromLatin1(c.expected)) +
                                             QStringLiteral("\" does not exist"));
        bool daoOpened = false;
        bool gaveUp = true;
        QString message = QStringLiteral("stale");
        EXPECT_TRUE(main->SelectBackEnd(daoOpened, gaveUp, message)) << c.typed;
        EXPECT_FALSE(gaveUp);
        EXPECT_TRUE(message.isEmpty());
        EXPECT_EQ(Backend::strCurDBPath, Path(QString::fromLatin1(c.expected)));
    }
    Q_UNUSED(good);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("upper.MDB.mdb"))));

    // Nothing chosen.
    dialogs.Expect(FileDialogKind::Open, std::nullopt);
    bool daoOpened = false;
    bool gaveUp = false;
    QString message;
    EXPECT_FALSE(main->SelectBackEnd(daoOpened, gaveUp, message));
    EXPECT_TRUE(gaveUp);
    EXPECT_TRUE(message.isEmpty());
}

} // namespace
} // namespace korvane::test
