/*
 * Sends the document requests to Aton and carries their answers through a chain that opens a
 * design and writes identifiers and attributes into it. RegisterPadsDocument and OpenDocN start
 * the chain with different first steps, and both continue with the same three attribute requests.
 * DocProc takes each answer, chooses the work by strAtonStatSub and sends the next request through
 * SendAttrRequest, until EndOfChain. Between answers the state lives in the client c (identifiers,
 * design path, application, field list), while the attributes picked from one answer pass through
 * the run's arrAtonAttrs to WriteDesignFields. The OpenMain requests stand outside this chain.
 */
#include "aton/workflows/AtonRequests.h"
#include "aton/workflows/AtonRequestsShared.h"

#include "aton/broker/AtonDebugLog.h"
#include "aton/broker/AtonLayoutHelpers.h"
#include "aton/broker/AtonRun.h"
#include "aton/broker/AtonSettings.h"
#include "aton/broker/AtonWindows.h"
#include "aton/broker/krvAtonsvr.h"
#include "aton/workflows/AtonDocSupport.h"
#include "common/DesktopService.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/WindowRegistry.h"
#include "database/Preferences.h"
#include "pads/DesignFieldOps.h"
#include "pads/ListProbes.h"
#include "pads/PadsSessions.h"

#include <QFile>
#include <QFileInfo>

