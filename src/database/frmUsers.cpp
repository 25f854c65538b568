#include "database/frmUsers.h"

#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "common/UiServices.h"
#include "database/AdminPassword.h"
#include "database/Backend.h"
#include "database/MenuRights.h"
#include "database/Users.h"

#include <QSqlQuery>

namespace korvane {

namespace {

const QString kName = QStringLiteral(":name");
const QString kGid = QStringLiteral(":gid");

int FirstSelectedRow(const ListViewModel& lv)
{
    for (int row = 0; row < lv.Count(); ++row)
        if (lv.Item(row).Selected)
            return row;
    return -1;
}

} // namespace

frmUsers::frmUsers(IInputBox* inputBox, QObject* parent)
    : Form(QStringLiteral("frmUsers"), parent), m_inputBox(inputBox)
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
    const QVariant groupID = QueryScalar(adoConn(), QStringLiteral("SELECT GroupID FROM tblUsers WHERE UserName = :name ORDER BY pID LIMIT 1"),
                                         {{kName, item.Text}}, nullptr, &err);
    if (!Report(err, "lstUsers_ItemClick") && !groupID.isNull() && groupID.toLongLong() != 0) {
        bool found = false;
        const QVariant group = QueryScalar(adoConn(), QStringLiteral("SELECT GroupName FROM tblGroups WHERE gID = :gid ORDER BY gID LIMIT 1"),
                                           {{kGid, groupID}}, &found, &err);
        if (!Report(err, "lstUsers_ItemClick") && found) {
            const qsizetype at = cmbMember.indexOf(group.toString());
            if (at >= 0)
                cmbMemberText = cmbMember.at(at);
        }
    }
    emit changed();
}

void frmUsers::cmdSave_Click()
{
    if (txbUserNm.isEmpty()) {
        MsgBox(QStringLiteral("User name field empty. Please type and retry."), MsgButtons::OK, QStringLiteral("No user name..."));
        return;
    }
    if (txbUserAlias.isEmpty()) {
        txbUserAlias = txbUserNm;
        emit changed();
    }
    if (cmbMemberText.isEmpty()) {
        MsgBox(QStringLiteral("No Group selected. Please pick one from the pulldown list and retry."), MsgButtons::OK,
               QStringLiteral("No Group?"));
        return;
    }
    DbError err;
    bool found = false;
    const QVariant groupID = QueryScalar(adoConn(), QStringLiteral("SELECT gID FROM tblGroups WHERE GroupName = :name ORDER BY gID LIMIT 1"),
                                         {{kName, cmbMemberText}}, &found, &err);
    if (Report(err, "cmdSave_Click"))
        return;
    if (!found) {
        MsgBox(QStringLiteral("Problem in finding ID for Group name ") + cmbMemberText, MsgButtons::OK, QStringLiteral("Problem:"));
        return;
    }

    const QVariantMap values{{kName, txbUserNm}, {QStringLiteral(":alias"), txbUserAlias}, {kGid, groupID}};
    {
        SqlTransaction tx(adoConn());
        QSqlQuery q(adoConn());
        // An existing user (the first row of the name) is updated; a new one gets a row.
        const bool ok = tx.IsActive()
            && RunQuery(q, QStringLiteral("UPDATE tblUsers SET UserName = :name, Alias = :alias, GroupID = :gid WHERE pID = "
                                          "(SELECT pID FROM tblUsers WHERE UserName = :name ORDER BY pID LIMIT 1)"),
                        values, &err)
            && (q.numRowsAffected() > 0
                || RunStatement(adoConn(), QStringLiteral("INSERT INTO tblUsers (UserName, Alias, GroupID) VALUES (:name, :alias, :gid)"),
                                values, &err))
            && tx.Commit(&err);
        if (!ok && Report(tx.IsActive() ? err : tx.Error(), "cmdSave_Click"))
            return;
    }
    FillUserList();
    emit changed();
}

void frmUsers::cmdDelete_Click()
{
    if (txbUserNm.isEmpty())
        return;
    DbError err;
    RunStatement(adoConn(), QStringLiteral("DELETE FROM tblUsers WHERE pID = "
                                           "(SELECT pID FROM tblUsers WHERE UserName = :name ORDER BY pID LIMIT 1)"),
                 {{kName, txbUserNm}}, &err);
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
    const QVariantMap values{{kGid, m_groupID}, {QStringLiteral(":item"), lstMenus.Item(row).Text},
                             {QStringLiteral(":enabled"), checked ? 1 : 0}};
    DbError err;
    SqlTransaction tx(adoConn());
    QSqlQuery q(adoConn());
    // The group's first row of the item carries the right; without one, the right gets a row,
    // so that what the list shows is what is stored.
    const bool ok = tx.IsActive()
        && RunQuery(q, QStringLiteral("UPDATE tblMenuGroups SET Enabled = :enabled WHERE pID = "
                                      "(SELECT pID FROM tblMenuGroups WHERE GroupID = :gid AND MenuItem = :item ORDER BY pID LIMIT 1)"),
                    values, &err)
        && (q.numRowsAffected() > 0
            || RunStatement(adoConn(), QStringLiteral("INSERT INTO tblMenuGroups (GroupID, MenuItem, Enabled) VALUES (:gid, :item, :enabled)"),
                            values, &err))
        && tx.Commit(&err);
    if (!ok)
        Report(tx.IsActive() ? err : tx.Error(), "lstMenus_ItemCheck");
    emit changed();
}

