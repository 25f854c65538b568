/*
 * Builds the project browser window at fixed places and keeps it in step with a form object that
 * holds the state. Control runs in a circle: a widget signal stores the user's input in the form
 * where needed and calls a form handler, and Redraw, registered through FollowForm, copies the
 * form's texts, tables, positions and flags back into the widgets. m_redrawing is set during that
 * copy so that row signals from the grids do not reach the handlers. The form is held by a
 * QPointer and may go away first, so the lambdas, the event handlers and Redraw test it before
 * use.
 */
#include "projects/ui/frmProjectBrowserView.h"

#include "common/ui/CaptionFit.h"
#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ViewWidgets.h"
#include "common/ui/QtUiServices.h"
#include "projects/ui/ProjectGrids.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace korvane {

frmProjectBrowserView::frmProjectBrowserView(frmProjectBrowser* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmProjectBrowser"));
    setWindowTitle(form->Caption());

    auto* menuBar = new QMenuBar(this);
    // Adds one menu entry whose trigger runs the given form handler. The action is returned for
    // the entry that has to be changed later.
    const auto action = [this](QMenu* menu, const QString& text, const char* name, void (frmProjectBrowser::*handler)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        ForwardToForm(a, &QAction::triggered, this, m_form, handler);
        return a;
    };
    QMenu* mnuFile = menuBar->addMenu(QStringLiteral("File"));
    action(mnuFile, QStringLiteral("Main"), "mnuMain", &frmProjectBrowser::mnuMain_Click);
    action(mnuFile, QStringLiteral("Exit"), "mnuExit", &frmProjectBrowser::mnuExit_Click);
    QMenu* mnuTools = menuBar->addMenu(QStringLiteral("Tools"));
    action(mnuTools, QStringLiteral("Load new project"), "mnuLoadNewProject", &frmProjectBrowser::mnuLoadNewProject_Click);
    action(mnuTools, QStringLiteral("Batch load files"), "mnuBatchLoad", &frmProjectBrowser::mnuBatchLoad_Click);
    action(mnuTools, QStringLiteral("Unload All loaded projects"), "mnuUnloadAll", &frmProjectBrowser::mnuUnloadAll_Click);
    action(mnuTools, QStringLiteral("Update part volumes"), "mnuUpdPartVolumes", &frmProjectBrowser::mnuUpdPartVolumes_Click);
    action(mnuTools, QStringLiteral("Parts vs Library"), "mnuPartVsLib", &frmProjectBrowser::mnuPartVsLib_Click);
    // Kept in a member because Redraw shows or hides this entry; the other entries stay as they
    // are made here.
    m_mnuInventoryToExcel = action(mnuTools, QStringLiteral("Inventory To Excel"), "mnuInventoryToExcel",
                                   &frmProjectBrowser::mnuInventoryToExcel_Click);
    // Must be known before the first Place call, which adds it to the top of the control. The
    // window has no layout, so the bar is sized by hand.
    m_menuHeight = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, TwipsToPixels(this, 8685), m_menuHeight);

    // A top of 240 plus the fixed height of 240 gives 480, the top of the search and ID boxes.
    const auto label = [this](const QString& text, int left, int top, int width) {
        // Ends where the box under it begins.
        Place(new QLabel(text, this), left, top, width, 240);
    };
    label(QStringLiteral("Enter search string"), 420, 240, 1875);
    label(QStringLiteral("ID"), 3660, 240, 315);
    label(QStringLiteral("Project"), 360, 1440, 1215);
    // Kept in a member because Redraw moves this caption to the form's Label2Left.
    m_Label2 = Named(new QLabel(QStringLiteral("Revision"), this), "Label2");
    Place(m_Label2, 3600, 1440, 1215, 255);

    // The search string is the one box made editable; the read-only ones take another background
    // role so that the user can tell them apart.
    const auto box = [this](const char* name, bool readOnly, int left, int top, int width) {
        auto* b = Named(new QLineEdit(this), name);
        b->setFrame(false);
        b->setReadOnly(readOnly);
        if (readOnly)
            b->setBackgroundRole(QPalette::Midlight);
        Place(b, left, top, width, 285);
        return b;
    };
    m_txbSearchString = box("txbSearchString", false, 420, 480, 2415);
    m_txbPID = box("txbPID", true, 3660, 480, 675);
    m_txbSelProj = box("txbSelProj", true, 420, 1020, 2415);
    m_txbSelRev = box("txbSelRev", true, 3660, 1020, 1275);
    m_Prg = Named(new QProgressBar(this), "Prg");
    FollowProgress(form->Prg, m_Prg);
    Place(m_Prg, 4440, 480, 4095, 135);

    const auto grid = [this](const char* name, int left, int top, int width, int height) {
        auto* g = Named(new QTableWidget(this), name);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->verticalHeader()->hide();
        Place(g, left, top, width, height);
        return g;
    };
    m_DGProj = grid("DGProj", 360, 1740, 2835, 1515);
    m_DGRev = grid("DGRev", 3540, 1740, 2835, 1575);
    // Key events go to the grid that has the focus, not to this window, so without the filter the
    // Delete key would not reach DGProj_KeyUp.
    m_DGProj->installEventFilter(this);

    const auto button = [this](const QString& text, const char* name, int left, int top, int width, int height,
                               void (frmProjectBrowser::*handler)()) {
        auto* b = Named(new QPushButton(text, this), name);
        Place(b, left, top, width, height);
        // The tall buttons take a caption wider than they are on two lines.
        SetFittedCaption(b, text);
        ForwardToForm(b, &QPushButton::clicked, this, m_form, handler);
        return b;
    };
    auto* cmdClearF = button(QStringLiteral("X"), "cmdClearF", 2880, 480, 315, 315, &frmProjectBrowser::cmdClearF_Click);
    Q_UNUSED(cmdClearF);
    button(QStringLiteral("Check Substitute Attributes"), "cmdCheckSubst", 7200, 840, 1335, 495,
           &frmProjectBrowser::cmdCheckSubst_Click);
    // Redraw moves the buttons in m_rightButtons to the form's ButtonsLeft and enables or disables
    // those in m_versionButtons. cmdClearF and cmdCheckSubst are in neither list and stay where
    // they are put here.
    m_rightButtons << button(QStringLiteral("Load New Project"), "cmdNewProject", 7200, 1560, 1380, 435,
                             &frmProjectBrowser::cmdNewProject_Click);
    m_versionButtons << button(QStringLiteral("Project Info"), "cmdProjInfo", 7200, 2160, 1300, 375,
                               &frmProjectBrowser::cmdProjInfo_Click)
                     << button(QStringLiteral("Part list"), "cmdOpenProjectPartList", 7200, 2640, 1300, 375,
                               &frmProjectBrowser::cmdOpenProjectPartList_Click)
                     << button(QStringLiteral("Variants"), "cmdVariantManager", 7200, 3120, 1300, 375,
                               &frmProjectBrowser::cmdVariantManager_Click)
                     << button(QStringLiteral("Volume"), "cmdVolumes", 7200, 3720, 1300, 375,
                               &frmProjectBrowser::cmdVolumes_Click)
                     << button(QStringLiteral("Report Writer"), "cmdReportWriter", 7200, 4440, 1300, 375,
                               &frmProjectBrowser::cmdReportWriter_Click)
                     << button(QStringLiteral("Unload Selected"), "cmdRemoveProject", 7200, 5040, 1300, 435,
                               &frmProjectBrowser::cmdRemoveProject_Click);
    // The version buttons join this list too, so they move with the others. Close starts at 7260,
    // but Redraw gives the whole list one left edge.
    m_rightButtons << m_versionButtons
                   << button(QStringLiteral("Close"), "cmdClose", 7260, 6120, 1300, 375, &frmProjectBrowser::cmdClose_Click);

    // textEdited fires for typing but not for setText, so Redraw can write the box without calling
    // the handler. The text is stored first because the handler takes no argument and has to find
    // it in the form.
    connect(m_txbSearchString, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!m_form)
            return;
        m_form->txbSearchString = text;
        m_form->txbSearchString_Change();
    });
    // Just the new row is taken from the signal. It is -1 when the grid has no current cell, so
    // the handler can receive that value as well.
    connect(m_DGProj, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_form && !m_redrawing)
            m_form->DGProj_RowColChange(row);
    });
    // A click on the row that is already current brings its revisions back after a refresh emptied them.
    connect(m_DGProj, &QTableWidget::cellClicked, this, [this](int row) {
        // Such a click emits no currentCellChanged. Testing for an empty DGRev keeps an ordinary
        // click, whose row change has already filled the revisions, from running the handler a
        // second time.
        if (m_form && !m_redrawing && m_form->DGRev.rows.isEmpty())
            m_form->DGProj_RowColChange(row);
    });
    connect(m_DGRev, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_form && !m_redrawing)
            m_form->DGRev_RowColChange(row);
    });

    FollowForm(this, m_form, &frmProjectBrowserView::Redraw);
    resize(TwipsToPixels(this, 8685), TwipsToPixels(this, 7560));
    // Comes last because Redraw touches the controls made above and may show the window.
    Redraw();
}

