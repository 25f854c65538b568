#pragma once
// krvAtonsvr, the one client of the Aton broker. Every Aton operation is one HTTP GET of a URL
// under the broker's base address; the client remembers the pending request's kind (AtonStat) and
// the step of a chain (strAtonStatSub), and hands the complete answer to the handler of that kind
// (registered on the AtonRun). A new request replaces the pending one: the old reply is aborted
// and disconnected first, so its answer can never be dispatched; releasing the client does the
// same. A request that gets no answer within the preference AtonBrokerTimeout (seconds, 300 when
// unset) is cancelled with a box naming its URL, and its handler gets the failed-load answer.

#include "aton/broker/AtonAnswer.h"
#include "aton/broker/BrokerOneShotGet.h"
#include "common/Services.h"
#include "pads/PadsApplications.h"

#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <memory>

class QNetworkAccessManager;

namespace korvane {

class AtonRun;

// "The local loopback HTTP address with port 4002".
inline const QString kAtonDefaultBaseURL = QStringLiteral("http://127.0.0.1:4002");
// Seconds a request waits for its answer when AtonBrokerTimeout is empty or not a whole number >= 1.
constexpr int kAtonDefaultTimeoutSeconds = 300;
// The longest time-out taken (one day): a greater setting is cut to it, so the timer's milliseconds
// never overflow.
constexpr int kAtonMaxTimeoutSeconds = 86400;

// Where SendBrokerRequest shows "Waiting response from Aton...".
enum AtonStatusTarget { AtonStatusNone = 0, AtonStatusDocWindow = 1, AtonStatusNewPartWindow = 2 };

class krvAtonsvr : public QObject {
    Q_OBJECT
public:
    krvAtonsvr(AtonRun& run, const Services& services, QObject* parent = nullptr);
    ~krvAtonsvr() override;

    // Drops the client's pending request and deletes it once control is back in the event loop (so
    // a handler may release the client that called it); sets the pointer to nullptr.
    static void Release(krvAtonsvr*& client);

    // ---- public variables
    AtonAnswer XMLDOM;  // the answer of the last completed request (parse-error state until then)
    int intAppS = 0;    // application of the current chain: 1 PADS Logic, 2 PADS Layout
    bool blnLoad = true; // read by the windows only to test that the instance is alive
    bool bPDF = false;
    QString sPdfNm;
    bool bAsciiZip = false;
    QString sAsciiZipname;
    // Library requests.
    bool bProcess = false;
    qint32 lPrtCnt = 0;
    bool bGetLibRdy = false;
    bool bGetLibRdyAll = false;
    qint32 iBlkCnt = 0;
    qint32 iTotBlks = 0;
    qint32 lStartRep = 0;
    qint32 lSecForFileNm = 0;
    bool blnUpdatePADSlib = false;
    bool bContinueUpdate = false;

    // ---- the request state the request operations and their handlers share
    QString AtonStat;        // kind of the pending request
    QString strAtonStatSub;  // step within a chain
    QString strDocPath;      // design document of the chain
    QString strStatusAttrNm; // setting AtonStatusAttrNm
    QStringList strAttrList; // design fields that answers may write
    QString strItemID;
    QString strDocID;
    QString strItemCode;
    QString strItemVer;
    QString strDocCode;
    QString strDocRev;
    QString strAtonDocIDFldNm; // setting AtonDocIDFldNm
    QString strXMLinFolder;    // setting AtonXMLinFolder
    bool blnIncludeBom = false;
    bool blnPartAllFields = false;
    QString strLibNm;

    AtonRun& Run() const { return m_run; }

