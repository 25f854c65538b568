#pragma once
// The Users and Groups window: users with their aliases and groups, the groups with their menu
// rights, and the admin password. Every change is written to the back end at once, through the
// operations of database/Users and database/AdminPassword; only the user typed into the boxes
// (Save) and the admin password typed (Set Password) wait for their button, and are asked about
// as unsaved edits until then.

#include "common/ListModels.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "database/SqlHelpers.h"

#include <QString>
#include <QStringList>

namespace korvane {

class frmUsers : public Form {
    Q_OBJECT
public:
    // The input box of `services` asks for a new group's name; without one the question counts as
    // cancelled.
    explicit frmUsers(const Services& services, QObject* parent = nullptr);

    // Caption and size (twips).
    static constexpr int kWidth = 7700;
    static constexpr int kHeight = 7400;
    QString Caption() const { return QStringLiteral("Users and Groups"); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // The tab strip: 1 "Users", 2 "Groups".
    int tbs() const { return m_tab; }
    bool fraUsersVisible() const { return m_tab == 1; }
    bool fraGroupsVisible() const { return m_tab == 2; }

    // The Users page.
    ListViewModel lstUsers;
    QString txbUserNm;
    QString txbUserAlias;
    QStringList cmbMember;   // the entries of the drop-down list
    QString cmbMemberText;   // what the combo box shows (typing allowed)

    // The Groups page. txbSelectedGroup only shows the group last clicked.
    ListViewModel lstGroups;
    QString txbSelectedGroup;
    ListViewModel lstMenus;
    bool PasswordVisible() const { return m_passwordVisible; }
    // "Set Password" works only while the group "Admin" is shown, as its password box does: a
    // click with the box hidden (and empty) would store an empty admin password.
    bool cmdSetEnabled() const { return m_passwordVisible; }
    const QString& txbPassword() const { return m_password; }
    // True while the password box holds the stand-in for a stored password, untouched.
    bool PasswordIsPlaceholder() const { return m_placeholder; }
    // gID of the group last shown in lstMenus; 0 before any.
    qint32 GroupID() const { return m_groupID; }

    // What the user typed.
    void txbUserNm_Change(const QString& text) { txbUserNm = text; }
    void txbUserAlias_Change(const QString& text) { txbUserAlias = text; }
    void cmbMember_Change(const QString& text) { cmbMemberText = text; }
    void txbPassword_Change(const QString& text);

    // Handlers.
    void Form_Load();
    void tbs_Click(int index);
    void lstUsers_ItemClick(int row);
    void cmdSave_Click();
    // Save: stores the user typed; false when it was not stored (a box said why).
    bool SaveTypedUser();
    void cmdDelete_Click();
    void lstGroups_Click();
    void lstGroups_KeyUp();
    void lstMenus_ItemCheck(int row, bool checked);
    void cmdNewGroup_Click();
    void cmdRemoveGroup_Click();
    void cmdSet_Click();
    // "Set Password": true when the password typed was stored (or there was none to store).
    bool SetTypedPassword();
    void cmdCloseU_Click();
    void cmdCloseG_Click();
    void Form_Terminate();

    // Window operations.
    void FillUserList();
    void FillGroupCombo();
    void FillGroupList();
    void ShowGroupRights();

    // What the password box shows for a stored password: 11 characters, never the password.
    static QString PasswordPlaceholder();

    // A user typed (name, alias, group) that differs from the user's stored row, or a new one;
    // an admin password typed and not set (never shown). Save is Save, then "Set Password".
    QString UnsavedEdits() const override;
    bool SaveUnsavedEdits() override;

private:
    // The boxes show nothing, or exactly the stored row of the user named (an empty group box
    // counts as shown, since Save refuses it). A failed read counts as different.
    bool UserAsStored() const;
    void ShowPassword(bool visible);
    // Shows the engine's error named after the handler; true when there was one.
    bool Report(const DbError& err, const char* function);

    Services m_services;
    int m_width = kWidth;
    int m_height = kHeight;
    int m_tab = 1;
    qint32 m_groupID = 0;
    bool m_passwordVisible = false;
    QString m_password;
    bool m_placeholder = false;
    bool m_passwordTyped = false; // typed since the box last showed what is stored
};

} // namespace korvane
