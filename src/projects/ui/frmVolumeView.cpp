/*
 * Shows a project variant's volumes in text boxes and a grid, while the form object holds the
 * values and handles the events. Typed volumes, cell and header clicks and edits of column 2 go to
 * the form; Redraw brings back its texts, grid contents, widths and left edges. The m_redrawing
 * flag stays set through a redraw, because filling the grid raises the same signals as a user's
 * edit. On a resize the form is told the new size in twips, and Redraw reads the layout from its
 * fields.
 */
#include "projects/ui/frmVolumeView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ViewWidgets.h"
#include "common/ui/QtUiServices.h"
#include "projects/ui/ProjectGrids.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace korvane {

frmVolumeView::frmVolumeView(frmVolume* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmVolume"));
    setWindowTitle(form->Caption());
    auto* menuBar = new QMenuBar(this);
    QMenu* tools = menuBar->addMenu(QStringLiteral("Tools"));
    QAction* inventory = tools->addAction(QStringLiteral("Inventory to Excel"));
    inventory->setObjectName(QStringLiteral("mnuInventoryToExcel"));
    ForwardToForm(inventory, &QAction::triggered, this, m_form, &frmVolume::mnuInventoryToExcel_Click);
    // Place adds this height to each top edge, so it has to be known before the first box is made.
    m_menuHeight = menuBar->sizeHint().height();

    // Makes a caption and its text box and returns both. The caption starts 240 twips above the
    // box, so a box at 480 has its caption at 240. Three of the calls keep just the box; the other
    // two keep the caption as well, because Redraw moves it or hides it.
    const auto box = [this](const QString& caption, const char* name, int left, int top, int width, bool readOnly) {
        auto* label = new QLabel(caption, this);
        // A caption may reach past its narrow box, above the row of the buttons.
        Place(label, left, top - 240, qMax(width, 1400), 240);
        auto* b = Named(new QLineEdit(this), name);
        b->setFrame(false);
        b->setReadOnly(readOnly);
        Place(b, left, top, width, 285);
        return std::make_pair(label, b);
    };
    m_txbProject = box(QStringLiteral("Project"), "txbProject", 120, 480, 3195, true).second;
    m_txbRev = box(QStringLiteral("Revision"), "txbRev", 120, 1080, 3195, true).second;
    m_txbSelVar = box(QStringLiteral("Selected Variant"), "txbSelVar", 120, 1680, 3195, true).second;
    std::tie(m_Label1, m_txbMainVol) = box(QStringLiteral("Volume (main)"), "txbMainVol", 3420, 480, 735, false);
    std::tie(m_Label4, m_txbOuttake) = box(QStringLiteral("Outtake"), "txbOuttake", 3420, 1080, 735, false);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    m_Label4->setObjectName(QStringLiteral("Label4"));
    // The event filter runs txbMainVol_LostFocus on each loss of focus, even when the text has not
    // changed.
    m_txbMainVol->installEventFilter(this);
    connect(m_txbMainVol, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbMainVol = t; });
    connect(m_txbOuttake, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbOuttake = t; });

    // The buttons differ in text, top and handler. The left edge of 4380 holds until the first
    // Redraw, which moves them to the form's ButtonsLeft.
    const auto button = [this](const QString& text, const char* name, int top, void (frmVolume::*handler)()) {
        auto* b = Named(new QPushButton(text, this), name);
        Place(b, 4380, top, 1185, 315);
        ForwardToForm(b, &QPushButton::clicked, this, m_form, handler);
        return b;
    };
    m_cmdUpdParts = button(QStringLiteral("Update parts"), "cmdUpdParts", 480, &frmVolume::cmdUpdParts_Click);
    m_cmdOuttake = button(QStringLiteral("Outtake"), "cmdOuttake", 1320, &frmVolume::cmdOuttake_Click);
    m_cmdClose = button(QStringLiteral("Close"), "cmdClose", 1680, &frmVolume::cmdClose_Click);
    m_prg = Named(new QProgressBar(this), "prg");
    FollowProgress(form->prg, m_prg);
    m_prg->setTextVisible(false);
    Place(m_prg, 120, 0, 6375, 135);

    m_DG = Named(new QTableWidget(this), "DG");
    m_DG->verticalHeader()->hide();
    m_DG->setSelectionMode(QAbstractItemView::SingleSelection);
    // These triggers hold for the whole grid; the item flags set in Redraw then narrow editing to
    // column 2.
    m_DG->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    connect(m_DG, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (m_form && !m_redrawing)
            m_form->DG_RowColChange(row, column);
    });
    // Needs no m_redrawing test, because filling the grid does not click a header section.
    connect(m_DG->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (m_form)
            m_form->DG_HeadClick(column);
    });
    // itemChanged is raised for new text and for changed flags alike, so Redraw causes it many
    // times over. Without the m_redrawing test each of those would reach DG_QtyEdit as an edit.
    connect(m_DG, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_form && !m_redrawing && item->column() == 2)
            m_form->DG_QtyEdit(item->row(), item->text());
    });

    FollowForm(this, m_form, &frmVolumeView::Redraw);
    setMinimumSize(TwipsToPixels(this, 5000), TwipsToPixels(this, 3000));
    resize(TwipsToPixels(this, form->FormWidth), TwipsToPixels(this, form->FormHeight));
    Redraw();
}

