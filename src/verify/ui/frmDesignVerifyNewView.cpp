/*
 * Draws a form object as a window with three parallel lists, each with a caption above and a total
 * below. Clicks and menu choices are forwarded to the form, check boxes and the radio pair write
 * its fields, and Redraw brings the form's state back to the widgets. Index 0, 1 and 2 mean logic
 * decals, part types and layout decals in every array, in the constructor as well as in Redraw, so
 * the orders must be changed together. The m_redrawing flag keeps changes made by Redraw from
 * being sent back to the form.
 */
#include "verify/ui/frmDesignVerifyNewView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/QtUiServices.h"
#include "verify/ui/VerifyViewParts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTreeWidget>

namespace korvane {

// Needs a non-null form, since the addresses of its three list models are taken directly. The
// connections made here use m_form, which becomes null if the form is destroyed before the window.
frmDesignVerifyNewView::frmDesignVerifyNewView(frmDesignVerifyNew* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmDesignVerifyNew"));
    setWindowTitle(frmDesignVerifyNew::Caption());

    auto* menuBar = new QMenuBar(this);
    const auto action = [this](QMenu* menu, const QString& text, const char* name, void (frmDesignVerifyNew::*handler)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        ForwardToForm(a, &QAction::triggered, this, m_form, handler);
        return a;
    };
    QMenu* mnuFile = menuBar->addMenu(QStringLiteral("File"));
    action(mnuFile, QStringLiteral("Main"), "mnuMain", &frmDesignVerifyNew::mnuMain_Click);
    action(mnuFile, QStringLiteral("Exit"), "mnuExit", &frmDesignVerifyNew::mnuExit_Click);
    QMenu* mnuVerifytools = menuBar->addMenu(QStringLiteral("Verify tools"));
    // Made without the action helper because it has no handler to forward to. The pointer is kept
    // so that Redraw can enable or disable the entry from mnuNewPartsEnabled.
    m_mnuNewParts = mnuVerifytools->addAction(QStringLiteral("New parts"));
    m_mnuNewParts->setObjectName(QStringLiteral("mnuNewParts"));
    action(mnuVerifytools, QStringLiteral("Attributes"), "mnuAttributes", &frmDesignVerifyNew::mnuAttributes_Click);
    action(mnuVerifytools, QStringLiteral("Local attributes"), "mnuLocalAttributes",
           &frmDesignVerifyNew::mnuLocalAttributes_Click);
    action(mnuVerifytools, QStringLiteral("Update selected attributes"), "mnuUpdateSelectedAttributes",
           &frmDesignVerifyNew::mnuUpdateSelectedAttributes_Click);
    // Read after the last entry is added and before anything is placed, because widgets that sit
    // directly on the window are shifted down by it.
    m_menuHeight = menuBar->sizeHint().height();

    auto* fraApp = NamedWidget(new QGroupBox(QStringLiteral("Application"), this), "fraApp");
    PlaceTwips(fraApp, m_menuHeight, 120, 60, 2400, 900);
    m_optLogic = NamedWidget(new QRadioButton(QStringLiteral("Logic"), fraApp), "optLogic");
    m_optLayout = NamedWidget(new QRadioButton(QStringLiteral("Layout"), fraApp), "optLayout");
    // Coordinates inside the frame count from the frame's own corner, hence the offset 0.
    PlaceTwips(m_optLogic, 0, 120, 300, 1000, 300);
    PlaceTwips(m_optLayout, 0, 1200, 300, 1100, 300);
    m_chkCrossProbe = NamedWidget(new QCheckBox(QStringLiteral("Crossprobe by Parttype"), this), "chkCrossProbe");
    m_chkPantoSel = NamedWidget(new QCheckBox(QStringLiteral("Pan to first in selection"), this), "chkPantoSel");
    // Clear of the buttons at the right even in the narrowest window.
    PlaceTwips(m_chkCrossProbe, m_menuHeight, 2700, 160, 2400, 300);
    PlaceTwips(m_chkPantoSel, m_menuHeight, 2700, 520, 2400, 300);
    m_cmdRun = NamedWidget(new QPushButton(QStringLiteral("Verify"), this), "cmdRun");
    m_cmdClose = NamedWidget(new QPushButton(QStringLiteral("Close"), this), "cmdClose");

    // These arrays are read in step by the loop below; an entry moved in one of them would pair a
    // list with another list's caption, model or handler.
    const char* listNames[3] = {"lstDecals", "lstNotInLibrary", "lstLayoutDecals"};
    const char* labelNames[3] = {"Label1", "Label2", "Label3"};
    const char* totalNames[3] = {"lblTotalNewLD", "lblTotalNewPD", "lblTotalNewLaD"};
    const QString captions[3] = {QStringLiteral("Logic decals"), QStringLiteral("Parttypes"),
                                 QStringLiteral("Layout decals")};
    ListViewModel* models[3] = {&form->lstDecals, &form->lstNotInLibrary, &form->lstLayoutDecals};
    void (frmDesignVerifyNew::*clicks[3])() = {&frmDesignVerifyNew::lstDecals_Click,
                                               &frmDesignVerifyNew::lstNotInLibrary_Click,
                                               &frmDesignVerifyNew::lstLayoutDecals_Click};
    for (int i = 0; i < 3; ++i) {
        m_lists[i] = NamedWidget(new QTreeWidget(this), listNames[i]);
        m_lists[i]->setRootIsDecorated(false);
        m_lists[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Several rows can be selected together with Ctrl or Shift.
        m_lists[i]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // The one column is as wide as its longest name: a name longer than the list scrolls
        // sideways (Redraw keeps a column of shorter names within the list, so no scroll bar is
        // drawn for the frame's few pixels).
        m_lists[i]->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        new ListViewAdapter(models[i], m_lists[i]);
        // Copied into a local so that the lambda holds the handler itself; the clicks array is
        // gone once the constructor returns.
        const auto click = clicks[i];
        connect(m_lists[i], &QTreeWidget::itemClicked, this, [this, click] {
            if (m_form && !m_redrawing)
                (m_form->*click)();
        });
        m_labels[i] = NamedWidget(new QLabel(captions[i], this), labelNames[i]);
        m_totals[i] = NamedWidget(new QLabel(this), totalNames[i]);
    }
    m_prgbar = NamedWidget(new QProgressBar(this), "prgbar");
    FollowProgress(form->prgbar, m_prgbar, false);

    // Listening to Logic alone is enough, because the buttons exclude each other: picking Layout
    // arrives here as on == false and sets both fields.
    connect(m_optLogic, &QRadioButton::toggled, this, [this](bool on) {
        if (m_form && !m_redrawing) {
            m_form->optLogic = on;
            m_form->optLayout = !on;
        }
    });
    connect(m_chkCrossProbe, &QCheckBox::toggled, this, [this](bool on) {
        if (m_form && !m_redrawing)
            m_form->chkCrossProbe = on;
    });
    connect(m_chkPantoSel, &QCheckBox::toggled, this, [this](bool on) {
        if (m_form && !m_redrawing)
            m_form->chkPantoSel = on;
    });
    ForwardToForm(m_cmdRun, &QPushButton::clicked, this, m_form, &frmDesignVerifyNew::cmdRun_Click);
    ForwardToForm(m_cmdClose, &QPushButton::clicked, this, m_form, &frmDesignVerifyNew::cmdClose_Click);
    // Comes after the widgets exist, since Redraw uses them unchecked.
    FollowForm(this, m_form, &frmDesignVerifyNewView::Redraw);
    setMinimumSize(TwipsToPixels(this, frmDesignVerifyNew::kMinWidth),
                   m_menuHeight + TwipsToPixels(this, frmDesignVerifyNew::kMinHeight));
    // Width and Height describe the form's area without the menu bar. Redraw follows to place the
    // widgets that depend on the form's layout and to apply its visibility.
    resize(TwipsToPixels(this, form->Width), m_menuHeight + TwipsToPixels(this, form->Height));
    Redraw();
}

void frmDesignVerifyNewView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The minimised state is passed on as an argument, so the form is told of that case too.
    // Resizes caused while Redraw runs are not reported.
    if (m_form && !m_redrawing)
        m_form->Form_Resize(PixelsToTwips(this, width()), PixelsToTwips(this, height() - m_menuHeight),
                            isMinimized());
}

void frmDesignVerifyNewView::Redraw()
{
    if (!m_form)
        return;
    const frmDesignVerifyNew& f = *m_form;
    // Held until the end of the method, so that toggled signals from setChecked and a resize from
    // setVisible do not reach the form.
    m_redrawing = true;
    m_optLogic->setChecked(f.optLogic);
    m_optLayout->setChecked(!f.optLogic);
    m_chkCrossProbe->setChecked(f.chkCrossProbe);
    m_chkPantoSel->setChecked(f.chkPantoSel);
    // Same order as m_lists, m_labels and m_totals.
    const int lefts[3] = {f.lstDecalsLeft, f.lstNotInLibraryLeft, f.lstLayoutDecalsLeft};
    const QString totals[3] = {f.lblTotalNewLD, f.lblTotalNewPD, f.lblTotalNewLaD};
    for (int i = 0; i < 3; ++i) {
        PlaceTwips(m_labels[i], m_menuHeight, lefts[i], f.ListTop - 280, f.ListWidth, 255);
        PlaceTwips(m_lists[i], m_menuHeight, lefts[i], f.ListTop, f.ListWidth, f.ListHeight);
        // The width available without scroll bars, measured after the list has been given its new
        // size.
        const int room = m_lists[i]->maximumViewportSize().width();
        // Narrows the column only if its contents fit. With room 200, a column of 204 whose
        // contents need 150 is cut to 200 and needs no scroll bar; if they need 260 it stays wide
        // and scrolls. The cast is needed because QTreeView makes sizeHintForColumn protected,
        // while QAbstractItemView has it public.
        if (m_lists[i]->columnWidth(0) > room &&
            static_cast<const QAbstractItemView*>(m_lists[i])->sizeHintForColumn(0) <= room)
            m_lists[i]->setColumnWidth(0, room);
        PlaceTwips(m_totals[i], m_menuHeight, lefts[i], f.TotalsTop, f.ListWidth, 255);
        m_totals[i]->setText(totals[i]);
    }
    PlaceTwips(m_cmdRun, m_menuHeight, f.ButtonsLeft, 120, 1400, 375);
    PlaceTwips(m_cmdClose, m_menuHeight, f.ButtonsLeft, 600, 1400, 375);
    PlaceTwips(m_prgbar, m_menuHeight, 120, f.prgbarTop, f.prgbarWidth, 255);
    // A maximum of 0 would turn the bar into a busy indicator, so 1 is the least. QProgressBar
    // ignores values outside its range, so the value is clamped: 12 with a maximum of 10 is drawn
    // as 10.
    m_prgbar->setMaximum(qMax(1, f.prgbar.Max()));
    m_prgbar->setValue(qBound(0, f.prgbar.DrawnValue(), m_prgbar->maximum()));
    m_prgbar->setVisible(f.prgbarVisible);
    // The entry follows the form's flag on each redraw instead of being fixed at construction.
    m_mnuNewParts->setEnabled(f.mnuNewPartsEnabled);
    setVisible(f.Visible());
    m_redrawing = false;
}

void frmDesignVerifyNewView::closeEvent(QCloseEvent* event)
{
    // A loaded form is closed through Unload, and the event is ignored so that Qt does not hide
    // the window by itself. Only when the form is gone or already unloaded does the close go
    // through here.
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
