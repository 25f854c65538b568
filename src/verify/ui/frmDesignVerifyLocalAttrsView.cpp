/*
 * Builds a top-level window from a form object and keeps the two in step. User input goes to the
 * form's handlers or into its option fields, and Redraw copies the form's texts, flags and twip
 * coordinates back onto the widgets. The constructor creates the widgets before it first calls
 * Redraw, which uses them without null checks. While Redraw runs, m_redrawing is set so that
 * signals caused by the copying are not taken for user input. A new window size is reported to the
 * form in twips, without the menu bar's height.
 */
#include "verify/ui/frmDesignVerifyLocalAttrsView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/QtUiServices.h"
#include "verify/ui/VerifyViewParts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QTreeWidget>

namespace korvane {

// The form must not be null here, because its list, grid and progress members are bound by
// address. Later code goes through m_form, a QPointer that turns null when the form is destroyed,
// so handlers test it first.
frmDesignVerifyLocalAttrsView::frmDesignVerifyLocalAttrsView(frmDesignVerifyLocalAttrs* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmDesignVerifyLocalAttrs"));
    setWindowTitle(frmDesignVerifyLocalAttrs::Caption());

    auto* menuBar = new QMenuBar(this);
    const auto action = [this](QMenu* menu, const QString& text, const char* name,
                               void (frmDesignVerifyLocalAttrs::*handler)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        // A null handler leaves the entry unconnected. The entry for this window itself, mnuMe, is
        // made that way and is disabled at once.
        if (handler)
            ForwardToForm(a, &QAction::triggered, this, m_form, handler);
        return a;
    };
    QMenu* mnuFile = menuBar->addMenu(QStringLiteral("File"));
    action(mnuFile, QStringLiteral("Main"), "mnuMain", &frmDesignVerifyLocalAttrs::mnuMain_Click);
    QMenu* mnuVT = menuBar->addMenu(QStringLiteral("Verify tools"));
    action(mnuVT, QStringLiteral("New parts"), "mnuNewParts", &frmDesignVerifyLocalAttrs::mnuNewParts_Click);
    action(mnuVT, QStringLiteral("Attributes"), "mnuAttributes", &frmDesignVerifyLocalAttrs::mnuAttributes_Click);
    action(mnuVT, QStringLiteral("Local Attributes"), "mnuMe", nullptr)->setEnabled(false);
    action(mnuVT, QStringLiteral("Update selected attributes"), "mnuUpdateSelectedAttributes",
           &frmDesignVerifyLocalAttrs::mnuUpdateSelectedAttributes_Click);
    // Measured once the menus are filled and before the first placement that uses it. The form's
    // coordinates start below the menu bar, so this height is added when placing widgets and
    // sizing the window, and subtracted again before Form_Resize.
    m_menuHeight = menuBar->sizeHint().height();

    auto* fraApp = NamedWidget(new QGroupBox(QStringLiteral("Application"), this), "fraApp");
    PlaceTwips(fraApp, m_menuHeight, 120, 60, 2300, 900);
    m_optLogic = NamedWidget(new QRadioButton(QStringLiteral("Logic"), fraApp), "optLogic");
    m_optLayout = NamedWidget(new QRadioButton(QStringLiteral("Layout"), fraApp), "optLayout");
    // The radio buttons are children of fraApp, so they are placed with offset 0 instead of the
    // menu height. Sharing that parent also makes them exclude each other.
    PlaceTwips(m_optLogic, 0, 120, 300, 1000, 300);
    PlaceTwips(m_optLayout, 0, 1150, 300, 1100, 300);
    m_chkCrossProbe = NamedWidget(new QCheckBox(QStringLiteral("Crossprobe"), this), "chkCrossProbe");
    m_chkPantoSel = NamedWidget(new QCheckBox(QStringLiteral("Pan"), this), "chkPantoSel");
    m_cmdShowAll = NamedWidget(new QPushButton(QStringLiteral("Show All"), this), "cmdShowAll");
    PlaceTwips(m_chkCrossProbe, m_menuHeight, 2600, 100, 1600, 300);
    PlaceTwips(m_chkPantoSel, m_menuHeight, 2600, 420, 1600, 300);
    PlaceTwips(m_cmdShowAll, m_menuHeight, 2600, 780, 1300, 375);
    m_cmdRun = NamedWidget(new QPushButton(QStringLiteral("Verify"), this), "cmdRun");
    m_cmdReportToExcel = NamedWidget(new QPushButton(QStringLiteral("Report to Excel"), this), "cmdReportToExcel");
    m_cmdClose = NamedWidget(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    m_Label2 = NamedWidget(new QLabel(QStringLiteral("Attributes"), this), "Label2");
    m_Label1 = NamedWidget(new QLabel(QStringLiteral("Parts"), this), "Label1");
    m_lblStat = NamedWidget(new QLabel(this), "lblStat");
    // The counts of a run take two lines and a third for parts the library lacks.
    m_lblStat->setWordWrap(true);
    m_lblStat->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Both lists are read-only with one selected row at a time. This window filters their events
    // so that eventFilter sees their key releases.
    const auto list = [this](const char* name, ListViewModel* model) {
        auto* l = NamedWidget(new QTreeWidget(this), name);
        l->setRootIsDecorated(false);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        new ListViewAdapter(model, l);
        l->installEventFilter(this);
        return l;
    };
    m_lstAttrs = list("lstAttrs", &form->lstAttrs);
    m_lstParts = list("lstParts", &form->lstParts);
    // Qt emits itemClicked for the mouse only; moving through the rows by keyboard reaches the
    // same handler through eventFilter.
    connect(m_lstAttrs, &QTreeWidget::itemClicked, this, [this] {
        if (m_form && !m_redrawing)
            m_form->lstAttrs_Click();
    });
    connect(m_lstParts, &QTreeWidget::itemClicked, this, [this] {
        if (m_form && !m_redrawing)
            m_form->lstParts_Click();
    });
    m_vbG = NamedWidget(new QTableWidget(this), "vbG");
    m_vbG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vbG->verticalHeader()->hide();
    new GridAdapter(&form->vbG, m_vbG);
    m_prgbar = NamedWidget(new QProgressBar(this), "prgbar");
    FollowProgress(form->prgbar, m_prgbar, false);

    // One connection serves both buttons: choosing Layout unchecks Logic, which emits
    // toggled(false) and so leaves optLogic false and optLayout true.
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
    const auto button = [this](QPushButton* b, void (frmDesignVerifyLocalAttrs::*handler)()) {
        ForwardToForm(b, &QPushButton::clicked, this, m_form, handler);
    };
    button(m_cmdRun, &frmDesignVerifyLocalAttrs::cmdRun_Click);
    button(m_cmdReportToExcel, &frmDesignVerifyLocalAttrs::cmdReportToExcel_Click);
    button(m_cmdClose, &frmDesignVerifyLocalAttrs::cmdClose_Click);
    button(m_cmdShowAll, &frmDesignVerifyLocalAttrs::cmdShowAll_Click);

    FollowForm(this, m_form, &frmDesignVerifyLocalAttrsView::Redraw);
    // The form's minimum covers only its own area, so the menu bar's height comes on top of it.
    setMinimumSize(TwipsToPixels(this, frmDesignVerifyLocalAttrs::kMinWidth),
                   m_menuHeight + TwipsToPixels(this, frmDesignVerifyLocalAttrs::kMinHeight));
    resize(TwipsToPixels(this, form->Width), m_menuHeight + TwipsToPixels(this, form->Height));
    // Must stay last, as it touches the widgets made above. It ends with setVisible, so the window
    // can already appear during construction.
    Redraw();
}

bool frmDesignVerifyLocalAttrsView::eventFilter(QObject* watched, QEvent* event)
{
    // Arrow keys move the selection: the released key shows what is then selected.
    if (event->type() == QEvent::KeyRelease && m_form && !m_redrawing) {
        // The key itself is not examined, so releasing any key while a list has the focus calls
        // that list's click handler.
        if (watched == m_lstAttrs)
            m_form->lstAttrs_Click();
        else if (watched == m_lstParts)
            m_form->lstParts_Click();
    }
    // The base filter returns false, so the list still receives the event.
    return QWidget::eventFilter(watched, event);
}

void frmDesignVerifyLocalAttrsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A minimised window reports nothing, which leaves the form's last layout in place. Resizes
    // that arrive during Redraw are dropped too, since Form_Resize could otherwise change the
    // coordinates while they are being read.
    if (m_form && !m_redrawing && !isMinimized())
        m_form->Form_Resize(PixelsToTwips(this, width()), PixelsToTwips(this, height() - m_menuHeight));
}

void frmDesignVerifyLocalAttrsView::Redraw()
{
    if (!m_form)
        return;
    const frmDesignVerifyLocalAttrs& f = *m_form;
    // setChecked emits toggled whenever the state changes; without this flag the lambdas in the
    // constructor would write half-copied states back into the form.
    m_redrawing = true;
    m_optLogic->setChecked(f.optLogic);
    // The form's optLayout is not read here: the Layout button shows the opposite of optLogic, so
    // the pair cannot disagree.
    m_optLayout->setChecked(!f.optLogic);
    m_chkCrossProbe->setChecked(f.chkCrossProbe);
    m_chkPantoSel->setChecked(f.chkPantoSel);
    // The buttons are 360 high and start 400 apart, which leaves gaps of 40: the first ends at 60
    // + 360 = 420 and the next starts at 460.
    PlaceTwips(m_cmdRun, m_menuHeight, f.ButtonsLeft, 60, 1400, 360);
    PlaceTwips(m_cmdReportToExcel, m_menuHeight, f.ButtonsLeft, 460, 1400, 360);
    PlaceTwips(m_cmdClose, m_menuHeight, f.ButtonsLeft, 860, 1400, 360);
    // The status takes what is left between the check boxes and the buttons, down to the lists'
    // captions.
    PlaceTwips(m_lblStat, m_menuHeight, 4450, 60, f.ButtonsLeft - 4450 - 120, f.ListTop - 280 - 60 - 40);
    // A caption starts 280 above its list and is 255 high, leaving 25 between them. The status
    // text ends at ListTop - 320, 40 above the captions.
    PlaceTwips(m_Label2, m_menuHeight, f.lstAttrsLeft, f.ListTop - 280, f.ListWidth, 255);
    PlaceTwips(m_Label1, m_menuHeight, f.lstPartsLeft, f.ListTop - 280, f.ListWidth, 255);
    PlaceTwips(m_lstAttrs, m_menuHeight, f.lstAttrsLeft, f.ListTop, f.ListWidth, f.ListHeight);
    PlaceTwips(m_lstParts, m_menuHeight, f.lstPartsLeft, f.ListTop, f.ListWidth, f.ListHeight);
    PlaceTwips(m_vbG, m_menuHeight, f.vbGLeft, f.vbGTop, f.vbGWidth, f.vbGHeight);
    PlaceTwips(m_prgbar, m_menuHeight, f.prgbarLeft, f.prgbarTop, f.prgbarWidth, 200);
    // The widths are applied only once the grid is filled and has both columns. A stored width of
    // 100 becomes 100 * 14 = 1400 twips.
    if (f.GridFilled && m_vbG->columnCount() == 2) {
        m_vbG->setColumnWidth(0, TwipsToPixels(this, f.vbGWidths[0] * 14));
        m_vbG->setColumnWidth(1, TwipsToPixels(this, f.vbGWidths[1] * 14));
    }
    m_lblStat->setText(f.lblStat);
    // QProgressBar shows a busy animation when its minimum and maximum are both 0, so the maximum
    // is at least 1. It must be set before the value, which is bounded by it: Max() 0 with
    // DrawnValue() 5 gives 1 of 1.
    m_prgbar->setMaximum(qMax(1, f.prgbar.Max()));
    m_prgbar->setValue(qBound(0, f.prgbar.DrawnValue(), m_prgbar->maximum()));
    m_prgbar->setVisible(f.prgbarVisible);
    setVisible(f.Visible());
    m_redrawing = false;
}

void frmDesignVerifyLocalAttrsView::closeEvent(QCloseEvent* event)
{
    // While the form is loaded, Qt's own closing is refused and the request goes to Unload
    // instead, so the window does not vanish on its own behind a loaded form. With the form gone
    // or no longer loaded, the event is accepted.
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
