#include "database/frmLogin.h"

#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "database/AdminPassword.h"
#include "database/Users.h"

namespace korvane {

namespace {

void ReportDbError(const DbError& err, const char* function)
{
    if (err.IsSet())
        MsgBox(DbErrorText(err) + QStringLiteral(" in function '") + QLatin1String(function) + QStringLiteral("'."));
}

} // namespace

frmLogin::frmLogin(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmLogin"), parent), m_services(services)
{
}

bool frmLogin::IsAdminUser(const QString& userName, bool& hasGroup, bool* failed)
{
    DbError err;
    QString group;
    const bool found = FindUserGroupName(userName, group, &err);
    ReportDbError(err, "IsAdminUser");
    if (failed)
        *failed = err.IsSet();
    if (!found)
        return false;
    hasGroup = true;
    return group == QString::fromLatin1(kAdminGroup);
}

void frmLogin::Form_Load()
{
    DbError err;
    if (!UserState::strCurUser.isEmpty()) {
        txbLoginName = UserState::strCurUser;
        UserState::strCurAlias = GetUserAlias(UserState::strCurUser, &err);
        txbAlias = UserState::strCurAlias;
        txbGroup = UserState::strCurGroup;
    } else {
        UserState::strCurUser = GetWindowsUserName();
        txbLoginName = UserState::strCurUser;
        UserState::strCurAlias = GetMyAlias(&err);
        txbAlias = UserState::strCurAlias;
        if (!err.IsSet())
            txbGroup = GetCurrentUserGroup(&err);
    }
    ReportDbError(err, "Form_Load");
    emit changed();
}

void frmLogin::cmdLogin_Click()
{
    const QString name = txbLoginName;
    // Nobody can work under an empty name.
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("User name field empty. Please type and retry."), MsgButtons::OK, QStringLiteral("No user name..."));
        return;
    }
    bool hasGroup = false;
    bool failed = false;
    const bool admin = IsAdminUser(name, hasGroup, &failed);
    // The group could not be read: whether the name needs the password is unknown, so nobody is
    // logged in.
    if (failed)
        return;

    QString group;
    if (name != GetWindowsUserName() && admin) {
        if (txbPassword.isEmpty()) {
            MsgBox(QStringLiteral("You need to type the password when logging using different user name."), MsgButtons::OK,
                   QStringLiteral("Password required..."));
            return;
        }
        DbError err;
        const bool match = VerifyAdminPassword(txbPassword, &err);
        // A password that could not be read is no match; one that matched but could not be
        // rewritten as a hash still logs in (the old form is tried again next time).
        ReportDbError(err, "cmdLogin_Click");
        if (!match && err.IsSet())
            return;
        if (!match) {
            MsgBox(QStringLiteral("Wrong password."), MsgButtons::OK, QStringLiteral("No match?"));
            return;
        }
        group = QString::fromLatin1(kAdminGroup);
    } else if (hasGroup) {
        DbError err;
        group = GetUserGroupName(name, &err);
        if (err.IsSet()) {
            ReportDbError(err, "cmdLogin_Click");
            return;
        }
    } else {
        AddNewUser(name, txbAlias);
        group = QString::fromLatin1(kDefaultGroup);
    }
    UserState::strCurUser = name;
    txbPassword.clear();
    UserState::strCurGroup = group;

    if (Form* main = Windows().Find(QStringLiteral("Main")))
        main->Show();
    if (IsLoaded())
        Windows().Unload(this);
}

void frmLogin::cmdCancel_Click()
{
    txbPassword.clear();
    // Reached from the main window's File > Login (it hid itself to show this window): the user
    // changed their mind. The login and the session with its unsaved work stay, and the main window
    // comes back. Without a main window to return to, Cancel is the way out of the program.
    if (Form* main = Windows().Find(QStringLiteral("Main")); main && main->IsLoaded()) {
        main->Show();
        if (IsLoaded())
            Windows().Unload(this);
        return;
    }
    ExitProgram();
}

} // namespace korvane
