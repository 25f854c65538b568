/*
 * Draws the where-used window from the fields of frmAssociatedProjects and hands user actions back
 * to it. Row changes, the Project button and resizing call the form's handlers; the form's changes
 * come back through FollowForm to Redraw, which fills the boxes and three grids and places them
 * anew. The m_redrawing flag keeps the view's own updates from being taken for user actions. Sizes
 * in the form are twips, those of the widgets pixels.
 */
#include "projects/ui/frmAssociatedProjectsView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ViewWidgets.h"
#include "projects/ui/ProjectGrids.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace korvane {

namespace {

// In twips; the three grids share this top, and the "Main" label stands 300 above it.
constexpr int kGridTop = 1300;

} // namespace

frmAssociatedProjectsView::frmAssociatedProjectsView(frmAssociatedProjects* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmAssociatedProjects"));
    setWindowTitle(form->Caption());

    // An empty caption makes a box without a label, as for txbProjID.
    const auto box = [this](const QString& caption, const char* name, int left, int width) {
        if (!caption.isEmpty())
            Place(new QLabel(caption, this), left, 120, width, 255);
        auto* b = Named(new QLineEdit(this), name);
        b->setReadOnly(true);
        Place(b, left, 400, width, 315);
        return b;
    };
    m_txbPart = box(QStringLiteral("Selected parttype"), "txbPart", 240, 3000);
    m_txbSelProj = box(QStringLiteral("Selected project"), "txbSelProj", 3600, 3000);
    // This place is provisional: Redraw puts the box above the Project button, at the form's
    // cmdOpenProjectLeft.
    m_txbProjID = box(QString(), "txbProjID", 9600, 1000);
    Place(new QLabel(QStringLiteral("Main "), this), 240, kGridTop - 300, 2000, 255);
    m_DG = MakeGrid(this, "DG");
    m_DGSubst = MakeGrid(this, "DGSubst");
    m_DGParts = MakeGrid(this, "DGParts");
    m_cmdOpenProject = Named(new QPushButton(QStringLiteral("Project"), this), "cmdOpenProject");

    // Refilling a grid clears it and sets its current cell again, which also raises this signal.
    // Without the flag test a redraw would reach the handler as if the user had chosen a row.
    connect(m_DG, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_form && !m_redrawing)
            m_form->DG_RowColChange(row);
    });
    connect(m_DGSubst, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_form && !m_redrawing)
            m_form->DGSubst_RowColChange(row);
    });
    ForwardToForm(m_cmdOpenProject, &QPushButton::clicked, this, m_form,
                  &frmAssociatedProjects::cmdOpenProject_Click);

    FollowForm(this, m_form, &frmAssociatedProjectsView::Redraw);
    setMinimumSize(TwipsToPixels(this, 8000), TwipsToPixels(this, 3000));
    resize(TwipsToPixels(this, form->FormWidth), TwipsToPixels(this, form->FormHeight));
    Redraw();
}

void frmAssociatedProjectsView::Place(QWidget* widget, int left, int top, int width, int height)
{
    PlaceInTwips(widget, left, top, width, height);
}

void frmAssociatedProjectsView::Redraw()
{
    if (!m_form)
        return;
    const frmAssociatedProjects& f = *m_form;
    m_redrawing = true;
    SetTextIfChanged(m_txbPart, f.txbPart);
    SetTextIfChanged(m_txbSelProj, f.txbSelProj);
    SetTextIfChanged(m_txbProjID, f.txbProjID);
    FillGrid(this, m_DG, f.DG, f.DGWidths);
    FillGrid(this, m_DGSubst, f.DGSubst, f.DGSubstWidths);
    FillGrid(this, m_DGParts, f.DGParts, f.DGPartsWidths);
    // Done after FillGrid, which sets the columns; the count test covers a table that has not been
    // loaded and has no third column.
    if (m_DG->columnCount() > 2)
        m_DG->setColumnHidden(2, true);
    // The substitutes show their first three columns, and whatever follows is hidden.
    for (int c = 3; c < m_DGSubst->columnCount(); ++c)
        m_DGSubst->setColumnHidden(c, true);
    Place(m_DG, 240, kGridTop, f.DGWidth, f.GridHeight);
    Place(m_DGSubst, f.DGSubstLeft, kGridTop, f.DGSubstWidth, f.GridHeight);
    Place(m_DGParts, f.DGPartsLeft, kGridTop, f.DGPartsWidth, f.GridHeight);
    Place(m_cmdOpenProject, f.cmdOpenProjectLeft, 800, 1200, 375);
    Place(m_txbProjID, f.cmdOpenProjectLeft, 400, 1200, 315);
    // Still under the flag, so a resize event that comes with the showing is not reported to the
    // form.
    setVisible(f.Visible());
    m_redrawing = false;
}

void frmAssociatedProjectsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_form || m_redrawing)
        return;
    // Measured over a whole inch, 1440 twips, to keep the rounding to pixels small. With 96 pixels
    // to the inch, a width of 800 pixels is about 12000 twips.
    const double perTwip = TwipsToPixels(this, 1440) / 1440.0;
    m_form->Form_Resize(static_cast<int>(width() / perTwip), static_cast<int>(height() / perTwip));
}

void frmAssociatedProjectsView::closeEvent(QCloseEvent* event)
{
    // While the form is loaded, closing is turned into an unload of the form, so the window ends
    // by the same path however it is closed. Once the form is unloaded or gone, the event is
    // simply accepted.
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
