/*
 * Shows the stored record, log and file list of one version, and writes its Released and Active
 * marks back as soon as they are clicked. SelectProject is the way in: it keeps the ID in lPID,
 * reads the record, renews the window's own connection and fills both tables through it. The click
 * handlers and Refresh work on that lPID, so a version must have been selected first. The
 * connection is closed on each new selection, on unload and on destruction.
 */
#include "projects/frmProjectInfo.h"

#include "common/Files.h"
#include "common/PathHelpers.h"
#include "common/RunState.h"
#include "database/Backend.h"
#include "database/Preferences.h"

#include <QDir>

namespace korvane {

frmProjectInfo::frmProjectInfo(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmProjectInfo"), parent), m_services(services)
{
}

// Covers a window destroyed without being unloaded; after Form_Unload this is a second close of
// the same connection.
frmProjectInfo::~frmProjectInfo() { CloseDBConn(m_conn); }

void frmProjectInfo::Form_Load() { CurrentRun().blnUseRemapping = GetPrefBool(QStringLiteral("UseRemapping")); }

void frmProjectInfo::SelectProject(qint32 id)
{
    lPID = id;
    LoadRecord(id);
    // The connection is renewed for each selection, so the tables are read from whatever database
    // strCurDBPath names at that moment.
    CloseDBConn(m_conn);
    SetNewDBConn(Backend::strCurDBPath, m_conn);
    const QSqlDatabase db = OwnOrSharedConnection(m_conn);
    // A failed read empties the grid, so the log of the version shown before does not stand under
    // the new ID.
    if (!ProjectLogTable(db, lPID, DG))
        DG = {};
    RefreshFileList();
    emit changed();
}

// The "In Use" column is turned from number to word in place, so it must be freshly read each
// time: a second pass would read "Yes" as 0 and turn it into "No". A Null also counts as 0 and
// shows "No".
void frmProjectInfo::RefreshFileList()
{
    const QSqlDatabase db = OwnOrSharedConnection(m_conn);
    if (!ProjectFileTable(db, lPID, DG2))
        DG2 = {};
    // "In Use" reads Yes or No.
    for (QVariantList& row : DG2.rows)
        if (row.size() > 3)
            row[3] = row.at(3).toLongLong() != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    emit changed();
}

void frmProjectInfo::LoadRecord(qint32 id)
{
    // Makes the two check box handlers return at once, so filling the boxes from the record does
    // not write the same values back.
    m_loading = true;
    ProjectInfoRecord record;
    if (ReadProjectInfoRecord(id, record)) {
        if (record.projectName)
            txbProjectName = *record.projectName;
        if (record.revision)
            txbProjectRev = *record.revision;
        if (record.homeFolder)
            txbHomeFolder = *record.homeFolder;
        if (record.bomOrigin)
            txbBomOrigin = *record.bomOrigin;
        // A Null mark ends the step: the marks stay as they were.
        if (record.released) {
            blnReleased = *record.released;
            chkReleased = blnReleased;
            ApplyReleasedLook();
            if (record.active) {
                blnActive = *record.active;
                chkActive = blnActive;
            }
        }
    }
    m_loading = false;
}

void frmProjectInfo::ApplyReleasedLook() { textColour = blnReleased ? QColor(128, 128, 128) : QColor(); }

bool frmProjectInfo::SetColumnValueById(qint32 id, bool boolValue, const QString& textValue, const QString& table,
                                        const QString& column, bool useBool)
{
    // The korvane:: prefix is needed: without it the name would find this member, which would call
    // itself without end.
    return korvane::SetColumnValueById(id, boolValue, textValue, table, column, useBool);
}

void frmProjectInfo::WriteFlag(const QString& column, bool value)
{
    if (!SetColumnValueById(lPID, value, QString(), QStringLiteral("QX_MG_design_table"), column, true)) {
        MsgBoxThrough(m_services.messageBox, QStringLiteral("Failed to save value to DB."));
    }
}

void frmProjectInfo::chkReleased_Click()
{
    if (m_loading)
        return;
    blnReleased = chkReleased;
    ApplyReleasedLook();
    // Emitted before the write, so the new colour does not wait for the database.
    emit changed();
    WriteFlag(QStringLiteral("Released"), blnReleased);
}

void frmProjectInfo::chkActive_Click()
{
    if (m_loading)
        return;
    blnActive = chkActive;
    WriteFlag(QStringLiteral("Active"), blnActive);
}

void frmProjectInfo::DG2_RowColChange(int row)
{
    if (blnOpening || blnListUpdate || row < 0 || row >= DG2.rows.size())
        return;
    txbEdit = DG2.rows.at(row).value(0).toString();
    cmdOpenAsEditEnabled = FileExists(ProjectFilePath(txbHomeFolder, txbEdit)) && !txbEdit.isEmpty();
    emit changed();
}

void frmProjectInfo::txbBomOrigin_Click()
{
    txbEdit = txbBomOrigin;
    // The origin is only tested for being non-empty, whereas a row of the file list must also name
    // an existing file.
    cmdOpenAsEditEnabled = !txbEdit.isEmpty();
    emit changed();
}

void frmProjectInfo::cmdRefresh_Click() { SelectProject(lPID); }

void frmProjectInfo::Form_Resize(int width, int height)
{
    if (height > 3000 && width > 7000) {
        GridWidth = width - 600;
        ButtonsLeft = width - 1700;
        emit changed();
    }
}

void frmProjectInfo::cmdClose_Click()
{
    m_closing = true;
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller->SetFocus();
        frmCaller = nullptr;
    } else if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        main->Show();
        main->SetFocus();
    }
    Windows().Unload(this);
}

void frmProjectInfo::Form_Unload()
{
    // Stands before the m_closing test, so the connection is closed whichever way the window goes.
    CloseDBConn(m_conn);
    if (m_closing)
        return;
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
    } else if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        main->Show();
        main->SetFocus();
    }
}

} // namespace korvane
