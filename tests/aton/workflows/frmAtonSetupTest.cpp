// The PADS-Aton settings window: activation from the stores, the check boxes, Apply, the two
// ordered lists, the log and folder boxes and Close.

#include "../broker/QtPrinters.h"
#include "aton/broker/AtonDebugLog.h"
#include "aton/broker/krvAtonsvr.h"
#include "aton/broker/AtonSettings.h"
#include "aton/workflows/frmAtonSetup.h"
#include "aton/workflows/ui/frmAtonSetupView.h"
#include "common/DesktopService.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/WindowRegistry.h"
#include "database/Preferences.h"
#include "database/SqlDialect.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedUiServices.h"
#include "support/TempBackend.h"
#include "support/ViewWiring.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// Takes the place of the desktop service so that a test can see which file would have been opened
// without starting a program. Success is reported for any path, so a handler's own checks decide
// whether a call arrives here.
class RecordingDesktop : public IDesktopService {
public:
    bool OpenWithDefaultProgram(const QString& path) override
    {
        opened.append(path);
        return true;
    }
    // Paths in the order of the calls. The log test reads an empty list as "the handler refused
    // before it came to opening".
    QStringList opened;
};

// Serves twice: as the box to expect and as the exact text it must have had.
const QString kNoFolder = QStringLiteral("A Folder for Aton BOM not defined. Please check and retry.");

// Shared ground for the tests: a temporary back end, scripted message and input boxes, and a
// registry and desktop put in place for the length of one test. SetUp loads the form but does not
// activate it, so each test can fill the stores first and then choose the moment of activation.
class AtonSetupTest : public ::testing::Test {
protected:
    WindowRegistry registry;
    WindowRegistry* previousRegistry = nullptr;
    TempBackend backend;
    ScriptedMessageBox boxes;
    ScriptedInputBox input;
    RecordingDesktop desktop;
    IDesktopService* previousDesktop = nullptr;
    QTemporaryDir dir;
    frmAtonSetup* form = nullptr;

