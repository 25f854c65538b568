/*
 * Fills a one-column grid from a query and hands the cell the user moves to back to the calling
 * part finder, as its search string and selected column. ShowList stores the column name, loads
 * and sizes the grid and shows the window; DG_RowColChange then applies the value and unloads the
 * window. The bLoad flag separates the two phases.
 */
#include "browser/frmPickuplist.h"

#include "browser/frmPartFinder.h"
#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/BackendGrid.h"

namespace korvane {

frmPickuplist::frmPickuplist(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmPickuplist"), parent), m_services(services)
{
}

void frmPickuplist::Form_Load()
{
    bLoad = true;
}

void frmPickuplist::Form_Activate()
{
    bLoad = false;
    emit changed();
}

void frmPickuplist::ShowList(const RecordSource& sq, const QString& sColNm, int lFheight, int lFtop)
{
    sColumn = sColNm;
    bLoad = true;
    if (!LoadGridFromBackEnd(DG, adoConn(), sq.sql, sq.values)) {
        MsgBox(QStringLiteral("Could not show list"), MsgButtons::OK, QStringLiteral("kRV"));
        if (IsFormValid(frmCaller))
            frmCaller->Show();
        Windows().Unload(this);
        return;
    }
    DG.SetColumnWidth(0, DGWidth);
    // With the initial DGHeight of 2775, 12 rows give 2760 and keep the size; 13 rows give 3015
    // and take the passed height and top.
    if (kRowHeight * DG.Rows() - 300 > DGHeight) {
        Height = lFheight;
        Top = lFtop;
        ArrangePickList(Width, Height);
    }
    SetWindowTopmost(this, true, Left, Top);
    Show();
    bLoad = false;
    emit changed();
}

void frmPickuplist::DG_RowColChange()
{
    if (!bLoad) {
        const int row = DG.CurrentRow();
        // A negative current row reads the first row instead.
        const QString value = DG.Text(row < 0 ? 0 : row, 0);
        if (IsFormValid(frmCaller) && frmCaller->Name() == QLatin1String("frmPartFinder")) {
            // The name test does not prove the type, so the cast is checked before browser members
            // are written.
            if (auto* browser = dynamic_cast<frmPartFinder*>(frmCaller.data())) {
                browser->bShift = false;
                browser->txbSearchString = value;
                browser->strSelectedColumn = sColumn;
                browser->ApplyCommand();
            }
        }
    }
    Windows().Unload(this);
}

void frmPickuplist::ArrangePickList(int width, int height, bool minimized)
{
    if (minimized)
        return;
    Width = width;
    Height = height;
    if (Height < 3000) {
        Height = 3000;
    } else if (Width < 2000) {
        Width = 2000;
    } else if (Height > 3000 && Width > 2000) {
        DGWidth = Width - 500;
        DG.SetColumnWidth(0, Width - 510);
        DGHeight = Height - 700;
    }
    emit changed();
}

} // namespace korvane
