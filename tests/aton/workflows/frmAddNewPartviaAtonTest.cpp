// The new-part window driven headless: activation, the source modes, the Create checks, the five
// phases against the test broker and the simulated PADS Logic, phase 5's failures and closing.

#include "AtonWorkflowsFixture.h"
#include "aton/workflows/frmAddNewPartviaAton.h"
#include "aton/workflows/ui/NewPartWindowOpener.h"
#include "aton/workflows/ui/frmAddNewPartviaAtonView.h"
#include "support/ViewWiring.h"
#include "common/PathHelpers.h"
#include "common/WindowOpeners.h"
#include "browser/frmPartFinder.h"
#include "common/RegistrySettings.h"
#include "common/TextFiles.h"
#include "database/Backend.h"
#include "pads/sim/PadsSimCommand.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>

namespace korvane::test {
namespace {

// The two requests of a Create run, in the order they are sent: the wizard's answer is processed
// in phase 2, the item's in phase 4.
const QString kWizard = QStringLiteral("create_ecad_component");
const QString kItem = QStringLiteral("item/GetInfo");

// Drives the real window against the test broker, a temporary back end and the simulated PADS
// Logic. A test usually starts Logic, calls Open, sets the broker routes, fills the library and
// name fields and clicks Create. It then reads the results from the statuses, the message boxes,
// the library content and Logic's editor item. w stays null until Open has run.
class NewPartWindowTest : public AtonWorkflowsTest {
protected:
    Form* mainForm = nullptr;
    frmAddNewPartviaAton* w = nullptr;
    QStringList statuses;

    void SetUp() override
    {
        // The base set-up comes first, before the registry, the preferences and the back end are
        // used below.
        AtonWorkflowsTest::SetUp();
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonLibUpdateAllFields"), QStringLiteral("1")));
        // Debug mode and the CurrentRun flags live outside the fixture, so each test starts by
        // putting them into a known state.
        SetDebugMode(false);
        CurrentRun().blnDebug = false;
        CurrentRun().blnCmdLineRun = false;
        mainForm = registry.Load(new Form(QStringLiteral("Main")));
        // "R_/_X" is the stored form of R'X; the duplicate check relies on this row.
        for (const auto& row : QList<QStringList>{{QStringLiteral("R-10K"), QStringLiteral("RES"), QStringLiteral("LIB1")},
                                                  {QStringLiteral("C-1U"), QStringLiteral("CAP"), QStringLiteral("LIB2")},
                                                  {QStringLiteral("R_/_X"), QStringLiteral("RES"), QStringLiteral("LIB2")}})
            ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily, \"QX_LIBRARY NAME\") "
                                                    "VALUES (:n, :f, :l)"),
                                     {{QStringLiteral(":n"), row[0]}, {QStringLiteral(":f"), row[1]}, {QStringLiteral(":l"), row[2]}}));
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, \"QX_LIBRARY NAME\") VALUES ('NOFAM', 'LIB1')")));
    }
    void TearDown() override
    {
        SetDebugMode(false);
        CurrentRun().blnDebug = false;
        // A debug run keeps its temporary file, and other tests assert that the file does not
        // exist, so it must not survive the test.
        QFile::remove(frmAddNewPartviaAton::TempPtypeFile());
    }

    // PADS Logic with LIB1 (empty) and LIB2 (holding EXIST1, which the back end does not know).
    void StartLogicWithLibraries()
    {
        StartLogic();
        const QString libs = path(QStringLiteral("libs"));
        QDir().mkpath(libs);
        ASSERT_TRUE(WriteAnsiText(libs + QStringLiteral("/LIB1.p"), QStringLiteral("*PADS-LIBRARY-PART-TYPES-V9*\r\n\r\n*END*\r\n")));
        ASSERT_TRUE(WriteAnsiText(libs + QStringLiteral("/LIB2.p"),
                                  QStringLiteral("*PADS-LIBRARY-PART-TYPES-V9*\r\n\r\nEXIST1 PCBNULL I UND 0 0 0 0 0\r\n"
                                                 "TIMESTAMP 2020.01.01.00.00.00\r\n\r\n*END*\r\n")));
        // The library files must be on disk before they are added by name and folder. A failed
        // ASSERT in this helper ends only the helper; the calling test goes on.
        for (const QString& name : {QStringLiteral("LIB1"), QStringLiteral("LIB2")}) {
            QString out, err;
            QTextStream o(&out), e(&err);
            ASSERT_EQ(RunPadssimLib(session, {QStringLiteral("add"), QStringLiteral("logic"), name, libs}, o, e), 0)
                << err.toStdString();
        }
    }

    // Whatever activation reads, such as the Logic session, debug mode, the registry and prepared
    // box answers, must be set before this call. The status signal is connected before the window
    // loads, so no later status is missed. The short pump gives the event loop time to run the
    // activation; without it the lists would still be unfilled when the test looks at them.
    void Open()
    {
        w = new frmAddNewPartviaAton(Services{}, run);
        registry.Load(w);
        QObject::connect(w, &frmAddNewPartviaAton::statusChanged, [this](const QString& s) { statuses << s; });
        w->Form_Load();
        // Showing runs the activation once control is back in the event loop.
        w->Show();
        Pump(20);
    }

    std::shared_ptr<IPadsLibrary> Library(const QString& name) { return session.Logic()->Libraries()->Item(name); }
    // Gives the lines of a part type as the library holds them, or an empty list when the part is
    // not there, so it serves for presence and absence checks. Item counts from 1. The library
    // must be known to Logic, because its pointer is used unchecked.
    QStringList PartLines(const QString& lib, const QString& name)
    {
        const auto items = Library(lib)->GetLibraryItems(PadsLibraryItemKind::PartTypes, name);
        return items && items->Count() > 0 ? items->Item(1)->Lines() : QStringList();
    }
    // Runs Create up to phase 5. The client can also be idle between the two requests, so the wait
    // asks for two requests and eight statuses as well; a complete run gives ten. Both counts run
    // from the start of the test, so this fits one Create per test, and only a run that reaches
    // the library step. The family field is left as the test set it.
    bool RunCreate(const QString& lib, const QString& name)
    {
        w->txbLib = lib;
        w->txbParttypename = name;
        w->cmdCreate_Click();
        return WaitFor([&] { return !client->IsPending() && broker.Requests().size() >= 2 && statuses.size() >= 8; }, 8000);
    }
    static QStringList Names(const QList<NameValueRec>& list)
    {
        QStringList out;
        for (const NameValueRec& r : list)
            out << r.Name + QLatin1Char('=') + r.Value;
        return out;
    }
};

