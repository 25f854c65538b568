/*
 * Builds the parts check window out of Qt widgets and keeps it in step with the form object, which
 * holds the values and the handlers. Clicks and row changes go to the form; its values come back
 * through Redraw, which is handed to FollowForm and also called once by the constructor. The
 * m_redrawing flag is set while Redraw writes to the widgets, so that the signals and resizes this
 * causes are not taken for user input. The form is held by a QPointer, which turns null when the
 * form is deleted, so the handlers written here test it first.
 */
#include "projects/ui/frmProjectPartsCheckView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ViewWidgets.h"
#include "projects/ui/ProjectGrids.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace korvane {

namespace {

// Top edge, in twips, of both grids and the designator list. The captions above them stand 300
// higher, at 1200.
constexpr int kGridTop = 1500;

} // namespace

frmProjectPartsCheckView::frmProjectPartsCheckView(frmProjectPartsCheck* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmProjectPartsCheck"));
    setWindowTitle(form->Caption());

    Place(new QLabel(QStringLiteral("Selected parttype"), this), 240, 120, 2000, 255);
    m_txbPart = Named(new QLineEdit(this), "txbPart");
    m_txbPart->setReadOnly(true);
    Place(m_txbPart, 240, 400, 3000, 315);
    Place(new QLabel(QStringLiteral("Selected project"), this), 3600, 120, 2000, 255);
    m_txbSelectedProject = Named(new QLineEdit(this), "txbSelectedProject");
    m_txbSelectedProject->setReadOnly(true);
    Place(m_txbSelectedProject, 3600, 400, 3000, 315);
    m_Label3 = new QLabel(QStringLiteral("Project parts not in library"), this);
    Place(m_Label3, 240, kGridTop - 300, 3000, 255);
    Place(new QLabel(QStringLiteral("Projects using selected part"), this), 3600, kGridTop - 300, 3000, 255);
    // Gets no place here because its left edge is a value of the form; Redraw places it.
    m_Label5 = new QLabel(QStringLiteral("Parts using parttype"), this);

    m_DGProjParts = MakeGrid(this, "DGProjParts");
    m_DGProj = MakeGrid(this, "DGProj");
    m_lstRefdes = Named(new QTreeWidget(this), "lstRefdes");
    m_lstRefdes->setHeaderHidden(true);
    m_lstRefdes->setRootIsDecorated(false);
    m_lstRefdes->setSelectionMode(QAbstractItemView::SingleSelection);
    new ListViewAdapter(&form->lstRefdes, m_lstRefdes);
    m_cmdOpenProject = Named(new QPushButton(QStringLiteral("Project"), this), "cmdOpenProject");
    m_cmdClose = Named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    ForwardToForm(m_cmdClose, &QPushButton::clicked, this, m_form, &frmProjectPartsCheck::cmdClose_Click);
    m_chkOpenByClick = Named(new QCheckBox(QStringLiteral("Open file by Refdes"), this), "chkOpenByClick");
    Place(m_chkOpenByClick, 7000, 120, 2800, 255);
    m_chkOpenBoth = Named(new QCheckBox(QStringLiteral("Open both Logic and Layout"), this), "chkOpenBoth");
    Place(m_chkOpenBoth, 7000, 450, 2800, 255);

    // The signal also passes the new column and the old cell; the lambda takes the new row alone.
    // That row is -1 when no cell is current, and it goes to the form unchanged.
    connect(m_DGProjParts, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_form && !m_redrawing)
            m_form->DGProjParts_RowColChange(row);
    });
    connect(m_DGProj, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_form && !m_redrawing)
            m_form->DGProj_RowColChange(row);
    });
    connect(m_lstRefdes, &QTreeWidget::itemClicked, this, [this] {
        if (m_form && !m_redrawing)
            m_form->lstRefdes_Click();
    });
    ForwardToForm(m_cmdOpenProject, &QPushButton::clicked, this, m_form,
                  &frmProjectPartsCheck::cmdOpenProject_Click);
    // setChecked does not raise clicked, so Redraw can set the box without coming back here, and
    // no m_redrawing test is needed.
    connect(m_chkOpenByClick, &QCheckBox::clicked, this, [this](bool on) {
        if (m_form)
            m_form->chkOpenByClick = on;
    });
    connect(m_chkOpenBoth, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_form)
            return;
        // Stored before the handler runs, so that chkOpenBoth_Click finds the new state in the
        // form.
        m_form->chkOpenBoth = on;
        RunForwarded(m_chkOpenBoth, m_form.data(), &frmProjectPartsCheck::chkOpenBoth_Click);
    });

    // Comes after all widgets are made, since Redraw uses them without testing for null.
    FollowForm(this, m_form, &frmProjectPartsCheckView::Redraw);
    setMinimumSize(TwipsToPixels(this, 10000), TwipsToPixels(this, 3000));
    resize(TwipsToPixels(this, form->FormWidth), TwipsToPixels(this, form->FormHeight));
    Redraw();
}

