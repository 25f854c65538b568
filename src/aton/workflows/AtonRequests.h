#pragma once
// The request chains of the broker client that work on the open PADS design: register and search
// of the design as an Aton document, the open views, release with its PDF and zipped-ASCII imports
// and the BOM load, and the new part. The operations are the client's in name and state (they work
// on the client's AtonStat, strAtonStatSub, ID values and flags); this unit takes the client by
// reference, so the broker module knows nothing of it. The handlers attach to the run's table of
// answer handlers (InstallAtonRequestHandlers).
//
// Every chain sends its next request only from the handler of the previous answer: one request
// of a chain is pending at a time and none is skipped. A chain whose request timed out ends with
// its failure status and sends nothing more.

#include "aton/broker/AtonAnswer.h"
#include "common/Records.h"
#include "pads/PadsApplications.h"
#include "pads/PadsSessions.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class AtonRun;
class krvAtonsvr;

// Attaches the handlers of "RegisterDoc", "OpenDoc", "ReleaseDoc", "LoadPDF", "LoadAsciiZip",
// "LoadBomCommand" and "CreatePart" to the run.
void InstallAtonRequestHandlers(AtonRun& run);

// True for the answer the client hands on after a request timed out.
bool IsTimedOutAnswer(const AtonAnswer& answer);

class AtonRequests {
public:
    explicit AtonRequests(krvAtonsvr& client) : c(client) {}

    // ---- design values and the view-only check
    QString ReadPmFrLogic(ILogicApplication* app, const QString& name);
    QString ReadPmFrLayout(ILayoutApplication* app, const QString& name);
    bool CheckFileStyleReadOnlyOK(const QString& strAtonDocIDFldNm, QString& strDocID, bool blnRelDoc);

    // ---- document requests
    void RegisterPadsDocument(int intA);
    void OpenDocN();
    void OpenMain(const QString& strItemcode, const QString& strItemV);
    void OpenMainWindow(const QString& strItemID);
    void OpenMainWindowDoc(const QString& strAtonDocID);
    // AtonDesFieldsToUpdate in stored order, then the six ID names not yet in it.
    QStringList GetPrefSAtonAttrs();
    bool OpenByApp(const QString& strDocName);
    void DocProc(const AtonAnswer& answer, const QString& caller);
    int RegisterDocA(const AtonAnswer& answer, bool update);
    int RegisterDocOD(const AtonAnswer& answer);
    void UpdateGeneralAttrs(const AtonAnswer& answer);
    void UpdateItemAttrs(const AtonAnswer& answer);
    void UpdateDocAttrs(const AtonAnswer& answer);
    void ClearIdValues();
    void ShowDocFields();
    QList<NameValueRec> FillIdFieldLists() const;
    // The ID report ("Updated id fields:" and one line per field changed), "" when none changed.
    // The design of the chain's document named for the writes of an answer; nothing, after the
    // box naming both, when PADS has another open. With no document path, the design open now.
    DesignWrites WriteIntoChainDesign(const QString& designPath);
    // PADS has the chain's document open (or the chain names none).
    bool ChainDesignOpen() const;
    QString WriteIdFields();
    bool WriteDesignFields(bool blnAll, const QStringList& fieldList, const QString& designPath);

    // ---- release, BOM and new part
    bool ResetLoadFolder();
    void ReleaseDocN(int intA, bool bIncludeBom);
    void ReleaseDocAnswer(const AtonAnswer& answer);
    // The answer of the PDF or zip import: the next step of the release.
    void ImportAnswer(const AtonAnswer& answer, const QString& kind);
    void LoadBomCommand();
    bool BomLoaded(const AtonAnswer& answer);
    void CreatePart(const QString& strLibNm);
    void CreatePartAnswer(const AtonAnswer& answer);

private:
    // After a release: the PDF import, the zip import, the BOM load, from the step after `done`
    // ("ReleaseDoc", "LoadPDF" or "LoadAsciiZip").
    void SendNextReleaseStep(const QString& done);
    void SendAttrRequest(const QString& sub, const QString& status, const QString& caller, const QString& url);
    void EndOfChain();
    QString Encode(const QString& value);

    krvAtonsvr& c;
};

} // namespace korvane
