#pragma once
// The decal browser "Decal Browser": finds PCB decals of the back end's Decals table by pin count,
// pin pitch, row distance and the beginning of the name, with tolerances in percent; lists the
// part types that use the current decal, has PADS Logic draw it through one of them, and opens
// the decal in the PADS Layout decal editor or the part type in the PADS Logic part editor or in
// this program's part editor. Its reads are those of browser/basDecalSearch.
//
// Openers set frmCaller, Show and SetFocus; the window registers under "frmDecalFinder". The main
// window and the part browser stay visible when they open it.

#include "browser/basDecalSearch.h"
#include "common/ListModels.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace korvane {

class frmDecalFinder : public Form {
    Q_OBJECT
public:
    explicit frmDecalFinder(const Services& services, QObject* parent = nullptr);

    QString Caption = QStringLiteral("Decal Browser");
    // The combos: their lists and their texts.
    QStringList cmbDecalNms;
    QStringList cmbPincount;
    QStringList cmbPinPitches;
    QString cmbDecalNmsText;
    QString cmbPincountText;
    QString cmbPinPitchesText;
    // txbSs(0) pin count and txbSs(1) pin pitch (hidden), txbSs(2) pitch tolerance, txbSs(3) the
    // name filter, txbSs(4) row distance, txbSs(5) row tolerance.
    QString txbSs[6];
    // The "Measure by pin" option chosen: 0 outer to outer, 1 centre to centre, 2 inner to
    // inner; -1 none.
    int Option1 = -1;
    // The decal grid (DecalGridHeaders) and the grid of the part types using the current decal.
    GridModel DG;
    GridModel DGP;
    int DGRow = -1;
    int DGPRow = -1;

    QString SelectedDecal;
    QString PtypeForPicture;
    bool LogicWasActive = false;
    QString lblStat;
    QString lblPtypeToOpen;
    // The pictures PADS Logic draws the decal into; P2 is the one shown, P1 stays hidden.
    QImage P1;
    QImage P2;
    bool P2Visible = false;
    bool cmdEditInLayoutEnabled = true;
    bool cmdEditPtypeInLogicEnabled = false;
    bool cmdOpenParttypeEnabled = false;
    QString cmdOpenParttypeCaption = QStringLiteral("Show Parttype in kRV");
    // Window size in twips and what the layout gives (see Form_Resize).
    int Width = 8100;
    int Height = 6100;
    int DGHeight = 1300;
    int DGWidth = 5200;
    int DGPHeight = 1300;
    int DGPLeft = 5700;
    int DGPWidth = 2200;
    int ButtonsLeft = 6100;
    int intActivations = 0;

    void Form_Load();
    void Form_Activate() override;
    void Form_Unload() override;
    // The new size the window is to take (twips); not called while minimized.
    void Form_Resize(int width, int height);

    // The search of the boxes.
    void cmdApply_Click();
    void cmdClearF_Click();
    void cmdEraseNameFilter_Click();
    void txbSs_Change(int index, const QString& text);
    // Enter in the name filter.
    void txbSs_Enter(int index);
    void Option1_Click(int index);
    void cmbDecalNms_Click(const QString& text);
    // A pin count chosen, or Enter in its combo.
    void cmbPincount_Click(const QString& text);
    void cmbPinPitches_Click(const QString& text);
    // The current cell of the decal grid moved to `row`; of the part-type grid.
    void DG_RowColChange(int row);
    void DGP_RowColChange(int row);
    void cmdOpenParttype_Click();
    void cmdEditPtypeInLogic_Click();
    void cmdEditInLayout_Click();
    void Form_Click();
    void mnuMain_Click();
    void mnuPartBrowser_Click();
    void mnuExit_Click();

    void FillPinLists();
    void ShowDecals(const DecalQuery& query);
    void ShowAllDecals();
    int ShowPtypesUsingDecal();

private:
    // No current decal: no name, part-type list, picture or part type to open, the part-type
    // buttons disabled.
    void ForgetCurrentDecal();
    // The row of the part-type list that holds the part type; the current row when none does.
    int RowOfPtype(const QString& partType) const;
    // A part type picked in the list becomes the one the window acts on: the picture is drawn
    // through it when its decal list begins with the selected decal, else the status says that it
    // holds the decal as an alternative.
    void ShowPickedPtype(const QString& partType);
    // Has PADS Logic draw the part type's PCB decal into P2 and says in lblStat what P2 shows, or
    // why it shows nothing; false (nothing changed) when Logic does not run.
    bool DrawPicture(const QString& partType);
    // Has PADS Logic draw the selected decal alone from its libraries into P2, for a decal no part
    // type draws (none uses it, or none uses it first); true when it shows.
    bool DrawDecalAlone();
    void ReportError(const QString& description, const char* where);
    DecalFilter Filter() const;
    void StoreFilter(const DecalFilter& filter);

    Services m_services;
};

} // namespace korvane