TEST_F(NewPartWindowTest, ActivationFillsTheListsFromLogicAndTheBackEnd)
{
    StartLogicWithLibraries();
    // Debug mode goes on before Open, because activation takes the check box, the call field and
    // the greater height from it.
    SetDebugMode(true);
    boxes.AnswerAll(MsgAnswer::OK);
    // A status text is put in place to show that the caption does not pick it up. It is static, so
    // it is cleared again right after activation.
    Backend::strDBStatus = QStringLiteral("kRV connected to the test back end");
    Open();
    Backend::strDBStatus.clear();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(w->chkblnDebug);
    EXPECT_TRUE(CurrentRun().blnDebug);
    EXPECT_TRUE(w->callVisible);
    EXPECT_EQ(w->heightTwips, 12000);
    EXPECT_EQ(w->Caption, QStringLiteral("New Part")) << "the window's name, not the main window's status line";
    EXPECT_EQ(w->lstLib, QStringList({QStringLiteral("LIB1"), QStringLiteral("LIB2")}));
    EXPECT_EQ(w->lstLFam, QStringList({QStringLiteral("CAP"), QStringLiteral("RES")}));
    EXPECT_EQ(CurrentRun().strAtonBaseURL, broker.BaseURL());
    // Switching debug off in the window also clears the global mode, hides the call field and
    // brings the height from 12000 back to 6400 twips.
    w->chkblnDebug_Click(false);
    EXPECT_FALSE(GetDebugMode());
    EXPECT_FALSE(w->callVisible);
    EXPECT_EQ(w->heightTwips, 6400);
    // The click handlers take the row counted from 0: row 1 of the libraries is LIB2, row 0 of the
    // families is CAP.
    w->lstLib_Click(1);
    w->lstLFam_Click(0);
    EXPECT_EQ(w->txbLib, QStringLiteral("LIB2"));
    EXPECT_EQ(w->txbLogFam, QStringLiteral("CAP"));
}

TEST_F(NewPartWindowTest, WithoutLogicTheListsStayEmptyAndCreateStopsAtTheLogicCheck)
{
    boxes.AnswerAll(MsgAnswer::OK);
    Open();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Logic session..."));
    EXPECT_TRUE(w->lstLib.isEmpty());
    // The back end does hold CAP and RES, but the family list stays empty as well when there is no
    // Logic session.
    EXPECT_TRUE(w->lstLFam.isEmpty());
    // Library and name are filled in, so the checks for those fields cannot be what stops Create.
    w->txbLib = QStringLiteral("LIB1");
    w->txbParttypename = QStringLiteral("NEW1");
    w->cmdCreate_Click();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("You need a Logic session to use this function. Please launch and retry."));
    // The pump gives a request sent by mistake time to arrive before its absence is checked.
    Pump(50);
    EXPECT_TRUE(broker.Requests().isEmpty());
}

TEST_F(NewPartWindowTest, ALogicWithoutLibrariesShowsItsBox)
{
    StartLogic();
    boxes.AnswerAll(MsgAnswer::OK);
    Open();
    // Only the last box is checked, so another box may come before it.
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Libraries in Logic ?"));
    EXPECT_TRUE(w->lstLib.isEmpty());
}