void frmProjectPartsCheckView::Place(QWidget* widget, int left, int top, int width, int height)
{
    PlaceInTwips(widget, left, top, width, height);
}

void frmProjectPartsCheckView::Redraw()
{
    if (!m_form)
        return;
    const frmProjectPartsCheck& f = *m_form;
    m_redrawing = true;
    setWindowTitle(f.Caption());
    SetTextIfChanged(m_txbPart, f.txbPart);
    SetTextIfChanged(m_txbSelectedProject, f.txbSelectedProject);
    FillGrid(this, m_DGProjParts, f.DGProjParts, {f.DGProjPartsColumnWidth});
    FillGrid(this, m_DGProj, f.DGProj, f.DGProjWidths);
    // Column 2 is hidden and not removed, so its cells can still be read under the same index.
    if (m_DGProj->columnCount() > 2)
        m_DGProj->setColumnHidden(2, true);
    Place(m_DGProjParts, 240, kGridTop, 3000, f.GridHeight);
    Place(m_DGProj, 3600, kGridTop, f.DGProjWidth, f.GridHeight);
    Place(m_lstRefdes, f.lstRefdesLeft, kGridTop, 1500, f.GridHeight);
    Place(m_Label5, f.Label5Left, kGridTop - 300, 1700, 255);
    Place(m_cmdOpenProject, f.cmdOpenProjectLeft, 760, 1300, 375);
    // Both buttons are 1300 wide, so a step of 1400 leaves a gap of 100 twips: with the Project
    // button at 5000, Close runs from 3600 to 4900.
    Place(m_cmdClose, f.cmdOpenProjectLeft - 1400, 760, 1300, 375);
    m_DGProjParts->setVisible(f.DGProjPartsVisible);
    m_Label3->setVisible(f.Label3Visible);
    m_cmdOpenProject->setEnabled(f.cmdOpenProjectEnabled);
    m_chkOpenByClick->setChecked(f.chkOpenByClick);
    m_chkOpenBoth->setChecked(f.chkOpenBoth);
    // Showing a window delivers its pending resize event. It arrives while m_redrawing is still
    // set, so resizeEvent does not pass it to the form.
    setVisible(f.Visible());
    m_redrawing = false;
}

void frmProjectPartsCheckView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_form || m_redrawing)
        return;
    // Pixels per twip, measured over a whole inch of 1440 twips so that rounding to pixels weighs
    // little. At 96 pixels per inch this is 96 / 1440, about 0.0667, and a window 800 pixels wide
    // comes to about 12000 twips.
    const double perTwip = TwipsToPixels(this, 1440) / 1440.0;
    m_form->Form_Resize(static_cast<int>(width() / perTwip), static_cast<int>(height() / perTwip));
}

void frmProjectPartsCheckView::closeEvent(QCloseEvent* event)
{
    // While the form is loaded the close is refused and the form handed to Unload instead. A close
    // event that comes once IsLoaded is false, or once the form is gone, is accepted.
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
