// The back-end list and its handlers: Set, Browse, New, Select Database, Del, drops and the
// current back-end box. Validating a file never moves the back end shown and connected.

#include "MainFixture.h"

#include "database/SchemaCheck.h"
#include "support/FileVanishingBox.h"

#include <QFileInfo>

namespace korvane::test {
namespace {

class BackEndList : public MainFixture {
protected:
    void ExpectStillOn(const QString& current)
    {
        EXPECT_EQ(ConnectedFile(), current);
        EXPECT_EQ(main->txbCurDB, current);
        EXPECT_EQ(Backend::strCurDBPath, current);
    }
};

TEST_F(BackEndList, SetMakesAnAcceptedEntryCurrent)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    const QString b = MakeBackEnd(QStringLiteral("b.mdb"));
    StartOn(a, {a, b});
    SaveRegBool(QStringLiteral("TrackLibPaths"), true);
    libs.settings.loadChecksAnswer = false;
    browser.activated = true;
    SelectInList(b);

    main->cmdSelect_Click();
    ExpectStillOn(b);
    EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), b);
    EXPECT_EQ(Backend::strDBStatus, BackendStatusText(b));
    EXPECT_EQ(ListTexts(), (QStringList{a, b}));
    EXPECT_EQ(browser.releases, 1);
    EXPECT_EQ(libs.settings.caller, main);
    EXPECT_TRUE(libs.settings.bShowFromDB);
    EXPECT_TRUE(libs.settings.optDB);
    EXPECT_EQ(libs.settings.loadChecksCalls, QStringList{QStringLiteral("Main, select db|False")});
    EXPECT_EQ(libs.settings.shown, 1);
    EXPECT_TRUE(libs.settings.cmdCloseEnabled);
}

TEST_F(BackEndList, SetOnMissingFile)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    const QString gone = Path(QStringLiteral("gone.mdb"));
    const QString missingText = QStringLiteral("File \"") + gone +
                                QStringLiteral("\" does not exist. Click \"OK\" to remove from list?");

    // OK removes the entry from the list and the file.
    StartOn(a, {gone, a});
    SelectInList(gone);
    boxes.Expect(MsgAnswer::OK, missingText);
    main->cmdSelect_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV: File not found..."));
    EXPECT_EQ(boxes.Last().buttons, MsgButtons::OKCancel);
    EXPECT_EQ(ListTexts(), QStringList{a});
    EXPECT_EQ(ReadListFile(), QStringList{a});
    ExpectStillOn(a);

    // Cancel keeps the entry and ends the command: no second question about the same file.
    TearDown();
    SetUp();
    StartOn(a, {gone, a});
    SelectInList(gone);
    const int shown = boxes.Count();
    boxes.Expect(MsgAnswer::Cancel, missingText);
    main->cmdSelect_Click();
    EXPECT_EQ(boxes.Count(), shown + 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV: File not found..."));
    EXPECT_EQ(ListTexts(), (QStringList{gone, a}));
    EXPECT_EQ(ReadListFile(), (QStringList{gone, a}));
    EXPECT_FALSE(QFileInfo::exists(gone)) << "no file made at the missing name";
    ExpectStillOn(a);
}

TEST_F(BackEndList, RefusedCandidateKeepsTheCurrentBackEndConnected)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    const QString text = MakeTextFile(QStringLiteral("text.mdb"));
    StartOn(a, {a, text});
    SelectInList(text);
    ExpectCheckRefusal(text);
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("does not look like a proper back end database"));

    main->cmdSelect_Click();
    EXPECT_EQ(ListTexts(), QStringList{a});
    EXPECT_EQ(ReadListFile(), QStringList{a});
    ExpectStillOn(a);
}

