#pragma once
// The Aton state of one run that is more than flags: the shared broker client objAtonClient (made,
// replaced and released by the Aton windows), the attribute list arrAtonAttrs that the answer
// readers fill, and the table of answer handlers that the request operations attach by request
// kind. The program makes one AtonRun and hands it, with the services bundle, to the Aton
// windows' logic classes; the flags and paths of the Aton link are in CurrentRun().

#include "common/Records.h"
#include "common/Services.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace korvane {

class krvAtonsvr;
struct AtonAnswer;

// Handles the complete answer of one request kind. The result matters for "LoadBomCommand" only:
// true there ends a command-line run.
using AtonAnswerHandler = std::function<bool(krvAtonsvr& client, const AtonAnswer& answer)>;

class AtonRun {
public:
    explicit AtonRun(const Services& services);
    ~AtonRun();
    AtonRun(const AtonRun&) = delete;
    AtonRun& operator=(const AtonRun&) = delete;

    const Services& services() const { return m_services; }

    // The shared client; nullptr when there is none.
    krvAtonsvr* objAtonClient() const { return m_client.data(); }
    // A new shared client, replacing (and releasing) the one before.
    krvAtonsvr* NewAtonClient();
    // Releases the shared client: its pending answer is never handled.
    void ReleaseAtonClient();
    bool IsAtonClientAlive() const { return !m_client.isNull(); }
    // The shared client, made when there is none.
    krvAtonsvr* EnsureAtonClient();
    // A client of the caller's own (the library file window keeps one); release it with
    // krvAtonsvr::Release.
    krvAtonsvr* NewPrivateClient();

    // Attributes picked from the last answer.
    QList<NameValueRec> arrAtonAttrs;

    // The handler of a request kind ("RegisterDoc", "OpenDoc", "ReleaseDoc", "CreatePart",
    // "LoadBomCommand", "GetLibByList"); a later registration replaces an earlier one.
    void RegisterAnswerHandler(const QString& kind, AtonAnswerHandler handler);
    AtonAnswerHandler AnswerHandler(const QString& kind) const { return m_handlers.value(kind); }

private:
    Services m_services;
    QPointer<krvAtonsvr> m_client;
    QHash<QString, AtonAnswerHandler> m_handlers;
};

} // namespace korvane
