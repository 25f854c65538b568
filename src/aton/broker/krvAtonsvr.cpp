/*
 * Sends requests to the Aton broker one at a time and hands each answer to the handler registered
 * for the current AtonStat. SendBrokerRequest drops whatever is pending and starts either a
 * one-shot GET or a normal network request, with a timer running beside it. Both kinds of reply
 * meet in LoadFinished, which fills XMLDOM, and a time-out builds a failed answer of its own;
 * XMLDom_onreadystatechange(4) then dispatches the result. AtonStat must therefore name the right
 * kind by the time the answer is dispatched. The rest encodes URLs, reads attributes out of
 * answers and keeps the PADS sessions.
 */
#include "aton/broker/krvAtonsvr.h"
#include "aton/broker/AtonSettings.h"

#include "aton/broker/AtonDebugLog.h"
#include "aton/broker/BrokerOneShotGet.h"
#include "aton/broker/AtonRun.h"
#include "aton/broker/AtonWindows.h"
#include "common/Cp1252.h"
#include "common/Files.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "database/Preferences.h"
#include "pads/PadsSessions.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <utility>

namespace korvane {

krvAtonsvr::krvAtonsvr(AtonRun& run, const Services& services, QObject* parent)
    : QObject(parent)
    , m_run(run)
    , m_services(services)
    , m_nam(new QNetworkAccessManager(this))
{
    // The broker is a local service: no proxy of the environment stands between.
    m_nam->setProxy(QNetworkProxy::NoProxy);
    m_timeout.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the time-out is never shorter than the setting says.
    m_timeout.setTimerType(Qt::PreciseTimer);
    connect(&m_timeout, &QTimer::timeout, this, &krvAtonsvr::TimedOut);
}

// Without this a pending request or the timer could still call back during destruction.
krvAtonsvr::~krvAtonsvr() { DropPendingRequest(); }

// Clears the caller's pointer and leaves the deletion to the event loop, because a handler may
// release the client while the client's own methods are still on the stack. m_released is what
// tells TimedOut to stop in the time before the deletion.
void krvAtonsvr::Release(krvAtonsvr*& client)
{
    if (!client)
        return;
    client->m_released = true;
    client->DropPendingRequest();
    client->deleteLater();
    client = nullptr;
}

// ---- requests

QString krvAtonsvr::BaseURL() const
{
    // The address of the current run wins over the stored setting, and the built-in default is
    // used only when both are empty.
    if (!CurrentRun().strAtonBaseURL.isEmpty())
        return CurrentRun().strAtonBaseURL;
    const QString setting = AtonSetting(QStringLiteral("AtonBrokerIPPort"));
    return setting.isEmpty() ? kAtonDefaultBaseURL : setting;
}

// Text that is not a number, zero and negative values all give the default; larger values are cut
// to the maximum.
int krvAtonsvr::BrokerTimeoutSeconds()
{
    bool ok = false;
    const qlonglong seconds = AtonSetting(QStringLiteral("AtonBrokerTimeout")).trimmed().toLongLong(&ok);
    if (!ok || seconds < 1)
        return kAtonDefaultTimeoutSeconds;
    // The limit is applied in 64 bits, before the narrowing to int, so a huge setting cannot wrap
    // round to a small or negative time-out.
    return int(qMin<qlonglong>(seconds, kAtonMaxTimeoutSeconds));
}

bool krvAtonsvr::IsUsableBrokerAddress(const QString& address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return true;
    const QUrl url(text, QUrl::StrictMode);
    const bool web = text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
                     || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    return web && url.isValid() && !url.host().isEmpty();
}

// Leaves nothing pending and reports nothing to the handlers. The member pointers are cleared
// before the abort, so a finished signal raised by it no longer matches in ReplyFinished or
// OneShotFinished.
void krvAtonsvr::DropPendingRequest()
{
    m_timeout.stop();
    m_endRunAfterDispatch = false;
    if (BrokerOneShotGet* request = m_oneShot.data()) {
        m_oneShot = nullptr;
        request->Abort();
        request->deleteLater();
    }
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply = nullptr;
        // QNetworkReply::abort() emits finished itself, so the connection is cut first.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void krvAtonsvr::SendBrokerRequest(const QString& url, int statusTarget)
{
    DropPendingRequest();
    // The serial lets TimedOut see that a newer request was sent while its message box was open.
    ++m_requestSerial;
    XMLDOM = AtonAnswer{};
    m_pendingUrl = url;
    m_timeoutSeconds = BrokerTimeoutSeconds();

    // The URL goes out as the caller wrote it: its query is already percent-encoded (URLEncode).
    const QUrl target = QUrl::fromEncoded(url.toUtf8(), QUrl::TolerantMode);
    // Requests that create something must not be repeated, so over plain http they use the
    // one-shot GET. That class works on a bare TCP socket, so an https address takes the other
    // branch.
    if (IsCreateRequest(url) && target.scheme() == QLatin1String("http")) {
        auto* request = new BrokerOneShotGet(target, this);
        m_oneShot = request;
        connect(request, &BrokerOneShotGet::finished, this, [this, request] { OneShotFinished(request); });
    } else {
        QNetworkRequest request(target);
        // Redirects are not followed; the status and body of the redirect answer itself go on to
        // LoadFinished.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = m_nam->get(request);
        m_reply = reply;
        connect(reply, &QNetworkReply::finished, this, [this, reply] { ReplyFinished(reply); });
    }
    m_timeout.start(m_timeoutSeconds * 1000);
    // State 1 only writes a debug line; the dispatch happens at state 4.
    XMLDom_onreadystatechange(1);

    if (statusTarget == AtonStatusDocWindow)
        SetDocStatus(QStringLiteral("Waiting response from Aton..."), true);
    else if (statusTarget == AtonStatusNewPartWindow)
        SetNewPartStatus(QStringLiteral("Waiting response from Aton..."), true);
}

// Takes the result only from the reply that is still current; one that was replaced or dropped is
// ignored.
void krvAtonsvr::ReplyFinished(QNetworkReply* reply)
{
    if (reply != m_reply.data())
        return;
    // The timer and m_reply are settled before LoadFinished runs. A handler may send the next
    // request from there, and clearing them afterwards would stop that request's timer and lose
    // its reply.
    m_timeout.stop();
    m_reply = nullptr;
    reply->disconnect(this);
    // The deletion waits for the event loop because this runs inside the reply's own signal and
    // the reply is still read below.
    reply->deleteLater();

    // The attribute is missing when no HTTP answer came, which gives status 0, and the error text
    // then decides.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    LoadFinished(status, reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                 reply->error() != QNetworkReply::NoError ? reply->errorString() : QString(),
                 status >= 400 || reply->error() != QNetworkReply::NoError ? QByteArray() : reply->readAll());
}

void krvAtonsvr::OneShotFinished(BrokerOneShotGet* request)
{
    if (request != m_oneShot.data())
        return;
    m_timeout.stop();
    // Cleared before the dispatch for the same reason as m_reply in ReplyFinished.
    m_oneShot = nullptr;
    request->deleteLater();
    LoadFinished(request->Status(), request->ReasonPhrase(), request->TransportError(), request->Body());
}

// The "?" is part of the match, so a longer path such as "/common/wizards?" does not count as a
// create request.
bool krvAtonsvr::IsCreateRequest(const QString& url)
{
    return url.contains(QLatin1String("/common/wizard?")) || url.contains(QLatin1String("/common/data/import?"));
}

// Turns the outcome of a request into XMLDOM and dispatches it. An HTTP status from 400 up goes
// before the transport error, since Qt reports such a status as an error as well: 404 with the
// phrase "Not Found" becomes "HTTP status 404 Not Found". An answer that arrived but is not
// readable XML sets parseError without setting m_loadFailed.
void krvAtonsvr::LoadFinished(int status, const QString& reasonPhrase, const QString& transportError,
                              const QByteArray& body)
{
    // The reason of a failed load names what happened, for the handlers' status texts and boxes.
    m_loadFailed = status >= 400 || !transportError.isEmpty();
    if (status >= 400) {
        const QString phrase = reasonPhrase.trimmed();
        XMLDOM = FailedAtonAnswer(QStringLiteral("HTTP status %1").arg(status)
                                  + (phrase.isEmpty() ? QString() : QLatin1Char(' ') + phrase));
    } else if (!transportError.isEmpty()) {
        XMLDOM = FailedAtonAnswer(transportError);
    } else {
        XMLDOM = ParseAtonAnswer(body);
        if (XMLDOM.parseError)
            XMLDOM.parseErrorText = QStringLiteral("the answer is not readable XML (") + XMLDOM.parseErrorText
                                    + QLatin1Char(')');
    }
    if (XMLDOM.parseError)
        AtonDebugModeLine(QStringLiteral("Function XMLDom_onreadystatechange, AtonStat: %1, failed load of %2: %3")
                              .arg(AtonStat, m_pendingUrl, XMLDOM.parseErrorText));
    XMLDom_onreadystatechange(4);
}

void krvAtonsvr::TimedOut()
{
    if (!IsPending())
        return;
    // Copied now because the message box below lets other events run, and a new request would
    // overwrite these members.
    const QString url = m_pendingUrl;
    const int seconds = m_timeoutSeconds;
    const quint64 serial = m_requestSerial;
    // Becomes null if the client is deleted while the box is open, so no member is touched after
    // that.
    QPointer<krvAtonsvr> self(this);
    // Dropped before the box opens, so a late answer cannot be dispatched behind it.
    DropPendingRequest();
    AtonDebugModeLine(QStringLiteral("Function SendBrokerRequest, AtonStat: %1, no answer within %2 seconds from %3")
                          .arg(AtonStat)
                          .arg(seconds)
                          .arg(url));
    Box(QStringLiteral("No answer from the Aton broker at ") + url + QStringLiteral(" within ") +
            QString::number(seconds) + QStringLiteral(" seconds. The request was cancelled."),
        QStringLiteral("Aton broker time-out"));
    // While the box was open the client may have been released or sent another request; the
    // cancelled request's handler then has nothing left to do.
    if (!self || m_released || serial != m_requestSerial)
        return;
    XMLDOM = FailedAtonAnswer(QStringLiteral("time-out"));
    m_loadFailed = true;
    // Set after DropPendingRequest, which clears this flag. A run marked to end when done thus
    // ends after the handler has seen the failure.
    m_endRunAfterDispatch = CurrentRun().blnEndWhenDone;
    // The handler gets the time-out as an ordinary failed answer and can clean up or report in its
    // usual way.
    XMLDom_onreadystatechange(4);
}

// Only state 4 goes past the debug line. It updates the document window's status, calls the
// handler for AtonStat, emits answerDispatched and ends the program last if the run asks for it.
void krvAtonsvr::XMLDom_onreadystatechange(int readyState)
{
    AtonDebugModeLine(QStringLiteral("Function XMLDom_onreadystatechange, AtonStat: ") + AtonStat +
                      QStringLiteral(", readystate= ") + QString::number(readyState) + QStringLiteral("."));
    if (readyState != 4)
        return;
    // Taken into a local first, because a handler that sends another request passes through
    // DropPendingRequest, which resets the member.
    bool endRun = m_endRunAfterDispatch;
    m_endRunAfterDispatch = false;
    // A load that failed says what went wrong, never that an answer came; the handlers may say more.
    const bool failed = std::exchange(m_loadFailed, false);

    SetDocStatus(failed ? BrokerFailureText(XMLDOM) : QStringLiteral("Response received from Aton, processing..."), true);

    // A handler may send the next request (replacing XMLDOM) or release this client; it works on
    // its own copy of the answer and the client stays until control is back in the event loop.
    const QString kind = AtonStat;
    const AtonAnswer answer = XMLDOM;
    if (kind == QLatin1String("GetLib")) {
        // The library data request is answered by the file Aton writes; the answer is not read.
    } else if (kind == QLatin1String("OpenMain")) {
        if (!failed)
            SetDocStatus(QStringLiteral("Request sent."), false);
    } else if (kind == QLatin1String("LoadPDF") || kind == QLatin1String("LoadAsciiZip")) {
        if (!failed)
            SetDocStatus(kind == QLatin1String("LoadPDF") ? QStringLiteral("Waiting response from Aton for pdf...")
                                                          : QStringLiteral("Waiting response from Aton for ascii zip..."),
                         true);
        // The import answers of a release: the release chain sends its next request from here.
        if (const AtonAnswerHandler handler = m_run.AnswerHandler(kind))
            handler(*this, answer);
    } else if (const AtonAnswerHandler handler = m_run.AnswerHandler(kind)) {
        // The handler's result matters for LoadBomCommand alone: success in a command-line run
        // ends the program, while a failure leaves it open.
        const bool result = handler(*this, answer);
        if (kind == QLatin1String("LoadBomCommand") && result && CurrentRun().blnCmdLineRun)
            endRun = true;
    }
    emit answerDispatched(kind);
    if (endRun && MainWindow())
        MainWindow()->cmdExit_Click();
}

// ---- status texts

void krvAtonsvr::SetDocStatus(const QString& text, bool onlyWhenVisible)
{
    // A window that does not exist is noted in the debug log. One that exists but is not loaded is
    // skipped silently when onlyWhenVisible is set.
    IAtonDocWindow* window = FindAtonWindow<IAtonDocWindow>(kAtonDocWindowName);
    if (!window || (onlyWhenVisible && !isFormLoaded(kAtonDocWindowName))) {
        if (!window)
            AtonDebugModeLine(QStringLiteral("Aton status for the document window, which is not loaded: ") + text);
        return;
    }
    window->SetStat(text);
}

void krvAtonsvr::SetNewPartStatus(const QString& text, bool onlyWhenVisible)
{
    IAtonNewPartWindow* window = FindAtonWindow<IAtonNewPartWindow>(kAtonNewPartWindowName);
    if (!window || (onlyWhenVisible && !isFormLoaded(kAtonNewPartWindowName))) {
        if (!window)
            AtonDebugModeLine(QStringLiteral("Aton status for the new-part window, which is not loaded: ") + text);
        return;
    }
    window->SetStatus(text);
}

void krvAtonsvr::Box(const QString& text, const QString& title)
{
    MsgBoxThrough(m_services.messageBox, text, MsgButtons::OK, title);
}

// ---- helpers

void krvAtonsvr::InitUrlTable()
{
    for (int code = 0; code < 256; ++code) {
        // Digits, capital letters and small letters pass unescaped. Everything else is escaped,
        // including "-", "_", "." and the space.
        m_urlTable[code] = (code >= 48 && code <= 57) || (code >= 65 && code <= 90) || (code >= 97 && code <= 122);
    }
    m_urlTableBuilt = true;
    ++m_urlTableBuilds;
}

// Escapes by Windows-1252 byte where the character has one, otherwise by UTF-8: "a b" gives
// "a%20b", "é" gives "%E9", and the Greek capital omega, which the code page lacks, gives
// "%CE%A9". One result can therefore mix both encodings.
QString krvAtonsvr::URLEncode(const QString& txt)
{
    if (!m_urlTableBuilt)
        InitUrlTable();
    const auto percent = [](unsigned char byte) {
        return QLatin1Char('%') + QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    };
    QString out;
    // Going by code point keeps a surrogate pair together, so its UTF-8 form is encoded whole.
    for (const char32_t codePoint : txt.toUcs4()) {
        unsigned char byte = 0;
        if (CharToCp1252(codePoint, &byte)) {
            if (m_urlTable[byte])
                out += QChar(byte);
            else
                out += percent(byte);
            continue;
        }
        // Outside the code page: the bytes of its UTF-8 form, so the result stays a valid encoding.
        const QByteArray utf8 = QString::fromUcs4(&codePoint, 1).toUtf8();
        for (const char c : utf8)
            out += percent(static_cast<unsigned char>(c));
    }
    return out;
}

// An empty setting counts as missing, and strParVal is overwritten even when the result is false.
bool krvAtonsvr::GetPrefWcheck(const QString& strPar, QString& strParVal)
{
    strParVal = AtonSetting(strPar);
    return !strParVal.isEmpty();
}

// ---- answer readers

namespace {
const QString kParseErrorText = QStringLiteral("Parse error in reading xml message...");
const QString kParseErrorTitle = QStringLiteral("Problem...");
} // namespace

bool krvAtonsvr::PickSingleAttribute(const AtonAnswer& answer, const QString& pAttribNm, QString& pAttribValue,
                                     const QString& sTagname)
{
    bool parseError = false;
    // The korvane:: prefix is needed: the bare name would find this member function, which hides
    // the free one.
    const bool found = korvane::PickSingleAttribute(answer, pAttribNm, pAttribValue, sTagname, &parseError);
    // Only an unreadable answer opens a box; an attribute that is merely absent returns false
    // quietly.
    if (parseError)
        Box(kParseErrorText, kParseErrorTitle);
    return found;
}

int krvAtonsvr::PickTechnicalAttributesN(const AtonAnswer& answer, QStringList& attrList, bool blnAll)
{
    // The attributes are also passed the run's own arrAtonAttrs, so the list belongs to the run
    // and not to this client. No parse error is reported here.
    return korvane::PickTechnicalAttributesN(answer, attrList, blnAll, m_run.arrAtonAttrs);
}

int krvAtonsvr::PickTechnicalAttributesDocN2(const AtonAnswer& answer, QStringList& attrList, bool blnAll)
{
    return korvane::PickTechnicalAttributesDocN2(answer, attrList, blnAll, m_run.arrAtonAttrs);
}

int krvAtonsvr::PickDocItemAttributesN(const AtonAnswer& answer, QStringList& attrList, bool blnAll)
{
    bool parseError = false;
    const int count = korvane::PickDocItemAttributesN(answer, attrList, blnAll, m_run.arrAtonAttrs, &parseError);
    if (parseError)
        Box(kParseErrorText, kParseErrorTitle);
    return count;
}

int krvAtonsvr::PickTechnicalAttributesDoc3N(const AtonAnswer& answer)
{
    bool parseError = false;
    // There is no output list here; the run's arrAtonAttrs is the only list handed over.
    const int count = korvane::PickTechnicalAttributesDoc3N(answer, m_run.arrAtonAttrs, &parseError);
    if (parseError)
        Box(kParseErrorText, kParseErrorTitle);
    return count;
}

// ---- PADS

std::shared_ptr<ILogicApplication> krvAtonsvr::logicApp()
{
    // The session is looked up on first use and then kept. After a failed lookup the pointer stays
    // null, so the next call tries again.
    if (!m_logicApp)
        GetLogicAppObject(m_logicApp);
    return m_logicApp;
}

std::shared_ptr<ILayoutApplication> krvAtonsvr::LayoutApp()
{
    if (!m_layoutApp)
        GetLayoutApp(m_layoutApp);
    return m_layoutApp;
}

std::shared_ptr<ILayoutApplication> krvAtonsvr::LayoutAppObj()
{
    // Kept apart from m_layoutApp, as the two sessions are obtained through different lookups.
    if (!m_layoutAppObj)
        GetLayoutAppObject(m_layoutAppObj);
    return m_layoutAppObj;
}

std::shared_ptr<ILogicDocument> krvAtonsvr::LogicDocument()
{
    const auto app = logicApp();
    // The document is asked for on each call and not kept, so it follows the session's active
    // document. Without a session the result is null.
    return app ? app->ActiveDocument() : nullptr;
}

std::shared_ptr<ILayoutDocument> krvAtonsvr::LayoutDocument()
{
    const auto app = LayoutApp();
    return app ? app->ActiveDocument() : nullptr;
}

bool krvAtonsvr::isPCBobj()
{
    // A throwaway pointer, so the probe leaves the kept sessions as they are.
    std::shared_ptr<ILayoutApplication> probe;
    return GetLayoutAppObject(probe);
}

void krvAtonsvr::ClearAPP()
{
    if (intAppS == 1) {
        if (const auto app = logicApp())
            app->OpenDocument(QString());
        // The next logicApp() call looks the session up again.
        m_logicApp.reset();
    } else if (intAppS == 2) {
        if (const auto app = LayoutAppObj())
            app->OpenDocument(QString());
        m_layoutApp.reset();
    }
}

// Tells whether the PADS program that fits the file has a session; the file itself is not opened.
// An empty path, a missing file and an unknown extension each show a box, but a missing session
// only returns false, so the caller has to report that.
bool krvAtonsvr::CheckAppRun(const QString& path)
{
    if (path.isEmpty()) {
        Box(QStringLiteral("No document filename?"), QStringLiteral("kRV: Cannot open..."));
        return false;
    }
    if (!FileExists(path)) {
        Box(QStringLiteral("File \"") + path + QStringLiteral("\" does not exist."), QStringLiteral("File missing..."));
        return false;
    }
    // Compared in lower case, so "BOARD.PCB" is taken as a layout file.
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".sch"))) {
        std::shared_ptr<ILogicApplication> app;
        return GetLogicApp(app);
    }
    if (lower.endsWith(QLatin1String(".pcb"))) {
        std::shared_ptr<ILayoutApplication> app;
        return GetLayoutApp2(app);
    }
    Box(QStringLiteral("Unrecognized document '") + path + QLatin1Char('\''), QStringLiteral("No PADS document?"));
    return false;
}

} // namespace korvane