    // ---- requests
    // strAtonBaseURL, else the preference AtonBrokerIPPort, else kAtonDefaultBaseURL.
    QString BaseURL() const;
    // Starts the GET of `url` (the base address followed by the request's path and query, sent as
    // written) after AtonStat and strAtonStatSub were set by the caller.
    void SendBrokerRequest(const QString& url, int statusTarget);
    bool IsPending() const { return m_reply != nullptr || m_oneShot != nullptr; }
    // A request that makes something in Aton (a wizard, a data import): it goes out on a connection
    // of its own and is never sent twice.
    static bool IsCreateRequest(const QString& url);
    QString PendingURL() const { return m_pendingUrl; }
    // The dispatch of the answer; only 1 (started) and 4 (complete) occur.
    void XMLDom_onreadystatechange(int readyState);
    // AtonBrokerTimeout in whole seconds, kAtonDefaultTimeoutSeconds when unusable, at most
    // kAtonMaxTimeoutSeconds.
    static int BrokerTimeoutSeconds();
    // An empty text (the default address) or an http:// (or https://) address with a host; false
    // for anything else, which no request could reach.
    static bool IsUsableBrokerAddress(const QString& address);

    // ---- helpers
    QString URLEncode(const QString& txt);
    bool GetPrefWcheck(const QString& strPar, QString& strParVal);
    // How often the URL table was built (once per instance).
    int UrlTableBuilds() const { return m_urlTableBuilds; }

    // ---- answer readers over the run's attribute list
    bool PickSingleAttribute(const AtonAnswer& answer, const QString& pAttribNm, QString& pAttribValue,
                             const QString& sTagname);
    int PickTechnicalAttributesN(const AtonAnswer& answer, QStringList& attrList, bool blnAll);
    int PickTechnicalAttributesDocN2(const AtonAnswer& answer, QStringList& attrList, bool blnAll);
    int PickDocItemAttributesN(const AtonAnswer& answer, QStringList& attrList, bool blnAll);
    int PickTechnicalAttributesDoc3N(const AtonAnswer& answer);

    // ---- PADS
    std::shared_ptr<ILogicApplication> logicApp();
    std::shared_ptr<ILayoutApplication> LayoutApp();
    std::shared_ptr<ILayoutApplication> LayoutAppObj();
    std::shared_ptr<ILogicDocument> LogicDocument();
    std::shared_ptr<ILayoutDocument> LayoutDocument();
    bool isPCBobj();
    void ClearAPP();
    bool CheckAppRun(const QString& path);

    // ---- status texts on the Aton windows; a window that is not loaded is never loaded for it
    void SetDocStatus(const QString& text, bool onlyWhenVisible);
    void SetNewPartStatus(const QString& text, bool onlyWhenVisible);

signals:
    // An answer was handed to the dispatch table (after its handler ran), with its kind.
    void answerDispatched(const QString& kind);

private:
    void ReplyFinished(QNetworkReply* reply);
    void OneShotFinished(BrokerOneShotGet* request);
    // The common end of a load: the answer (or its failure) dispatched.
    void LoadFinished(int status, const QString& reasonPhrase, const QString& transportError, const QByteArray& body);
    void TimedOut();
    // Aborts and disconnects the pending reply; its answer is never dispatched.
    void DropPendingRequest();
    void InitUrlTable();
    void Box(const QString& text, const QString& title);

    AtonRun& m_run;
    Services m_services;
    QNetworkAccessManager* m_nam = nullptr;
    QPointer<QNetworkReply> m_reply;
    QPointer<BrokerOneShotGet> m_oneShot;
    QTimer m_timeout;
    QString m_pendingUrl;
    int m_timeoutSeconds = kAtonDefaultTimeoutSeconds;
    bool m_endRunAfterDispatch = false;
    bool m_loadFailed = false;   // the answer being dispatched never loaded (HTTP error, no connection, time-out)
    bool m_released = false;     // Release was called: nothing more is dispatched
    quint64 m_requestSerial = 0; // counts the requests started, so a late step knows it was replaced

    std::array<bool, 256> m_urlTable{};
    bool m_urlTableBuilt = false;
    int m_urlTableBuilds = 0;

    std::shared_ptr<ILogicApplication> m_logicApp;
    std::shared_ptr<ILayoutApplication> m_layoutApp;
    std::shared_ptr<ILayoutApplication> m_layoutAppObj;
};

} // namespace korvane
