#include "database/frmUsers.h"

#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "common/UiServices.h"
#include "common/UnsavedEdits.h"
#include "database/AdminPassword.h"
#include "database/MenuRights.h"
#include "database/Users.h"

#include <algorithm>

namespace korvane {

namespace {

int FirstSelectedRow(const ListViewModel& lv)
{
    for (int row = 0; row < lv.Count(); ++row)
        if (lv.Item(row).Selected)
            return row;
    return -1;
}

} // namespace

frmUsers::frmUsers(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmUsers"), parent), m_services(services)
{
    lstUsers.SetColumns({{QStringLiteral("User name"), 2400}, {QStringLiteral("Alias"), 1800}});
    lstUsers.SetLabelEdit(1);
    lstUsers.SetMultiSelect(false);
    lstGroups.SetColumns({{QStringLiteral("Groups"), 2400}});
    lstGroups.SetLabelEdit(1);
    lstGroups.SetMultiSelect(false);
    lstMenus.SetColumns({{QStringLiteral("Options"), 3600}});
    lstMenus.SetLabelEdit(1);
    lstMenus.SetMultiSelect(false);
    lstMenus.SetCheckboxes(true);
}

QString frmUsers::PasswordPlaceholder()
{
    return QString(11, QChar(0xFE));
}

bool frmUsers::Report(const DbError& err, const char* function)
{
    if (!err.IsSet())
        return false;
    MsgBox(DbErrorText(err) + QStringLiteral(" in function '") + QLatin1String(function) + QStringLiteral("'."));
    return true;
}

void frmUsers::ShowPassword(bool visible)
{
    m_passwordVisible = visible;
}

void frmUsers::txbPassword_Change(const QString& text)
{
    m_password = text;
    m_placeholder = false;
    m_passwordTyped = true;
}

QString frmUsers::UnsavedEdits() const
{
    QStringList typed;
    if (!UserAsStored()) {
        QString user = QStringLiteral("the user \"%1\"").arg(txbUserNm);
        if (!txbUserAlias.isEmpty())
            user += QStringLiteral(" with the alias \"%1\"").arg(txbUserAlias);
        if (!cmbMemberText.isEmpty())
            user += QStringLiteral(" in the group \"%1\"").arg(cmbMemberText);
        typed << user + QStringLiteral(", not saved");
    }
    // The password itself is never shown.
    if (m_passwordVisible && m_passwordTyped && !m_password.isEmpty())
        typed << QStringLiteral("a new admin password, not set");
    if (typed.isEmpty())
        return {};
    return QStringLiteral("The Users and Groups window holds ") + typed.join(QStringLiteral(" and ")) + QLatin1Char('.');
}

bool frmUsers::SaveUnsavedEdits()
{
    if (!UserAsStored() && !SaveTypedUser())
        return false;
    return !(m_passwordVisible && m_passwordTyped && !m_password.isEmpty()) || SetTypedPassword();
}

bool frmUsers::UserAsStored() const
{
    // Nothing typed for a user: nothing Save could store.
    if (txbUserNm.isEmpty())
        return true;
    DbError err;
    const QList<UserListRow> users = GetUserList(&err);
    if (err.IsSet())
        return false;
    // The user's first row, found as the back end finds names (without regard to case); Save
    // rewrites it with the name spelt as typed.
    const auto user = std::find_if(users.cbegin(), users.cend(), [this](const UserListRow& row) {
        return row.name.compare(txbUserNm, Qt::CaseInsensitive) == 0;
    });
    if (user == users.cend() || user->name != txbUserNm)
        return false;
    // An empty alias box is saved as the name.
    const QString alias = txbUserAlias.isEmpty() ? txbUserNm : txbUserAlias;
    if (alias != user->alias)
        return false;
    // An empty group box stores nothing (Save asks for a group).
    if (cmbMemberText.isEmpty())
        return true;
    QString group;
    if (!FindGroupOfFirstUserRow(user->name, group, &err) || err.IsSet())
        return false;
    return group.compare(cmbMemberText, Qt::CaseInsensitive) == 0;
}

void frmUsers::Form_Load()
{
    m_width = kWidth;
    m_height = kHeight;
    m_tab = 1;
    FillGroupCombo();
    FillUserList();
    emit changed();
}

void frmUsers::tbs_Click(int index)
{
    if (index == 1) {
        m_tab = 1;
        FillGroupCombo();
        FillUserList();
    } else if (index == 2) {
        m_tab = 2;
        FillGroupList();
    }
    emit changed();
}

void frmUsers::lstUsers_ItemClick(int row)
{
    if (!lstUsers.IsValidRow(row))
        return;
    lstUsers.SetSelected(row, true);
    const ListViewItem& item = lstUsers.Item(row);
    txbUserNm = item.Text;
    txbUserAlias = item.ListSubItems.value(0);

    DbError err;
    QString group;
    // A user whose group is gone leaves the combo box as it was.
    if (FindGroupOfFirstUserRow(item.Text, group, &err)) {
        const qsizetype at = cmbMember.indexOf(group);
        if (at >= 0)
            cmbMemberText = cmbMember.at(at);
    }
    Report(err, "lstUsers_ItemClick");
    emit changed();
}

void frmUsers::cmdSave_Click() { SaveTypedUser(); }

bool frmUsers::SaveTypedUser()
{
    if (txbUserNm.isEmpty()) {
        MsgBox(QStringLiteral("User name field empty. Please type and retry."), MsgButtons::OK, QStringLiteral("No user name..."));
        return false;
    }
    if (txbUserAlias.isEmpty()) {
        txbUserAlias = txbUserNm;
        emit changed();
    }
    if (cmbMemberText.isEmpty()) {
        MsgBox(QStringLiteral("No Group selected. Please pick one from the pulldown list and retry."), MsgButtons::OK,
               QStringLiteral("No Group?"));
        return false;
    }
    DbError err;
    qint32 groupID = 0;
    const bool found = FindGroupID(cmbMemberText, groupID, &err);
    if (Report(err, "cmdSave_Click"))
        return false;
    if (!found) {
        MsgBox(QStringLiteral("Problem in finding ID for Group name ") + cmbMemberText, MsgButtons::OK, QStringLiteral("Problem:"));
        return false;
    }
    // An existing user (the first row of the name) is updated; a new one gets a row.
    if (!SaveUser(txbUserNm, txbUserAlias, groupID, &err)) {
        if (!Report(err, "cmdSave_Click"))
            MsgBox(QStringLiteral("The user '") + txbUserNm + QStringLiteral("' was not saved."));
        return false;
    }
    FillUserList();
    emit changed();
    return true;
}

void frmUsers::cmdDelete_Click()
{
    if (txbUserNm.isEmpty())
        return;
    // The user logged in now is removed only when the user says so: the back end finds names
    // without regard to case, and so does this test.
    const QString current = UserState::strCurUser.isEmpty() ? GetWindowsUserName() : UserState::strCurUser;
    if (txbUserNm.compare(current, Qt::CaseInsensitive) == 0
        && MsgBox(QStringLiteral("'") + txbUserNm
                      + QStringLiteral("' is the user logged in now. Remove this user?\r\nAt its next login the name is "
                                       "registered again, in the group 'Default'."),
                  MsgButtons::YesNo, QStringLiteral("Remove User..."))
               != MsgAnswer::Yes)
        return;
    DbError err;
    DeleteUser(txbUserNm, &err);
    if (Report(err, "cmdDelete_Click"))
        return;
    txbUserNm.clear();
    txbUserAlias.clear();
    FillGroupCombo();
    FillUserList();
    emit changed();
}

void frmUsers::lstGroups_Click()
{
    ShowGroupRights();
}

void frmUsers::lstGroups_KeyUp()
{
    ShowGroupRights();
}

void frmUsers::lstMenus_ItemCheck(int row, bool checked)
{
    if (!lstMenus.IsValidRow(row))
        return;
    lstMenus.SetChecked(row, checked);
    if (txbSelectedGroup.isEmpty() || m_groupID == 0) {
        MsgBox(QStringLiteral("No selected user group?"), MsgButtons::OK, QStringLiteral("Selection..."));
        return;
    }
    DbError err;
    if (!SetGroupRight(m_groupID, lstMenus.Item(row).Text, checked, &err))
        Report(err, "lstMenus_ItemCheck");
    emit changed();
}

void frmUsers::cmdNewGroup_Click()
{
    // Without an input box the question counts as cancelled.
    const QString name = m_services.inputBox ? m_services.inputBox->InputBox(QStringLiteral("Type the name of the new Group:"),
                                                                             QStringLiteral("Define a new user group..."), QString())
                                             : QString();
    if (!name.isEmpty()) {
        DbError err;
        qint32 existing = 0;
        const bool found = FindGroupID(name, existing, &err);
        if (Report(err, "cmdNewGroup_Click"))
            return;
        if (found) {
            MsgBox(QStringLiteral("Group name exists. Try another one."), MsgButtons::OK, QStringLiteral("Duplicate name..."));
            return;
        }
        AddGroup(name, &err);
        if (Report(err, "cmdNewGroup_Click"))
            return;
    }
    FillGroupList();
    emit changed();
}

void frmUsers::cmdRemoveGroup_Click()
{
    // The group removed is the one whose rights are shown, by its ID, whatever the box says.
    if (txbSelectedGroup.isEmpty() || m_groupID == 0) {
        MsgBox(QStringLiteral("Please select a group for removal"), MsgButtons::OK, QStringLiteral("No selection..."));
        return;
    }
    DbError err;
    QString name;
    const bool found = FindGroupName(m_groupID, name, &err);
    if (Report(err, "cmdRemoveGroup_Click") || !found)
        return;
    // Users registered by the system land in "Default"; without it nobody new could be registered.
    if (name.compare(QString::fromLatin1(kDefaultGroup), Qt::CaseInsensitive) == 0) {
        MsgBox(QStringLiteral("The group 'Default' cannot be removed."), MsgButtons::OK, QStringLiteral("No selection..."));
        return;
    }

    const QStringList users = GetGroupMembers(m_groupID, &err);
    if (Report(err, "cmdRemoveGroup_Click"))
        return;
    if (!users.isEmpty()) {
        MsgBox(QStringLiteral("Cannot remove this group because there are users. Please change the following users to another "
                              "group and retry:\r\n")
                   + users.join(QStringLiteral("\r\n")),
               MsgButtons::OK, QStringLiteral("Users exist..."));
        return;
    }

    DeleteGroup(m_groupID, &err);
    if (Report(err, "cmdRemoveGroup_Click"))
        return;
    // Nothing is shown any more: a later tick must not write rights for the removed group.
    lstMenus.Clear();
    m_groupID = 0;
    txbSelectedGroup.clear();
    ShowPassword(false);
    FillGroupList();
    emit changed();
}

void frmUsers::cmdSet_Click() { SetTypedPassword(); }

bool frmUsers::SetTypedPassword()
{
    // The stand-in for a stored password is not a password: storing it would replace the admin
    // password by one nobody knows.
    if (m_placeholder || !cmdSetEnabled())
        return true;
    DbError err;
    if (!SetAdminPassword(m_password, &err)) {
        if (!Report(err, "cmdSet_Click"))
            MsgBox(QStringLiteral("The admin password was not set."));
        return false;
    }
    // What the box shows is the password stored now.
    m_passwordTyped = false;
    return true;
}

void frmUsers::cmdCloseU_Click()
{
    Form_Terminate();
}

void frmUsers::cmdCloseG_Click()
{
    Form_Terminate();
}

void frmUsers::Form_Terminate()
{
    // A user or a password typed and not stored is asked about first; Cancel keeps the window.
    if (IsLoaded() && AskBeforeClosing(this))
        Windows().Unload(this);
}

void frmUsers::FillUserList()
{
    lstUsers.Clear();
    DbError err;
    const QList<UserListRow> users = GetUserList(&err);
    if (Report(err, "FillUserList"))
        return;
    for (const UserListRow& user : users) {
        const int row = lstUsers.Add(user.name);
        lstUsers.SetSubItem(row, 1, user.alias);
    }
    ClearListViewSelection(lstUsers);
}

void frmUsers::FillGroupCombo()
{
    cmbMember.clear();
    cmbMemberText.clear();
    DbError err;
    const QStringList groups = GetGroupNames(&err);
    if (Report(err, "FillGroupCombo"))
        return;
    cmbMember = groups;
}

void frmUsers::FillGroupList()
{
    lstGroups.Clear();
    DbError err;
    const QStringList groups = GetGroupNames(&err);
    if (Report(err, "FillGroupList"))
        return;
    for (const QString& group : groups)
        lstGroups.Add(group);
    ClearListViewSelection(lstGroups);
    SeedMenuRights(&err);
    Report(err, "FillGroupList");
}

void frmUsers::ShowGroupRights()
{
    const int row = FirstSelectedRow(lstGroups);
    const QString name = row >= 0 ? lstGroups.Item(row).Text : QString();
    if (name.isEmpty())
        return;
    DbError err;
    qint32 groupID = 0;
    const bool found = FindGroupID(name, groupID, &err);
    if (Report(err, "ShowGroupRights"))
        return;
    if (!found) {
        // Removed meanwhile (by another user): nothing is shown, so neither "Remove Group" nor a
        // tick can reach the group shown before, and the list is read again.
        m_groupID = 0;
        lstMenus.Clear();
        txbSelectedGroup.clear();
        ShowPassword(false);
        emit changed();
        MsgBox(QStringLiteral("The group '") + name + QStringLiteral("' does not exist any more."), MsgButtons::OK,
               QStringLiteral("No selection..."));
        FillGroupList();
        emit changed();
        return;
    }
    m_groupID = groupID;
    txbSelectedGroup = name;
    lstMenus.Clear();
    if (m_groupID != 0) {
        const QList<GroupRight> rights = GetGroupRights(m_groupID, &err);
        if (Report(err, "ShowGroupRights")) {
            emit changed();
            return;
        }
        for (const GroupRight& right : rights) {
            const int item = lstMenus.Add(right.item);
            lstMenus.SetChecked(item, right.enabled);
        }
        ClearListViewSelection(lstMenus);

        if (name != QString::fromLatin1(kAdminGroup)) {
            ShowPassword(false);
        } else {
            ShowPassword(true);
            const bool stored = HasAdminPassword(&err);
            if (!Report(err, "ShowGroupRights")) {
                m_password = stored ? PasswordPlaceholder() : QString();
                m_placeholder = stored;
                m_passwordTyped = false;
            }
        }
    }
    emit changed();
}

} // namespace korvane
