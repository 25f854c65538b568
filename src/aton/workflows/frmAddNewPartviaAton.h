#pragma once
// The new-part window frmAddNewPartviaAton (caption "New Part"): makes a PADS Logic part type whose
// attributes come from Aton. Create checks the typed library and name and starts the client's
// CreatePart chain (wizard, then item attributes); the client hands both attribute lists back
// through IAtonNewPartWindow and calls CreateAndOpenPartInLogicPartEditor (phase 5), which writes
// "$$$korvanetmp.p", imports it into the chosen library and opens the part type in the part
// editor. The back-end reads are in NewPartData; the view is ui/frmAddNewPartviaAtonView.

#include "aton/broker/AtonWindows.h"
#include "common/Records.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace korvane {

class AtonRun;
class ILogicApplication;

class frmAddNewPartviaAton : public Form, public IAtonNewPartWindow {
    Q_OBJECT
public:
    frmAddNewPartviaAton(const Services& services, AtonRun& run, QObject* parent = nullptr);

    // The window's controls as the view shows them.
    QString Caption = QStringLiteral("New Part");
    QStringList lstLib;
    QStringList lstLFam;
    QString txbLib;
    QString txbLogFam;
    QString txbParttypename;
    bool txbParttypenameBold = false;
    QString txbCurrent;
    bool txbCurrentVisible = false;
    QString txbCall;
    bool optNew = true;           // else optCloneCurrent
    bool optPtypeStandard = true; // else optPtypeConnector
    bool optLogicDefaultAttrs = true; // else optLogicAttrsbyLF
    bool chkblnDebug = false;
    // The style, family, library and default-attribute controls (New mode).
    bool newControlsEnabled = true;
    // The "Aton call" label and txbCall.
    bool callVisible = false;
    // The window's height in twips: 12000 in debug mode, 6400 otherwise (width 9200); the view
    // takes no more than the screen holds.
    int heightTwips = 6400;

    void Form_Load();
    void Form_Activate() override;
    void Form_Unload() override;

    void chkblnDebug_Click(bool ticked);
    void optNew_Click();
    void optCloneCurrent_Click();
    void optCurrent_Click();
    void lstLib_Click(int row);
    void lstLFam_Click(int row);
    void cmdCreate_Click();
    void cmdReread_Click() { ApplyCloneSelection(); }
    void cmdClose_Click();
    // The hidden developer controls.
    void cmdtest2_Click();
    void cmdCreateNewPart_Click();
    void cmdEnd_Click();

    // IAtonNewPartWindow
    void SetStatus(const QString& sStatus) override;
    void SetPAttrsA() override;
    void SetPAttrsB() override;
    void CreateAndOpenPartInLogicPartEditor(const QString& sLib) override;

    QString GetTimeStampOfNow() const;
    void ApplyPartSourceMode();
    void ApplyCloneSelection();

    const QList<NameValueRec>& TechnicalAttrs() const { return m_attrsA; }
    const QList<NameValueRec>& ItemAttrs() const { return m_attrsB; }
    const QStringList& DefaultAttrNames() const { return m_defaultAttrs; }
    QString PartTypeName() const { return m_ptypeName; }
    QString LogicFamily() const { return m_logicFamily; }
    // Where the part-type file is written.
    static QString TempPtypeFile();

signals:
    void statusChanged(const QString& text);

private:
    bool StartDebugLog();
    void CollectDefaultAttrs(ILogicApplication& app);
    bool WriteAndImportNewPtype(ILogicApplication& app, const QString& library, const QString& ptypeName,
                                const QString& logicFamily, const QStringList& defaultAttrs,
                                const QList<NameValueRec>& attrs);
    void ShowMainWindow();

    Services m_services;
    AtonRun& m_run;
    QList<NameValueRec> m_attrsA;
    QList<NameValueRec> m_attrsB;
    QStringList m_defaultAttrs;
    QString m_libraryName;
    QString m_ptypeName;
    QString m_logicFamily;
};

} // namespace korvane
