#pragma once
// The back end the user, rights and login tests share: groups "Default", "Admin" and "Eng";
// a user in "Admin", one whose group was removed, one without an alias and a user named
// "Default" in "Eng"; rights rows for "Admin" (one of them off) and none for the others; and the
// admin password in the old scrambled form of "secret". The logon name is "jdoe" unless a test
// sets another, and a fake main window is registered as "Main".

#include "common/MainWindowApi.h"
#include "common/WindowRegistry.h"
#include "database/Backend.h"
#include "database/Users.h"

#include "support/TempBackend.h"

#include <QByteArray>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane::test {

// The main window as the user windows see it: a registered "Main" that counts its Exits.
class FakeMain : public Form, public MainWindowApi {
public:
    FakeMain() : Form(QStringLiteral("Main")) {}
    void cmdExit_Click() override { ++exits; }
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    void Unref(QPointer<Form>&) override {}
    int exits = 0;
};

// The old reversible form, worked out here independently of the code under test.
inline QString OldFormOf(const QByteArray& password, const QByteArray& key)
{
    QByteArray scrambled;
    for (int i = 0; i < password.size(); ++i)
        scrambled.append(static_cast<char>(password.at(i) ^ key.at(i % key.size())));
    return QString::fromLatin1(scrambled.toHex().toUpper());
}

class UsersBackend : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        m_oldUserName = qgetenv("USERNAME");
        SetLogonName(QStringLiteral("jdoe"));
        UserState::Reset();
        m_previousRegistry = SetWindowRegistry(&registry);
        main = new FakeMain;
        registry.Load(main);
        main->Show();
        m_previousMain = SetMainWindow(main);
        ASSERT_TRUE(be.ExecScript(QStringLiteral(
            "INSERT INTO tblGroups (gID, GroupName) VALUES (1, 'Default');"
            "INSERT INTO tblGroups (gID, GroupName) VALUES (2, 'Admin');"
            "INSERT INTO tblGroups (gID, GroupName) VALUES (3, 'Eng');"
            "INSERT INTO tblUsers (UserName, Alias, GroupID) VALUES ('Boss', 'BS', 2);"
            "INSERT INTO tblUsers (UserName, Alias, GroupID) VALUES ('Ghost', 'GH', 99);"
            "INSERT INTO tblUsers (UserName, Alias, GroupID) VALUES ('NoAlias', NULL, 3);"
            "INSERT INTO tblUsers (UserName, Alias, GroupID) VALUES ('Default', 'DF', 3);"
            "INSERT INTO tblMenuGroups (GroupID, MenuItem, Enabled) VALUES (2, 'Select Database', 1);"
            "INSERT INTO tblMenuGroups (GroupID, MenuItem, Enabled) VALUES (2, 'Part Editor-Save', 0);")));
        ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('zuv', :v)"),
                            {{QStringLiteral(":v"), OldFormOf("secret", "zuv")}}));
    }

    void TearDown() override
    {
        SetMainWindow(m_previousMain);
        SetWindowRegistry(m_previousRegistry);
        UserState::Reset();
        if (m_oldUserName.isNull())
            qunsetenv("USERNAME");
        else
            qputenv("USERNAME", m_oldUserName);
    }

    static void SetLogonName(const QString& name) { qputenv("USERNAME", name.toUtf8()); }

    QVariant Scalar(const QString& sql, const QVariantMap& values = {}) const { return QueryScalar(adoConn(), sql, values); }
    int Count(const QString& sql, const QVariantMap& values = {}) const { return Scalar(sql, values).toInt(); }
    QString StoredPassword() const
    {
        return Scalar(QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = 'zuv'")).toString();
    }
    // One row of tblUsers as "UserName|Alias|GroupID" (Null shown as "<null>"), the first of the name.
    QString UserRow(const QString& name) const
    {
        QSqlQuery q(adoConn());
        if (!RunQuery(q, QStringLiteral("SELECT UserName, Alias, GroupID FROM tblUsers WHERE UserName = :n ORDER BY pID"),
                      {{QStringLiteral(":n"), name}})
            || !q.next())
            return QStringLiteral("<none>");
        QStringList parts;
        for (int i = 0; i < 3; ++i)
            parts << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        return parts.join(QLatin1Char('|'));
    }

    TempBackend be;
    WindowRegistry registry;
    FakeMain* main = nullptr;

private:
    QByteArray m_oldUserName;
    WindowRegistry* m_previousRegistry = nullptr;
    MainWindowApi* m_previousMain = nullptr;
};

} // namespace korvane::test
