/*
 * Shows two verification windows: the attribute check with its options, lists and grid, and the
 * viewer for long values. The form objects hold the state: user actions are passed to them, and
 * Redraw copies their fields back into the widgets. During that copying m_redrawing is set, and
 * handlers that test it ignore the signals it causes. Sizes take the same way, since the window
 * reports its size in twips and the form works out the layout. Closing a window unloads its form
 * first, and the view goes after it.
 */
#include "verify/ui/frmDesignVerifyAttrsView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/QtUiServices.h"
#include "verify/frmShowLongAttribute.h"
#include "verify/ui/VerifyViewParts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QTreeWidget>

namespace korvane {

frmDesignVerifyAttrsView::frmDesignVerifyAttrsView(frmDesignVerifyAttrs* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmDesignVerifyAttrs"));
    setWindowTitle(frmDesignVerifyAttrs::Caption());
    using Handler = void (frmDesignVerifyAttrs::*)();

    auto* menuBar = new QMenuBar(this);
    const auto action = [this](QMenu* menu, const QString& text, const char* name, Handler handler) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (handler)
            ForwardToForm(a, &QAction::triggered, this, m_form, handler);
        return a;
    };
    QMenu* mnuFile = menuBar->addMenu(QStringLiteral("File"));
    action(mnuFile, QStringLiteral("Main"), "mnuMain", &frmDesignVerifyAttrs::mnuMain_Click);
    action(mnuFile, QStringLiteral("Exit"), "mnuExit", &frmDesignVerifyAttrs::mnuExit_Click);
    QMenu* mnuVT = menuBar->addMenu(QStringLiteral("Verify tools"));
    action(mnuVT, QStringLiteral("New parts"), "mnuNewParts", &frmDesignVerifyAttrs::mnuNewParts_Click);
    // The entry for this window itself: it has no handler, so nothing is connected, and it is
    // disabled.
    action(mnuVT, QStringLiteral("Attributes"), "mnuAttributes", nullptr)->setEnabled(false);
    action(mnuVT, QStringLiteral("Local attributes"), "mnuLocalAttributes", &frmDesignVerifyAttrs::mnuLocalAttributes_Click);
    action(mnuVT, QStringLiteral("Update selected attributes"), "mnuUpdateSelectedAttributes",
           &frmDesignVerifyAttrs::mnuUpdateSelectedAttributes_Click);
    // Measured after the menus are filled, since the hint depends on them. The height is in pixels
    // and is added to each position of the window's direct children.
    m_menuHeight = menuBar->sizeHint().height();

    auto* fraApp = NamedWidget(new QGroupBox(QStringLiteral("Application"), this), "fraApp");
    PlaceTwips(fraApp, m_menuHeight, 120, 60, 2200, 700);
    m_optLogic = NamedWidget(new QRadioButton(QStringLiteral("Logic"), fraApp), "optLogic");
    m_optLayout = NamedWidget(new QRadioButton(QStringLiteral("Layout"), fraApp), "optLayout");
    // The option buttons are children of the frame, so their positions count from its corner and
    // the menu height must not be added again.
    PlaceTwips(m_optLogic, 0, 120, 300, 960, 300);
    PlaceTwips(m_optLayout, 0, 1100, 300, 1000, 300);
    const auto check = [this](const QString& text, const char* name, int left, int top, int width) {
        auto* box = NamedWidget(new QCheckBox(text, this), name);
        PlaceTwips(box, m_menuHeight, left, top, width, 280);
        return box;
    };
    m_chkCrossProbe = check(QStringLiteral("Crossprobe"), "chkCrossProbe", 120, 800, 1300);
    m_chkPantoSel = check(QStringLiteral("Pan"), "chkPantoSel", 1450, 800, 900);
    m_chkDecal = check(QStringLiteral("Decals"), "chkDecal", 120, 1100, 1300);
    m_chkUseAbsV = check(QStringLiteral("Check metric attrs using value"), "chkUseAbsV", 120, 1400, 3000);
    m_chkIgnoreEmptyAttrs = check(QStringLiteral("Regard missing attr as empty"), "chkIgnoreEmptyAttrs", 120, 1700, 3000);
    m_fraDecalCheck = NamedWidget(new QGroupBox(QStringLiteral("Decal Checks"), this), "fraDecalCheck");
    // Both options lie below the frame's caption and line, one under the other.
    PlaceTwips(m_fraDecalCheck, m_menuHeight, 2450, 60, 2300, 820);
    m_optDecalAttrs = NamedWidget(new QRadioButton(QStringLiteral("Decal Attributes"), m_fraDecalCheck), "optDecalAttrs");
    m_optInheritedAttrs =
        NamedWidget(new QRadioButton(QStringLiteral("Inherited Attributes"), m_fraDecalCheck), "optInheritedAttrs");
    PlaceTwips(m_optDecalAttrs, 0, 100, 290, 2100, 255);
    PlaceTwips(m_optInheritedAttrs, 0, 100, 540, 2100, 255);

