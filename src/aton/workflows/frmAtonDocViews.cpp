/*
 * Opens Aton views for the design at hand in PADS Logic or PADS Layout. The open methods make sure
 * of a broker client, read an id or code from the active design or the selected part, and send the
 * request through AtonRequests. The views that send OpenMain-type requests then call
 * WatchViewAnswer, so a run started by a command word on the hidden window ends when its answer
 * arrives. The same methods serve buttons and command words; Visible() tells the two apart.
 */
#include "aton/workflows/frmAtonDoc.h"

#include "aton/broker/AtonDebugLog.h"
#include "aton/broker/AtonLayoutHelpers.h"
#include "aton/broker/AtonRun.h"
#include "aton/broker/AtonSettings.h"
#include "aton/broker/krvAtonsvr.h"
#include "aton/workflows/AtonDocSupport.h"
#include "aton/workflows/AtonDocTexts.h"
#include "aton/workflows/AtonMessageChecks.h"
#include "aton/workflows/AtonRequests.h"
#include "aton/workflows/frmAtonSetup.h"
#include "common/Clock.h"
#include "common/DebugLog.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "common/WindowOpeners.h"
#include "database/MenuRights.h"
#include "database/Preferences.h"
#include "pads/ComponentAttrValues.h"
#include "pads/DesignFieldOps.h"
#include "pads/PadsMacroFile.h"
#include "pads/PadsSessions.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QTimer>