namespace korvane {

using namespace aton_requests;

namespace {

// Identifiers that answers may write into a design whatever the preference lists;
// GetPrefSAtonAttrs adds them to the configured names.
const QStringList kIdNames{QStringLiteral("doc_id"),  QStringLiteral("doc_code"),  QStringLiteral("doc_rev"),
                           QStringLiteral("item_id"), QStringLiteral("item_code"), QStringLiteral("item_ver")};

} // namespace

// ---- document requests

void AtonRequests::ClearIdValues()
{
    // Run at the start of a chain, so that no identifier, path or attribute of an earlier document
    // can end up in the new one. The application (intAppS) and the field list are left as they
    // are.
    c.Run().arrAtonAttrs.clear();
    c.strItemID.clear();
    c.strDocID.clear();
    c.strItemCode.clear();
    c.strItemVer.clear();
    c.strDocCode.clear();
    c.strDocRev.clear();
    c.strDocPath.clear();
}

QStringList AtonRequests::GetPrefSAtonAttrs()
{
    // The configured names come first and the identifiers after them, so with an empty preference
    // the list still holds the six identifiers.
    QStringList list = GetPrefList(QStringLiteral("AtonDesFieldsToUpdate"));
    for (const QString& name : kIdNames)
        AddStrIfNew(name, list);
    return list;
}

void AtonRequests::RegisterPadsDocument(int intA)
{
    // The application is known from the start here, unlike in OpenDocN, and ClearIdValues does not
    // reset it.
    c.intAppS = intA;
    ClearIdValues();
    QString path;
    if (intA == 1) {
        if (const auto app = c.logicApp())
            path = ActiveDocumentFullName(*app);
    } else if (intA == 2) {
        if (const auto app = c.LayoutAppObj())
            path = ActiveDocumentFullName(*app);
    }
    QString unused;
    // A refusal ends the call before the request kind and step are changed. The identifiers have
    // been cleared by then.
    if (!CheckFileStyleReadOnlyOK(QString(), unused, false)) {
        c.SetDocStatus(kCancelled, false);
        return;
    }
    c.AtonStat = kRegisterDoc;
    // This step makes DocProc hand the answer to RegisterDocA.
    c.strAtonStatSub = QStringLiteral("RegisterDocTechAttr");
    // Read once for the whole chain: the later steps take the flag from the run, so changing the
    // preference while an answer is awaited has no effect on them.
    CurrentRun().blnAtonAllFields = GetPrefBool(QStringLiteral("AtonDesignAllFields"));
    c.strAttrList = GetPrefSAtonAttrs();
    c.SendBrokerRequest(c.BaseURL() +
                            QStringLiteral("/common/wizard?wizard_name=register_ecad_document&show_warning=false&cad_name=PADS"
                                           "&source_path=") +
                            Encode(path),
                        AtonStatusDocWindow);
}

void AtonRequests::OpenDocN()
{
    // Which design will be opened is not known until the answer comes. intAppS keeps its old value
    // until OpenByApp sets it from the file's extension.
    ClearIdValues();
    c.AtonStat = kOpenDoc;
    // This step makes DocProc hand the answer to RegisterDocOD instead of RegisterDocA.
    c.strAtonStatSub = QStringLiteral("RegisterDocTechAttrOD");
    CurrentRun().blnAtonAllFields = GetPrefBool(QStringLiteral("AtonDesignAllFields"));
    c.strAttrList = GetPrefSAtonAttrs();
    const QString url = c.BaseURL() + QStringLiteral("/common/wizard?wizard_name=generic_search_ecad&cad_name=PADS"
                                                     "&transfer_str_docs=false&show_warning=false&ask_view_file=false");
    AtonDebugModeLine(QStringLiteral("\nFunction OpenDocN sending '") + url + QStringLiteral("' to Aton.\n"));
    c.SendBrokerRequest(url, AtonStatusDocWindow);
}

void AtonRequests::OpenMain(const QString& strItemcode, const QString& strItemV)
{
    // strAtonStatSub is not set, as this request has no further steps. Since a new request
    // replaces the pending one, sending it while a document chain waits for an answer ends that
    // chain.
    c.AtonStat = QStringLiteral("OpenMain");
    c.SendBrokerRequest(c.BaseURL() + QStringLiteral("/common/openmodule?app_name=MSTITEM&code=") + Encode(strItemcode) +
                            QStringLiteral("&ver=") + Encode(strItemV),
                        AtonStatusDocWindow);
    // Set straight after the send, so it takes the place of the waiting text. It says that the
    // request went out, not that Aton has answered.
    c.SetDocStatus(QStringLiteral("Request completed."), false);
}

void AtonRequests::OpenMainWindow(const QString& strItemID)
{
    c.AtonStat = QStringLiteral("OpenMain");
    c.SendBrokerRequest(c.BaseURL() + QStringLiteral("/common/openmodule?app_name=MSTITEM&id=") + Encode(strItemID),
                        AtonStatusDocWindow);
}

void AtonRequests::OpenMainWindowDoc(const QString& strAtonDocID)
{
    c.AtonStat = QStringLiteral("OpenMain");
    c.SendBrokerRequest(c.BaseURL() + QStringLiteral("/common/openmodule?app_name=MSTDOC&id=") + Encode(strAtonDocID),
                        AtonStatusDocWindow);
    c.SetDocStatus(QStringLiteral("Request completed."), false);
}

bool AtonRequests::OpenByApp(const QString& strDocName)
{
    // Returns true only when the application has this very file as its active document. As a side
    // effect it sets intAppS from the extension, even when the opening then fails; the later
    // writes choose Logic or Layout by that value.
    if (strDocName.isEmpty()) {
        MsgBox(QStringLiteral("No document filename?"), MsgButtons::OK, QStringLiteral("Cannot open..."));
        return false;
    }
    if (!FileExists(strDocName)) {
        MsgBox(QStringLiteral("File \"") + strDocName + QStringLiteral("\" does not exist."), MsgButtons::OK,
               QStringLiteral("File missing..."));
        return false;
    }
    // Lower case is for the extension test alone, and the path passed on keeps its spelling.
    // "/work/Amp.SCH" counts as ".sch", so intAppS becomes 1, and the application is still given
    // "/work/Amp.SCH".
    const QString lower = strDocName.toLower();
    try {
        if (lower.endsWith(QLatin1String(".sch"))) {
            c.intAppS = 1;
            const auto app = c.logicApp();
            if (!app || !app->OpenDocument(strDocName).ok)
                return false;
            // A successful open is not enough. If another document is the active one, the field
            // writes that follow would be meant for the wrong design.
            if (!IsSameDesignFile(ActiveDocumentFullName(*app), strDocName))
                return false;
            app->SetVisible(true);
            return true;
        }
        if (lower.endsWith(QLatin1String(".pcb"))) {
            c.intAppS = 2;
            const auto app = c.LayoutAppObj();
            if (!app || !app->OpenDocument(strDocName).ok)
                return false;
            if (!IsSameDesignFile(ActiveDocumentFullName(*app), strDocName))
                return false;
            app->SetVisible(true);
            return true;
        }
    } catch (...) {
        // An exception from the PADS calls counts as a failed open. No box is shown here; DocProc
        // shows one when it gets false.
        return false;
    }
    // Reached only for a file that is neither ".sch" nor ".pcb".
    MsgBox(QStringLiteral("Unrecognized document '") + strDocName + QLatin1Char('\''), MsgButtons::OK,
           QStringLiteral("No PADS document?"));
    return false;
}

void AtonRequests::ShowDocFields()
{
    IAtonDocWindow* window = DocWindow();
    if (!window)
        return;
    window->txbDocNm = c.strDocPath;
    window->txbDocID = c.strDocID;
    window->txbItemID = c.strItemID;
    window->txbItemVer = c.strItemVer;
    window->txbDocRev = c.strDocRev;
    window->txbDocCode = c.strDocCode;
    window->txbItemCode = c.strItemCode;
}

QList<NameValueRec> AtonRequests::FillIdFieldLists() const
{
    // The order matters: WriteIdFields takes the first four pairs, so a new pair belongs at the
    // end.
    return {Pair(QStringLiteral("item_id"), c.strItemID),     Pair(QStringLiteral("doc_id"), c.strDocID),
            Pair(QStringLiteral("item_code"), c.strItemCode), Pair(QStringLiteral("item_ver"), c.strItemVer),
            Pair(QStringLiteral("doc_code"), c.strDocCode),   Pair(QStringLiteral("doc_rev"), c.strDocRev)};
}

DesignWrites AtonRequests::WriteIntoChainDesign(const QString& designPath)
{
    // Every value but 1 is taken as Layout, so a caller that may have no application must test
    // intAppS first, as WriteDesignFields does.
    const PadsDesignApp app = c.intAppS == 1 ? PadsDesignApp::Logic : PadsDesignApp::Layout;
    // Without a path there is no particular file to ask for, and the design that is open is used.
    if (designPath.isEmpty())
        return WriteIntoOpenDesign(app);
    return WriteIntoDesign(app, designPath, QStringLiteral("The Aton answer is for"),
                           QStringLiteral("Please open it and retry."));
}

bool AtonRequests::ChainDesignOpen() const
{
    // With no path or no known application there is nothing to compare, so the chain is not held
    // up.
    if (c.strDocPath.isEmpty() || (c.intAppS != 1 && c.intAppS != 2))
        return true;
    const std::optional<QString> open = OpenDesignFile(c.intAppS == 1 ? PadsDesignApp::Logic : PadsDesignApp::Layout);
    // No open design gives false, just like a different one.
    return open && IsSameDesignFile(c.strDocPath, *open);
}

QString AtonRequests::WriteIdFields()
{
    // Takes item_id, doc_id, item_code and item_ver; doc_code and doc_rev are left out.
    const QList<NameValueRec> ids = FillIdFieldLists().mid(0, 4);
    const bool logic = c.intAppS == 1;
    // The identifiers are the document's of the chain: they go into that design alone.
    const DesignWrites writes = WriteIntoChainDesign(c.strDocPath);
    // An empty result means that there is nothing to report, here because the design could not be
    // taken for writing.
    if (!writes)
        return QString();
    QStringList report;
    for (const NameValueRec& id : ids) {
        // A Layout board has no design fields: its current value reads empty.
        const QString current = logic ? ReadPmFrLogic(c.logicApp().get(), id.Name) : QString();
        // Equal values are neither written nor reported. In Logic, a field holding "1041" and an
        // answer with "1042" give "Updated item_id from 1041 to 1042.". In Layout the current
        // value is always empty, so only an empty identifier is skipped.
        if (id.Value == current)
            continue;
        bool written = false;
        if (logic) {
            const auto app = c.logicApp();
            written = app && SetDesignField(*app, id.Name, id.Value);
            // Only Logic changes are reported. For a Layout board the result stays empty even when
            // identifiers were written.
            if (written)
                report.append(QStringLiteral("Updated ") + id.Name + QStringLiteral(" from ") + current +
                              QStringLiteral(" to ") + id.Value + QLatin1Char('.'));
        } else {
            const auto app = c.LayoutApp();
            written = app && SaveAtonIdListToLayout(*app, {id});
        }
        if (!written) {
            MsgBox(QStringLiteral("Failed to update field \"") + id.Name + QStringLiteral("\" with value \"") + id.Value +
                       (logic ? QStringLiteral("\" in schematic.") : QStringLiteral("\" in Layout.")) + QLatin1Char('\n') +
                       QStringLiteral("The item_code field in schematic and Aton is different.") + QLatin1Char('\n') +
                       QStringLiteral("You could not release document correctly."),
                   MsgButtons::OK, QStringLiteral("Field update problem..."));
            // The first failure ends the loop, so the user gets one box instead of up to four.
            // Identifiers written before it stay in the design and in the report.
            break;
        }
    }
    const QString result = report.isEmpty() ? QString() : QStringLiteral("Updated id fields:\n") + report.join(QLatin1Char('\n'));
    if (!result.isEmpty())
        AtonDebugModeLine(result);
    return result;
}

bool AtonRequests::WriteDesignFields(bool blnAll, const QStringList& fieldList, const QString& designPath)
{
    QString statusName = AtonSetting(QStringLiteral("AtonStatusAttrNm"));
    // "Status" is the field name used when the setting is empty.
    if (statusName.isEmpty())
        statusName = QStringLiteral("Status");
    // The status comes from the file's write permission at this moment, not from the Aton answer.
    const QString statusValue = IsFileReadOnly(designPath) ? QStringLiteral("readonly") : QStringLiteral("write");
    const QList<NameValueRec>& attrs = c.Run().arrAtonAttrs;
    // With neither application chosen there is no design to write to, and that counts as success.
    if (c.intAppS != 1 && c.intAppS != 2)
        return true;
    // The attributes are the document's of the chain: they go into that design alone.
    const DesignWrites writes = WriteIntoChainDesign(designPath);
    if (!writes)
        return false;
    if (c.intAppS == 1) {
        const auto app = c.logicApp();
        if (!app) {
            MsgBox(QStringLiteral("No active Logic?"));
            return false;
        }
        // The status goes in first and does not depend on the field list. A failure here does not
        // stop the attributes, whereas in Layout it ends the call.
        SetDesignField(*app, statusName, statusValue);
        for (const NameValueRec& rec : attrs) {
            // Unless all fields are wanted, only names in the list are written, and in Logic their
            // case does not matter: "Item_Code" matches "item_code". Attributes without a name are
            // skipped even when all are wanted.
            if (rec.Name.isEmpty() || !(blnAll || IsStrInArrNoCase(rec.Name, fieldList)))
                continue;
            if (!SetDesignField(*app, rec.Name, rec.Value)) {
                MsgBox(QStringLiteral("Failed to update field '") + rec.Name + QStringLiteral(" in schematic '") + designPath +
                           QStringLiteral("'. Action interrupted."),
                       MsgButtons::OK, QStringLiteral("Field update problem..."));
                break;
            }
        }
        return true;
    }
    if (c.intAppS == 2) {
        const auto app = c.LayoutAppObj();
        if (!app || !SaveAtonIdsToLayout(*app, statusName, statusValue)) {
            MsgBox(attrs.isEmpty() ? QStringLiteral("Failed to update fields in Layout, no attribute data.'") + designPath +
                                         QStringLiteral("'. Action interrupted.")
                                   : QStringLiteral("Failed to update field '") + attrs.first().Name +
                                         QStringLiteral(" in Layout '") + designPath + QStringLiteral("'. Action interrupted."),
                   MsgButtons::OK, QStringLiteral("Field update problem..."));
            return false;
        }
        for (const NameValueRec& rec : attrs) {
            if (!(blnAll || IsStrInArr(rec.Name, fieldList)))
                continue;
            if (!SaveAtonIdsToLayout(*app, rec.Name, rec.Value)) {
                MsgBox(QStringLiteral("Failed to update field '") + rec.Name + QStringLiteral(" in Layout '") + designPath +
                           QStringLiteral("'. Action interrupted."),
                       MsgButtons::OK, QStringLiteral("Field update problem..."));
                // Attributes already written to the board stay there.
                return false;
            }
        }
        return true;
    }
    return true;
}

int AtonRequests::RegisterDocA(const AtonAnswer& answer, bool update)
{
    // Returns -2 unless the response code is the text "2", and in that case the chain's values are
    // untouched. Otherwise it returns what the attribute pick gives, so 0 is a success without
    // attributes and callers must test for -2.
    const QString rc = Text(answer, QStringLiteral("response_code"));
    AtonDebugModeLine(QStringLiteral("\nFunction 'RegisterDocA', sResponseCode from xmldom= ") + rc + QLatin1Char('\n'));
    if (rc != QLatin1String("2"))
        return -2;
    c.strDocID = Text(answer, QStringLiteral("doc_id"));
    c.strDocPath = Text(answer, QStringLiteral("document_path"));
    AtonDebugModeLine(QStringLiteral("\nFunction 'RegisterDocA', strDocName='") + c.strDocPath + QStringLiteral("'\n"));
    c.strItemID = Text(answer, QStringLiteral("item_id"));
    c.strItemVer = Text(answer, QStringLiteral("item_ver"));
    c.strDocRev = Text(answer, QStringLiteral("document_rev"));
    c.strDocCode = Text(answer, QStringLiteral("doc_code"));
    const QString itemCode = Text(answer, QStringLiteral("item_code"));
    if (DocWindowVisible()) {
        // ShowDocFields reads the item code from the client, so the answer's code is put there
        // just for the call. Afterwards strItemCode has its earlier value again, and the answer's
        // code is seen only in the window.
        const QString kept = c.strItemCode;
        c.strItemCode = itemCode;
        ShowDocFields();
        c.strItemCode = kept;
    }
    // Has to come before the writes, because it sets the application they go to. Its result is not
    // used; WriteDesignFields asks for the design by its path before writing.
    OpenByApp(c.strDocPath);
    c.strAttrList = GetPrefSAtonAttrs();
    // Besides the identifiers, document_path is let through here, which GetPrefSAtonAttrs does not
    // add.
    for (const QString& name : {QStringLiteral("item_code"), QStringLiteral("item_id"), QStringLiteral("item_ver"),
                                QStringLiteral("doc_id"), QStringLiteral("doc_code"), QStringLiteral("doc_rev"),
                                QStringLiteral("document_path")})
        AddStrIfNew(name, c.strAttrList);
    // Emptied before the pick, so that only this answer's attributes are written.
    c.Run().arrAtonAttrs.clear();
    const bool all = CurrentRun().blnAtonAllFields;
    const int n = c.PickTechnicalAttributesN(answer, c.strAttrList, all);
    // Without update the attributes are picked and counted but not written.
    if (update && n > 0) {
        c.SetDocStatus(QStringLiteral("Updating PADS fields with technical attributes..."), false);
        WriteDesignFields(all, c.strAttrList, c.strDocPath);
    }
    return n;
}

int AtonRequests::RegisterDocOD(const AtonAnswer& answer)
{
    // Returns 2 on success and -2 otherwise. Unlike RegisterDocA's result, the 2 is not a number
    // of attributes.
    const QString rc = Text(answer, QStringLiteral("response_code"));
    AtonDebugModeLine(QStringLiteral("Function 'RegisterDocOD', about to check responsecode from aton return message"));
    AtonDebugModeLine(QStringLiteral("Function 'RegisterDocOD', sResponseCode from xmldom= ") + rc);
    if (rc != QLatin1String("2")) {
        c.SetDocStatus(kCancelled, false);
        return -2;
    }
    c.strDocPath = GetDocPathFrElement(answer.documentElement(), QStringLiteral("document_path"));
    AtonDebugModeLine(QStringLiteral("\nFunction 'RegisterDocOD', sResponseCode from xmldom= ") + rc + QLatin1Char('\n'));
    AtonDebugModeLine(QStringLiteral("\nFunction 'RegisterDocOD', strDocName='") + c.strDocPath + QStringLiteral("'\n"));
    c.strDocID = Text(answer, QStringLiteral("doc_id"));
    c.strItemID = Text(answer, QStringLiteral("item_id"));
    c.strItemCode = Text(answer, QStringLiteral("item_code"));
    c.strItemVer = Text(answer, QStringLiteral("item_ver"));
    // The version may come under either name, and item_ver goes first: an answer with only
    // item_version "3" gives "3".
    if (c.strItemVer.isEmpty())
        c.strItemVer = Text(answer, QStringLiteral("item_version"));
    c.strDocCode = Text(answer, QStringLiteral("doc_code"));
    c.strDocRev = Text(answer, QStringLiteral("document_rev"));
    AtonDebugModeLine(QStringLiteral("Function RegisterDocOD about to call function  'PickTechnicalAttributesDocN2'."));
    // The attribute list is not emptied here, since OpenDocN did that through ClearIdValues before
    // sending. The picked attributes wait there until DocProc has opened the design and writes
    // them.
    c.PickTechnicalAttributesDocN2(answer, c.strAttrList, CurrentRun().blnAtonAllFields);
    return 2;
}

void AtonRequests::UpdateGeneralAttrs(const AtonAnswer& answer)
{
    // Drops the attributes of the step before, which have already been written and would otherwise
    // be written again.
    c.Run().arrAtonAttrs.clear();
    const bool all = CurrentRun().blnAtonAllFields;
    if (c.PickTechnicalAttributesDocN2(answer, c.strAttrList, all) > 0) {
        c.SetDocStatus(QStringLiteral("Updating PADS fields with general attributes..."), false);
        WriteDesignFields(all, c.strAttrList, c.strDocPath);
    }
}

void AtonRequests::UpdateItemAttrs(const AtonAnswer& answer)
{
    // Runs after the general attributes, so an item attribute of the same name replaces the value
    // written then.
    c.Run().arrAtonAttrs.clear();
    const bool all = CurrentRun().blnAtonAllFields;
    if (c.PickDocItemAttributesN(answer, c.strAttrList, all) > 0) {
        c.SetDocStatus(QStringLiteral("Updating PADS fields with item attributes..."), false);
        WriteDesignFields(all, c.strAttrList, c.strDocPath);
    }
}

void AtonRequests::UpdateDocAttrs(const AtonAnswer& answer)
{
    c.Run().arrAtonAttrs.clear();
    // This pick takes no field list, so the choice of fields is left to WriteDesignFields. As the
    // last of the three updates, it decides the final value of a field that several answers carry.
    if (c.PickTechnicalAttributesDoc3N(answer) > 0) {
        c.SetDocStatus(QStringLiteral("Updating PADS fields with attributes..."), false);
        WriteDesignFields(CurrentRun().blnAtonAllFields, c.strAttrList, c.strDocPath);
    }
}

void AtonRequests::SendAttrRequest(const QString& sub, const QString& status, const QString& caller, const QString& url)
{
    // sub names the step that will handle the coming answer, not the one being worked on. AtonStat
    // is left alone, so the answer comes back to the handler of the same kind. caller serves the
    // debug line only.
    c.strAtonStatSub = sub;
    if (!status.isEmpty())
        c.SetDocStatus(status, false);
    AtonDebugFlagLine(QStringLiteral("Function 'Document processing, ") + caller + QStringLiteral("', Aton call: ") + url);
    c.SendBrokerRequest(url, AtonStatusDocWindow);
}

void AtonRequests::EndOfChain()
{
    if (IAtonDocWindow* window = DocWindow(); window && isFormLoaded(kAtonDocWindowName)) {
        // The options follow the application the chain really used, which OpenByApp may have
        // changed to suit the file's extension.
        window->optLogic = c.intAppS == 1;
        window->optLayout = c.intAppS != 1;
        window->Showstatus();
        window->SetStat(QStringLiteral("Attributes updated in current job."));
    }
    // A command-word run ends here also when its window works hidden.
    if (CurrentRun().blnEndWhenDone && MainWindow())
        MainWindow()->cmdExit_Click();
}

void AtonRequests::DocProc(const AtonAnswer& answer, const QString& caller)
{
    // Copied, because SendAttrRequest sets strAtonStatSub to the next step while this one is still
    // being worked on.
    const QString sub = c.strAtonStatSub;
    if (GetDebugMode()) {
        AtonDebugModeLine(QStringLiteral("Function 'DocProc by ") + caller + QStringLiteral("': AtonStat='") + sub +
                          QStringLiteral("'."));
        // An answer that could not be parsed has no document to save, so the file keeps what it
        // held before.
        if (!answer.parseError) {
            const QByteArray bytes = answer.doc.toByteArray();
            WriteWholeFile(UserDataFile(QStringLiteral("kRVDebugXmlFromAton.xml")),
                           [&bytes](QFileDevice& file) { return file.write(bytes) == bytes.size(); });
        }
    }
    // A request that timed out ends its chain; the time-out box has been shown.
    if (IsTimedOutAnswer(answer)) {
        // Tested before the parse error, because a timed-out request also comes as a failed load
        // and its status would otherwise be replaced by the failure text.
        c.SetDocStatus(kCancelled, false);
        return;
    }
    // An answer that never loaded ends the chain with what went wrong; an attribute step says what
    // the earlier steps have left in the design.
    if (answer.parseError) {
        // The addition is only for the three attribute steps, since at the first step of a chain
        // nothing has been written yet.
        QString text = BrokerFailureText(answer);
        if (sub == QLatin1String("RegisterDocTechGetAttrs") || sub == QLatin1String("RegisterDocGetOtherAttrib")
            || sub == QLatin1String("RegisterGetDocAllAttributes"))
            text += QStringLiteral(" Attributes not updated; the fields written before this step stay in the design.");
        AtonDebugModeLine(QStringLiteral("Function 'DocProc', ") + sub + QStringLiteral(": ") + text);
        c.SetDocStatus(text, false);
        return;
    }
    // The item id and the infosetid are added at each use. For item id "77" the first attribute
    // request ends in "cmd=item/GetInfo&id=77&infosetid=attributes".
    const QString itemUrl = c.BaseURL() + QStringLiteral("/common/portalapi?cmd=item/GetInfo&id=");
    try {
        if (sub == QLatin1String("RegisterDocTechAttrOD")) {
            const int r = RegisterDocOD(answer);
            AtonDebugModeLine(QStringLiteral("Function 'DocProc' returncode='") + QString::number(r) + QStringLiteral("'."));
            if (r == -2) {
                c.SetDocStatus(kCancelled, false);
                return;
            }
            // The path comes from the answer and may not exist on this computer. The chain stops
            // before an application is asked to open it.
            if (!FileExists(c.strDocPath)) {
                MsgBox(QStringLiteral("File '") + c.strDocPath + QStringLiteral("' not found. Please check and retry."));
                return;
            }
            AtonDebugModeLine(QStringLiteral("Function 'DocProc': AtonStat='") + sub + QStringLiteral("'. Opening file '") +
                              c.strDocPath + QStringLiteral("'."));
            const QString lower = c.strDocPath.toLower();
            // A document that is not a PADS design ends the chain here: it is opened at most, and
            // no attributes are requested for it.
            if (!lower.endsWith(QLatin1String(".sch")) && !lower.endsWith(QLatin1String(".pcb"))) {
                // Only a plain document is handed to the desktop: never a program, a script or a launcher.
                const QFileInfo info(c.strDocPath);
                // One execute bit for owner, group or others is enough to refuse: a file with mode
                // 755 is not opened, one with 644 may be.
                const bool executable =
                    info.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther | QFile::ExeUser);
                if (!info.isFile() || executable || lower.endsWith(QLatin1String(".desktop"))) {
                    MsgBox(QStringLiteral("Cannot open '") + c.strDocPath + QStringLiteral("'."));
                    return;
                }
                if (IDesktopService* desktop = DesktopService())
                    OpenWithDefaultProgramOrSay(desktop, c.strDocPath);
                return;
            }
            // Tested before the opening, so that the user is told to start the application instead
            // of getting the general message about a file that could not be opened.
            if (!c.CheckAppRun(c.strDocPath)) {
                MsgBox(QStringLiteral("Application not running. Please launch and retry."));
                return;
            }
            if (!OpenByApp(c.strDocPath)) {
                MsgBox(QStringLiteral("Could not open file \"") + c.strDocPath + QStringLiteral("\". Please check."),
                       MsgButtons::OK, QStringLiteral("Problem in opening file..."));
                return;
            }
            // Needs the design open and intAppS set, so it cannot be moved above OpenByApp.
            WriteIdFields();
            // r is 2 after every success, so this also runs when no attribute was picked; the
            // status field is then still written.
            if (r > 0) {
                c.SetDocStatus(QStringLiteral("Updating PADS fields with technical attributes..."), false);
                WriteDesignFields(CurrentRun().blnAtonAllFields, c.strAttrList, c.strDocPath);
            }
            // Both ways of starting the chain meet at this step. The item id must have been stored
            // by now, as the request is built from it.
            SendAttrRequest(QStringLiteral("RegisterDocTechGetAttrs"), QString(), QStringLiteral("RegisterDocTechAttrOD"),
                            itemUrl + Encode(c.strItemID) + QStringLiteral("&infosetid=attributes"));
        } else if (sub == QLatin1String("RegisterDocTechAttr")) {
            // Only -2 stops the chain. A count of 0 goes on, since the next answers may still
            // bring attributes.
            if (RegisterDocA(answer, true) == -2) {
                c.SetDocStatus(kCancelled, false);
                return;
            }
            SendAttrRequest(QStringLiteral("RegisterDocTechGetAttrs"), QStringLiteral("Requesting technical attributes (1 of 3)"),
                            QStringLiteral("RegisterDocTechAttr"),
                            itemUrl + Encode(c.strItemID) + QStringLiteral("&infosetid=attributes"));
        } else if ((sub == QLatin1String("RegisterDocTechGetAttrs") || sub == QLatin1String("RegisterDocGetOtherAttrib") ||
                    sub == QLatin1String("RegisterGetDocAllAttributes")) &&
                   !ChainDesignOpen()) {
            // Another design opened while the chain waited: its answers are not written anywhere.
            c.SetDocStatus(QStringLiteral("Attributes not updated: PADS has another design open than \"") + c.strDocPath +
                               QStringLiteral("\"."),
                           false);
        } else if (sub == QLatin1String("RegisterDocTechGetAttrs")) {
            // The current answer is written before the next request goes out, so a later failure
            // leaves these fields in the design.
            UpdateGeneralAttrs(answer);
            SendAttrRequest(QStringLiteral("RegisterDocGetOtherAttrib"), QStringLiteral("Requesting other attributes (2 of 3)"),
                            QStringLiteral("RegisterDocTechGetAttrs"),
                            itemUrl + Encode(c.strItemID) + QStringLiteral("&infosetid=full"));
        } else if (sub == QLatin1String("RegisterDocGetOtherAttrib")) {
            UpdateItemAttrs(answer);
            // The last request asks by document id, where the two before it asked by item id.
            SendAttrRequest(QStringLiteral("RegisterGetDocAllAttributes"),
                            QStringLiteral("Requesting document item attributes (3 of 3)"),
                            QStringLiteral("RegisterDocGetOtherAttrib"),
                            c.BaseURL() + QStringLiteral("/common/portalapi?cmd=document/GetInfo&id=") + Encode(c.strDocID) +
                                QStringLiteral("&infosetid=full"));
        } else if (sub == QLatin1String("RegisterGetDocAllAttributes")) {
            UpdateDocAttrs(answer);
            // No further request is sent. This must stay the last call, as it may exit the program
            // when the run is to end with its work.
            EndOfChain();
        }
    } catch (...) {
        // strAtonStatSub is read afresh here, so after a failure that follows SendAttrRequest's
        // change the box names the next step.
        MsgBox(QStringLiteral("Error %1 %2 in function 'DocProc'. strAtonStatSub=").arg(5).arg(QStringLiteral("Unexpected failure")) +
               c.strAtonStatSub + QLatin1Char('.'));
    }
}

} // namespace korvane
