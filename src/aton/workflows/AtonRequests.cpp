#include "aton/workflows/AtonRequests.h"
#include "aton/broker/AtonSettings.h"

#include "aton/broker/AtonDebugLog.h"
#include "aton/broker/AtonLayoutHelpers.h"
#include "aton/broker/AtonRun.h"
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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace korvane {

namespace {

const QString kRegisterDoc = QStringLiteral("RegisterDoc");
const QString kOpenDoc = QStringLiteral("OpenDoc");
const QString kReleaseDoc = QStringLiteral("ReleaseDoc");
const QString kLoadPDF = QStringLiteral("LoadPDF");
const QString kLoadAsciiZip = QStringLiteral("LoadAsciiZip");
const QString kLoadBomCommand = QStringLiteral("LoadBomCommand");
const QString kCreatePart = QStringLiteral("CreatePart");
const QString kTimedOutReason = QStringLiteral("time-out");
const QString kCancelled = QStringLiteral("Cancelled.");

const QStringList kIdNames{QStringLiteral("doc_id"),  QStringLiteral("doc_code"),  QStringLiteral("doc_rev"),
                           QStringLiteral("item_id"), QStringLiteral("item_code"), QStringLiteral("item_ver")};

IAtonDocWindow* DocWindow() { return FindAtonWindow<IAtonDocWindow>(kAtonDocWindowName); }
bool DocWindowVisible() { return DocWindow() && isFormLoaded(kAtonDocWindowName); }
IAtonNewPartWindow* NewPartWindow() { return FindAtonWindow<IAtonNewPartWindow>(kAtonNewPartWindowName); }

void SetPartStat(const QString& text)
{
    if (IAtonNewPartWindow* window = NewPartWindow()) {
        window->lblStat = text;
        window->SetStatus(text);
    }
}

QString Text(const AtonAnswer& answer, const QString& tag) { return GetElementText(answer.documentElement(), tag); }

NameValueRec Pair(const QString& name, const QString& value)
{
    NameValueRec rec;
    rec.Name = name;
    rec.Value = value;
    return rec;
}

// The action word of a release operation; "" for one that is not a release action.
QString ReleaseActionWord(const QString& op)
{
    if (op == QLatin1String("1_NEWITEM"))
        return QStringLiteral("New Item");
    if (op == QLatin1String("1_NEWDOC"))
        return QStringLiteral("NEW Document");
    if (op == QLatin1String("2_NEWREV"))
        return QStringLiteral("NEW Revision");
    if (op == QLatin1String("3_UPDATE"))
        return QStringLiteral("UPDATE");
    return QString();
}

QString ReleaseDebugWord(const QString& op)
{
    return op == QLatin1String("1_NEWITEM") ? QStringLiteral("NEW Item") : ReleaseActionWord(op);
}

} // namespace

bool IsTimedOutAnswer(const AtonAnswer& answer) { return answer.parseError && answer.parseErrorText == kTimedOutReason; }

QString BrokerFailureText(const AtonAnswer& answer)
{
    const QString why = answer.parseErrorText.isEmpty() ? QStringLiteral("no answer") : answer.parseErrorText;
    return QStringLiteral("Aton broker failure: ") + why + QLatin1Char('.');
}

void InstallAtonRequestHandlers(AtonRun& run)
{
    run.RegisterAnswerHandler(kRegisterDoc, [](krvAtonsvr& client, const AtonAnswer& answer) {
        AtonRequests(client).DocProc(answer, kRegisterDoc);
        return false;
    });
    run.RegisterAnswerHandler(kOpenDoc, [](krvAtonsvr& client, const AtonAnswer& answer) {
        AtonRequests(client).DocProc(answer, kOpenDoc);
        return false;
    });
    run.RegisterAnswerHandler(kReleaseDoc, [](krvAtonsvr& client, const AtonAnswer& answer) {
        AtonRequests(client).ReleaseDocAnswer(answer);
        return false;
    });
    for (const QString& kind : {kLoadPDF, kLoadAsciiZip}) {
        run.RegisterAnswerHandler(kind, [kind](krvAtonsvr& client, const AtonAnswer& answer) {
            AtonRequests(client).ImportAnswer(answer, kind);
            return false;
        });
    }
    run.RegisterAnswerHandler(kLoadBomCommand, [](krvAtonsvr& client, const AtonAnswer& answer) {
        return AtonRequests(client).BomLoaded(answer);
    });
    run.RegisterAnswerHandler(kCreatePart, [](krvAtonsvr& client, const AtonAnswer& answer) {
        AtonRequests(client).CreatePartAnswer(answer);
        return false;
    });
}

QString AtonRequests::Encode(const QString& value) { return c.URLEncode(value); }

// ---- design values and the view-only check

QString AtonRequests::ReadPmFrLogic(ILogicApplication* app, const QString& name)
{
    try {
        const auto document = app ? app->ActiveDocument() : nullptr;
        const auto fields = document ? document->Fields() : nullptr;
        const auto field = fields ? fields->Item(name) : nullptr;
        return field ? field->Value() : QString();
    } catch (...) {
        return QString();
    }
}

QString AtonRequests::ReadPmFrLayout(ILayoutApplication* app, const QString& name)
{
    if (!app)
        return QString();
    if (AtonValuesInDesignAttributes())
        return GetLayoutDocAttr(*app, name);
    bool found = false;
    QString refdes;
    return ReadFromPtypeObj(*app, AtonSetting(QStringLiteral("AtonPtypNm")), name, found, refdes);
}

bool AtonRequests::CheckFileStyleReadOnlyOK(const QString& strAtonDocIDFldNm, QString& strDocID, bool blnRelDoc)
{
    if (!c.GetPrefWcheck(QStringLiteral("AtonStatusAttrNm"), c.strStatusAttrNm)) {
        MsgBox(QStringLiteral("Parameter 'AtonStatusAttrNm' missing from Aton settings. Please check and retry."),
               MsgButtons::OK, QStringLiteral("Missing parameter..."));
        return false;
    }
    if (c.intAppS != 1 && c.intAppS != 2)
        return true;
    const bool logic = c.intAppS == 1;
    const auto logicApp = logic ? c.logicApp() : nullptr;
    const auto layoutApp = logic ? nullptr : c.LayoutAppObj();
    const auto read = [&](const QString& name) {
        return logic ? ReadPmFrLogic(logicApp.get(), name) : ReadPmFrLayout(layoutApp.get(), name);
    };
    const QString fileName =
        logic ? (logicApp ? ActiveDocumentFullName(*logicApp) : QString()) : (layoutApp ? ActiveDocumentFullName(*layoutApp) : QString());

    const QString status = read(c.strStatusAttrNm);
    if (status == QLatin1String("readonly")) {
        const MsgAnswer answer =
            MsgBox(QStringLiteral("Current file was opened as View-only from Aton.") + QLatin1Char('\n') +
                       QStringLiteral("Click 'Yes' to reset View-only attribute '") + c.strStatusAttrNm +
                       QStringLiteral("' then save on a new name and retry or 'No' to exit function"),
                   MsgButtons::YesNo, QStringLiteral("Warning - View only file"));
        if (answer != MsgAnswer::Yes)
            return false;
        if (IsFileReadOnly(fileName)) {
            MsgBox(logic ? QStringLiteral("Current Logic file is read-only. Please check and retry.")
                         : QStringLiteral("Current Layout file is read-only. Please check and retry."),
                   MsgButtons::OK, QStringLiteral("Read-only file?"));
            return false;
        }
        if (logic) {
            // The field writer shows its own box; a status that stays "readonly" must stop the request.
            return logicApp && SetDesignField(*logicApp, c.strStatusAttrNm, QString());
        }
        if (!layoutApp || !SaveAtonIdsToLayout(*layoutApp, c.strStatusAttrNm, QString())) {
            MsgBox(QStringLiteral("Failed to overwrite status attribute."), MsgButtons::OK, QStringLiteral("Failure..."));
            return false;
        }
        return true;
    }
    if (IsFileReadOnly(fileName)) {
        MsgBox(QStringLiteral("The current file is read-only. It was probably opened for view-only."), MsgButtons::OK,
               QStringLiteral("Warning:"));
        return false;
    }
    if (!blnRelDoc)
        return true;
    strDocID = read(strAtonDocIDFldNm);
    if (!strDocID.isEmpty())
        return true;
    MsgBox(QStringLiteral("No Document ID found. Please register first and retry."), MsgButtons::OK,
           QStringLiteral("No Doc ID?"));
    return false;
}

// ---- document requests

void AtonRequests::ClearIdValues()
{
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
    QStringList list = GetPrefList(QStringLiteral("AtonDesFieldsToUpdate"));
    for (const QString& name : kIdNames)
        AddStrIfNew(name, list);
    return list;
}

void AtonRequests::RegisterPadsDocument(int intA)
{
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
    if (!CheckFileStyleReadOnlyOK(QString(), unused, false)) {
        c.SetDocStatus(kCancelled, false);
        return;
    }
    c.AtonStat = kRegisterDoc;
    c.strAtonStatSub = QStringLiteral("RegisterDocTechAttr");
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
    ClearIdValues();
    c.AtonStat = kOpenDoc;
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
    c.AtonStat = QStringLiteral("OpenMain");
    c.SendBrokerRequest(c.BaseURL() + QStringLiteral("/common/openmodule?app_name=MSTITEM&code=") + Encode(strItemcode) +
                            QStringLiteral("&ver=") + Encode(strItemV),
                        AtonStatusDocWindow);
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
    if (strDocName.isEmpty()) {
        MsgBox(QStringLiteral("No document filename?"), MsgButtons::OK, QStringLiteral("Cannot open..."));
        return false;
    }
    if (!FileExists(strDocName)) {
        MsgBox(QStringLiteral("File \"") + strDocName + QStringLiteral("\" does not exist."), MsgButtons::OK,
               QStringLiteral("File missing..."));
        return false;
    }
    const QString lower = strDocName.toLower();
    try {
        if (lower.endsWith(QLatin1String(".sch"))) {
            c.intAppS = 1;
            const auto app = c.logicApp();
            if (!app || !app->OpenDocument(strDocName).ok)
                return false;
            if (ActiveDocumentFullName(*app).toLower() != lower)
                return false;
            app->SetVisible(true);
            return true;
        }
        if (lower.endsWith(QLatin1String(".pcb"))) {
            c.intAppS = 2;
            const auto app = c.LayoutAppObj();
            if (!app || !app->OpenDocument(strDocName).ok)
                return false;
            if (ActiveDocumentFullName(*app).toLower() != lower)
                return false;
            app->SetVisible(true);
            return true;
        }
    } catch (...) {
        return false;
    }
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
    return {Pair(QStringLiteral("item_id"), c.strItemID),     Pair(QStringLiteral("doc_id"), c.strDocID),
            Pair(QStringLiteral("item_code"), c.strItemCode), Pair(QStringLiteral("item_ver"), c.strItemVer),
            Pair(QStringLiteral("doc_code"), c.strDocCode),   Pair(QStringLiteral("doc_rev"), c.strDocRev)};
}

QString AtonRequests::WriteIdFields()
{
    const QList<NameValueRec> ids = FillIdFieldLists().mid(0, 4);
    const bool logic = c.intAppS == 1;
    QStringList report;
    for (const NameValueRec& id : ids) {
        // A Layout board has no design fields: its current value reads empty.
        const QString current = logic ? ReadPmFrLogic(c.logicApp().get(), id.Name) : QString();
        if (id.Value == current)
            continue;
        bool written = false;
        if (logic) {
            const auto app = c.logicApp();
            written = app && SetDesignField(*app, id.Name, id.Value);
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
    if (statusName.isEmpty())
        statusName = QStringLiteral("Status");
    const QString statusValue = IsFileReadOnly(designPath) ? QStringLiteral("readonly") : QStringLiteral("write");
    const QList<NameValueRec>& attrs = c.Run().arrAtonAttrs;
    if (c.intAppS == 1) {
        const auto app = c.logicApp();
        if (!app) {
            MsgBox(QStringLiteral("No active Logic?"));
            return false;
        }
        SetDesignField(*app, statusName, statusValue);
        for (const NameValueRec& rec : attrs) {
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
                return false;
            }
        }
        return true;
    }
    return true;
}

int AtonRequests::RegisterDocA(const AtonAnswer& answer, bool update)
{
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
        const QString kept = c.strItemCode;
        c.strItemCode = itemCode;
        ShowDocFields();
        c.strItemCode = kept;
    }
    OpenByApp(c.strDocPath);
    c.strAttrList = GetPrefSAtonAttrs();
    for (const QString& name : {QStringLiteral("item_code"), QStringLiteral("item_id"), QStringLiteral("item_ver"),
                                QStringLiteral("doc_id"), QStringLiteral("doc_code"), QStringLiteral("doc_rev"),
                                QStringLiteral("document_path")})
        AddStrIfNew(name, c.strAttrList);
    c.Run().arrAtonAttrs.clear();
    const bool all = CurrentRun().blnAtonAllFields;
    const int n = c.PickTechnicalAttributesN(answer, c.strAttrList, all);
    if (update && n > 0) {
        c.SetDocStatus(QStringLiteral("Updating PADS fields with technical attributes..."), false);
        WriteDesignFields(all, c.strAttrList, c.strDocPath);
    }
    return n;
}

int AtonRequests::RegisterDocOD(const AtonAnswer& answer)
{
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
    if (c.strItemVer.isEmpty())
        c.strItemVer = Text(answer, QStringLiteral("item_version"));
    c.strDocCode = Text(answer, QStringLiteral("doc_code"));
    c.strDocRev = Text(answer, QStringLiteral("document_rev"));
    AtonDebugModeLine(QStringLiteral("Function RegisterDocOD about to call function  'PickTechnicalAttributesDocN2'."));
    c.PickTechnicalAttributesDocN2(answer, c.strAttrList, CurrentRun().blnAtonAllFields);
    return 2;
}

void AtonRequests::UpdateGeneralAttrs(const AtonAnswer& answer)
{
    c.Run().arrAtonAttrs.clear();
    const bool all = CurrentRun().blnAtonAllFields;
    if (c.PickTechnicalAttributesDocN2(answer, c.strAttrList, all) > 0) {
        c.SetDocStatus(QStringLiteral("Updating PADS fields with general attributes..."), false);
        WriteDesignFields(all, c.strAttrList, c.strDocPath);
    }
}

void AtonRequests::UpdateItemAttrs(const AtonAnswer& answer)
{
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
    if (c.PickTechnicalAttributesDoc3N(answer) > 0) {
        c.SetDocStatus(QStringLiteral("Updating PADS fields with attributes..."), false);
        WriteDesignFields(CurrentRun().blnAtonAllFields, c.strAttrList, c.strDocPath);
    }
}

void AtonRequests::SendAttrRequest(const QString& sub, const QString& status, const QString& caller, const QString& url)
{
    c.strAtonStatSub = sub;
    if (!status.isEmpty())
        c.SetDocStatus(status, false);
    AtonDebugFlagLine(QStringLiteral("Function 'Document processing, ") + caller + QStringLiteral("', Aton call: ") + url);
    c.SendBrokerRequest(url, AtonStatusDocWindow);
}

void AtonRequests::EndOfChain()
{
    if (IAtonDocWindow* window = DocWindow(); window && isFormLoaded(kAtonDocWindowName)) {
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
    const QString sub = c.strAtonStatSub;
    if (GetDebugMode()) {
        AtonDebugModeLine(QStringLiteral("Function 'DocProc by ") + caller + QStringLiteral("': AtonStat='") + sub +
                          QStringLiteral("'."));
        if (!answer.parseError) {
            const QByteArray bytes = answer.doc.toByteArray();
            WriteWholeFile(UserDataFile(QStringLiteral("kRVDebugXmlFromAton.xml")),
                           [&bytes](QFileDevice& file) { return file.write(bytes) == bytes.size(); });
        }
    }
    // A request that timed out ends its chain; the time-out box has been shown.
    if (IsTimedOutAnswer(answer)) {
        c.SetDocStatus(kCancelled, false);
        return;
    }
    // An answer that never loaded ends the chain with what went wrong; an attribute step says what
    // the earlier steps have left in the design.
    if (answer.parseError) {
        QString text = BrokerFailureText(answer);
        if (sub == QLatin1String("RegisterDocTechGetAttrs") || sub == QLatin1String("RegisterDocGetOtherAttrib")
            || sub == QLatin1String("RegisterGetDocAllAttributes"))
            text += QStringLiteral(" Attributes not updated; the fields written before this step stay in the design.");
        AtonDebugModeLine(QStringLiteral("Function 'DocProc', ") + sub + QStringLiteral(": ") + text);
        c.SetDocStatus(text, false);
        return;
    }
    const QString itemUrl = c.BaseURL() + QStringLiteral("/common/portalapi?cmd=item/GetInfo&id=");
    try {
        if (sub == QLatin1String("RegisterDocTechAttrOD")) {
            const int r = RegisterDocOD(answer);
            AtonDebugModeLine(QStringLiteral("Function 'DocProc' returncode='") + QString::number(r) + QStringLiteral("'."));
            if (r == -2) {
                c.SetDocStatus(kCancelled, false);
                return;
            }
            if (!FileExists(c.strDocPath)) {
                MsgBox(QStringLiteral("File '") + c.strDocPath + QStringLiteral("' not found. Please check and retry."));
                return;
            }
            AtonDebugModeLine(QStringLiteral("Function 'DocProc': AtonStat='") + sub + QStringLiteral("'. Opening file '") +
                              c.strDocPath + QStringLiteral("'."));
            const QString lower = c.strDocPath.toLower();
            if (!lower.endsWith(QLatin1String(".sch")) && !lower.endsWith(QLatin1String(".pcb"))) {
                // Only a plain document is handed to the desktop: never a program, a script or a launcher.
                const QFileInfo info(c.strDocPath);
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
            if (!c.CheckAppRun(c.strDocPath)) {
                MsgBox(QStringLiteral("Application not running. Please launch and retry."));
                return;
            }
            if (!OpenByApp(c.strDocPath)) {
                MsgBox(QStringLiteral("Could not open file \"") + c.strDocPath + QStringLiteral("\". Please check."),
                       MsgButtons::OK, QStringLiteral("Problem in opening file..."));
                return;
            }
            WriteIdFields();
            if (r > 0) {
                c.SetDocStatus(QStringLiteral("Updating PADS fields with technical attributes..."), false);
                WriteDesignFields(CurrentRun().blnAtonAllFields, c.strAttrList, c.strDocPath);
            }
            SendAttrRequest(QStringLiteral("RegisterDocTechGetAttrs"), QString(), QStringLiteral("RegisterDocTechAttrOD"),
                            itemUrl + Encode(c.strItemID) + QStringLiteral("&infosetid=attributes"));
        } else if (sub == QLatin1String("RegisterDocTechAttr")) {
            if (RegisterDocA(answer, true) == -2) {
                c.SetDocStatus(kCancelled, false);
                return;
            }
            SendAttrRequest(QStringLiteral("RegisterDocTechGetAttrs"), QStringLiteral("Requesting technical attributes (1 of 3)"),
                            QStringLiteral("RegisterDocTechAttr"),
                            itemUrl + Encode(c.strItemID) + QStringLiteral("&infosetid=attributes"));
        } else if (sub == QLatin1String("RegisterDocTechGetAttrs")) {
            UpdateGeneralAttrs(answer);
            SendAttrRequest(QStringLiteral("RegisterDocGetOtherAttrib"), QStringLiteral("Requesting other attributes (2 of 3)"),
                            QStringLiteral("RegisterDocTechGetAttrs"),
                            itemUrl + Encode(c.strItemID) + QStringLiteral("&infosetid=full"));
        } else if (sub == QLatin1String("RegisterDocGetOtherAttrib")) {
            UpdateItemAttrs(answer);
            SendAttrRequest(QStringLiteral("RegisterGetDocAllAttributes"),
                            QStringLiteral("Requesting document item attributes (3 of 3)"),
                            QStringLiteral("RegisterDocGetOtherAttrib"),
                            c.BaseURL() + QStringLiteral("/common/portalapi?cmd=document/GetInfo&id=") + Encode(c.strDocID) +
                                QStringLiteral("&infosetid=full"));
        } else if (sub == QLatin1String("RegisterGetDocAllAttributes")) {
            UpdateDocAttrs(answer);
            EndOfChain();
        }
    } catch (...) {
        MsgBox(QStringLiteral("Error %1 %2 in function 'DocProc'. strAtonStatSub=").arg(5).arg(QStringLiteral("Unexpected failure")) +
               c.strAtonStatSub + QLatin1Char('.'));
    }
}

// ---- release, BOM and new part

bool AtonRequests::ResetLoadFolder()
{
    const QString folder = AtonSetting(QStringLiteral("AtonXMLinFolder"));
    if (folder.isEmpty()) {
        MsgBox(QStringLiteral("Missing Aton input folder definition. Please check and retry"), MsgButtons::OK,
               QStringLiteral("No folder definition..."));
        return false;
    }
    if (!FolderExists(folder)) {
        MsgBox(QStringLiteral("Aton input folder \"") + folder + QStringLiteral("\" does not exist. Please check and retry."),
               MsgButtons::OK, QStringLiteral("Folder does not exist..."));
        return false;
    }
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    const qsizetype n = files.size();
    if (n == 0)
        return true;
    const QString retry = QStringLiteral("Make sure that the folder location is correct, remove files if they are obsolete and retry.");
    if (n >= 10) {
        MsgBox(QStringLiteral("Aton BOM load folder contains abnormally many files (") + QString::number(n) +
                   QStringLiteral(").\n") + retry,
               MsgButtons::OK, QStringLiteral("BOM Folder not empty..."));
        return false;
    }
    QStringList others;
    for (const QFileInfo& file : files) {
        if (file.fileName().right(4).toLower() != QLatin1String(".xml"))
            others.append(file.fileName());
    }
    if (!others.isEmpty()) {
        MsgBox(QStringLiteral("Aton BOM load folder '") + folder + QStringLiteral("' contains other than .xml files:\n\n") +
                   others.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + retry,
               MsgButtons::OK, QStringLiteral("BOM Folder not empty..."));
        return false;
    }
    for (const QFileInfo& file : files) {
        // Without force: a read-only file is not deleted.
        if (!(file.permissions() & QFile::WriteOwner) || !QFile::remove(file.absoluteFilePath())) {
            MsgBox(QStringLiteral("Error in resetting bom load folder: %1 %2")
                       .arg(PadsStatus::PermissionDenied)
                       .arg(QStringLiteral("Permission denied: ") + file.fileName()));
            return false;
        }
    }
    return true;
}

void AtonRequests::ReleaseDocN(int intA, bool bIncludeBom)
{
    c.intAppS = intA;
    c.blnIncludeBom = bIncludeBom;
    ClearIdValues();
    if (!c.GetPrefWcheck(QStringLiteral("AtonDocIDFldNm"), c.strAtonDocIDFldNm)) {
        MsgBox(QStringLiteral("Parameter 'doc_id' missing from Aton settings. Please check and retry."), MsgButtons::OK,
               QStringLiteral("Missing parameter..."));
        return;
    }
    c.strXMLinFolder = AtonSetting(QStringLiteral("AtonXMLinFolder"));
    if (c.strXMLinFolder.isEmpty()) {
        MsgBox(QStringLiteral("Parameter for Xml input folder is missing. Please open Settings, update and retry."),
               MsgButtons::OK, QStringLiteral("Parameter missing..."));
        return;
    }
    if (!CheckFileStyleReadOnlyOK(c.strAtonDocIDFldNm, c.strDocID, true)) {
        c.SetDocStatus(kCancelled, false);
        return;
    }
    c.AtonStat = kReleaseDoc;
    if (!CheckInputFolders(c.strXMLinFolder)) {
        MsgBox(QStringLiteral("Aton input folders not defined correctly. Please check settings and retry."));
        return;
    }
    c.strAtonStatSub = QStringLiteral("ReleaseDocA");
    const QString url = c.BaseURL() +
                        QStringLiteral("/common/wizard?wizard_name=release_ecad_document&cad_name=PADS&show_warning=false"
                                       "&transfer_structure=false&doc_id=") +
                        Encode(c.strDocID) + QStringLiteral("&exec_path=") + Encode(CurrentRun().strAtonModulePath);
    AtonDebugFlagLine(QStringLiteral("Function 'ReleaseDocN' (exe), broker call: ") + url);
    c.SendBrokerRequest(url, AtonStatusNone);
}

void AtonRequests::ReleaseDocAnswer(const AtonAnswer& answer)
{
    if (answer.parseError && !IsTimedOutAnswer(answer)) {
        c.SetDocStatus(BrokerFailureText(answer), false);
        return;
    }
    const QString op = Text(answer, QStringLiteral("release_operation"));
    const QString rc = Text(answer, QStringLiteral("response_code"));
    if (rc == QLatin1String("1")) {
        c.SetDocStatus(kCancelled, false);
        return;
    }
    if (rc.isEmpty()) {
        c.SetDocStatus(QStringLiteral("Request cancelled by Aton."), false);
        return;
    }
    bool released = false;
    if (c.strAtonStatSub == QLatin1String("ReleaseDocA")) {
        const QString word = ReleaseActionWord(op);
        if (!word.isEmpty() && rc != QLatin1String("2")) {
            c.SetDocStatus(QStringLiteral("Release document Failed. Aton response code: \"") + rc + QStringLiteral("\"."), true);
            c.strAtonStatSub = QStringLiteral("LoadBomLogic");
        } else if (!word.isEmpty()) {
            QString text;
            if (DocWindowVisible()) {
                text = QStringLiteral("Release document, action \"") + word + QStringLiteral("\".");
                c.SetDocStatus(text, true);
            }
            AtonDebugFlagLine(QStringLiteral("Release by '") + ReleaseDebugWord(op) + QStringLiteral("'."));
            if (c.intAppS == 1) {
                const QString first = c.blnIncludeBom ? QStringLiteral("Load BOM command sent to Aton. Loading may take a while...")
                                                      : QStringLiteral("Released without loading BOM.");
                c.SetDocStatus(first + QLatin1Char('\n') + text, false);
            }
            c.strAtonStatSub = QStringLiteral("LoadBomLogic");
            released = true;
        } else if (op == QLatin1String("4_DISCARD")) {
            AtonDebugFlagLine(QStringLiteral("Release by '4_DISCARD'."));
            c.ClearAPP();
            c.SetDocStatus(QStringLiteral("Release document completed by Discard Changes."), true);
        }
    }
    if (IAtonDocWindow* window = DocWindow())
        window->Showstatus();
    if (released)
        SendNextReleaseStep(kReleaseDoc);
}

void AtonRequests::SendNextReleaseStep(const QString& done)
{
    if (done == kReleaseDoc && c.bPDF) {
        if (FileExists(c.sPdfNm)) {
            c.AtonStat = kLoadPDF;
            const QString url = BuildPdfImportUrl(c, c.sPdfNm, c.strDocID);
            AtonDebugFlagLine(QStringLiteral("PDF file '") + c.sPdfNm +
                              QStringLiteral("' detected, about to request broker to pick by command: ") + url);
            c.SendBrokerRequest(url, AtonStatusDocWindow);
            c.SetDocStatus(QStringLiteral("Waiting response from Aton for pdf..."), true);
            return;
        }
        AtonDebugFlagLine(QStringLiteral("PDF file '") + c.sPdfNm + QStringLiteral("' not detected."));
    }
    if ((done == kReleaseDoc || done == kLoadPDF) && c.bAsciiZip) {
        if (FileExists(c.sAsciiZipname)) {
            const QString url = BuildZipImportUrl(c, c.sAsciiZipname, c.strDocID);
            c.AtonStat = kLoadAsciiZip;
            AtonDebugFlagLine(QStringLiteral("Ascii Zip file '") + c.sAsciiZipname +
                              QStringLiteral("' detected, about to request broker to pick by command ") + url);
            c.SendBrokerRequest(url, AtonStatusDocWindow);
            c.SetDocStatus(QStringLiteral("Waiting response from Aton for ascii zip file..."), true);
            return;
        }
        AtonDebugFlagLine(QStringLiteral("Zip file '") + c.sAsciiZipname + QStringLiteral("' not detected."));
    }
    if (c.intAppS == 1 && c.blnIncludeBom)
        LoadBomCommand();
}

void AtonRequests::ImportAnswer(const AtonAnswer& answer, const QString& kind)
{
    // A failed or timed-out import ends the release chain.
    if (answer.parseError) {
        c.SetDocStatus(IsTimedOutAnswer(answer) ? QStringLiteral("Request cancelled by Aton.") : BrokerFailureText(answer),
                       false);
        return;
    }
    SendNextReleaseStep(kind);
}

void AtonRequests::LoadBomCommand()
{
    c.AtonStat = kLoadBomCommand;
    c.SendBrokerRequest(c.BaseURL() + QStringLiteral("/common/data/import?cad_name=PADS"), AtonStatusDocWindow);
}

bool AtonRequests::BomLoaded(const AtonAnswer& answer)
{
    const QString rc = Text(answer, QStringLiteral("response_code"));
    const QString op = Text(answer, QStringLiteral("release_operation"));
    if (rc == QLatin1String("2")) {
        c.SetDocStatus(QStringLiteral("BOM upload completed."), false);
        AtonDebugFlagLine(QStringLiteral("    Function 'BomLoaded', completed, Response code=") + rc +
                          QStringLiteral(", Release operation: ") + op + QLatin1Char('.'));
        return true;
    }
    c.SetDocStatus(answer.parseError && !IsTimedOutAnswer(answer)
                       ? QStringLiteral("BOM upload failed. ") + BrokerFailureText(answer)
                       : QStringLiteral("BOM upload failed."),
                   false);
    AtonDebugFlagLine(QStringLiteral("    Function 'BomLoaded', Failed, Response code=") + rc +
                      QStringLiteral(",Release operation: ") + op + QLatin1Char('.'));
    AtonDebugFlagLine(QStringLiteral("Fail return message:\n") + QString::fromUtf8(answer.rawText));
    return false;
}

void AtonRequests::CreatePart(const QString& strLibNm)
{
    c.strLibNm = strLibNm;
    if (AtonSetting(QStringLiteral("AtonLibUpdateAllFields")) == QLatin1String("1")) {
        c.blnPartAllFields = true;
    } else {
        c.blnPartAllFields = false;
        c.strAttrList = GetPrefList(QStringLiteral("AtonFieldsToUpdate"));
        AddStrIfNew(QStringLiteral("item_code"), c.strAttrList);
        AddStrIfNew(QStringLiteral("item_ver"), c.strAttrList);
    }
    SetPartStat(QStringLiteral("Waiting response from Aton...phase 1 of 5"));
    c.AtonStat = kCreatePart;
    c.strAtonStatSub = QStringLiteral("CreatePart1");
    c.SendBrokerRequest(c.BaseURL() + QStringLiteral("/common/wizard?wizard_name=create_ecad_component&cad_name=PADS"),
                        AtonStatusNewPartWindow);
}

void AtonRequests::CreatePartAnswer(const AtonAnswer& answer)
{
    // An answer that never loaded stops the new part where it is, with a box naming why (a time-out
    // has had its box from the client); nothing reaches PADS.
    if (answer.parseError) {
        const QString text = BrokerFailureText(answer);
        AtonDebugModeLine(QStringLiteral("Function 'CreatePartAnswer', ") + c.strAtonStatSub + QStringLiteral(": ") + text);
        SetPartStat(text);
        if (!IsTimedOutAnswer(answer))
            MsgBox(text, MsgButtons::OK, QStringLiteral("Aton broker failure"));
        return;
    }
    try {
        if (c.strAtonStatSub == QLatin1String("CreatePart1")) {
            SetPartStat(QStringLiteral("Processing response from Aton...phase 2 of 5"));
            const QString rc = Text(answer, QStringLiteral("response_code"));
            if (rc.isEmpty()) {
                MsgBox(QStringLiteral("No response from Aton, check if broker is running."));
                return;
            }
            if (rc == QLatin1String("1")) {
                SetPartStat(QStringLiteral("Cancelled in Aton..."));
                return;
            }
            const QString code = Text(answer, QStringLiteral("item_code"));
            QString version = Text(answer, QStringLiteral("item_ver"));
            if (version.isEmpty())
                version = Text(answer, QStringLiteral("item_version"));
            // No item behind the answer: no part type is made for it.
            if (code.isEmpty()) {
                MsgBox(QStringLiteral("No item created in Aton, response code: ") + rc + QLatin1Char('.'));
                return;
            }
            const int n = c.PickTechnicalAttributesN(answer, c.strAttrList, c.blnPartAllFields);
            if (IAtonNewPartWindow* window = NewPartWindow()) {
                window->nPa = n;
                window->SetPAttrsA();
            }
            SetPartStat(QStringLiteral("Requesting Item attributes \"") + code + QStringLiteral("\"...phase 3 of 5"));
            c.strAtonStatSub = QStringLiteral("CreatePart2");
            c.SendBrokerRequest(c.BaseURL() + QStringLiteral("/common/portalapi?cmd=item/GetInfo&code=") + Encode(code) +
                                    QStringLiteral("&ver=") + Encode(version) + QStringLiteral("&infosetid=attributes"),
                                AtonStatusNewPartWindow);
        } else if (c.strAtonStatSub == QLatin1String("CreatePart2")) {
            SetPartStat(QStringLiteral("Processing Item attributes phase 4 of 5"));
            const QString message = Text(answer, QStringLiteral("message"));
            const QString code = Text(answer, QStringLiteral("code"));
            if (code != QLatin1String("2") && code != QLatin1String("9") && !message.isEmpty()) {
                MsgBox(message, MsgButtons::OK, QStringLiteral("Return message from Aton:"));
                return;
            }
            const int n = c.PickTechnicalAttributesDocN2(answer, c.strAttrList, c.blnPartAllFields);
            if (IAtonNewPartWindow* window = NewPartWindow()) {
                window->nPb = n;
                window->SetPAttrsB();
                window->CreateAndOpenPartInLogicPartEditor(c.strLibNm);
            }
        }
    } catch (...) {
    }
}

} // namespace korvane