TEST_F(NewPartWindowTest, SourceModesAndTheCloneFromThePartBrowser)
{
    StartLogicWithLibraries();
    boxes.AnswerAll(MsgAnswer::OK);
    Open();
    // Text and bold are both preset, so the checks can tell which of them the mode switch changes.
    w->txbParttypename = QStringLiteral("TYPED");
    w->txbParttypenameBold = true;
    w->optCloneCurrent_Click();
    EXPECT_FALSE(w->newControlsEnabled);
    EXPECT_TRUE(w->txbCurrentVisible);
    // The browser is not open: the name keeps its text and loses bold.
    EXPECT_EQ(w->txbParttypename, QStringLiteral("TYPED"));
    EXPECT_FALSE(w->txbParttypenameBold);
    EXPECT_EQ(boxes.Count(), 0);

    auto* browser = new frmPartFinder(Services{});
    registry.Load(browser);
    // The browser is now open but has no part selected. This time a box appears and the typed name
    // is cleared, unlike with a closed browser.
    browser->SetVisible(true);
    w->cmdReread_Click();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No selected parttype in Part Browser."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Part Browser?"));
    EXPECT_TRUE(w->txbParttypename.isEmpty());

    // The browser gives only the name; family and library come from that part's row in the back
    // end.
    browser->txbPtyp = QStringLiteral("C-1U");
    w->cmdReread_Click();
    EXPECT_EQ(w->txbLogFam, QStringLiteral("CAP"));
    EXPECT_EQ(w->txbLib, QStringLiteral("LIB2"));
    EXPECT_EQ(w->txbParttypename, QStringLiteral("C-1U"));
    EXPECT_EQ(w->txbCurrent, QStringLiteral("C-1U"));
    EXPECT_TRUE(w->txbParttypenameBold);

    // A name the back end does not know leaves the part type name empty and takes the bold away
    // again.
    browser->txbPtyp = QStringLiteral("UNKNOWN");
    w->cmdReread_Click();
    EXPECT_TRUE(w->txbParttypename.isEmpty());
    EXPECT_FALSE(w->txbParttypenameBold);

    w->optNew_Click();
    EXPECT_TRUE(w->newControlsEnabled);
    EXPECT_FALSE(w->txbCurrentVisible);
}

TEST_F(NewPartWindowTest, CreateChecksInOrderAndNothingIsSentWhenOneFails)
{
    StartLogicWithLibraries();
    Open();
    boxes.AnswerAll(MsgAnswer::OK);
    const QString forty(40, QLatin1Char('N'));
    // Each case passes the checks before the one it aims at: library, name given, characters,
    // length, duplicate. R'X is found through its stored form, and r-10k matches R-10K without
    // regard to case, while the box repeats the name as typed. EXIST1 is only in Logic's LIB2, so
    // that case proves the lookup in the libraries themselves.
    const struct {
        QString lib, name, title, text;
    } cases[] = {
        {QString(), QStringLiteral("NEW1"), QStringLiteral("No Lib?"), QStringLiteral("No Library selected. Please select and retry.")},
        {QStringLiteral("LIB1"), QString(), QStringLiteral("No parttype name defined..."),
         QStringLiteral("Please define a PADS Parttypename and retry")},
        {QStringLiteral("LIB1"), QStringLiteral("NEW 1"), QStringLiteral("Illegal characters in parttypename..."),
         QStringLiteral("No spaces allowed in PADS Parttypename.")},
        {QStringLiteral("LIB1"), QStringLiteral("NEW\t1"), QStringLiteral("Illegal characters in parttypename..."),
         QStringLiteral("No spaces, tabs or control characters allowed in PADS Parttypename.")},
        {QStringLiteral("LIB1"), forty + QLatin1Char('N'), QStringLiteral("Parttypename too long..."),
         QStringLiteral("Too many characters (41) in Parttypename. Max 40 allowed. Please fix and retry.")},
        {QStringLiteral("LIB1"), QStringLiteral("R'X"), QStringLiteral("Duplicate parttypename..."),
         QStringLiteral("Parttype 'R'X' exists in library 'LIB2'.\nNo duplicate parttype names allowed.\nPlease check and retry.")},
        {QStringLiteral("LIB1"), QStringLiteral("r-10k"), QStringLiteral("Duplicate parttypename..."),
         QStringLiteral("Parttype 'r-10k' exists in library 'LIB1'.\nNo duplicate parttype names allowed.\nPlease check and retry.")},
        {QStringLiteral("LIB2"), QStringLiteral("EXIST1"), QStringLiteral("Duplicate parttypename..."),
         QStringLiteral("Parttype 'EXIST1' exists in library 'LIB2'.\nNo duplicate parttype names allowed.\nPlease check and retry.")},
    };
    for (const auto& c : cases) {
        const int before = boxes.Count();
        w->txbLib = c.lib;
        w->txbParttypename = c.name;
        w->cmdCreate_Click();
        // Exactly one more box per click shows that Create stops at the first failed check.
        ASSERT_EQ(boxes.Count(), before + 1) << c.name.toStdString();
        EXPECT_EQ(boxes.Last().title, c.title) << c.name.toStdString();
        EXPECT_EQ(boxes.Last().text, c.text) << c.name.toStdString();
    }
    Pump(50);
    EXPECT_TRUE(broker.Requests().isEmpty());
    // EXIST1 still has its two lines, the part line and the stamp, so the refused Create did not
    // touch it.
    EXPECT_EQ(PartLines(QStringLiteral("LIB2"), QStringLiteral("EXIST1")).size(), 2);

    // Forty characters pass, and an empty family becomes "UND".
    Route(kWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));
    w->txbLib = QStringLiteral("LIB1");
    w->txbLogFam.clear();
    w->txbParttypename = forty;
    // The wizard answer with response_code 1 ends the run as cancelled after one request. Name and
    // family can therefore be checked without a part being written.
    w->cmdCreate_Click();
    ASSERT_TRUE(Settle(1));
    EXPECT_EQ(w->PartTypeName(), forty);
    EXPECT_EQ(w->LogicFamily(), QStringLiteral("UND"));
    EXPECT_EQ(w->lblStat, QStringLiteral("Cancelled in Aton..."));
}

