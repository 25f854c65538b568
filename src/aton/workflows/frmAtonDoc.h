#pragma once
// The Aton document window frmAtonDoc ("Document-Aton window"): the design panel of the design
// open in PADS Logic or PADS Layout (name, part count, edit state and the Aton IDs it carries) and
// the document operations: Document Search, Register Document, the command-line registration,
// Release Document with its PDF, zip and BOM, the separate BOM load, the Aton main views of the
// document, of its item and of a selected component, and the command-line message that writes Aton
// attributes into the Logic design. Requests go out through the run's shared broker client, whose
// answer handlers write back through SetStat and Showstatus. The main window drives the window by
// name ("frmAtonDoc") through frmAtonDocApi. The view is ui/frmAtonDocView.
//
// A command word handed over by the main window (sKomentorivi) is acted on by the first activation
// after the hand-over only: returning from the settings or the fields window does not run it again.

#include "aton/broker/AtonWindows.h"
#include "aton/workflows/AtonDocOpen.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace korvane {

class AtonRun;
class ILayoutApplication;
class ILogicApplication;
class krvAtonsvr;

// A PADS session that an operation attached to without a check of its own was not there (PADS
// Logic not running, no design open). Called by the main window the error reaches its activation
// error box; started by a button the window shows it.
class AtonSessionError : public std::runtime_error {
public:
    AtonSessionError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number(number), description(description)
    {
    }
    int number;
    QString description;
};

class frmAtonDoc : public Form, public IAtonDocWindow, public frmAtonDocApi {
    Q_OBJECT
public:
    frmAtonDoc(const Services& services, AtonRun& run, QObject* parent = nullptr);
    ~frmAtonDoc() override;

    // ---- the window's controls as the view shows them (IAtonDocWindow holds the option buttons,
    // chkIncludeBom and the ID boxes)
    QString Caption;
    QString lblDesignStatus;
    bool lblDesignStatusVisible = true;
    QString lblStatus;
    bool chkIncludeBomVisible = true;
    bool chkManualBom = false;
    bool chkManualBomVisible = true;
    bool cmdManualBomVisible = false;
    // cmdRegisterDoc, cmdRelDoc and cmdManualBom (EnableDocButtons).
    bool docButtonsEnabled = true;
    bool chkDebug = false;
    bool chkDebugVisible = true;
    bool cmdNewpartVisible = false;
    bool mnuAtonSettingsVisible = true;
    bool chkTestpdf = false;
    // The hidden library frame fraLibUpd.
    bool chkUpdate = false;
    QString chkUpdateCaption = QStringLiteral("Update");
    QString cmdUpdateLibraryCaption = QStringLiteral("UpdateLibrary");
    bool optLoadDataFrAton = false;
    bool optUpdatePadsLibrary = false;
    bool PrgVisible = true;

    // ---- loading, activation, unloading
    void Form_Load();
    void Form_Activate() override;
    void Form_Unload() override;

    // ---- IAtonDocWindow
    void SetStat(const QString& sStatus) override;
    void Showstatus() override;

    // ---- frmAtonDocApi
    void optLogic_Click() override;
    void optLayout_Click() override;
    void RegisterDoc() override;
    void OpenMainDocWindow() override;
    void OpenItemMainwindow() override;
    void cmdOpenDoc_Click() override;
    void cmdOpenComponentMainInformation_Click() override;
    void UpdateAtonFields(const QString& strCmd, bool blnTest) override;

    // A click on the control of that name, as the view reports it: runs the control's handler; a
    // PADS session error of the operation is shown in the window's error box. False for a name
    // that is no control of the window.
    bool Click(const QString& control);
    // The handler a click on the control of that name runs; null for a name that is no control.
    using ClickHandler = void (frmAtonDoc::*)();
    static ClickHandler HandlerOf(const QString& control);

