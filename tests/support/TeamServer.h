#pragma once
// A team on a back end of the test server, as the README sets one up: the owner (the test login,
// who made the back end from the schema script) and a member with the members' grants, each naming
// the back end by an address of its own. Test fixtures make one in SetUp and skip without a test
// server (Available()).

#include "support/TempServerDatabase.h"
#include "support/TempServerMember.h"

#include <QString>

#include <memory>

namespace korvane::test {

struct TeamServer {
    static bool Available() { return !TempServerDatabase::AdminAddress().isEmpty(); }

    // Makes the back end and the member; false with `error` when either failed.
    bool Make(QString* error)
    {
        server = TempServerDatabase::OfTheSchema(error);
        if (!server || server->Address().isEmpty()) {
            if (error && server)
                *error = server->ErrorText();
            return false;
        }
        member = std::make_unique<TempServerMember>(server->Address());
        if (member->Address().isEmpty()) {
            if (error)
                *error = member->ErrorText();
            return false;
        }
        return true;
    }
    QString Owner() const { return server ? server->Address() : QString(); }
    QString Member() const { return member ? member->Address() : QString(); }

    std::unique_ptr<TempServerDatabase> server;
    std::unique_ptr<TempServerMember> member;
};

} // namespace korvane::test