TEST_F(NewPartWindowTest, ABusyDebugLogStopsCreate)
{
    StartLogicWithLibraries();
    Open();
    boxes.AnswerAll(MsgAnswer::OK);
    // Debug mode must be on here, as it is the debug log that Create has to occupy.
    w->chkblnDebug_Click(true);
    const QString log = UserDataFolder() + QStringLiteral("/kRVDebugLog.txt");
    QFile::remove(log);
    // A folder with the name of the log file keeps the log from being opened, and the folder
    // inside it keeps a plain remove from clearing the way.
    ASSERT_TRUE(QDir().mkpath(log + QStringLiteral("/held")));
    w->txbLib = QStringLiteral("LIB1");
    w->txbParttypename = QStringLiteral("NEW1");
    w->cmdCreate_Click();
    // Removed right after the click, so the path is free again whatever the checks below find.
    QDir(log).removeRecursively();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("could not occupy log.txt..."));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("log file busy, pls check and retry."));
    Pump(50);
    EXPECT_TRUE(broker.Requests().isEmpty());
}

TEST_F(NewPartWindowTest, AFullRunWritesImportsAndOpensThePartType)
{
    StartLogicWithLibraries();
    Open();
    RouteFixture(kWizard, QStringLiteral("newpart_wizard_ab.xml"));
    RouteFixture(kItem, QStringLiteral("newpart_item_bcb.xml"));
    w->txbLogFam = QStringLiteral("RES");
    ASSERT_TRUE(RunCreate(QStringLiteral("LIB1"), QStringLiteral("NewPart1")));
    // The ten statuses come in this exact order. The general waiting text appears once per
    // request, and NP-100 is the item that the wizard's answer led to.
    EXPECT_EQ(statuses, QStringList({QStringLiteral("Waiting response from Aton...phase 1 of 5"),
                                     QStringLiteral("Waiting response from Aton..."),
                                     QStringLiteral("Processing response from Aton...phase 2 of 5"),
                                     QStringLiteral("Requesting Item attributes \"NP-100\"...phase 3 of 5"),
                                     QStringLiteral("Waiting response from Aton..."),
                                     QStringLiteral("Processing Item attributes phase 4 of 5"),
                                     QStringLiteral("Activating Logic Part editor... phase 5 of 5"),
                                     QStringLiteral("Writing the new part to the library..."),
                                     QStringLiteral("Opening the new part in Logic part editor..."),
                                     QStringLiteral("Please complete the part in Logic.")}));
    // The window keeps both lists as they were received: the item list still has B twice. Merging
    // and dropping repeats affect only what is written.
    EXPECT_EQ(Names(w->TechnicalAttrs()), QStringList({QStringLiteral("A=wizard a"), QStringLiteral("B=wizard b")}));
    EXPECT_EQ(Names(w->ItemAttrs()),
              QStringList({QStringLiteral("B=item b"), QStringLiteral("C=item c"), QStringLiteral("B=item b again")}));
    const QStringList lines = PartLines(QStringLiteral("LIB1"), QStringLiteral("NewPart1"));
    ASSERT_GE(lines.size(), 5);
    // The part line counts 3 attributes after the merge: A and B from the wizard, C from the item.
    EXPECT_EQ(lines.at(0), QStringLiteral("NewPart1 PCBNULL I RES 3 0 0 0 0"));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("TIMESTAMP ")));
    // The attributes start at index 2, after the part line and the stamp.
    EXPECT_EQ(lines.mid(2, 3), QStringList({QStringLiteral("\"A\" wizard a"), QStringLiteral("\"B\" wizard b"), QStringLiteral("\"C\" item c")}));
    // The editor item is compared in upper case, so the test does not depend on the case Logic
    // keeps.
    EXPECT_EQ(session.State(PadsApp::Logic).EditorItem.toUpper(), QStringLiteral("NEWPART1"));
    // After a successful run outside debug mode the temporary file is gone.
    EXPECT_FALSE(QFileInfo::exists(frmAddNewPartviaAton::TempPtypeFile()));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(NewPartWindowTest, ConnectorWithoutAttributesInDebugModeKeepsTheFile)
{
    StartLogicWithLibraries();
    Open();
    boxes.AnswerAll(MsgAnswer::OK);
    w->chkblnDebug_Click(true);
    // Clearing the standard option selects the connector style.
    w->optPtypeStandard = false;
    RouteFixture(kWizard, QStringLiteral("newpart_wizard_none.xml"));
    RouteFixture(kItem, QStringLiteral("newpart_item_none.xml"));
    ASSERT_TRUE(RunCreate(QStringLiteral("LIB1"), QStringLiteral("J2")));
    EXPECT_EQ(w->lblStat, QStringLiteral("Please complete the part in Logic."));
    // Debug mode keeps the temporary file after the import, so it can be read here. Its five lines
    // are the header, the part line, the stamp, the CONN line and the end marker, which puts the
    // part at index 1 and CONN at index 3.
    const QStringList file = ReadFileToArray(frmAddNewPartviaAton::TempPtypeFile(), QStringLiteral("test"));
    ASSERT_EQ(file.size(), 5);
    EXPECT_EQ(file.at(1), QStringLiteral("J2 PCBNULL I CON 0  0 0 0 1"));
    EXPECT_EQ(file.at(3), QStringLiteral("CONN 0 0"));
    const QStringList log = ReadFileToArray(UserDataFolder() + QStringLiteral("/kRVDebugLog.txt"), QStringLiteral("test"));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("Create part log ")));
}