TEST_F(BackEndList, SetOfAFileThatCannotBeConnectedKeepsEverythingOnTheCurrentBackEnd)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    const QString b = MakeBackEnd(QStringLiteral("b.mdb"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(b);
        ASSERT_TRUE(db.open());
        for (const QString& sql : QString::fromLatin1(kFailingAttrListStep).split(QLatin1Char(';')))
            ASSERT_TRUE(RunStatement(db, sql));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    StartOn(a, {a, b});
    const QString status = Backend::strDBStatus;
    SelectInList(b);
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in Function 'AddtblAttrListSQ'."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Tried to add table 'tblAttrList'"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not connect to \"") + b + QStringLiteral("\"."));
    FileVanishingBox vanish(b);

    main->cmdSelect_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    ExpectStillOn(a);
    EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), a);
    EXPECT_EQ(Backend::strDBStatus, status);
    EXPECT_EQ(status, BackendStatusText(a));
}

TEST_F(BackEndList, BrowseToExistingNameWithoutExtensionSortsSavesAndSets)
{
    const QString z = MakeBackEnd(QStringLiteral("z.mdb"));
    const QString m = MakeBackEnd(QStringLiteral("m.mdb"));
    // A mark the template does not carry: the file is validated, not replaced by a copy.
    {
        bool daoOpened = false;
        bool upkeep = true;
        ASSERT_TRUE(checkDB(m, daoOpened, upkeep));
        QSqlDatabase db = OpenBackendFile(m);
        ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO Decals DEFAULT VALUES")));
        CloseDBConn(db);
    }
    StartOn(z, {z});
    dialogs.ExpectOpen({Path(QStringLiteral("m"))});

    main->cmdBrowse_Click();
    EXPECT_EQ(ListTexts(), (QStringList{m, z}));
    EXPECT_EQ(ReadListFile(), (QStringList{m, z}));
    ExpectStillOn(m);
    EXPECT_TRUE(main->lstBEDBs.Item(0).Selected);
    EXPECT_EQ(main->txbDecalCount, QStringLiteral("1"));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("m.mdb.mdb"))));
}

TEST_F(BackEndList, BrowseRefusals)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    const QString ro = MakeBackEnd(QStringLiteral("ro.mdb"));
    QFile(ro).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const QString text = MakeTextFile(QStringLiteral("text.mdb"));
    StartOn(a, {a});

    dialogs.ExpectOpen({ro});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The selected file \r\n") + ro +
                                    QStringLiteral("\r\nis Read Only. Please check and retry."));
    main->cmdBrowse_Click();

    dialogs.ExpectOpen({text});
    ExpectCheckRefusal(text);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Selected file does not look like a valid back end database."));
    main->cmdBrowse_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No back end file?"));

    main->strProgramFolder = Path(QStringLiteral("nowhere"));
    dialogs.ExpectOpen({Path(QStringLiteral("new"))});
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("\"") + Path(QStringLiteral("new.mdb")) + QStringLiteral("\" does not exist"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Initial database "));
    main->cmdBrowse_Click();

    dialogs.Expect(FileDialogKind::Open, std::nullopt); // nothing chosen: nothing happens
    main->cmdBrowse_Click();

    EXPECT_EQ(ListTexts(), QStringList{a});
    ExpectStillOn(a);
}

TEST_F(BackEndList, NewWritesTheListAndSelectDatabaseChecksLibraryPaths)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    StartOn(a, {a});
    dialogs.ExpectOpen({Path(QStringLiteral("fresh"))});
    main->cmdNewDB_Click();
    const QString fresh = Path(QStringLiteral("fresh.mdb"));
    ExpectStillOn(fresh);
    EXPECT_EQ(ReadListFile(), (QStringList{a, fresh}));

    CurrentRun().blnTrackLibPaths = true;
    libs.settings.loadChecksAnswer = false;
    dialogs.ExpectOpen({a});
    main->mnuOpenDatabase_Click();
    ExpectStillOn(a);
    EXPECT_EQ(libs.settings.loadChecksCalls, QStringList{QStringLiteral("Main, menu|True")});
    EXPECT_EQ(libs.settings.shown, 1);
    EXPECT_FALSE(libs.settings.cmdCloseEnabled);

    // A cancelled dialog changes nothing and says nothing.
    dialogs.Expect(FileDialogKind::Open, std::nullopt);
    const int shown = boxes.Count();
    main->cmdNewDB_Click();
    EXPECT_EQ(boxes.Count(), shown);
    ExpectStillOn(a);
}