    const auto button = [this](const QString& text, const char* name, Handler handler) {
        auto* b = NamedWidget(new QPushButton(text, this), name);
        ForwardToForm(b, &QPushButton::clicked, this, m_form, handler);
        return b;
    };
    m_cmdRun = button(QStringLiteral("Verify"), "cmdRun", &frmDesignVerifyAttrs::cmdRun_Click);
    m_cmdCheckSelected =
        button(QStringLiteral("Verify Selected"), "cmdCheckSelected", &frmDesignVerifyAttrs::cmdCheckSelected_Click);
    m_cmdUpdateSelected =
        button(QStringLiteral("Update Selected"), "cmdUpdateSelected", &frmDesignVerifyAttrs::cmdUpdateSelected_Click);
    m_cmdPartEditor = button(QStringLiteral("Part Browser"), "cmdPartEditor", &frmDesignVerifyAttrs::cmdPartEditor_Click);
    m_cmdShowAttributelist =
        button(QStringLiteral("Show all"), "cmdShowAttributelist", &frmDesignVerifyAttrs::cmdShowAttributelist_Click);
    m_cmdReportToExcel =
        button(QStringLiteral("Report to Excel"), "cmdReportToExcel", &frmDesignVerifyAttrs::cmdReportToExcel_Click);
    m_cmdClose = button(QStringLiteral("Close"), "cmdClose", &frmDesignVerifyAttrs::cmdClose_Click);

    const auto box = [this](const QString& label, const char* name, int top) {
        // The label runs from 3400 to 4300, just where its read-only box begins.
        PlaceTwips(new QLabel(label, this), m_menuHeight, 3400, top, 900, 255);
        auto* b = NamedWidget(new QLineEdit(this), name);
        b->setReadOnly(true);
        b->setFrame(false);
        PlaceTwips(b, m_menuHeight, 4300, top, 2200, 255);
        return b;
    };
    m_txtLastSelected = box(QStringLiteral("Selected"), "txtLastSelected", 900);
    m_txbParttype = box(QStringLiteral("Parttype"), "txbParttype", 1200);
    m_txbDecal = box(QStringLiteral("Decal"), "txbDecal", 1500);
    m_txbSelAttribute = box(QStringLiteral("Attribute"), "txbSelAttribute", 1800);
    m_lblStat = NamedWidget(new QLabel(this), "lblStat");