TEST_F(NewPartWindowTest, RawAtonTextsAreMadeToFitAndNamedInOneBox)
{
    StartLogicWithLibraries();
    Open();
    boxes.AnswerAll(MsgAnswer::OK);
    RouteFixture(kWizard, QStringLiteral("newpart_wizard_none.xml"));
    RouteFixture(kItem, QStringLiteral("newpart_item_raw.xml"));
    ASSERT_TRUE(RunCreate(QStringLiteral("LIB1"), QStringLiteral("RAW1")));
    // However many attributes are changed, there is one box, and it lists them all by name.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Some Aton attributes were changed to fit the PADS file: Note, Dia\"meter"));
    const QStringList lines = PartLines(QStringLiteral("LIB1"), QStringLiteral("RAW1"));
    ASSERT_GE(lines.size(), 4);
    // The count is 2 because Dia"meter is dropped for the quote in its name; Note stays with a
    // cleaned value and Empty with none.
    EXPECT_EQ(lines.at(0), QStringLiteral("RAW1 PCBNULL I UND 2 0 0 0 0"));
    EXPECT_EQ(lines.mid(2, 2), QStringList({QStringLiteral("\"Note\" first *END*"), QStringLiteral("\"Empty\" ")}));
    // LIB1 started empty, so a count of one shows that the *END* inside the value added no further
    // part type.
    EXPECT_EQ(Library(QStringLiteral("LIB1"))->GetLibraryItems(PadsLibraryItemKind::PartTypes, QString())->Count(), 1);
}

TEST_F(NewPartWindowTest, AnItemAnswerOfCodeNineGoesOn)
{
    StartLogicWithLibraries();
    Open();
    RouteFixture(kWizard, QStringLiteral("newpart_wizard_ab.xml"));
    RouteFixture(kItem, QStringLiteral("newpart_item_code9.xml"));
    ASSERT_TRUE(RunCreate(QStringLiteral("LIB1"), QStringLiteral("NINE1")));
    EXPECT_EQ(w->lblStat, QStringLiteral("Please complete the part in Logic."));
    // A wizard answer with code 1 ends the run, but this item answer is still processed, and its
    // attribute N9 reaches the library.
    EXPECT_TRUE(PartLines(QStringLiteral("LIB1"), QStringLiteral("NINE1")).contains(QStringLiteral("\"N9\" nine")));
}

// Calls phase 5 directly, without a broker step, and takes it through three failures one after the
// other. The order matters: the first needs a working Logic and leaves a file behind, and the last
// one quits Logic for good.
TEST_F(NewPartWindowTest, PhaseFiveFailures)
{
    StartLogicWithLibraries();
    Open();
    boxes.AnswerAll(MsgAnswer::OK);
    w->SetPAttrsA();
    // A library PADS Logic does not know: the import fails and the editor is not opened.
    w->CreateAndOpenPartInLogicPartEditor(QStringLiteral("NOLIB"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Error:..."));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Problem in adding the new part  to Logic library NOLIB"));
    // A failed import leaves the temporary file in place, even outside debug mode.
    EXPECT_TRUE(QFileInfo::exists(frmAddNewPartviaAton::TempPtypeFile()));
    EXPECT_TRUE(session.State(PadsApp::Logic).EditorItem.isEmpty());

    // A temporary file that cannot be written.
    QFile::remove(frmAddNewPartviaAton::TempPtypeFile());
    // The file left by the failed import had to go first, because a folder cannot be made where a
    // file has the same name. The folder then keeps phase 5 from writing its file.
    ASSERT_TRUE(QDir().mkpath(frmAddNewPartviaAton::TempPtypeFile() + QStringLiteral("/held")));
    w->CreateAndOpenPartInLogicPartEditor(QStringLiteral("LIB1"));
    QDir(frmAddNewPartviaAton::TempPtypeFile()).removeRecursively();
    ASSERT_GE(boxes.Count(), 2);
    // One failure shows two boxes: first the one about the file, then the general error, so the
    // file box is the last but one.
    EXPECT_EQ(boxes.Shown().at(boxes.Count() - 2).title, QStringLiteral("Problem with temp file..."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Error:..."));

    // PADS Logic gone.
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    w->CreateAndOpenPartInLogicPartEditor(QStringLiteral("LIB1"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Logic?"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Could not connect to Logic. Please check and retry."));
}

TEST_F(NewPartWindowTest, AnUnansweredRequestTimesOutWithoutWritingAnything)
{
    StartLogicWithLibraries();
    Open();
    // The short time-out is set before Create, and well below the 10000 ms wait, so the window's
    // own time-out is what ends the run.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonBrokerTimeout"), QStringLiteral("2")));
    RouteFixture(kWizard, QStringLiteral("newpart_wizard_ab.xml"));
    // The wizard step succeeds and the item request is left open, so the time-out falls into phase
    // 3, after some data has already arrived.
    Route(kItem, QByteArray(), BrokerAnswer::NeverAnswer);
    boxes.AnswerAll(MsgAnswer::OK);
    w->txbLib = QStringLiteral("LIB1");
    w->txbParttypename = QStringLiteral("LATE1");
    w->cmdCreate_Click();
    // RunCreate would not do here: the run stops before its eighth status. The wait looks for the
    // failure box instead.
    ASSERT_TRUE(WaitFor([&] { return boxes.Count() >= 1 && !client->IsPending(); }, 10000));
    // Leaves time for a second box or a late write, which the checks below would then catch.
    Pump(100);
    ASSERT_EQ(boxes.Count(), 1);
    // Only the start of the text is compared; the request address goes on after the command.
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("No answer from the Aton broker at ") + broker.BaseURL() +
                                             QStringLiteral("/common/portalapi?cmd=item/GetInfo")));
    EXPECT_EQ(w->lblStat, QStringLiteral("Aton broker failure: time-out."));
    EXPECT_FALSE(QFileInfo::exists(frmAddNewPartviaAton::TempPtypeFile()));
    EXPECT_TRUE(PartLines(QStringLiteral("LIB1"), QStringLiteral("LATE1")).isEmpty());
    EXPECT_TRUE(session.State(PadsApp::Logic).EditorItem.isEmpty());
}