// Places a control given in twips. The menu height is added after the conversion because it is
// already in pixels, so a top of 0 lies directly under the menu bar.
void frmProjectBrowserView::Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(this, left), TwipsToPixels(this, top) + m_menuHeight,
                        TwipsToPixels(this, width), TwipsToPixels(this, height));
}

// Fills a grid and then sets its second column apart: a width of 0 hides it, as Redraw asks for
// the revision grid, and another value shows it again. A table with fewer than two columns is left
// as FillGrid made it.
void frmProjectBrowserView::Fill(QTableWidget* grid, const QueryTable& table, int firstWidth, int secondWidth)
{
    FillGrid(this, grid, table, {firstWidth});
    if (grid->columnCount() > 1) {
        grid->setColumnWidth(1, TwipsToPixels(this, secondWidth));
        grid->setColumnHidden(1, secondWidth == 0);
    }
}

void frmProjectBrowserView::Redraw()
{
    if (!m_form)
        return;
    const frmProjectBrowser& f = *m_form;
    // Refilling a grid can change its current cell, which would otherwise look like a choice made
    // by the user and call back into the form.
    m_redrawing = true;
    SetTextIfChanged(m_txbSearchString, f.txbSearchString);
    SetTextIfChanged(m_txbPID, f.txbPID);
    SetTextIfChanged(m_txbSelProj, f.txbSelProj);
    SetTextIfChanged(m_txbSelRev, f.txbSelRev);
    Fill(m_DGProj, f.DGProj, f.DGProjFirstColumnWidth, -1);
    Fill(m_DGRev, f.DGRev, f.DGRevFirstColumnWidth, 0);
    Place(m_DGProj, 360, 1740, f.DGProjWidth, f.GridHeight);
    // The revision grid stays 60 twips taller than the project grid, as at the start: a GridHeight
    // of 1515 gives 1575.
    Place(m_DGRev, f.DGRevLeft, 1740, f.DGRevWidth, f.GridHeight + 60);
    Place(m_Label2, f.Label2Left, 1440, 1215, 255);
    // Only the left edge follows the form; y() is already in pixels and is passed back unchanged.
    for (QPushButton* b : m_rightButtons)
        b->move(TwipsToPixels(this, f.ButtonsLeft), b->y());
    for (QPushButton* b : m_versionButtons)
        b->setEnabled(f.versionButtonsEnabled);
    m_mnuInventoryToExcel->setVisible(f.mnuInventoryToExcelVisible);
    m_Prg->setVisible(f.Prg.Visible());
    setWindowTitle(f.Caption());
    // The form's own flag decides whether the window is on screen, so showing or hiding it goes
    // through the form and not through the widget.
    setVisible(f.Visible());
    m_redrawing = false;
}

