/*
 * Shows the parts of one project in a grid under a row of read-only texts and two check boxes,
 * with the state held in a form object. Menu entries, check boxes, grid rows and Close call the
 * form's handlers, and Redraw, registered through FollowForm, copies the form's values back. The
 * form also decides the layout: resizeEvent reports the window size to it in twips, and Redraw
 * places the grid and Close from the sizes it holds.
 */
#include "projects/ui/frmProjectPartListView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "projects/ui/ProjectGrids.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>

namespace korvane {

frmProjectPartListView::frmProjectPartListView(frmProjectPartList* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmProjectPartList"));
    setWindowTitle(form->Caption());

    auto* menuBar = new QMenuBar(this);
    // Adds one menu entry that runs the given form handler when chosen.
    const auto action = [this](QMenu* menu, const QString& text, const char* name, void (frmProjectPartList::*handler)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        ForwardToForm(a, &QAction::triggered, this, m_form, handler);
        return a;
    };
    QMenu* mnuFile = menuBar->addMenu(QStringLiteral("File"));
    action(mnuFile, QStringLiteral("Main"), "mnuMain", &frmProjectPartList::mnuMain_Click);
    QMenu* mnuTools = menuBar->addMenu(QStringLiteral("Project tools"));
    action(mnuTools, QStringLiteral("Project information"), "mnuProjInfo", &frmProjectPartList::mnuProjInfo_Click);
    // Stands for this window itself, so it is disabled and has no handler.
    mnuTools->addAction(QStringLiteral("Project part list"))->setEnabled(false);
    action(mnuTools, QStringLiteral("Variants"), "mnuVariants", &frmProjectPartList::mnuVariants_Click);
    // Read before the controls are placed, because their tops are counted from the lower edge of
    // the menu bar.
    m_menuHeight = menuBar->sizeHint().height();

    const auto px = [this](int twips) { return TwipsToPixels(this, twips); };
    // Makes a caption with a read-only box directly below it: the caption starts at 240 and is 240
    // high, so it ends at 480 where the box begins.
    const auto box = [&](const QString& caption, const char* name, int left, int width) {
        auto* label = new QLabel(caption, this);
        label->setGeometry(px(left), m_menuHeight + px(240), px(width), px(240));
        auto* b = Named(new QLineEdit(this), name);
        b->setFrame(false);
        b->setReadOnly(true);
        b->setGeometry(px(left), m_menuHeight + px(480), px(width), px(285));
        return b;
    };
    m_txbProj = box(QStringLiteral("Project"), "txbProj", 360, 3000);
    m_txbRev = box(QStringLiteral("Revision"), "txbRev", 3600, 1500);
    m_txbPartCount = box(QStringLiteral("Part count"), "txbPartCount", 5400, 1000);
    m_chkShowParttypes = Named(new QCheckBox(QStringLiteral("Show parttypes"), this), "chkShowParttypes");
    m_chkShowParttypes->setGeometry(px(7000), m_menuHeight + px(480), px(2000), px(285));
    m_chkShowPartInEditor = Named(new QCheckBox(QStringLiteral("Show selected part in Editor"), this), "chkShowPartInEditor");
    m_chkShowPartInEditor->setGeometry(px(9200), m_menuHeight + px(480), px(3000), px(285));
    // The grid and Close get no place here; Redraw sets both from the form's measures.
    m_DG = Named(new QTableWidget(this), "DG");
    m_DG->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_DG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_DG->verticalHeader()->hide();
    m_cmdClose = Named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");

    ForwardToForm(m_cmdClose, &QPushButton::clicked, this, m_form, &frmProjectPartList::cmdClose_Click);
    // clicked leaves out changes made by setChecked, so Redraw cannot set off the handler. The
    // form's field is updated first because the handler reads no argument.
    connect(m_chkShowParttypes, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_form)
            return;
        m_form->chkShowParttypes = on;
        RunForwarded(m_chkShowParttypes, m_form.data(), &frmProjectPartList::chkShowParttypes_Click);
    });
    connect(m_chkShowPartInEditor, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_form)
            return;
        m_form->chkShowPartInEditor = on;
        RunForwarded(m_chkShowPartInEditor, m_form.data(), &frmProjectPartList::chkShowPartInEditor_Click);
    });
    // Passes on the current row, which is -1 when there is none. Row changes during a refill are
    // not the user's and are dropped.
    connect(m_DG, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_form && !m_redrawing)
            m_form->DG_RowColChange(row);
    });

    FollowForm(this, m_form, &frmProjectPartListView::Redraw);
    resize(px(13800), px(6000));
    // Has to follow the creation of the controls, since it writes to them, gives the grid and
    // Close their first places and may show the window.
    Redraw();
}

void frmProjectPartListView::Redraw()
{
    if (!m_form)
        return;
    const frmProjectPartList& f = *m_form;
    // Covers the refill of the grid, which can move the current cell and would otherwise reach
    // DG_RowColChange.
    m_redrawing = true;
    m_txbProj->setText(f.txbProj);
    m_txbRev->setText(f.txbRev);
    m_txbPartCount->setText(f.txbPartCount);
    m_chkShowParttypes->setChecked(f.chkShowParttypes);
    m_chkShowPartInEditor->setChecked(f.chkShowPartInEditor);
    m_chkShowPartInEditor->setEnabled(f.chkShowPartInEditorEnabled);
    FillGrid(this, m_DG, f.DG, f.DGWidths);
    m_DG->setGeometry(TwipsToPixels(this, 360), m_menuHeight + TwipsToPixels(this, 1000), TwipsToPixels(this, f.DGWidth),
                      TwipsToPixels(this, f.DGHeight));
    // The grid starts at 1000, so adding 1200 to its height leaves a gap of 200 twips above Close.
    // With a DGHeight of 4000 the grid ends at 5000 and the button runs from 5200 to 5575.
    m_cmdClose->setGeometry(TwipsToPixels(this, f.cmdCloseLeft), m_menuHeight + TwipsToPixels(this, f.DGHeight + 1200),
                            TwipsToPixels(this, 1300), TwipsToPixels(this, 375));
    // The least width equals the starting width, so the window can only be made wider than at
    // first, while its height may shrink from 6000 to 3000 twips.
    setMinimumSize(TwipsToPixels(this, 13800), TwipsToPixels(this, 3000));
    setVisible(f.Visible());
    m_redrawing = false;
}

void frmProjectPartListView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_form)
        return;
    // Converting a whole inch of 1440 twips keeps the rounding error small. At 96 pixels per inch
    // one pixel is 15 twips, so 920 pixels come to about 13800.
    const double perTwip = TwipsToPixels(this, 1440) / 1440.0;
    m_form->Form_Resize(static_cast<int>(width() / perTwip), static_cast<int>(height() / perTwip));
}

void frmProjectPartListView::closeEvent(QCloseEvent* event)
{
    // The form is unloaded first and the event ignored, so Qt does not close the widget by itself.
    // A close that arrives when the form is gone or unloaded is accepted.
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