void frmVolumeView::Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(this, left), m_menuHeight + TwipsToPixels(this, top), TwipsToPixels(this, width),
                        TwipsToPixels(this, height));
}

void frmVolumeView::Redraw()
{
    if (!m_form)
        return;
    const frmVolume& f = *m_form;
    // Must be cleared again on every way out. A return added before the end would leave it set,
    // and cell changes, edits and resizes would no longer reach the form.
    m_redrawing = true;
    setWindowTitle(f.Caption());
    SetTextIfChanged(m_txbProject, f.txbProject);
    SetTextIfChanged(m_txbRev, f.txbRev);
    SetTextIfChanged(m_txbSelVar, f.txbSelVar);
    SetTextIfChanged(m_txbMainVol, f.txbMainVol);
    SetTextIfChanged(m_txbOuttake, f.txbOuttake);
    m_txbMainVol->setEnabled(f.txbMainVolEnabled);
    // The casts give the list a single element type. Caption, box and button appear and vanish
    // together.
    for (QWidget* w : {static_cast<QWidget*>(m_Label4), static_cast<QWidget*>(m_txbOuttake),
                       static_cast<QWidget*>(m_cmdOuttake)})
        w->setVisible(f.outtakeVisible);
    m_prg->setVisible(f.prg.Visible());
    // Kept at 1 or more, because Qt draws a bar whose range is 0 to 0 as a moving busy sign.
    m_prg->setMaximum(qMax(1, f.prg.Max()));
    m_prg->setValue(f.prg.DrawnValue());
    FillGrid(this, m_DG, f.DG, f.DGWidths);
    // Set after each fill: column 2 gains the editable flag and the other columns lose it. Cells
    // that hold no item are passed over.
    for (int r = 0; r < m_DG->rowCount(); ++r)
        for (int c = 0; c < m_DG->columnCount(); ++c)
            if (QTableWidgetItem* item = m_DG->item(r, c))
                item->setFlags(c == 2 ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    // Leaves columns 0 to 2 in view; the rest stay in the grid but out of sight.
    for (int c = 3; c < m_DG->columnCount(); ++c)
        m_DG->setColumnHidden(c, true);
    Place(m_DG, 120, 2100, f.DGWidth, f.DGHeight);
    // Changes the left edge alone. y() is already in pixels and includes the menu height, so it
    // must not be converted or shifted again.
    for (QPushButton* b : {m_cmdUpdParts, m_cmdOuttake, m_cmdClose})
        b->move(TwipsToPixels(this, f.ButtonsLeft), b->y());
    for (QWidget* w : {static_cast<QWidget*>(m_txbMainVol), static_cast<QWidget*>(m_txbOuttake),
                       static_cast<QWidget*>(m_Label1), static_cast<QWidget*>(m_Label4)})
        w->move(TwipsToPixels(this, f.BoxesLeft), w->y());
    setVisible(f.Visible());
    m_redrawing = false;
}

// Watches the main volume box and passes the event on: the base class result is returned, so the
// box still handles its own loss of focus.
bool frmVolumeView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txbMainVol && event->type() == QEvent::FocusOut && m_form)
        m_form->txbMainVol_LostFocus();
    return QWidget::eventFilter(watched, event);
}

void frmVolumeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize that comes during a redraw is not reported, so that the form does not change the
    // layout while it is being drawn.
    if (!m_form || m_redrawing)
        return;
    const double perTwip = TwipsToPixels(this, 1440) / 1440.0;
    // The menu height comes off first, so the form gets the area in which Place counts its tops.
    // At 96 pixels per inch, a window 422 pixels high with a menu of 22 leaves 400, about 6000
    // twips.
    m_form->ResizeControls(static_cast<int>(width() / perTwip), static_cast<int>((height() - m_menuHeight) / perTwip));
}

void frmVolumeView::closeEvent(QCloseEvent* event)
{
    // As long as the form is loaded, the window refuses to close by itself and leaves it to
    // Unload.
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
