/*
 * Holds the volume window's state in plain fields and announces changes with changed(), so that a
 * view can draw from them. SetVersion brings in a revision; the variant table, the volume check,
 * the saving of the main volume and the outtake then work on the lngPID it left. Choosing a grid
 * row sets the variant that the outtake passes on with the number of units. Stored volumes,
 * outtake and Excel output are left to free functions, and messages go through Box.
 */
#include "projects/frmVolume.h"

#include "common/WindowOpeners.h"
#include "database/Preferences.h"
#include "projects/InventorySheet.h"
#include "projects/Outtake.h"
#include "projects/PartVolumes.h"

namespace korvane {

namespace {

// A text that is not a whole number: what the conversion of the older window reported.
const QString kTypeMismatch = QStringLiteral("Error 13 Type mismatch");

// Blanks around the number are accepted: " 12 " gives 12, while "1.5" and an empty text fail. A
// failed conversion still writes 0 to value, so the result has to be tested before value is used.
bool ToWhole(const QString& text, qint32& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

frmVolume::frmVolume(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmVolume"), parent), m_services(services)
{
    // An outtake shows the bar for its run and hides it again on both of its ways out.
    prg.SetVisible(false);
}

MsgAnswer frmVolume::Box(const QString& text, const QString& title, MsgButtons buttons)
{
    return MsgBoxThrough(m_services.messageBox, text, buttons, title);
}

void frmVolume::SetVersion(const QString& project, const QString& revision, qint32 id)
{
    txbProject = project;
    // Kept apart from the box because the outtake report takes its project and revision from these
    // copies; ClearVersion empties the boxes and leaves the copies.
    sSelProj = project;
    txbRev = revision;
    sSelProjVer = revision;
    lngPID = id;
    emit changed();
}

void frmVolume::CheckMyItemsVariants()
{
    QString mainVolume;
    // When the check returns false the box keeps the text it had.
    if (CheckVolumeRows(lngPID, mainVolume))
        txbMainVol = mainVolume;
    emit changed();
}

void frmVolume::ShowMyItemsVariants()
{
    DbError err;
    if (!VariantVolumeTable(lngPID, DG, &err)) {
        // The grid is emptied and announced before the message, so that rows of an earlier load do
        // not stay on view behind it.
        DG = {};
        emit changed();
        Box(QStringLiteral("Error '") + QString::number(err.number) + QStringLiteral("': ") + err.description);
        return;
    }
    // Columns 3 and 4 hold qtyvID and avID, which the handlers below read from the row but which
    // are not for display; a width of 0 hides them. The first three widths are kept.
    DGWidths = {DGWidths.value(0), DGWidths.value(1), DGWidths.value(2), 0, 0};
    emit changed();
}

void frmVolume::SetMainVolEnabled(bool enabled)
{
    txbMainVolEnabled = enabled;
    emit changed();
}

void frmVolume::ClearVersion()
{
    txbProject.clear();
    txbRev.clear();
    txbMainVol.clear();
    lngPID = -1;
    emit changed();
}

void frmVolume::DG_RowColChange(int row, int column)
{
    // Whichever cell was entered, the current column goes back to 2, the Qty column that
    // DG_QtyEdit stores.
    DGCurrentColumn = 2;
    Q_UNUSED(column);
    if (row < 0 || row >= DG.rows.size()) {
        emit changed();
        return;
    }
    const QVariantList& values = DG.rows.at(row);
    bool ok = false;
    const qint32 avID = values.value(4).toInt(&ok);
    // A row whose avID is not a whole number leaves the earlier choice standing. Variant "A" with
    // revision "2" is shown as "A : 2", and with an empty revision as "A".
    if (ok) {
        m_lngSelAvID = avID;
        m_sSelVarRev = values.value(1).toString();
        m_sSelVar = values.value(0).toString();
        txbSelVar = m_sSelVarRev.isEmpty() ? m_sSelVar : m_sSelVar + QStringLiteral(" : ") + m_sSelVarRev;
    }
    emit changed();
}

void frmVolume::DG_HeadClick(int column)
{
    Q_UNUSED(column);
    // A click on a heading drops the chosen variant, so the next outtake is started with avID 0
    // and empty variant names.
    m_sSelVar.clear();
    m_sSelVarRev.clear();
    m_lngSelAvID = 0;
    txbSelVar.clear();
    emit changed();
}

void frmVolume::DG_QtyEdit(int row, const QString& text)
{
    if (row < 0 || row >= DG.rows.size())
        return;
    qint32 volume = 0;
    bool idOk = false;
    // Column 3 of the row tells which stored volume to change. The conditions below are tested in
    // order: nothing is stored unless both the id and the text are whole numbers, and the cell
    // takes the new volume after the store has succeeded.
    const qint32 qtyvID = DG.rows.at(row).value(3).toInt(&idOk);
    if (idOk && ToWhole(text, volume) && SetVariantVolume(qtyvID, volume))
        DG.rows[row][2] = volume;
    // Refused or not, the grid shows what is stored.
    emit changed();
}

void frmVolume::txbMainVol_LostFocus()
{
    qint32 volume = 0;
    // A text that is not a whole number ends here with nothing saved, and the box keeps it.
    if (!ToWhole(txbMainVol, volume)) {
        Box(kTypeMismatch);
        return;
    }
    DbError err;
    if (!SaveMainVol(lngPID, volume, &err))
        Box(QStringLiteral("Unable to initialize project main volume value. Error: ") + QString::number(err.number) +
                u' ' + err.description,
            QStringLiteral("kRV:"));
}

void frmVolume::cmdUpdParts_Click() { Box(RebuildPartVols(), QStringLiteral("kRV:")); }

void frmVolume::cmdOuttake_Click()
{
    const qint32 units = GetObjDefaultLng(QVariant(txbOuttake));
    if (units < 1) {
        Box(QStringLiteral("Nothing to outtake. Please enter a value greater and zero and retry."));
        return;
    }
    prg.SetVisible(true);
    emit changed();
    QList<OuttakeRec> list;
    // This first run has the flag before &prg at false. A false result leads to the question: Yes
    // runs the outtake again with the flag true, No reports the list of this run, and Cancel
    // leaves without a report.
    const bool nothing = OuttakeExecute(units, lngPID, m_lngSelAvID, m_sSelVar, m_sSelVarRev, false, &prg, list);
    if (!nothing) {
        const QString crlf = QStringLiteral("\r\n");
        const MsgAnswer answer = Box(QStringLiteral("Not enough parts in inventory. Click ") + crlf +
                                         QStringLiteral("'Yes' to process anyway or ") + crlf +
                                         QStringLiteral("'No' just to see report or") + crlf +
                                         QStringLiteral("'Cancel' to exit without report."),
                                     QStringLiteral("kRV:"), MsgButtons::YesNoCancel);
        if (answer == MsgAnswer::Cancel) {
            // Cancel returns early, so it has to hide the bar itself.
            prg.SetVisible(false);
            emit changed();
            return;
        }
        if (answer == MsgAnswer::Yes) {
            // Emptied so that records of the first run are not reported together with those of the
            // second.
            list.clear();
            OuttakeExecute(units, lngPID, m_lngSelAvID, m_sSelVar, m_sSelVarRev, true, &prg, list);
        }
        WriteOuttakeReport(list, sSelProj, sSelProjVer, m_sSelVar, m_sSelVarRev, units, &prg);
    }
    Box(QStringLiteral("Completed. See the Excel report."));
    prg.SetVisible(false);
    emit changed();
}

void frmVolume::mnuInventoryToExcel_Click()
{
    // Remembered so that the added text can be taken off again after the export; the question is
    // already asked under the longer caption.
    const QString caption = m_caption;
    m_caption += QStringLiteral(", exporting inventory to Excel...");
    emit changed();
    const bool all = Box(QStringLiteral("Click 'Yes' to list all parttypes or 'No' for >0 only."), QStringLiteral("kRV:"),
                         MsgButtons::YesNo) == MsgAnswer::Yes;
    WriteInventoryToExcel(&prg, all);
    m_caption = caption;
    emit changed();
}

void frmVolume::Form_Activate()
{
    // Read again at each activation, so a changed preference takes effect when the user comes back
    // to the window.
    outtakeVisible = GetPrefBool(QStringLiteral("UseInventory"));
    emit changed();
}

void frmVolume::ResizeControls(int width, int height)
{
    // The noted size never falls below 5000 by 3000 twips, and the controls stay put unless both
    // measures are above that. A window of 6585 by 6480 gives a grid of 5785 by 3980, buttons at
    // 5185 and boxes at 4185, which are the starting values of the fields.
    FormHeight = qMax(height, 3000);
    FormWidth = qMax(width, 5000);
    if (height > 3000 && width > 5000) {
        DGHeight = height - 2500;
        DGWidth = width - 800;
        ButtonsLeft = width - 1400;
        BoxesLeft = width - 2400;
    }
    emit changed();
}

void frmVolume::cmdClose_Click()
{
    // Set before the unload so that Form_Unload does not bring the other window forward a second
    // time.
    m_closing = true;
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller->SetFocus();
    } else if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        main->Show();
        main->SetFocus();
    }
    Windows().Unload(this);
}

void frmVolume::Form_Unload()
{
    if (m_closing)
        return;
    // The window object's release runs the same return as Close.
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller->SetFocus();
    } else if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        main->Show();
        main->SetFocus();
    }
}

} // namespace korvane