void frmUsers::cmdNewGroup_Click()
{
    const QString name = m_inputBox ? m_inputBox->InputBox(QStringLiteral("Type the name of the new Group:"),
                                                           QStringLiteral("Define a new user group..."), QString())
                                    : QString();
    if (!name.isEmpty()) {
        DbError err;
        bool found = false;
        QueryScalar(adoConn(), QStringLiteral("SELECT gID FROM tblGroups WHERE GroupName = :name LIMIT 1"), {{kName, name}}, &found, &err);
        if (Report(err, "cmdNewGroup_Click"))
            return;
        if (found) {
            MsgBox(QStringLiteral("Group name exists. Try another one."), MsgButtons::OK, QStringLiteral("Duplicate name..."));
            return;
        }
        RunStatement(adoConn(), QStringLiteral("INSERT INTO tblGroups (GroupName) VALUES (:name)"), {{kName, name}}, &err);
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
    bool found = false;
    const QVariant name = QueryScalar(adoConn(), QStringLiteral("SELECT GroupName FROM tblGroups WHERE gID = :gid"),
                                      {{kGid, m_groupID}}, &found, &err);
    if (Report(err, "cmdRemoveGroup_Click") || !found)
        return;
    // Users registered by the system land in "Default"; without it nobody new could be registered.
    if (name.toString().compare(QString::fromLatin1(kDefaultGroup), Qt::CaseInsensitive) == 0) {
        MsgBox(QStringLiteral("The group 'Default' cannot be removed."), MsgButtons::OK, QStringLiteral("No selection..."));
        return;
    }

    QStringList users;
    {
        QSqlQuery q(adoConn());
        if (!RunQuery(q, QStringLiteral("SELECT UserName FROM tblUsers WHERE GroupID = :gid ORDER BY UserName"), {{kGid, m_groupID}}, &err)) {
            Report(err, "cmdRemoveGroup_Click");
            return;
        }
        while (q.next())
            users << q.value(0).toString();
    }
    if (!users.isEmpty()) {
        MsgBox(QStringLiteral("Cannot remove this group because there are users. Please change the following users to another "
                              "group and retry:\r\n")
                   + users.join(QStringLiteral("\r\n")),
               MsgButtons::OK, QStringLiteral("Users exist..."));
        return;
    }

    RunStatement(adoConn(), QStringLiteral("DELETE FROM tblGroups WHERE gID = :gid"), {{kGid, m_groupID}}, &err);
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

void frmUsers::cmdSet_Click()
{
    // The stand-in for a stored password is not a password: storing it would replace the admin
    // password by one nobody knows.
    if (m_placeholder)
        return;
    DbError err;
    SetAdminPassword(m_password, &err);
    Report(err, "cmdSet_Click");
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
    if (IsLoaded())
        Windows().Unload(this);
}

void frmUsers::FillUserList()
{
    lstUsers.Clear();
    QSqlQuery q(adoConn());
    DbError err;
    if (!RunQuery(q, QStringLiteral("SELECT UserName, Alias FROM tblUsers ORDER BY pID"), {}, &err)) {
        Report(err, "FillUserList");
        return;
    }
    while (q.next()) {
        const int row = lstUsers.Add(q.value(0).toString());
        lstUsers.SetSubItem(row, 1, q.value(1).toString());
    }
    ClearListViewSelection(lstUsers);
}

void frmUsers::FillGroupCombo()
{
    cmbMember.clear();
    cmbMemberText.clear();
    QSqlQuery q(adoConn());
    DbError err;
    if (!RunQuery(q, QStringLiteral("SELECT GroupName, gID FROM tblGroups ORDER BY GroupName"), {}, &err)) {
        Report(err, "FillGroupCombo");
        return;
    }
    while (q.next())
        cmbMember << q.value(0).toString();
}

void frmUsers::FillGroupList()
{
    lstGroups.Clear();
    QSqlQuery q(adoConn());
    DbError err;
    if (!RunQuery(q, QStringLiteral("SELECT GroupName, gID FROM tblGroups ORDER BY GroupName"), {}, &err)) {
        Report(err, "FillGroupList");
        return;
    }
    while (q.next())
        lstGroups.Add(q.value(0).toString());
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
    txbSelectedGroup = name;
    DbError err;
    bool found = false;
    const QVariant id = QueryScalar(adoConn(), QStringLiteral("SELECT gID FROM tblGroups WHERE GroupName = :name ORDER BY gID LIMIT 1"),
                                    {{kName, name}}, &found, &err);
    if (Report(err, "ShowGroupRights"))
        return;
    if (found)
        m_groupID = id.toInt();
    lstMenus.Clear();
    if (m_groupID != 0) {
        QSqlQuery q(adoConn());
        if (!RunQuery(q, QStringLiteral("SELECT MenuItem, Enabled FROM tblMenuGroups WHERE GroupID = :gid ORDER BY pID"),
                      {{kGid, m_groupID}}, &err)) {
            Report(err, "ShowGroupRights");
            emit changed();
            return;
        }
        while (q.next()) {
            const int item = lstMenus.Add(q.value(0).toString());
            lstMenus.SetChecked(item, q.value(1).toInt() != 0);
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
            }
        }
    }
    emit changed();
}

} // namespace korvane