    const auto list = [this](const char* name, ListViewModel* model) {
        auto* l = NamedWidget(new QTreeWidget(this), name);
        l->setRootIsDecorated(false);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        new ListViewAdapter(model, l);
        return l;
    };
    // The list models belong to the form and the adapter ties a tree widget to each, which is why
    // Redraw sets no rows itself.
    m_lstNL = list("lstNL", &form->lstNL);
    m_lstParts = list("lstParts", &form->lstParts);
    // itemClicked reports the mouse only; the filter lets the keyboard reach lstParts_Click as
    // well.
    m_lstParts->installEventFilter(this);
    connect(m_lstNL, &QTreeWidget::itemClicked, this, [this] {
        if (m_form && !m_redrawing)
            m_form->lstNL_Click();
    });
    connect(m_lstParts, &QTreeWidget::itemClicked, this, [this] {
        if (m_form && !m_redrawing)
            m_form->lstParts_Click();
    });
    m_vbG = NamedWidget(new QTableWidget(this), "vbG");
    m_vbG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vbG->verticalHeader()->hide();
    new GridAdapter(&form->vbG, m_vbG);
    // Only the user's own moves count: the grid refilled by the logic moves its current cell too.
    connect(m_vbG, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // Qt counts cells from 0 and the form from 1, so the top left cell is passed on as 1, 1. A
        // negative row or column means there is no current cell.
        if (m_form && !m_redrawing && m_vbG->hasFocus() && row >= 0 && column >= 0)
            m_form->vbG_SelectionChange(row + 1, column + 1);
    });
    // Unlike the signal above, this one also comes when the user clicks the cell that is already
    // current.
    connect(m_vbG, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (m_form && !m_redrawing)
            m_form->vbG_CellClick(row + 1, column + 1);
    });
    m_prgbar = NamedWidget(new QProgressBar(this), "prgbar");
    FollowProgress(form->prgbar, m_prgbar, false);

    // clicked is not emitted by setChecked, so it stands for the user's own choice and not for a
    // button set by Redraw.
    connect(m_optLogic, &QRadioButton::clicked, this, [this] {
        if (m_form && !m_redrawing)
            RunForwarded(m_optLogic, m_form.data(), &frmDesignVerifyAttrs::optLogic_Click);
    });
    connect(m_optLayout, &QRadioButton::clicked, this, [this] {
        if (m_form && !m_redrawing)
            RunForwarded(m_optLayout, m_form.data(), &frmDesignVerifyAttrs::optLayout_Click);
    });
    // toggled is also emitted by setChecked, so without the m_redrawing test Redraw would write
    // into the form it is reading. It does reach the radio button that goes off: choosing the
    // inherited attributes sets one flag and clears the other.
    const auto flag = [this](QAbstractButton* b, bool frmDesignVerifyAttrs::*member) {
        connect(b, &QAbstractButton::toggled, this, [this, member](bool on) {
            if (m_form && !m_redrawing)
                m_form->*member = on;
        });
    };
    flag(m_chkCrossProbe, &frmDesignVerifyAttrs::chkCrossProbe);
    flag(m_chkPantoSel, &frmDesignVerifyAttrs::chkPantoSel);
    flag(m_chkDecal, &frmDesignVerifyAttrs::chkDecal);
    flag(m_chkUseAbsV, &frmDesignVerifyAttrs::chkUseAbsV);
    flag(m_optDecalAttrs, &frmDesignVerifyAttrs::optDecalAttrs);
    flag(m_optInheritedAttrs, &frmDesignVerifyAttrs::optInheritedAttrs);
    connect(m_chkIgnoreEmptyAttrs, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_form || m_redrawing)
            return;
        // The flag is stored before the handler runs, so that the handler finds the new state.
        m_form->chkIgnoreEmptyAttrs = on;
        RunForwarded(m_chkIgnoreEmptyAttrs, m_form.data(), &frmDesignVerifyAttrs::chkIgnoreEmptyAttrs_Click);
    });

    // Comes after the last widget is made, because Redraw uses the widget pointers without testing
    // them.
    FollowForm(this, m_form, &frmDesignVerifyAttrsView::Redraw);
    // The form's height leaves out the menu bar, so the bar's pixels are added here and taken off
    // again in resizeEvent.
    setMinimumSize(TwipsToPixels(this, frmDesignVerifyAttrs::kMinWidth),
                   m_menuHeight + TwipsToPixels(this, frmDesignVerifyAttrs::kMinHeight));
    resize(TwipsToPixels(this, frmDesignVerifyAttrs::kMinWidth), m_menuHeight + TwipsToPixels(this, form->Height));
    Redraw();
}

bool frmDesignVerifyAttrsView::eventFilter(QObject* watched, QEvent* event)
{
    // A key release may have moved the selection, so it is handled like a click. The event is not
    // consumed and still reaches the list.
    if (watched == m_lstParts && event->type() == QEvent::KeyRelease && m_form && !m_redrawing)
        m_form->lstParts_Click();
    return QWidget::eventFilter(watched, event);
}

void frmDesignVerifyAttrsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A minimized window is skipped, so its size does not replace the layout. The m_redrawing test
    // keeps a resize event that arrives during Redraw from changing the form halfway through the
    // copying.
    if (m_form && !m_redrawing && !isMinimized())
        m_form->Form_Resize(PixelsToTwips(this, width()), PixelsToTwips(this, height() - m_menuHeight));
}

void frmDesignVerifyAttrsView::Redraw()
{
    if (!m_form)
        return;
    const frmDesignVerifyAttrs& f = *m_form;
    // Set before the first widget is touched and cleared after the last; a return added in between
    // would leave the window deaf to its user.
    m_redrawing = true;
    m_optLogic->setChecked(f.optLogic);
    // Qt does not let the checked button of an exclusive pair be unchecked directly. When the form
    // changes from Logic to Layout, the line above has no effect and this one switches both.
    m_optLayout->setChecked(f.optLayout);
    m_chkCrossProbe->setChecked(f.chkCrossProbe);
    m_chkPantoSel->setChecked(f.chkPantoSel);
    m_chkDecal->setChecked(f.chkDecal);
    m_chkDecal->setEnabled(f.chkDecalEnabled);
    m_chkUseAbsV->setChecked(f.chkUseAbsV);
    m_chkIgnoreEmptyAttrs->setChecked(f.chkIgnoreEmptyAttrs);
    m_fraDecalCheck->setEnabled(f.fraDecalCheckEnabled);
    m_optDecalAttrs->setChecked(f.optDecalAttrs);
    m_optInheritedAttrs->setChecked(f.optInheritedAttrs);
    m_cmdUpdateSelected->setEnabled(f.cmdUpdateSelectedEnabled);
    m_cmdPartEditor->setEnabled(f.cmdPartEditorEnabled);
    m_cmdShowAttributelist->setEnabled(f.cmdShowAttributelistEnabled);
    // The two button columns move with the form's left positions, while their rows stay 400 twips
    // apart: each button is 360 high, which leaves a gap of 40.
    PlaceTwips(m_cmdRun, m_menuHeight, f.RunButtonsLeft, 60, 1550, 360);
    PlaceTwips(m_cmdCheckSelected, m_menuHeight, f.RunButtonsLeft, 460, 1550, 360);
    PlaceTwips(m_cmdUpdateSelected, m_menuHeight, f.RunButtonsLeft, 860, 1550, 360);
    PlaceTwips(m_cmdPartEditor, m_menuHeight, f.OtherButtonsLeft, 60, 1550, 360);
    PlaceTwips(m_cmdShowAttributelist, m_menuHeight, f.OtherButtonsLeft, 460, 1550, 360);
    PlaceTwips(m_cmdReportToExcel, m_menuHeight, f.OtherButtonsLeft, 860, 1550, 360);
    PlaceTwips(m_cmdClose, m_menuHeight, f.OtherButtonsLeft, 1260, 1550, 360);
    // Nothing stands right of the status line: it takes the window's width for its two sentences.
    PlaceTwips(m_lblStat, m_menuHeight, 3400, 2100, f.Width - 3520, 255);
    // Both lists and the grid share the top of 2400 and the form's ListHeight. The first list ends
    // at 1620, the second runs from 1700 to 3500 and the grid starts at 3550; a wider list has to
    // move its neighbours.
    PlaceTwips(m_lstNL, m_menuHeight, 120, 2400, 1500, f.ListHeight);
    PlaceTwips(m_lstParts, m_menuHeight, 1700, 2400, 1800, f.ListHeight);
    PlaceTwips(m_vbG, m_menuHeight, 3550, 2400, f.GridWidth, f.ListHeight);
    PlaceTwips(m_prgbar, m_menuHeight, 120, f.prgbarTop, f.prgbarWidth, 200);
    // The column count is tested too, as the grid may have fewer than three columns. A stored
    // width of 100 becomes 1200 twips.
    for (int c = 0; c < 3 && c < m_vbG->columnCount(); ++c)
        m_vbG->setColumnWidth(c, TwipsToPixels(this, f.vbGWidths[c] * 12));
    m_txtLastSelected->setText(f.txtLastSelected);
    m_txbParttype->setText(f.txbParttype);
    m_txbDecal->setText(f.txbDecal);
    m_txbSelAttribute->setText(f.txbSelAttribute);
    m_lblStat->setText(f.lblStat);
    // A range of 0 to 0 would turn the bar into Qt's moving busy display, so the maximum is at
    // least 1. It is set before the value, which is bounded by it.
    m_prgbar->setMaximum(qMax(1, f.prgbar.Max()));
    m_prgbar->setValue(qBound(0, f.prgbar.DrawnValue(), m_prgbar->maximum()));
    m_prgbar->setVisible(f.prgbarVisible);
    // The form decides whether the window is visible; this comes last, so the widgets are filled
    // before the window appears.
    setVisible(f.Visible());
    m_redrawing = false;
}