TEST_F(BackEndList, DelRemovesSelectedEntriesButKeepsTheCurrentBackEnd)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    const QString b = MakeBackEnd(QStringLiteral("b.mdb"));
    StartOn(a, {a, b});
    SelectInList(a);
    main->lstBEDBs_KeyUp(65); // other keys do nothing
    EXPECT_EQ(ListTexts(), (QStringList{a, b}));

    main->lstBEDBs_KeyUp(Main::kKeyDelete);
    EXPECT_EQ(ListTexts(), QStringList{b});
    EXPECT_EQ(ReadListFile(), QStringList{b});
    ExpectStillOn(a);
}

TEST_F(BackEndList, DropAddsBackEndsAndReportsTheOthers)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    const QString b = MakeBackEnd(QStringLiteral("b.mdb"));
    const QString t1 = MakeTextFile(QStringLiteral("t1.txt"));
    const QString t2 = MakeTextFile(QStringLiteral("t2.mdb"));
    StartOn(a, {a});
    ExpectCheckRefusal(t1);
    ExpectCheckRefusal(t2);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Files: \r\n") + t1 + QStringLiteral("\r\n") + t2 +
                                    QStringLiteral("\r\n\r\ndid not look like back end databases and were not added "
                                                   "to list."));

    main->lstBEDBs_OLEDragDrop({t1, b, t2});
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Database check report:"));
    EXPECT_EQ(ListTexts(), (QStringList{a, b}));
    EXPECT_EQ(ReadListFile(), (QStringList{a, b}));
    ExpectStillOn(a);

    ExpectCheckRefusal(t1);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("File \"") + t1 +
                                    QStringLiteral("\" did not look like back end databases and was not added to "
                                                   "list."));
    main->lstBEDBs_OLEDragDrop({t1});
}

TEST_F(BackEndList, AnotherProgramsDatabaseDroppedOnTheListIsRefusedUntouched)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    const QString foreign = Path(QStringLiteral("foreign.mdb"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(foreign);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(RunStatement(db, QStringLiteral("CREATE TABLE Orders (id INTEGER PRIMARY KEY, total REAL)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    StartOn(a, {a});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("File \"") + foreign +
                                    QStringLiteral("\" did not look like back end databases and was not added to "
                                                   "list."));
    main->lstBEDBs_OLEDragDrop({foreign});
    EXPECT_EQ(ListTexts(), QStringList{a});
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == bytes) << "the refused file was changed";
    ExpectStillOn(a);
}

TEST_F(BackEndList, CurrentBackEndBoxOpensTheFileOnYes)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    StartOn(a, {a});
    const QString question =
        QStringLiteral("Open the file '") + a + QStringLiteral(" with the windows app associated to the extension?");
    boxes.Expect(MsgAnswer::No, question);
    main->txbCurDB_Click();
    EXPECT_TRUE(desktop.Opened().isEmpty());

    boxes.Expect(MsgAnswer::Yes, question);
    desktop.Expect(a);
    main->txbCurDB_Click();
    EXPECT_EQ(desktop.Opened(), QStringList{a});

    // A database on a server is no file: nothing is offered to a desktop program.
    const int shown = boxes.Count();
    for (const char* address : {"postgresql://anna@db.example.com/korvane", "postgres://db.example.com/korvane"}) {
        main->txbCurDB = QString::fromLatin1(address);
        main->txbCurDB_Click();
    }
    EXPECT_EQ(boxes.Count(), shown);
    EXPECT_EQ(desktop.Opened(), QStringList{a});
}

} // namespace
} // namespace korvane::test
