#pragma once
// A back-end file copied into an empty database of its own on the test server and made the current
// back end, with the outage that takes that server away and brings it back (ServerOutage): for the
// tests of a window's commands on a server that goes away. Make it only when a test server is set
// (TempServerDatabase::AdminAddress()); the outage ends and the database goes with the object.

#include "database/ServerBackend.h"
#include "support/ServerOutage.h"
#include "support/TempServerDatabase.h"

#include <memory>

namespace korvane::test {

class CurrentServerCopy {
public:
    explicit CurrentServerCopy(const QString& file)
    {
        m_error = m_server.ErrorText();
        if (m_server.Address().isEmpty())
            return;
        DbError err;
        if (!CopyBackEndToServer(file, m_server.Address(), {}, nullptr, &err)) {
            m_error = err.description;
            return;
        }
        if (!SetCurrentBackEnd(m_server.Address())) {
            m_error = QStringLiteral("the copy could not be made the current back end");
            return;
        }
        m_outage = std::make_unique<ServerOutage>(m_server.Address());
        m_valid = true;
    }

    // False, with ErrorText(), when the copy could not be made current.
    bool IsValid() const { return m_valid; }
    const QString& ErrorText() const { return m_error; }
    const QString& Address() const { return m_server.Address(); }
    ServerOutage& Outage() { return *m_outage; }
    // Brings the server back if it is away; for a tear-down that unloads windows before the
    // database goes.
    void EndOutage() { m_outage.reset(); }

private:
    TempServerDatabase m_server;
    std::unique_ptr<ServerOutage> m_outage;
    QString m_error;
    bool m_valid = false;
};

} // namespace korvane::test