void frmDesignVerifyAttrsView::closeEvent(QCloseEvent* event)
{
    // While the form is loaded, the close is refused and turned into an unload of the form. Once
    // the form is unloaded or gone, the close is accepted.
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

// ---- the long-value viewer

frmShowLongAttributeView::frmShowLongAttributeView(frmShowLongAttribute* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmShowLongAttribute"));
    setWindowTitle(frmShowLongAttribute::Caption());
    PlaceTwips(new QLabel(QStringLiteral("Schematic"), this), 0, 120, 60, 2000, 255);
    // Kept as a member because it moves with LibraryLeft when the window is resized; the
    // "Schematic" label stays where it is.
    m_libLabel = new QLabel(QStringLiteral("Library"), this);
    m_sch = NamedWidget(new QPlainTextEdit(this), "TxbLongattrSch");
    m_lib = NamedWidget(new QPlainTextEdit(this), "TxbLongAttributeLibrary");
    m_sch->setReadOnly(true);
    m_lib->setReadOnly(true);
    connect(form, &Form::changed, this, &frmShowLongAttributeView::Redraw);
    connect(form, &Form::shown, this, &frmShowLongAttributeView::Redraw);
    // The pointer is cleared first, so that the closeEvent started by close() accepts and does not
    // unload the form again. deleteLater puts the deletion off until this signal has been handled.
    connect(form, &Form::unloaded, this, [this] {
        m_form = nullptr;
        close();
        deleteLater();
    });
    resize(TwipsToPixels(this, form->Width), TwipsToPixels(this, form->Height));
    // Fills the box sizes, which are 0 in a new form, and draws for the first time through the
    // changed signal. 8610 by 2820 gives boxes of 3905 by 1620, the left one from 120 to 4025 and
    // the right one from 4305 to 8210.
    form->Form_Resize(form->Width, form->Height);
}

void frmShowLongAttributeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Form_Resize emits changed, which calls Redraw; the m_redrawing test keeps a resize event
    // raised inside Redraw from starting it again. There is no menu bar here, so the full height
    // is passed.
    if (m_form && !m_redrawing)
        m_form->Form_Resize(PixelsToTwips(this, width()), PixelsToTwips(this, height()));
}

void frmShowLongAttributeView::Redraw()
{
    if (!m_form)
        return;
    m_redrawing = true;
    const frmShowLongAttribute& f = *m_form;
    // In a very small window the box sizes become negative, a height of 1000 giving -200;
    // PlaceTwips turns them into 0.
    PlaceTwips(m_sch, 0, 120, 360, f.BoxWidth, f.BoxHeight);
    PlaceTwips(m_libLabel, 0, f.LibraryLeft, 60, 2000, 255);
    PlaceTwips(m_lib, 0, f.LibraryLeft, 360, f.BoxWidth, f.BoxHeight);
    // Set as plain text, so a value that contains markup is shown character by character.
    m_sch->setPlainText(f.TxbLongattrSch);
    m_lib->setPlainText(f.TxbLongAttributeLibrary);
    setVisible(f.Visible());
    m_redrawing = false;
}

void frmShowLongAttributeView::closeEvent(QCloseEvent* event)
{
    // Works like the close of the attribute window: the first close unloads the form, whose
    // unloaded signal clears m_form and closes the view for good.
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