// Reports the new size to the form in twips, without the menu bar, which matches the origin that
// Place uses.
void frmProjectBrowserView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_form)
        return;
    // Measuring 1440 twips, one inch, keeps rounding to whole pixels small. At 96 pixels per inch
    // the ratio is 96 / 1440, so a width of 579 pixels comes to about 8685 twips.
    const double perTwip = TwipsToPixels(this, 1440) / 1440.0;
    m_form->Form_Resize(static_cast<int>(width() / perTwip), static_cast<int>((height() - m_menuHeight) / perTwip));
}

bool frmProjectBrowserView::eventFilter(QObject* watched, QEvent* event)
{
    // The handler gets 46 for Delete and 0 for any other key. The event is not consumed here, so
    // the grid still handles the key itself.
    if (watched == m_DGProj && event->type() == QEvent::KeyRelease && m_form)
        m_form->DGProj_KeyUp(static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete ? 46 : 0);
    return QWidget::eventFilter(watched, event);
}

void frmProjectBrowserView::closeEvent(QCloseEvent* event)
{
    // The close box unloads the window; its unload step shows the caller.
    if (m_form && m_form->IsLoaded()) {
        // Ignoring the event keeps Qt from hiding the widget on its own before the form has been
        // unloaded. Once the form is gone or no longer loaded, the close is accepted below.
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
