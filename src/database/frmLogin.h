#pragma once
// The Login window: work under another login name than the logon name. Names in the group
// "Admin" other than the logon name itself need the admin password. A successful login changes
// the run-wide login name and group, shows the main window again and unloads the window; Cancel
// returns to the main window without changing them. A
// back-end failure while the login is decided shows the engine's error and logs nobody in: a
// group that cannot be read is never taken for "no group", which would skip the password.

#include "common/Services.h"
#include "common/WindowRegistry.h"

#include <QString>

namespace korvane {

class frmLogin : public Form {
    Q_OBJECT
public:
    explicit frmLogin(const Services& services, QObject* parent = nullptr);

    QString Caption() const { return QStringLiteral("Login"); }

    // The boxes. txbGroup only shows the group of the login when the window opened.
    QString txbLoginName;
    QString txbAlias;
    QString txbGroup;
    // Never logged or shown; emptied once the window has used it.
    QString txbPassword;

    void txbLoginName_Change(const QString& text) { txbLoginName = text; }
    void txbAlias_Change(const QString& text) { txbAlias = text; }
    void txbPassword_Change(const QString& text) { txbPassword = text; }

    void Form_Load();
    void cmdLogin_Click();
    // Opened from the main window: keeps the current login and the session and shows the main
    // window again. With no main window loaded (nothing to return to): ends the program through the
    // main window's Exit.
    void cmdCancel_Click();

    // True when `userName`'s group is exactly "Admin". `hasGroup` is set when the user has a row
    // whose group exists, and left alone otherwise. A failed lookup shows the engine's error and
    // sets `failed`; the answer is then false.
    bool IsAdminUser(const QString& userName, bool& hasGroup, bool* failed = nullptr);

private:
    // The bundle the window was made with; it asks nothing beyond the run's message boxes.
    Services m_services;
};

} // namespace korvane
