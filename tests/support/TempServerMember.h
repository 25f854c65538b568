#pragma once
// A member of the team on a back end of the test server: a login role of its own with the grants
// the README gives members (rows read and written, sequences used, no schema change) or others,
// made by the owner's connection and dropped again when the object goes. Its password is the test login's
// (libpq reads it from PGPASSWORD for every role), so the cluster's login rule lets it in.

#include <QSqlDatabase>
#include <QString>

namespace korvane::test {

// The grants the login gets: a member's, a browse-only login's as the README gives them (the rows
// of every table and the sequences read, nothing written), or the rows of every table without the
// use of the sequences (the grants of a README before the loads took their keys in blocks).
enum class MemberGrants { Member, BrowseOnly, RowsWithoutSequences };

class TempServerMember {
public:
    // `ownerAddress`: the back end's address as its owner (the test login) names it.
    explicit TempServerMember(const QString& ownerAddress, MemberGrants grants = MemberGrants::Member);
    ~TempServerMember();
    TempServerMember(const TempServerMember&) = delete;
    TempServerMember& operator=(const TempServerMember&) = delete;

    // The back end's address for the member; empty when the role could not be made.
    const QString& Address() const { return m_address; }
    const QString& Role() const { return m_role; }
    const QString& ErrorText() const { return m_error; }

private:
    bool Admin(const QString& sql, bool mayFail = false);

    QSqlDatabase m_owner;
    QString m_role;
    QString m_address;
    QString m_error;
};

} // namespace korvane::test
