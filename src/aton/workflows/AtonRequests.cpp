/*
 * Connects the broker's answers to the methods that process them, and reads and checks the open
 * PADS design before a request is made. InstallAtonRequestHandlers registers one handler per
 * request kind; each builds a short-lived AtonRequests around the client, so nothing can be
 * remembered in that object and all chain state stays on the client. CheckFileStyleReadOnlyOK
 * chooses Logic or Layout by c.intAppS, which the caller must have set, and reads design values
 * through ReadPmFrLogic or ReadPmFrLayout.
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
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/WindowRegistry.h"
#include "database/Preferences.h"
#include "pads/DesignFieldOps.h"
#include "pads/ListProbes.h"
#include "pads/PadsSessions.h"

namespace korvane {

using namespace aton_requests;

// A time-out is a kind of parse error, told apart by its exact reason text. Code that tests
// parseError alone therefore catches both, and uses this to treat the time-out differently.
bool IsTimedOutAnswer(const AtonAnswer& answer) { return answer.parseError && answer.parseErrorText == kTimedOutReason; }

void InstallAtonRequestHandlers(AtonRun& run)
{
    // Registration and opening share DocProc; the second argument is how it learns which request
    // was answered.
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
        // kind is captured by value because the loop's list is gone by the time an answer arrives;
        // a captured reference would dangle.
        run.RegisterAnswerHandler(kind, [kind](krvAtonsvr& client, const AtonAnswer& answer) {
            AtonRequests(client).ImportAnswer(answer, kind);
            return false;
        });
    }
    run.RegisterAnswerHandler(kLoadBomCommand, [](krvAtonsvr& client, const AtonAnswer& answer) {
        // The one handler here that passes on a result: true when the BOM was loaded. The others
        // return false whatever the answer held.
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
    // Every link from application to field may be null, and a null or an exception gives an empty
    // string. Callers thus cannot tell a missing field from an empty one.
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
    // Layout values live in one of two places, depending on the settings: the design's attributes,
    // or the part type named by AtonPtypNm. found and refdes only satisfy the call; the value
    // alone is used.
    if (AtonValuesInDesignAttributes())
        return GetLayoutDocAttr(*app, name);
    bool found = false;
    QString refdes;
    return ReadFromPtypeObj(*app, AtonSetting(QStringLiteral("AtonPtypNm")), name, found, refdes);
}

bool AtonRequests::CheckFileStyleReadOnlyOK(const QString& strAtonDocIDFldNm, QString& strDocID, bool blnRelDoc)
{
    // Also stores the attribute name on the client, where the status read and the reset below pick
    // it up.
    if (!c.GetPrefWcheck(QStringLiteral("AtonStatusAttrNm"), c.strStatusAttrNm)) {
        MsgBox(QStringLiteral("Parameter 'AtonStatusAttrNm' missing from Aton settings. Please check and retry."),
               MsgButtons::OK, QStringLiteral("Missing parameter..."));
        return false;
    }
    // Any other application number passes unchecked, and strDocID keeps the value it came with.
    if (c.intAppS != 1 && c.intAppS != 2)
        return true;
    // Only the chosen application is fetched; the other pointer stays null. With intAppS 2,
    // logicApp is null and read goes to ReadPmFrLayout.
    const bool logic = c.intAppS == 1;
    const auto logicApp = logic ? c.logicApp() : nullptr;
    const auto layoutApp = logic ? nullptr : c.LayoutAppObj();
    const auto read = [&](const QString& name) {
        return logic ? ReadPmFrLogic(logicApp.get(), name) : ReadPmFrLayout(layoutApp.get(), name);
    };
    const QString fileName =
        logic ? (logicApp ? ActiveDocumentFullName(*logicApp) : QString()) : (layoutApp ? ActiveDocumentFullName(*layoutApp) : QString());
    // The design checked is the one whose status is reset.
    const DesignWrites writes(logic ? PadsDesignApp::Logic : PadsDesignApp::Layout, fileName);

    const QString status = read(c.strStatusAttrNm);
    // The comparison is exact, so a value of "ReadOnly" does not count as view-only.
    if (status == QLatin1String("readonly")) {
        const MsgAnswer answer =
            MsgBox(QStringLiteral("Current file was opened as View-only from Aton.") + QLatin1Char('\n') +
                       QStringLiteral("Click 'Yes' to reset View-only attribute '") + c.strStatusAttrNm +
                       QStringLiteral("' then save on a new name and retry or 'No' to exit function"),
                   MsgButtons::YesNo, QStringLiteral("Warning - View only file"));
        if (answer != MsgAnswer::Yes)
            return false;
        // Tested before the attribute is changed, because a file that cannot be written could not
        // keep the reset.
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
    // Separate from the attribute above: a design without the view-only mark is still refused when
    // its file on disk is read-only.
    if (IsFileReadOnly(fileName)) {
        MsgBox(QStringLiteral("The current file is read-only. It was probably opened for view-only."), MsgButtons::OK,
               QStringLiteral("Warning:"));
        return false;
    }
    // Requests other than a release need no document ID, so strDocID is left untouched for them.
    if (!blnRelDoc)
        return true;
    // Writes straight into the caller's variable. An empty ID means there is no document to
    // release, which is why the box asks for registration first.
    strDocID = read(strAtonDocIDFldNm);
    if (!strDocID.isEmpty())
        return true;
    MsgBox(QStringLiteral("No Document ID found. Please register first and retry."), MsgButtons::OK,
           QStringLiteral("No Doc ID?"));
    return false;
}

} // namespace korvane