TEST_F(NewPartWindowTest, AFailedBrokerStepStopsWithItsBoxAndStatusAndWritesNothing)
{
    StartLogicWithLibraries();
    Open();
    struct Case {
        const char* name;
        bool wizardFails;
        BrokerAnswer kind;
        QString reason;
    };
    const QList<Case> cases{
        {"item step HTTP 500", false, BrokerAnswer::Http500, QStringLiteral("Aton broker failure: HTTP status 500")},
        {"item step not XML", false, BrokerAnswer::NotXml, QStringLiteral("Aton broker failure: the answer is not readable XML")},
        {"wizard HTTP 500", true, BrokerAnswer::Http500, QStringLiteral("Aton broker failure: HTTP status 500")},
    };
    // All cases use the same window, so they also show that Create can be used again after a
    // failed run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new broker per case starts with no requests and no routes, so the exact request count
        // below holds for this case alone.
        TestBroker own;
        // The window is already open and its activation has set the base address for this run, so
        // the preference and the running value are both pointed at the new broker.
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonBrokerIPPort"), own.BaseURL()));
        CurrentRun().strAtonBaseURL = own.BaseURL();
        if (c.wizardFails) {
            BrokerRoute wizard;
            wizard.target = kWizard;
            wizard.pattern = true;
            wizard.kind = c.kind;
            own.AddRoute(wizard);
        } else {
            AddFixtureRoute(own, kWizard, QStringLiteral("answers/newpart_wizard_ab.xml")).pattern = true;
        }
        // The item route is added even when the wizard fails. A count of one request then means
        // that the item was never asked for, not that it had no route.
        BrokerRoute item;
        item.target = kItem;
        item.pattern = true;
        item.kind = c.kind;
        own.AddRoute(item);
        const int before = boxes.Count();
        // The expected answer is registered before the click, so it is ready when the failure box
        // comes.
        boxes.Expect(MsgAnswer::OK, c.reason);
        w->txbLib = QStringLiteral("LIB1");
        w->txbParttypename = QStringLiteral("FAIL1");
        w->cmdCreate_Click();
        ASSERT_TRUE(WaitFor([&] { return boxes.Count() > before && !client->IsPending(); }, 8000));
        Pump(50);
        ASSERT_EQ(boxes.Count(), before + 1);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Aton broker failure"));
        EXPECT_TRUE(w->lblStat.startsWith(c.reason)) << w->lblStat.toStdString();
        // A failing wizard ends the run after its own request; a failing item step comes second
        // and makes two.
        EXPECT_EQ(own.Requests().size(), c.wizardFails ? 1 : 2);
        EXPECT_FALSE(QFileInfo::exists(frmAddNewPartviaAton::TempPtypeFile()));
        EXPECT_TRUE(PartLines(QStringLiteral("LIB1"), QStringLiteral("FAIL1")).isEmpty());
        EXPECT_TRUE(session.State(PadsApp::Logic).EditorItem.isEmpty());
    }
}

TEST_F(NewPartWindowTest, CreateAgainDropsTheOutstandingAnswer)
{
    StartLogicWithLibraries();
    Open();
    BrokerRoute slow;
    slow.target = kWizard;
    slow.pattern = true;
    slow.body = ReadAtonFixture(QStringLiteral("answers/newpart_wizard_none.xml"));
    // The delay keeps the first request open until the second click, which follows at once.
    slow.delayMs = 300;
    broker.AddRoute(slow);
    RouteFixture(kItem, QStringLiteral("newpart_item_none.xml"));
    w->txbLib = QStringLiteral("LIB1");
    w->txbParttypename = QStringLiteral("FIRST1");
    w->cmdCreate_Click();
    w->txbParttypename = QStringLiteral("SECOND1");
    w->cmdCreate_Click();
    // Waits for the final status and not for a number of requests, because the dropped run adds a
    // wizard request of its own.
    ASSERT_TRUE(WaitFor([&] { return w->lblStat == QStringLiteral("Please complete the part in Logic."); }, 8000));
    // Longer than the 300 ms delay, so a late answer to the first request would have shown its
    // effect by now.
    Pump(500);
    // Phase 2 ran once although Create was clicked twice: the first answer was never processed.
    EXPECT_EQ(statuses.count(QStringLiteral("Processing response from Aton...phase 2 of 5")), 1);
    EXPECT_TRUE(PartLines(QStringLiteral("LIB1"), QStringLiteral("FIRST1")).isEmpty());
    EXPECT_FALSE(PartLines(QStringLiteral("LIB1"), QStringLiteral("SECOND1")).isEmpty());
}