    // ---- the controls' handlers
    void cmdRefresh_Click() { Showstatus(); }
    void chkDebug_Click(bool ticked);
    void chkManualBom_Click(bool ticked);
    void cmdManualBom_Click();
    void cmdRegisterDoc_Click();
    void cmdRelDoc_Click();
    void cmdOpenMain_Click();
    void cmdOpenItemMain_Click();
    void cmdPDFtoAton_Click();
    void cmdTest_Click();
    void cmdRelLogItem_Click();
    void ReleaseItem();
    void cmdBOM_Click();
    void cmdTestRelDoc_Click();
    void cmdNewpart_Click();
    void cmdClose_Click();
    void cmdExit_Click();
    void mnuMain_Click();
    void mnuAtonSettings_Click();
    void mnuFields_Click();
    // The hidden library frame.
    void cmdRequestLibdata_Click();
    void cmdUpdatePADSlib_Click();
    void chkUpdate_Click(bool ticked);
    void cmdUpdateLibrary_Click();
    void optLoadDataFrAton_Click();
    void optUpdatePadsLibrary_Click();

    // ---- helpers of the operations
    bool EnsureAtonClient();
    bool GetPrefWcheck(const QString& strPar, QString& strParVal);
    QString URLEncode(const QString& txt);
    QString ReadPmFrLayout(ILayoutApplication* app, const QString& strANm);
    QString GetLogicDocField(ILogicApplication* app, const QString& name);
    void EnableDocButtons(bool enabled);
    bool SaveLogicDoc(ILogicApplication& app);
    bool SaveLayoutDoc(ILayoutApplication& app);
    // The previous registration lines of the design ("Item code: ...", ...); true when any.
    bool GetPrevRegInfo(bool logic, QStringList& lines);

    // The status attribute name the last activation read.
    QString StatusAttrName() const { return m_statusAttrNm; }
    // The file the command-line message is copied to, and the probe that must be deletable first.
    static QString MessageCopyFile();
    static QString MessageProbeFile();
    // The developer test message of "Test Rel Doc cmdline".
    static QString TestMessageFile();
    // The name the module messages give the Aton interface module.
    static QString ModuleFileName();

private:
    // Ends a command-word run (blnEndWhenDone) once control is back in the event loop: on a
    // failure path of an operation and after the answer of a view word.
    void EndCommandWordRun();
    // The value `name` of the chosen design: the Logic design field, or the board's value where the
    // board keeps it. False, with the session box shown and a command-word run ended, when that
    // application is not running.
    bool ReadChosenDesignValue(const QString& name, QString& value);
    void HandleCommandWord();
    void ApplyMenuRights();
    void CheckModulePath();
    void CheckBomFolder();
    void ChooseApplication();
    void ReadStatusAttrName();
    krvAtonsvr* Client();
    // Sends a main-view request; a command-word run ends once its answer is in.
    void WatchViewAnswer();
    void OnAnswerDispatched(const QString& kind);
    bool NoClientBox();
    // The Aton value `name` of the Layout design where the panel reads it (the holder component
    // found first is reused for the following reads).
    QString LayoutPanelValue(ILayoutApplication& app, const QString& name, QString& holderRefdes);
    bool RunButton(const QString& operation, const std::function<void()>& handler);
    void ShowMainWindow();
    bool MakeReleasePdf(ILogicApplication& app, const QString& designPath, krvAtonsvr& client);
    void DropOldReleaseFiles(const QString& designPath, krvAtonsvr& client);

    Services m_services;
    AtonRun& m_run;
    QString m_statusAttrNm;
    QString m_itemCodeFldNm;
    QString m_itemIdFldNm;
    // The command word acted on, and whether it was; a new word counts as a new hand-over.
    QString m_handledWord;
    bool m_wordHandled = false;
    bool m_endAfterViewAnswer = false;
    // The shared client was released by closing or unloading.
    bool m_clientReleased = false;
};

} // namespace korvane