    AtonSetupTest()
    {
        // The setters hand back what was installed before, and the destructor needs both values to
        // undo the change.
        previousRegistry = SetWindowRegistry(&registry);
        previousDesktop = SetDesktopService(&desktop);
    }
    ~AtonSetupTest() override
    {
        // The destructor body runs before the members are destroyed, so the process-wide pointers
        // are put back while registry and desktop still exist. Without this the next test would
        // find pointers to dead objects.
        SetDesktopService(previousDesktop);
        SetWindowRegistry(previousRegistry);
    }
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test goes on with a null
        // form.
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        // Debugging is switched off in the setting and in the running state alike, because the
        // check box test turns it on and test order must not matter.
        SetDebugMode(false);
        CurrentRun().blnDebug = false;
        Services services;
        // Only the input box is handed over; the other services keep the defaults of the struct.
        services.inputBox = &input;
        // The fixture never deletes the form; it is handed to the registry on the next line. Tests
        // still ask it for IsLoaded() after Close, so unloading must not free the object at once.
        form = new frmAtonSetup(services);
        registry.Load(form);
        // Called by hand because no real window opens here. Form_Activate is left out on purpose:
        // it reads the stores, which a test may not have filled yet.
        form->Form_Load();
    }
    // Activation with a valid XML folder, so no box comes.
    void ActivateQuietly()
    {
        // Overwrites whatever folder a test has stored. A test about a missing folder therefore
        // has to call Form_Activate itself.
        SetPrefValue(QStringLiteral("AtonXMLinFolder"), dir.path());
        form->Form_Activate();
    }
    // Null and empty QStrings compare equal, so comparing with QString() cannot tell a missing row
    // from an empty value. Where that matters, PrefRowCount shows whether a row was added.
    static QString Pref(const char* key) { return GetPrefValue(QString::fromLatin1(key)); }
    // Joins order and value, as in "2:o'hara", so one comparison covers the sequence and the
    // stored numbers. A gap shows up too: "1:c", "2:a", "4:e".
    static QStringList Rows(const QString& key)
    {
        QStringList out;
        for (const AtonListRow& row : ReadAtonListRows(key))
            out << QString::number(row.order) + u':' + row.value;
        return out;
    }
    // Counts the rows of all settings, so a stray write under an unexpected key is noticed as
    // well. -1 means the query gave no row, which differs from an empty table's 0.
    static int PrefRowCount()
    {
        QSqlQuery q(adoConn());
        RunQuery(q, QStringLiteral("SELECT COUNT(*) FROM QX_Preferences"));
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_F(AtonSetupTest, ABackEndWithoutAtonRowsShowsTheTextsShownWhenEmpty)
{
    // The answer has to be scripted before the activation that raises the box.
    boxes.Expect(MsgAnswer::OK, kNoFolder);
    form->Form_Activate();
    EXPECT_EQ(boxes.Last().text, kNoFolder);
    // Nothing has been stored, so these texts come from the form itself and not from the back end.
    EXPECT_EQ(form->txbAtonItemCodeFldNm, QStringLiteral("item_code"));
    EXPECT_EQ(form->txbAtonItemIDFldNm, QStringLiteral("item_id"));
    EXPECT_EQ(form->txbAtonItemVerFldNm, QStringLiteral("item_ver"));
    EXPECT_EQ(form->txbAtonDocIDFldNm, QStringLiteral("doc_id"));
    EXPECT_EQ(form->txbAtonDocRevFldNm, QStringLiteral("doc_rev"));
    EXPECT_EQ(form->txbAtonPartItemAttr, QStringLiteral("item_attr"));
    EXPECT_EQ(form->txbAtonPartItemVerAttr, QStringLiteral("item_ver"));
    EXPECT_EQ(form->txbAtonItemIDAttr, QStringLiteral("item_id"));
    EXPECT_EQ(form->txbIP, QStringLiteral("http://127.0.0.1:4002"));
    EXPECT_EQ(form->txbBomStartValue, QStringLiteral("0"));
    // With no AtonSaveToPtype row the choice keeps the state the form started with, which is the
    // design attributes.
    EXPECT_TRUE(form->optSaveToDesignAttrs);
    EXPECT_EQ(frmAtonSetup::BrokerLabel(), QStringLiteral("Broker IP and port (default: http://127.0.0.1:4002)"));
    EXPECT_EQ(form->page, 1);
    // Shown texts reach the store only by Apply.
    EXPECT_EQ(Pref("AtonItemCodeFldNm"), QString());
}

TEST_F(AtonSetupTest, ActivationReloadsEveryControlFromTheStores)
{
    SetPrefValue(QStringLiteral("AtonItemCodeFldNm"), QStringLiteral("code_f"));
    SetPrefValue(QStringLiteral("AtonStatusAttrNm"), QStringLiteral("Stat"));
    SetPrefValue(QStringLiteral("AtonPtypNm"), QStringLiteral("HOLDER"));
    SetPrefValue(QStringLiteral("AtonRefDes"), QStringLiteral("YA"));
    SetPrefValue(QStringLiteral("AtonBomStartValue"), QStringLiteral("12"));
    SetPrefValue(QStringLiteral("AtonNotInstalledAttrName"), QStringLiteral("NI"));
    SetPrefValue(QStringLiteral("AtonNotInstalledAttrContents"), QStringLiteral("none"));
    // The two lists have separate keys and different lengths here, so filling one list from the
    // other's rows would fail the test.
    SetPrefList(kAtonFieldsToUpdateKey, {QStringLiteral("a"), QStringLiteral("b")});
    SetPrefList(kAtonDesFieldsToUpdateKey, {QStringLiteral("d")});
    // This path is kept in the registry settings, not in the preferences table, so activation has
    // to read from two stores.
    SaveRegSetting(QStringLiteral("padsupdatepath"), QStringLiteral("/opt/aton/upd"));
    ActivateQuietly();
    EXPECT_EQ(form->txbAtonItemCodeFldNm, QStringLiteral("code_f"));
    EXPECT_EQ(form->txbAtonStatusAttrNm, QStringLiteral("Stat"));
    // The second status box has no key of its own: both are filled from AtonStatusAttrNm, hence
    // the same text twice.
    EXPECT_EQ(form->txbAtonStatusFieldNm, QStringLiteral("Stat"));
    EXPECT_EQ(form->txbPtypename, QStringLiteral("HOLDER"));
    EXPECT_EQ(form->txbAtonRefDes, QStringLiteral("YA"));
    EXPECT_EQ(form->txbBomStartValue, QStringLiteral("12"));
    EXPECT_EQ(form->txbPadsupdateExePath, QStringLiteral("/opt/aton/upd"));
    EXPECT_EQ(form->txbAtonXMLinFolder, dir.path());
    EXPECT_EQ(form->txbDebugLogfile, AtonLogPath());
    EXPECT_EQ(form->lstFieldsToUpdFrAton, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(form->lstDesignFieldsToUpdFrAton, QStringList{QStringLiteral("d")});
    EXPECT_TRUE(form->lstFieldsToUpdFrAtonSelected.isEmpty());
    EXPECT_TRUE(form->lstDesignFieldsToUpdFrAtonSelected.isEmpty());
    // Not-installed boxes: hidden for anything but "1", filled either way.
    EXPECT_FALSE(form->notInstalledVisible);
    EXPECT_EQ(form->txbNotInstalledAttrName, QStringLiteral("NI"));
    EXPECT_EQ(form->txbNotInstalledAttrContents, QStringLiteral("none"));
    SetPrefValue(QStringLiteral("AtonUseNotInstalled"), QStringLiteral("1"));
    // Typed but not applied text is gone after the next activation.
    form->txbAtonItemCodeFldNm = QStringLiteral("typed");
    // 99 differs from the stored 12, so the second activation must really read the store again to
    // pass.
    form->txbBomStartValue = QStringLiteral("99");
    form->Form_Activate();
    EXPECT_EQ(form->txbAtonItemCodeFldNm, QStringLiteral("code_f"));
    EXPECT_EQ(form->txbBomStartValue, QStringLiteral("12"));
    EXPECT_TRUE(form->chkUseNotInstalled);
    EXPECT_TRUE(form->notInstalledVisible);
    // A stored offset that is no number leaves the box as it shows.
    SetPrefValue(QStringLiteral("AtonBomStartValue"), QStringLiteral("abc"));
    // 7 is neither the 12 stored earlier nor the 0 shown by default, so the check below can tell
    // "left alone" from "reloaded" and from "reset".
    form->txbBomStartValue = QStringLiteral("7");
    form->Form_Activate();
    EXPECT_EQ(form->txbBomStartValue, QStringLiteral("7"));
    // Covers all three activations: a valid folder raises no box, and neither does the unreadable
    // offset.
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(AtonSetupTest, OnlyANumberInAtonSaveToPtypeChangesTheChoice)
{
    // One stored value with the choice before activation and the choice expected after it.
    struct Case {
        const char* stored; // nullptr: no row
        bool before;
        bool after;
    };
    // "2" must switch the choice off and "1" must switch it on, so each starts from the opposite
    // state. "x" is tried from both states to show that it keeps the choice instead of resetting
    // it. The missing row starts from false, because true is also the form's default and would
    // prove nothing.
    const Case cases[] = {{"2", true, false}, {"1", false, true}, {"x", false, false},
                          {"x", true, true},  {nullptr, false, false}};
    for (const Case& c : cases) {
        // Clears the value of the case before; otherwise the case without a row would still find
        // "x".
        RunStatement(adoConn(), QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = 'AtonSaveToPtype'"));
        if (c.stored)
            SetPrefValue(QStringLiteral("AtonSaveToPtype"), QString::fromLatin1(c.stored));
        // Set before activation, since activation is the step that may override it.
        form->optSaveToDesignAttrs = c.before;
        ActivateQuietly();
        // The message needs its own text for the missing row, as a null char pointer must not be
        // streamed.
        EXPECT_EQ(form->optSaveToDesignAttrs, c.after) << (c.stored ? c.stored : "<no row>");
    }
}

TEST_F(AtonSetupTest, AMissingXmlFolderIsNamedAtActivation)
{
    // A name inside the test's own temporary folder that is never created, so its absence does not
    // depend on the machine.
    const QString missing = dir.filePath(QStringLiteral("gone"));
    SetPrefValue(QStringLiteral("AtonXMLinFolder"), missing);
    const QString text = QStringLiteral("Folder '") + missing + QStringLiteral("' for Aton BOM does not exist. Please check and retry.");
    boxes.Expect(MsgAnswer::OK, text);
    form->Form_Activate();
    EXPECT_EQ(boxes.Last().text, text);
}

TEST_F(AtonSetupTest, CheckBoxesStoreAtOnceAndActivationStoresNothing)
{
    using Click = void (frmAtonSetup::*)(bool);
    // Pairs each handler with the key it must write. Going through every pair with true and then
    // false catches a handler that writes a neighbour's key or a fixed value.
    const QList<QPair<Click, const char*>> boxesToKeys{
        {&frmAtonSetup::chkAllFieldsDesign_Click, "AtonDesignAllFields"},
        {&frmAtonSetup::chkAllFieldsForParts_Click, "AtonLibUpdateAllFields"},
        {&frmAtonSetup::chkGeneratePDF_Click, "AtonGeneratePDF"},
        {&frmAtonSetup::chkGenerateAscii_Click, "AtonGenerateAscii"},
        {&frmAtonSetup::chkUseNotInstalled_Click, "AtonUseNotInstalled"},
    };
    ActivateQuietly();
    for (const auto& [click, key] : boxesToKeys) {
        (form->*click)(true);
        EXPECT_EQ(Pref(key), QStringLiteral("1")) << key;
        (form->*click)(false);
        EXPECT_EQ(Pref(key), QStringLiteral("0")) << key;
    }
    // The loop ended with this box switched off, so the click has to bring the two text boxes back
    // into view.
    form->chkUseNotInstalled_Click(true);
    EXPECT_TRUE(form->notInstalledVisible);
    // Tested apart from the table because it stores differently: "True" or "False" in the registry
    // settings plus the flag of the current run, not "1" or "0" in the preferences.
    form->chkDebug_Click(true);
    EXPECT_TRUE(CurrentRun().blnDebug);
    EXPECT_EQ(GetRegSetting(QStringLiteral("DebugMode")), QStringLiteral("True"));
    EXPECT_EQ(form->txbDebugLogfile, AtonLogPath());
    form->chkDebug_Click(false);
    EXPECT_FALSE(CurrentRun().blnDebug);
    EXPECT_EQ(GetRegSetting(QStringLiteral("DebugMode")), QStringLiteral("False"));

    // Written straight to the store, since the loop above left four of the five keys at "0" and
    // activation needs ticks to load.
    for (const auto& [click, key] : boxesToKeys)
        SetPrefValue(QString::fromLatin1(key), QStringLiteral("1"));
    // Counted after the seeding, so any difference afterwards comes from the activation. Setting a
    // check box while loading must not act like a click by the user.
    const int rows = PrefRowCount();
    form->Form_Activate();
    EXPECT_TRUE(form->chkAllFieldsDesign && form->chkAllFieldsForParts && form->chkGeneratePDF && form->chkGenerateAscii);
    EXPECT_EQ(PrefRowCount(), rows);
    for (const auto& [click, key] : boxesToKeys)
        EXPECT_EQ(Pref(key), QStringLiteral("1")) << key;
    EXPECT_EQ(GetRegSetting(QStringLiteral("DebugMode")), QStringLiteral("False"));
}

TEST_F(AtonSetupTest, ApplyStoresTheBoxesAndStopsAtAFailedFolderCheck)
{
    // An old address and an old choice are stored so that the checks below can tell "not reached"
    // from "stored".
    SetPrefValue(QStringLiteral("AtonBrokerIPPort"), QStringLiteral("http://old:1"));
    SetPrefValue(QStringLiteral("AtonSaveToPtype"), QStringLiteral("1"));
    ActivateQuietly();
    // Three kinds of tidying at Apply: text that is no number becomes 0, the reference prefix is
    // put in upper case, and surrounding blanks are cut off.
    form->txbBomStartValue = QStringLiteral("abc");
    form->txbAtonRefDes = QStringLiteral("ab");
    form->txbAtonPartItemAttr = QStringLiteral("  part_code ");
    // The two status boxes get different texts to show which one Apply stores: the attribute box
    // wins and "LogicStat" goes nowhere.
    form->txbAtonStatusAttrNm = QStringLiteral("LayoutStat");
    form->txbAtonStatusFieldNm = QStringLiteral("LogicStat");
    form->txbIP = QStringLiteral("http://new:2");
    form->optSaveToDesignAttrs = false;
    // Apply works in a fixed order with the folder check in the middle. This bad folder splits the
    // settings into those already stored and those never reached.
    form->txbAtonXMLinFolder = dir.filePath(QStringLiteral("gone"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("does not exist. Please check and retry."));
    form->cmdSave_Click();
    // The corrected values appear in the window as well as in the store, although Apply stops
    // later on.
    EXPECT_EQ(form->txbBomStartValue, QStringLiteral("0"));
    EXPECT_EQ(Pref("AtonBomStartValue"), QStringLiteral("0"));
    EXPECT_EQ(form->txbAtonRefDes, QStringLiteral("AB"));
    EXPECT_EQ(Pref("AtonRefDes"), QStringLiteral("AB"));
    EXPECT_EQ(Pref("AtonPartItemAttr"), QStringLiteral("part_code"));
    // Nobody typed this. Apply stores the default text the box was showing, so the default becomes
    // a real row.
    EXPECT_EQ(Pref("AtonItemCodeFldNm"), QStringLiteral("item_code"));
    EXPECT_EQ(Pref("AtonStatusAttrNm"), QStringLiteral("LayoutStat"));
    // The refused folder does not replace the valid one stored by ActivateQuietly.
    EXPECT_EQ(Pref("AtonXMLinFolder"), dir.path());
    // Broker address, save choice and start-up check come after the folder check, so they keep
    // their old state, or have no value at all.
    EXPECT_EQ(Pref("AtonBrokerIPPort"), QStringLiteral("http://old:1"));
    EXPECT_EQ(Pref("AtonSaveToPtype"), QStringLiteral("1"));
    EXPECT_EQ(Pref("AtonLibStartupCheck"), QString());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Invalid parameter..."));

    // With a valid folder the rest is stored, the hidden not-installed boxes too, and no box comes.
    const int shown = boxes.Count();
    // The blanks are cut off before the folder is looked up; otherwise this valid path would be
    // refused.
    form->txbAtonXMLinFolder = QStringLiteral(" ") + dir.path() + QStringLiteral(" ");
    form->txbNotInstalledAttrName = QStringLiteral("NI");
    form->txbNotInstalledAttrContents = QStringLiteral("no");
    form->chkAtonLibDate = true;
    // Guards the meaning of the checks below: they only show that hidden boxes are stored if the
    // boxes really are hidden.
    ASSERT_FALSE(form->notInstalledVisible);
    form->cmdSave_Click();
    EXPECT_EQ(boxes.Count(), shown);
    EXPECT_EQ(Pref("AtonXMLinFolder"), dir.path());
    EXPECT_EQ(Pref("AtonBrokerIPPort"), QStringLiteral("http://new:2"));
    EXPECT_EQ(Pref("AtonNotInstalledAttrName"), QStringLiteral("NI"));
    EXPECT_EQ(Pref("AtonNotInstalledAttrContents"), QStringLiteral("no"));
    EXPECT_EQ(Pref("AtonLibStartupCheck"), QStringLiteral("1"));
    // The same codes that activation reads: "2" when the design attributes are not chosen, "1"
    // when they are.
    EXPECT_EQ(Pref("AtonSaveToPtype"), QStringLiteral("2"));
    EXPECT_EQ(Pref("AtonStatusAttrNm"), QStringLiteral("LayoutStat"));
    // Turns both choices round, so that "1" and "0" are written over existing values and not just
    // into missing rows.
    form->optSaveToDesignAttrs = true;
    form->chkAtonLibDate = false;
    form->cmdSave_Click();
    EXPECT_EQ(Pref("AtonSaveToPtype"), QStringLiteral("1"));
    EXPECT_EQ(Pref("AtonLibStartupCheck"), QStringLiteral("0"));
}

TEST_F(AtonSetupTest, ApplyRefusesABrokerAddressNoRequestCouldReachBeforeStoringAnything)
{
    SetPrefValue(QStringLiteral("AtonBrokerIPPort"), QStringLiteral("http://old:1"));
    SetPrefValue(QStringLiteral("AtonBomStartValue"), QStringLiteral("5"));
    ActivateQuietly();
    form->txbAtonXMLinFolder = dir.path();
    // 7 is typed over the stored 5. If the address were checked only after the first settings had
    // been written, 7 would show up in the store.
    form->txbBomStartValue = QStringLiteral("7");
    // Each address fails differently: no scheme, a host name that a URL parser takes for the
    // scheme, no host, a scheme other than http, and a missing colon.
    for (const char* bad : {"127.0.0.1:4002", "localhost:4002", "http://", "ftp://host:1", "http//host:1"}) {
        SCOPED_TRACE(bad);
        form->txbIP = QString::fromLatin1(bad);
        boxes.Expect(MsgAnswer::OK, QStringLiteral("The Aton broker address '") + QString::fromLatin1(bad)
                                        + QStringLiteral("' is not valid."));
        form->cmdSave_Click();
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Invalid parameter..."));
        EXPECT_EQ(Pref("AtonBrokerIPPort"), QStringLiteral("http://old:1"));
        // Still 5, so the refusal came before the first write and not halfway through.
        EXPECT_EQ(Pref("AtonBomStartValue"), QStringLiteral("5"));
    }
    // An empty address (the default one) and an http address are taken.
    const int shown = boxes.Count();
    // Blanks around a good address are cut off, and an empty box is stored as empty instead of
    // being refused.
    for (const char* good : {" http://127.0.0.1:4010 ", ""}) {
        form->txbIP = QString::fromLatin1(good);
        form->cmdSave_Click();
        EXPECT_EQ(Pref("AtonBrokerIPPort"), QString::fromLatin1(good).trimmed());
    }
    EXPECT_EQ(boxes.Count(), shown);
    // The start value typed before the refusals is stored as soon as the address passes.
    EXPECT_EQ(Pref("AtonBomStartValue"), QStringLiteral("7"));
}

TEST_F(AtonSetupTest, AddAsksAndRefusesADuplicateWithoutRegardToCase)
{
    SetPrefList(kAtonFieldsToUpdateKey, {QStringLiteral("value")});
    ActivateQuietly();
    // Differs from the stored "value" only in its capital letter, which is enough to count as a
    // duplicate.
    input.Expect(QStringLiteral("Value"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Field exists in the list. Please try another one."));
    form->cmdAdd_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Duplicate name..."));
    EXPECT_EQ(input.Calls().last().prompt, QStringLiteral("Please enter Aton Field to be updated in PADS Parts:"));
    EXPECT_EQ(input.Calls().last().title, QStringLiteral("Enter field name..."));
    EXPECT_EQ(Rows(kAtonFieldsToUpdateKey), QStringList{QStringLiteral("1:value")});

    // Cancelling must add nothing and raise no box, so none is scripted.
    input.ExpectCancel();
    form->cmdAdd_Click();
    EXPECT_EQ(Rows(kAtonFieldsToUpdateKey), QStringList{QStringLiteral("1:value")});

    // The apostrophe would end a plain SQL text literal. The same name is added, moved and deleted
    // below, so all three operations have to cope with it.
    input.Expect(QStringLiteral("o'hara"));
    form->cmdAdd_Click();
    EXPECT_EQ(Rows(kAtonFieldsToUpdateKey), (QStringList{QStringLiteral("1:value"), QStringLiteral("2:o'hara")}));
    EXPECT_EQ(form->lstFieldsToUpdFrAton, (QStringList{QStringLiteral("value"), QStringLiteral("o'hara")}));
    form->lstFieldsToUpdFrAtonSelected = {QStringLiteral("o'hara")};
    form->cmdUp_Click();
    EXPECT_EQ(Rows(kAtonFieldsToUpdateKey), (QStringList{QStringLiteral("1:o'hara"), QStringLiteral("2:value")}));
    // A move clears the selection, which is why the name is selected again before Delete.
    EXPECT_TRUE(form->lstFieldsToUpdFrAtonSelected.isEmpty());
    form->lstFieldsToUpdFrAtonSelected = {QStringLiteral("o'hara")};
    form->cmdDelete_Click();
    // "value" had order 2 after the move; deleting the first row brings it back to 1.
    EXPECT_EQ(Rows(kAtonFieldsToUpdateKey), QStringList{QStringLiteral("1:value")});

    // The design list has its own prompt and its own key, while the parts list above is left
    // alone.
    input.Expect(QStringLiteral("dfield"), QStringLiteral("Design Field"));
    form->cmdAddDesFld_Click();
    EXPECT_EQ(input.Calls().last().prompt, QStringLiteral("Please enter Aton Design Field to be updated in PADS document:"));
    EXPECT_EQ(Rows(kAtonDesFieldsToUpdateKey), QStringList{QStringLiteral("1:dfield")});
    EXPECT_EQ(form->lstDesignFieldsToUpdFrAton, QStringList{QStringLiteral("dfield")});
}

TEST_F(AtonSetupTest, DeleteAndMovesKeepTheOrderWhole)
{
    const QStringList five{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")};
    SetPrefList(kAtonDesFieldsToUpdateKey, five);
    ActivateQuietly();
    // Two rows that are not neighbours: removing b and d leaves the orders 1, 3 and 5, which
    // Delete must close up to 1, 2 and 3.
    form->lstDesignFieldsToUpdFrAtonSelected = {QStringLiteral("b"), QStringLiteral("d")};
    form->cmdDeleteDesField_Click();
    EXPECT_EQ(Rows(kAtonDesFieldsToUpdateKey), (QStringList{QStringLiteral("1:a"), QStringLiteral("2:c"), QStringLiteral("3:e")}));
    EXPECT_TRUE(form->lstDesignFieldsToUpdFrAtonSelected.isEmpty());

    const QStringList three{QStringLiteral("1:a"), QStringLiteral("2:c"), QStringLiteral("3:e")};
    struct Move {
        void (frmAtonSetup::*click)();
        QStringList selected;
    };
    // Moves that must change nothing: the first row up, the last row down, and two selected rows
    // in either direction. In the last two, c has room to move on its own, so it is the double
    // selection that stops it.
    const Move unchanged[] = {{&frmAtonSetup::cmdUpDesField_Click, {QStringLiteral("a")}},
                              {&frmAtonSetup::cmdDownDesField_Click, {QStringLiteral("e")}},
                              {&frmAtonSetup::cmdUpDesField_Click, {QStringLiteral("c"), QStringLiteral("e")}},
                              {&frmAtonSetup::cmdDownDesField_Click, {QStringLiteral("a"), QStringLiteral("c")}}};
    for (const Move& m : unchanged) {
        form->lstDesignFieldsToUpdFrAtonSelected = m.selected;
        (form->*m.click)();
        EXPECT_EQ(Rows(kAtonDesFieldsToUpdateKey), three) << m.selected.join(u',').toStdString();
        // The selection is dropped even if nothing moved, so the loop has to set it again for each
        // case.
        EXPECT_TRUE(form->lstDesignFieldsToUpdFrAtonSelected.isEmpty());
    }
    form->lstDesignFieldsToUpdFrAtonSelected = {QStringLiteral("a")};
    form->cmdDownDesField_Click();
    // A single row with a neighbour below does move: a and c exchange the orders 1 and 2.
    EXPECT_EQ(Rows(kAtonDesFieldsToUpdateKey), (QStringList{QStringLiteral("1:c"), QStringLiteral("2:a"), QStringLiteral("3:e")}));

    // A gap in MOrder: Down on the item of order 2 finds no row of order 3 and moves nothing;
    // Delete with nothing selected renumbers.
    RunStatement(adoConn(), QStringLiteral("UPDATE QX_Preferences SET MOrder = 4 WHERE Setting = 'AtonDesFieldsToUpdate' AND Value = 'e'"));
    form->lstDesignFieldsToUpdFrAtonSelected = {QStringLiteral("a")};
    form->cmdDownDesField_Click();
    // The move looks for exactly the next number, not for the next larger one, so e with order 4
    // is no partner for a.
    EXPECT_EQ(Rows(kAtonDesFieldsToUpdateKey), (QStringList{QStringLiteral("1:c"), QStringLiteral("2:a"), QStringLiteral("4:e")}));
    form->lstDesignFieldsToUpdFrAtonSelected.clear();
    form->cmdDeleteDesField_Click();
    EXPECT_EQ(Rows(kAtonDesFieldsToUpdateKey), (QStringList{QStringLiteral("1:c"), QStringLiteral("2:a"), QStringLiteral("3:e")}));
}

TEST_F(AtonSetupTest, WithNoSelectionOnlyThePartsListUpLeavesTheListAsItShows)
{
    SetPrefList(kAtonFieldsToUpdateKey, {QStringLiteral("p")});
    SetPrefList(kAtonDesFieldsToUpdateKey, {QStringLiteral("q")});
    ActivateQuietly();
    // A text that is in neither store. It stays in the list only if a button does not reload.
    const QStringList stale{QStringLiteral("stale")};
    form->lstFieldsToUpdFrAton = stale;
    form->cmdUp_Click();
    EXPECT_EQ(form->lstFieldsToUpdFrAton, stale);
    using Click = void (frmAtonSetup::*)();
    // The casts give the entries one common type, which a braced list in a range-for needs.
    for (Click click : {static_cast<Click>(&frmAtonSetup::cmdDown_Click), static_cast<Click>(&frmAtonSetup::cmdRefreshList_Click),
                        static_cast<Click>(&frmAtonSetup::cmdUpDesField_Click),
                        static_cast<Click>(&frmAtonSetup::cmdDownDesField_Click),
                        static_cast<Click>(&frmAtonSetup::cmdRefreshDes_Click)}) {
        // Both lists are spoiled before each click because every one of these buttons reloads
        // both, whichever list it stands beside.
        form->lstFieldsToUpdFrAton = stale;
        form->lstDesignFieldsToUpdFrAton = stale;
        (form->*click)();
        EXPECT_EQ(form->lstFieldsToUpdFrAton, QStringList{QStringLiteral("p")});
        EXPECT_EQ(form->lstDesignFieldsToUpdFrAton, QStringList{QStringLiteral("q")});
    }
}

TEST_F(AtonSetupTest, OpenLogAndTheXmlFolderBox)
{
    ActivateQuietly();
    const QString log = dir.filePath(QStringLiteral("kRVDebugLog.txt"));
    // Replaces the real log path, so the test neither depends on nor touches the program's own
    // log.
    form->txbDebugLogfile = log;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("File not found."));
    form->cmdOpenlog_Click();
    EXPECT_TRUE(desktop.opened.isEmpty());
    // An empty file will do: the handler asks whether the file exists, not what is in it.
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The leading blank must be cut off before the file is looked up and opened; the recorded path
    // below has none.
    form->txbDebugLogfile = QStringLiteral(" ") + log;
    form->cmdOpenlog_Click();
    // Exactly one entry, so the click on the missing file added nothing.
    EXPECT_EQ(desktop.opened, QStringList{log});

    const int rows = PrefRowCount();
    form->txbAtonXMLinFolder.clear();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Please define Aton XML input folder for BOM files."));
    // Leaving the box only warns, with one text for an empty box and another for a folder that is
    // not there. Storing is left to Apply, as the unchanged count and value below show.
    form->txbAtonXMLinFolder_LostFocus();
    const QString missing = dir.filePath(QStringLiteral("gone"));
    form->txbAtonXMLinFolder = missing;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Folder '") + missing + QStringLiteral("' not found. Please check and retry."));
    form->txbAtonXMLinFolder_LostFocus();
    EXPECT_EQ(PrefRowCount(), rows);
    EXPECT_EQ(Pref("AtonXMLinFolder"), dir.path());
}

TEST_F(AtonSetupTest, CloseShowsTheCallerElseTheMainWindowAndStoresNothing)
{
    // Both possible targets are loaded, so the checks can tell which one Close chooses.
    auto* caller = new Form(QStringLiteral("frmCaller"));
    registry.Load(caller);
    auto* mainForm = new Form(QStringLiteral("Main"));
    registry.Load(mainForm);
    ActivateQuietly();
    form->frmCaller = caller;
    form->txbAtonItemCodeFldNm = QStringLiteral("typed");
    const int rows = PrefRowCount();
    // What is typed and not applied is asked about first; given up, the window closes.
    boxes.Expect(MsgAnswer::No, QStringLiteral("Aton Item code Field name \"typed\""));
    form->cmdClose_Click();
    EXPECT_TRUE(caller->Visible());
    // The main window is only the fallback and must stay hidden while the caller can be shown.
    EXPECT_FALSE(mainForm->Visible());
    EXPECT_FALSE(form->IsLoaded());
    EXPECT_EQ(PrefRowCount(), rows);
    EXPECT_EQ(Pref("AtonItemCodeFldNm"), QString());

    // Without a valid caller the main window is shown.
    Services services;
    // A second form is needed because the first is unloaded by now. It is neither activated nor
    // typed into, so no question is scripted for its Close.
    auto* second = new frmAtonSetup(services);
    registry.Load(second);
    second->frmCaller = caller;
    // Unloaded after it was set as the caller, so the form holds a pointer to a window that is no
    // longer loaded. Close must notice this and not rely on the pointer being non-null.
    registry.Unload(caller);
    second->cmdClose_Click();
    EXPECT_TRUE(mainForm->Visible());
    EXPECT_FALSE(second->IsLoaded());
}

} // namespace

TEST_F(AtonSetupTest, EveryButtonAndCheckBoxReachesItsOwnHandler)
{
    ActivateQuietly();
    frmAtonSetupView view(form);
    using F = frmAtonSetup;
    using test::Unwired;
    using test::Wired;
    // Lists each control with the handler it must reach. The three unwired ones have no click
    // handler because Apply reads their state when it stores. A new button or check box needs an
    // entry here.
    test::ExpectWiring(view, {
        Unwired("optSaveToDesignAttrs"),
        Unwired("optSaveToPtyp"),
        Wired("chkAllFieldsForParts", &F::chkAllFieldsForParts_Click),
        Wired("cmdAdd", &F::cmdAdd_Click),
        Wired("cmdDelete", &F::cmdDelete_Click),
        Wired("cmdUp", &F::cmdUp_Click),
        Wired("cmdDown", &F::cmdDown_Click),
        Wired("cmdRefreshList", &F::cmdRefreshList_Click),
        Wired("chkAllFieldsDesign", &F::chkAllFieldsDesign_Click),
        Wired("cmdAddDesFld", &F::cmdAddDesFld_Click),
        Wired("cmdDeleteDesField", &F::cmdDeleteDesField_Click),
        Wired("cmdUpDesField", &F::cmdUpDesField_Click),
        Wired("cmdDownDesField", &F::cmdDownDesField_Click),
        Wired("cmdRefreshDes", &F::cmdRefreshDes_Click),
        Wired("chkUseNotInstalled", &F::chkUseNotInstalled_Click),
        Wired("chkGenerateAscii", &F::chkGenerateAscii_Click),
        Wired("chkGeneratePDF", &F::chkGeneratePDF_Click),
        Unwired("chkAtonLibDate"),
        Wired("chkDebug", &F::chkDebug_Click),
        Wired("cmdOpenlog", &F::cmdOpenlog_Click),
        Wired("cmdUpdPMenu", &F::cmdUpdPMenu_Click),
        Wired("cmdSave", &F::cmdSave_Click),
        Wired("cmdClose", &F::cmdClose_Click),
    });
    // cmdClose is among the wired buttons and would unload the form, so a form still loaded shows
    // that the wiring was checked without running it.
    EXPECT_TRUE(form->IsLoaded()) << "no handler ran";
}

// A box whose text Apply never stores takes no typing, so nothing typed there is lost unasked at
// Close or Exit; the boxes Apply stores take it and the window holds what was typed.
TEST_F(AtonSetupTest, OnlyTheBoxesApplyStoresTakeTyping)
{
    SetPrefValue(QStringLiteral("AtonStatusAttrNm"), QStringLiteral("Stat"));
    ActivateQuietly();
    frmAtonSetupView view(form);
    // Ties a box name to the form member behind it, so the test can compare what the widget shows
    // with what the form holds.
    const struct {
        const char* box;
        QString frmAtonSetup::*field;
        bool takesTyping;
    } cases[] = {
        {"txbAtonStatusFieldNm", &frmAtonSetup::txbAtonStatusFieldNm, false},
        {"txbPadsupdateExePath", &frmAtonSetup::txbPadsupdateExePath, false},
        {"txbAtonStatusAttrNm", &frmAtonSetup::txbAtonStatusAttrNm, true},
        {"txbAtonItemCodeFldNm", &frmAtonSetup::txbAtonItemCodeFldNm, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // Found by object name, so renaming a box in the view breaks this lookup; the assertion
        // then ends the test before the null pointer is used.
        auto* edit = view.findChild<QLineEdit*>(QString::fromLatin1(c.box));
        ASSERT_NE(edit, nullptr);
        const QString before = form->*c.field;
        edit->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("X"));
        // sendEvent delivers at once, so the results can be read on the next line without running
        // an event loop.
        QApplication::sendEvent(edit, &press);
        EXPECT_EQ(edit->isReadOnly(), !c.takesTyping);
        // For a box that takes typing, "Stat" becomes "StatX"; a read-only box leaves the member
        // as it was.
        EXPECT_EQ(form->*c.field, c.takesTyping ? before + QStringLiteral("X") : before);
        // Holds for both kinds of box: the view and the form must not drift apart.
        EXPECT_EQ(edit->text(), form->*c.field);
    }
    // The edit is reported under the label the user sees, not the name of the control; Close uses
    // such labels in its question.
    EXPECT_TRUE(form->UnsavedEdits().contains(QLatin1String("Aton Status attribute name in PADS")))
        << form->UnsavedEdits().toStdString();
}

} // namespace korvane::test