TEST_F(NewPartWindowTest, CloseHidesAndUnloadReleasesTheClient)
{
    StartLogicWithLibraries();
    Open();
    // The main window is hidden and the command-line flag set beforehand, so the checks show that
    // closing really changes both.
    mainForm->Hide();
    main.blnFrCmdline = true;
    w->cmdClose_Click();
    EXPECT_FALSE(w->Visible());
    // Close only hides the window; it stays loaded and is used again below.
    EXPECT_TRUE(w->IsLoaded());
    EXPECT_FALSE(main.blnFrCmdline);
    EXPECT_TRUE(main.blnSkip);
    EXPECT_TRUE(mainForm->Visible());

    auto* caller = registry.Load(new Form(QStringLiteral("frmAtonDoc")));
    w->frmCaller = caller;
    RouteFixture(kWizard, QStringLiteral("newpart_wizard_none.xml"));
    mainForm->Hide();
    w->txbLib = QStringLiteral("LIB1");
    w->txbParttypename = QStringLiteral("GONE1");
    // Create leaves a request open, and the unload follows before control returns to the event
    // loop, so the answer can only come after the window has been unloaded.
    w->cmdCreate_Click();
    registry.Unload(w);
    // Gives the outstanding answer time to come in; no phase 2 status may follow from it.
    Pump(300);
    EXPECT_FALSE(run.IsAtonClientAlive());
    EXPECT_TRUE(mainForm->Visible());
    EXPECT_TRUE(caller->Visible());
    // An ordinary unload brings back the main window and the caller and does not end the program.
    EXPECT_EQ(main.exits, 0);
    EXPECT_TRUE(statuses.filter(QStringLiteral("phase 2")).isEmpty());
}

TEST_F(NewPartWindowTest, UnloadEndsACommandWordRun)
{
    StartLogicWithLibraries();
    Open();
    // With this flag set, unloading the window must end the program, and exactly once.
    CurrentRun().blnCmdLineRun = true;
    registry.Unload(w);
    // Set back by hand, because TearDown leaves this flag alone.
    CurrentRun().blnCmdLineRun = false;
    EXPECT_EQ(main.exits, 1);
}

} // namespace
} // namespace korvane::test

namespace korvane::test {
namespace {

TEST_F(NewPartWindowTest, TheOpenerLoadsTheRealWindowByItsName)
{
    WindowOpeners openers;
    Services services;
    // The openers must be in the services before those are made current and before the Aton
    // openers are built from them. LoadWindow below gets only a name and no services. The locals
    // are destroyed in reverse order, so the openers outlive everything that points to them.
    services.openers = &openers;
    ScopedServices scoped(services);
    AtonWindowOpeners aton(services);
    Form* form = LoadWindow(QStringLiteral("frmAddNewPartviaAton"));
    auto* window = dynamic_cast<frmAddNewPartviaAton*>(form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsLoaded());
    // Loading by name does not show the window; that is left to the code that asked for it.
    EXPECT_FALSE(window->Visible());
    // The same object is found again by name through its interface, so no second window was made.
    EXPECT_EQ(FindAtonWindow<IAtonNewPartWindow>(kAtonNewPartWindowName), window);
    EXPECT_EQ(window->Caption, QStringLiteral("New Part"));
    // Unloaded while the scoped services are still in place, and the pump lets any delayed work
    // finish before they go.
    registry.Unload(window);
    Pump(50);
}

} // namespace
} // namespace korvane::test

namespace korvane::test {
namespace {

TEST_F(NewPartWindowTest, AnOldLogicVersionIsOnlyWarnedAbout)
{
    PadsStartOptions options;
    // Logic is started here with its own options, because the version must be set before the
    // session starts.
    options.Version = QStringLiteral("9.0");
    ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    const QString libs = path(QStringLiteral("libs"));
    QDir().mkpath(libs);
    ASSERT_TRUE(WriteAnsiText(libs + QStringLiteral("/LIB1.p"), QStringLiteral("*PADS-LIBRARY-PART-TYPES-V9*\r\n\r\n*END*\r\n")));
    QString out, err;
    QTextStream o(&out), e(&err);
    ASSERT_EQ(RunPadssimLib(session, {QStringLiteral("add"), QStringLiteral("logic"), QStringLiteral("LIB1"), libs}, o, e), 0);
    // The warning comes up during activation, so its answer has to be registered before Open.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Warning! The current Logic session system folder doesn't look like 2007 or 9 version."));
    Open();
    EXPECT_EQ(boxes.Count(), 1);
    // The lists are filled in spite of the warning, so activation went on after the box.
    EXPECT_EQ(w->lstLib, QStringList({QStringLiteral("LIB1")}));
    EXPECT_EQ(w->lstLFam, QStringList({QStringLiteral("CAP"), QStringLiteral("RES")}));
}

TEST_F(NewPartWindowTest, ActivationKeepsTheConnectedBackEnd)
{
    StartLogicWithLibraries();
    const QString current = Backend::strCurDBPath;
    const QString other = backend.MakeAnother(QStringLiteral("other.qxdb"));
    ASSERT_FALSE(other.isEmpty());
    // The registry now names another database than the connected one. Activation must not switch
    // to it, or the part types added in SetUp would be out of reach.
    ASSERT_TRUE(SaveRegSetting(QStringLiteral("DefaultDB"), other));
    Open();
    EXPECT_EQ(Backend::strCurDBPath, current);
    EXPECT_EQ(w->lstLFam, QStringList({QStringLiteral("CAP"), QStringLiteral("RES")}));
}

TEST_F(NewPartWindowTest, DefaultAttributesAreCollectedButNotWritten)
{
    StartLogicWithLibraries();
    // The folder name is appended without a slash, so the path before it has to end in one.
    const QString settings = GetFolderFrPath(session.Logic()->DefaultSystemPath()) + QStringLiteral("settings");
    ASSERT_TRUE(QDir().mkpath(settings));
    ASSERT_TRUE(WriteAnsiText(settings + QStringLiteral("/defaultattribute.txt"), QStringLiteral(" Cost\t\r\nSupplier\r\n")));
    Open();
    // Both answers come without attributes, so a count above 0 in the part line could only come
    // from the default names.
    RouteFixture(kWizard, QStringLiteral("newpart_wizard_none.xml"));
    RouteFixture(kItem, QStringLiteral("newpart_item_none.xml"));
    ASSERT_TRUE(RunCreate(QStringLiteral("LIB1"), QStringLiteral("DEF1")));
    EXPECT_EQ(w->DefaultAttrNames(), QStringList({QStringLiteral("Cost"), QStringLiteral("Supplier")}));
    const QStringList lines = PartLines(QStringLiteral("LIB1"), QStringLiteral("DEF1"));
    ASSERT_FALSE(lines.isEmpty());
    // The two default names were collected, yet the part line still counts 0 attributes.
    EXPECT_EQ(lines.at(0), QStringLiteral("DEF1 PCBNULL I UND 0 0 0 0 0"));
}

} // namespace
} // namespace korvane::test

