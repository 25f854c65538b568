#pragma once
// The pick list frmPickuplist (caption "Pickup list"): a small tool window beside the part browser
// that lists the distinct values of one grid column among the records the browser shows. Picking
// a value makes it the browser's column filter and applies it; the list closes at the first row
// change of its grid. The browser opens it (frmPartFinder::OpenPickList); it registers under
// "frmPickuplist" and is kept above the other windows while it is shown.

#include "browser/PartSearchQuery.h"
#include "common/ResultGridModel.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"

#include <QString>

namespace korvane {

class frmPickuplist : public Form {
    Q_OBJECT
public:
    explicit frmPickuplist(const Services& services, QObject* parent = nullptr);

    QString Caption() const { return QStringLiteral("Pickup list"); }
    // The browser column whose values are listed, as the browser names it.
    QString sColumn;
    // From the load until the list is filled and shown: a row change then only closes the list.
    bool bLoad = false;
    ResultGridModel DG;
    // Place and size in twips; the grid's size.
    int Left = 0;
    int Top = 0;
    int Width = 2775;
    int Height = 3090;
    int DGWidth = 3495;
    int DGHeight = 2775;
    // The height of one grid row (twips) the fit test uses.
    static constexpr int kRowHeight = 255;

    void Form_Load();
    void Form_Activate() override;
    // Fills the list from the statement and shows it; lFheight and lFtop are the browser's height
    // and top, which a list too long for its grid takes.
    void ShowList(const RecordSource& sq, const QString& sColNm, int lFheight, int lFtop);
    // The current cell of the grid moved (the view sets it in DG first).
    void DG_RowColChange();
    // The new size (twips); nothing while minimized.
    void ArrangePickList(int width, int height, bool minimized = false);

private:
    Services m_services;
};

} // namespace korvane