namespace korvane {

using namespace atondoc;

// ---- the open views

void frmAtonDoc::WatchViewAnswer()
{
    // A view word works on the hidden window; a button's view never ends the run.
    krvAtonsvr* client = m_run.objAtonClient();
    if (!client || Visible())
        return;
    // The flag makes the wait one-shot, while the connection itself stays in place.
    // UniqueConnection keeps a second view on the same client from connecting the slot twice,
    // which would handle a single answer two times.
    m_endAfterViewAnswer = true;
    connect(client, &krvAtonsvr::answerDispatched, this, &frmAtonDoc::OnAnswerDispatched, Qt::UniqueConnection);
}

// Reacts to the first "OpenMain" answer after WatchViewAnswer has set the flag. Answers of other
// kinds pass through without touching the flag, so the wait goes on.
void frmAtonDoc::OnAnswerDispatched(const QString& kind)
{
    if (kind != QLatin1String("OpenMain") || !m_endAfterViewAnswer)
        return;
    // Cleared before the time-out test, so a timed-out answer uses up the wait as well and a later
    // answer can't end a run that is already over.
    m_endAfterViewAnswer = false;
    // After a time-out the client ends the run itself.
    const auto* client = qobject_cast<krvAtonsvr*>(sender());
    if (client && IsTimedOutAnswer(client->XMLDOM))
        return;
    EndCommandWordRun();
}

// Reads one named field from the design, using the application chosen by intApp: 1 is Logic, any
// other value is Layout. False means that the user has been told and the run has been ended here,
// so callers just return. An empty field still gives true with an empty value; the callers decide
// what that means.
bool frmAtonDoc::ReadChosenDesignValue(const QString& name, QString& value)
{
    if (intApp == 1) {
        std::shared_ptr<ILogicApplication> app;
        if (!GetLogicApp(app)) {
            MsgBox(kLogicRequired, MsgButtons::OK, kNoLogicSessionTitle);
            EndCommandWordRun();
            return false;
        }
        value = GetLogicDocField(app.get(), name);
        return true;
    }
    std::shared_ptr<ILayoutApplication> app;
    if (!GetLayoutApp(app)) {
        MsgBox(kLayoutRequired, MsgButtons::OK, kNoLayoutSessionTitle);
        EndCommandWordRun();
        return false;
    }
    value = ReadPmFrLayout(app.get(), name);
    return true;
}

void frmAtonDoc::OpenItemMainwindow()
{
    if (!EnsureAtonClient()) {
        NoClientBox();
        return;
    }
    // Kept in a member as well as passed on, so the field name of the last item view stays known
    // to the window.
    m_itemIdFldNm = AtonSetting(QStringLiteral("AtonItemIdFldNm"));
    QString itemId;
    if (!ReadChosenDesignValue(m_itemIdFldNm, itemId))
        return;
    // The question is put only for an empty id, because && skips the box otherwise. Ok goes on
    // with the empty id, which asks for the general view; Cancel ends the run before a request is
    // sent.
    if (itemId.isEmpty() &&
        MsgBox(QStringLiteral("No item_id field value found from current document. Click ") + Quoted(QStringLiteral("Ok")) +
                   QStringLiteral(" to open general view."),
               MsgButtons::OKCancel, QStringLiteral("No Doc ID?")) == MsgAnswer::Cancel) {
        EndCommandWordRun();
        return;
    }
    AtonRequests(*Client()).OpenMainWindow(itemId);
    WatchViewAnswer();
}

void frmAtonDoc::OpenMainDocWindow()
{
    if (!EnsureAtonClient()) {
        NoClientBox();
        return;
    }
    // An unset name falls back to "doc_id" for this call alone. Nothing is written to the
    // settings, unlike in cmdOpenDoc_Click, which stores its default.
    QString idName = AtonSetting(QStringLiteral("AtonDocIDFldNm"));
    if (idName.isEmpty())
        idName = QStringLiteral("doc_id");
    QString docId;
    const bool logic = intApp == 1;
    if (!ReadChosenDesignValue(idName, docId))
        return;
    if (docId.isEmpty() &&
        MsgBox((logic ? QStringLiteral("No doc_id field value found from current Logic document. Click ")
                      : QStringLiteral("No doc_id field value found from current Layout document. Click ")) +
                   Quoted(QStringLiteral("Ok")) + QStringLiteral(" to open general view."),
               MsgButtons::OKCancel, QStringLiteral("No Doc ID?")) == MsgAnswer::Cancel) {
        EndCommandWordRun();
        return;
    }
    AtonRequests(*Client()).OpenMainWindowDoc(docId);
    WatchViewAnswer();
}

// The run flag is cleared before the view opens, so the steps inside OpenMainDocWindow already see
// it off.
void frmAtonDoc::cmdOpenMain_Click()
{
    CurrentRun().blnEndWhenDone = false;
    OpenMainDocWindow();
}

void frmAtonDoc::cmdOpenItemMain_Click()
{
    CurrentRun().blnEndWhenDone = false;
    OpenItemMainwindow();
}

// Takes the first selected part, reads its item code and version, and asks for that item's main
// view. Both values must be filled before the request goes out.
void frmAtonDoc::cmdOpenComponentMainInformation_Click()
{
    // Every stop here ends the run of the command word that opened the view on the hidden window;
    // the button of a shown window only stops, as the other view buttons do.
    const bool wordRun = !Visible();
    if (!EnsureAtonClient()) {
        NoClientBox();
        if (wordRun)
            EndCommandWordRun();
        return;
    }
    QString name, code, version;
    // Shows the reason first and ends the run after it, so the user of a command word reads the
    // message before the run is over. The caller of this lambda must still return by itself.
    const auto stop = [this, wordRun](const QString& text, const QString& title) {
        MsgBox(text, MsgButtons::OK, title);
        if (wordRun)
            EndCommandWordRun();
    };
    if (optLogic) {
        if (!RequireLogicSession(QString(), QString())) {
            stop(QStringLiteral("No Logic session detected. Please open schematic, select a part and retry."),
                 kNoLogicSessionTitle);
            return;
        }
        std::shared_ptr<ILogicApplication> app;
        // A session without an open document leaves by exception instead of through stop, so it
        // reaches the caller as an error, not as a hint to the user.
        const auto document = GetLogicApp(app) ? app->ActiveDocument() : nullptr;
        if (!document)
            throw AtonSessionError(PadsStatus::NoDocument, QStringLiteral("No design is open in PADS Logic"));
        const auto selected = document->GetObjects(LogicObjectComponent, QString(), true);
        if (selected.isEmpty()) {
            stop(QStringLiteral("No parts selected in Logic. Please select one and try again."),
                 QStringLiteral("No selection..."));
            return;
        }
        // Further selected parts are ignored. The reference comes from a pointer in the list, so
        // it is used only inside this block, while the list is alive.
        ILogicComponent& component = *selected.first();
        name = component.Name();
        GetCompAttrValueLogic(QStringLiteral("item_code"), component, code);
        GetCompAttrValueLogic(QStringLiteral("item_ver"), component, version);
        // "item_version" is a second name for the same value and is read only when "item_ver" gave
        // nothing; if both are filled, "item_ver" wins.
        if (version.isEmpty())
            GetCompAttrValueLogic(QStringLiteral("item_version"), component, version);
    } else {
        std::shared_ptr<ILayoutApplication> app;
        if (!GetLayoutApp(app)) {
            stop(QStringLiteral("No Layout session detected. Please open Layout, select a part and retry."),
                 kNoLayoutSessionTitle);
            return;
        }
        const auto document = app->ActiveDocument();
        if (!document)
            throw AtonSessionError(PadsStatus::NoDocument, QStringLiteral("No design is open in PADS Layout"));
        const auto selected = document->GetObjects(LayoutObjectComponent, QString(), true);
        if (selected.isEmpty()) {
            stop(QStringLiteral("No parts selected in Layout. Please select one and try again."),
                 QStringLiteral("No selection..."));
            return;
        }
        ILayoutComponent& component = *selected.first();
        name = component.Name();
        GetCompAttrValueLayout(QStringLiteral("item_code"), component, code);
        GetCompAttrValueLayout(QStringLiteral("item_ver"), component, version);
        if (version.isEmpty())
            GetCompAttrValueLayout(QStringLiteral("item_version"), component, version);
    }
    // The code is tested before the version, so a part lacking both is reported for its code. A
    // part named R12 without one gives "No item_code found for R12."
    if (code.isEmpty()) {
        stop(QStringLiteral("No item_code found for ") + name + QLatin1Char('.'), QStringLiteral("No code?"));
        return;
    }
    if (version.isEmpty()) {
        stop(QStringLiteral("No item_ver found for ") + name + QLatin1Char('.'), QStringLiteral("No ver?"));
        return;
    }
    SetStat(QStringLiteral("connecting..."));
    AtonRequests(*Client()).OpenMain(code, version);
    WatchViewAnswer();
}

void frmAtonDoc::cmdOpenDoc_Click()
{
    if (!EnsureAtonClient()) {
        NoClientBox();
        return;
    }
    // Stored in the numbering that ReadChosenDesignValue tests: 1 for Logic, 2 for Layout.
    intApp = optLogic ? 1 : 2;
    QString name = AtonSetting(QStringLiteral("AtonItemCodeFldNm"));
    if (name.isEmpty()) {
        if (MsgBox(QStringLiteral("Parameter 'item_code' missing from Aton settings. Click Ok to use 'item_code' or Cancel "
                                  "to interrupt."),
                   MsgButtons::OKCancel, kMissingParameter) == MsgAnswer::Cancel) {
            // The hidden window of "OpenLayoutDoc" has nothing left on screen: the run ends.
            if (!Visible())
                EndCommandWordRun();
            return;
        }
        name = QStringLiteral("item_code");
        // Storing the default means the question is not put again next time. After Cancel the
        // setting stays empty, so the next call asks once more.
        SetAtonSetting(QStringLiteral("AtonItemCodeFldNm"), name);
    }
    // Set before the request is sent, so the field name is in place by the time the request and
    // its answer are handled.
    m_itemCodeFldNm = name;
    if (CurrentRun().blnCmdLineRun)
        AtonDebugModeLine(QStringLiteral("cmdOpendoc from command line ") + DateTimeText());
    AtonRequests(*Client()).OpenDocN();
}

} // namespace korvane