namespace korvane::test {
namespace {

TEST_F(NewPartWindowTest, TheDeveloperTestLWritesAnEmptyPartTypeAndOpensIt)
{
    StartLogicWithLibraries();
    Open();
    w->txbLib = QStringLiteral("LIB1");
    w->txbParttypename = QStringLiteral("TESTL1");
    w->cmdtest2_Click();
    // Read straight after the click, without a wait: this path works without the broker and is
    // done when the handler returns.
    const QStringList lines = PartLines(QStringLiteral("LIB1"), QStringLiteral("TESTL1"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.at(0), QStringLiteral("TESTL1 PCBNULL I UND 0 0 0 0 0"));
    EXPECT_EQ(session.State(PadsApp::Logic).EditorItem.toUpper(), QStringLiteral("TESTL1"));
    Pump(50);
    // The pump before this check gives a stray request time to show up.
    EXPECT_TRUE(broker.Requests().isEmpty());
}

TEST_F(NewPartWindowTest, EveryButtonAndOptionReachesItsOwnHandler)
{
    StartLogicWithLibraries();
    Open();
    frmAddNewPartviaAtonView view(w);
    using F = frmAddNewPartviaAton;
    using test::Unwired;
    using test::Wired;
    // Pairs each control name with the handler it must reach. The unwired options have no click
    // handler; the connector test, for instance, sets the field optPtypeStandard directly.
    test::ExpectWiring(view, {
        Wired("optNew", &F::optNew_Click),
        Wired("optCloneCurrent", &F::optCloneCurrent_Click),
        Unwired("optPtypeStandard"),
        Unwired("optPtypeConnector"),
        Unwired("optLogicDefaultAttrs"),
        Unwired("optLogicAttrsbyLF"),
        Wired("chkblnDebug", &F::chkblnDebug_Click),
        Wired("cmdCreate", &F::cmdCreate_Click),
        Wired("cmdReread", &F::cmdReread_Click),
        Wired("cmdClose", &F::cmdClose_Click),
    });
    EXPECT_TRUE(w->IsLoaded()) << "no handler ran";
}

TEST_F(NewPartWindowTest, TheViewFollowsTheWindow)
{
    StartLogicWithLibraries();
    Open();
    frmAddNewPartviaAtonView view(w);
    auto* call = view.findChild<QLineEdit*>(QStringLiteral("txbCall"));
    auto* lib = view.findChild<QListWidget*>(QStringLiteral("lstLib"));
    auto* name = view.findChild<QLineEdit*>(QStringLiteral("txbParttypename"));
    // findChild returns null for a name or type that does not match, so a renamed control stops
    // the test here and not in a null access below.
    ASSERT_TRUE(call && lib && name);
    EXPECT_EQ(lib->count(), 2);
    // isHidden tells whether the field itself was hidden. The view is never shown in this test, so
    // isVisible would be false for every child and prove nothing.
    EXPECT_TRUE(call->isHidden());
    EXPECT_TRUE(lib->isEnabled());
    w->chkblnDebug_Click(true);
    EXPECT_FALSE(call->isHidden());
    // 12000 twips (800 px), but never more than a 768-pixel screen holds below the title bar.
    EXPECT_EQ(view.minimumHeight(), 768 - 40);
    w->optCloneCurrent_Click();
    EXPECT_FALSE(lib->isEnabled());
    w->chkblnDebug_Click(false);
    // Selecting from code works although clone mode has disabled the list, and the view passes row
    // 1 on to the window, which sets LIB2.
    lib->setCurrentRow(1);
    EXPECT_EQ(w->txbLib, QStringLiteral("LIB2"));
    EXPECT_FALSE(name->font().bold());
}

} // namespace
} // namespace korvane::test
