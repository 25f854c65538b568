/*
 * Builds the settings window from plain widgets and keeps it in step with a
 * frmPartBrowserSettings, which holds the state. The constructor lays out the widgets, binds the
 * four lists to the form's models, connects the user's events to the form's handlers and draws the
 * first state. After that a widget event calls a handler, and a changed signal from the form makes
 * Redraw copy the form's fields back into the widgets. The counter m_sync is above zero while
 * Redraw writes, and list clicks and key releases are dropped meanwhile. The form's unloaded
 * signal closes and deletes the view.
 */
#include "browser/ui/frmPartBrowserSettingsView.h"

#include "common/ListModels.h"
#include "common/ui/ViewWidgets.h"
#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/QtUiServices.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvane {

namespace {

QPushButton* Button(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Several rows can be picked with Ctrl or Shift. The lists are flat, so the root decoration is off
// and no space goes to expander arrows; the last column takes the width left over.
QTreeWidget* List(const char* name, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setRootIsDecorated(false);
    list->header()->setStretchLastSection(true);
    return list;
}

QLabel* Label(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// The pixel size of a window in twips at 96 dots per inch (15 twips a pixel).
int PixelsToTwips(int pixels) { return pixels * 15; }

} // namespace

// The form must not be null: its progress state, captions and list models are read here without a
// test. Widgets come first, then the list bindings, then the connections, and Redraw runs once
// everything it writes to exists.
frmPartBrowserSettingsView::frmPartBrowserSettingsView(frmPartBrowserSettings* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmPartBrowserSettings"));

    auto* menuBar = new QMenuBar(this);
    QMenu* mnuTop = menuBar->addMenu(QStringLiteral("Tools"));
    mnuTop->setObjectName(QStringLiteral("mnuTop"));
    QAction* mnuMain = mnuTop->addAction(QStringLiteral("Main"));
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    QAction* mnuPartBrowser = mnuTop->addAction(QStringLiteral("Part Browser"));
    mnuPartBrowser->setObjectName(QStringLiteral("mnuPartBrowser"));
    m_mnuUpdateDx = mnuTop->addAction(QStringLiteral("Update Dx"));
    m_mnuUpdateDx->setObjectName(QStringLiteral("mnuUpdateDx"));

    m_lstLFs = List("lstLFs", this);
    m_lstLFSs = List("lstLFSs", this);
    m_lstFields = List("lstFields", this);
    m_lstSelectedFields = List("lstSelectedFields", this);
    // The field lists show each field's table and name side by side: the table column is as wide
    // as its longest name, and the list wide enough for the field's name beside it.
    for (QTreeWidget* fields : {m_lstFields, m_lstSelectedFields}) {
        // A new QTreeWidget starts with one column, so section 0 exists before the list is bound.
        // In this mode the user cannot drag the column's edge.
        fields->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        // 3600 twips are 2.5 inches, or 240 pixels at 96 dots per inch.
        fields->setMinimumWidth(TwipsToPixels(this, 3600));
    }
    m_lblA = Label("lblA", QString(), this);
    m_lblFields = Label("lblFields", QString(), this);
    m_lblSelflds = Label("lblSelflds", QString(), this);
    auto* cmdAddLF = Button("cmdAddLF", QStringLiteral(">"), this);
    auto* cmdRemoveLFs = Button("cmdRemoveLFs", QStringLiteral("<"), this);
    auto* cmdUnselect = Button("cmdUnselect", QStringLiteral("Unselect"), this);
    auto* cmdAdd = Button("cmdAdd", QStringLiteral(">"), this);
    auto* cmdRemove = Button("cmdRemove", QStringLiteral("<"), this);
    auto* cmdRefresh = Button("cmdRefresh", QStringLiteral("Refresh"), this);
    auto* cmdDefaults = Button("cmdDefaults", QStringLiteral("Defaults"), this);
    auto* cmdUp = Button("cmdUp", QStringLiteral("Up"), this);
    auto* cmdDown = Button("cmdDown", QStringLiteral("Down"), this);
    auto* cmdCheck = Button("cmdCheck", QStringLiteral("Check"), this);
    auto* cmdClose = Button("cmdClose", QStringLiteral("Close"), this);
    m_chkShowProjects = new QCheckBox(QStringLiteral("Show associated projects"), this);
    m_chkShowProjects->setObjectName(QStringLiteral("chkShowProjects"));

    auto* Frame1 = new QGroupBox(QStringLiteral("Search Value"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    m_lblSelectedAttr = Label("lblSelectedAttr", QString(), Frame1);
    m_txbSearch = new QLineEdit(Frame1);
    m_txbSearch->setObjectName(QStringLiteral("txbSearch"));
    auto* cmdSetSearchValue = Button("cmdSetSearchValue", QStringLiteral("Set For Search value"), Frame1);
    auto* cmdRecalc = Button("cmdRecalc", QStringLiteral("Recalc"), Frame1);
    m_Prg = new QProgressBar(Frame1);
    m_Prg->setObjectName(QStringLiteral("Prg"));
    FollowProgress(form->Prg, m_Prg);
    {
        auto* frame = new QVBoxLayout(Frame1);
        frame->addWidget(m_lblSelectedAttr);
        frame->addWidget(m_txbSearch);
        frame->addWidget(cmdSetSearchValue);
        frame->addWidget(cmdRecalc);
        frame->addWidget(m_Prg);
    }

    // Families | buttons | available fields | buttons | working list | right column.
    auto* grid = new QGridLayout;
    auto* families = new QVBoxLayout;
    // Label4 and Label1 are read from the form once, while the window is built; Redraw does not
    // touch these two captions.
    families->addWidget(Label("Label4", m_form->Label4, this));
    families->addWidget(m_lstLFs, 1);
    auto* familyButtons = new QVBoxLayout;
    familyButtons->addStretch();
    familyButtons->addWidget(cmdAddLF);
    familyButtons->addWidget(cmdRemoveLFs);
    familyButtons->addWidget(cmdUnselect);
    familyButtons->addStretch();
    auto* withSettings = new QVBoxLayout;
    withSettings->addWidget(Label("Label1", m_form->Label1, this));
    withSettings->addWidget(m_lblA);
    withSettings->addWidget(m_lstLFSs, 1);
    auto* available = new QVBoxLayout;
    available->addWidget(m_lblFields);
    available->addWidget(m_lstFields, 1);
    auto* fieldButtons = new QVBoxLayout;
    fieldButtons->addStretch();
    fieldButtons->addWidget(cmdAdd);
    fieldButtons->addWidget(cmdRemove);
    fieldButtons->addWidget(cmdRefresh);
    fieldButtons->addWidget(cmdDefaults);
    fieldButtons->addStretch();
    auto* working = new QVBoxLayout;
    working->addWidget(m_lblSelflds);
    working->addWidget(m_lstSelectedFields, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(cmdUp);
    right->addWidget(cmdDown);
    right->addWidget(Frame1);
    right->addWidget(cmdCheck);
    right->addStretch();
    right->addWidget(cmdClose);
    grid->addLayout(families, 0, 0);
    grid->addLayout(familyButtons, 0, 1);
    grid->addLayout(withSettings, 0, 2);
    grid->addLayout(available, 0, 3);
    grid->addLayout(fieldButtons, 0, 4);
    grid->addLayout(working, 0, 5);
    grid->addLayout(right, 0, 6);
    // The four lists share the width in the ratio 1:1:2:2 as far as their minimum widths allow;
    // the button columns and the right column have no stretch.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 2);
    auto* root = new QVBoxLayout(this);
    root->setMenuBar(menuBar);
    root->addLayout(grid, 1);
    root->addWidget(m_chkShowProjects);

    // Bound before any click is connected. Qt runs the slots of one signal in connection order, so
    // whatever a binding connects to the same signal runs ahead of the handlers.
    BindList(&m_form->lstLFs, m_lstLFs);
    BindList(&m_form->lstLFSs, m_lstLFSs);
    BindList(&m_form->lstFields, m_lstFields);
    BindList(&m_form->lstSelectedFields, m_lstSelectedFields);

    // The adapters take the selection into the models first; the handlers then read it there.
    connect(m_lstLFs, &QTreeWidget::itemClicked, this, [this] {
        if (!Syncing() && m_form)
            m_form->lstLFs_Click();
    });
    connect(m_lstLFSs, &QTreeWidget::itemClicked, this, [this] {
        if (!Syncing() && m_form)
            m_form->lstLFSs_Click();
    });
    connect(m_lstSelectedFields, &QTreeWidget::itemClicked, this, [this] {
        if (!Syncing() && m_form)
            m_form->lstSelectedFields_Click();
    });
    // itemClicked comes from the mouse, so moving through the two family lists by keyboard is
    // picked up in eventFilter instead.
    m_lstLFs->installEventFilter(this);
    m_lstLFSs->installEventFilter(this);

    const auto on = [this](QPushButton* button, void (frmPartBrowserSettings::*handler)()) {
        ForwardToForm(button, &QPushButton::clicked, this, m_form, handler);
    };
    on(cmdAddLF, &frmPartBrowserSettings::cmdAddLF_Click);
    on(cmdRemoveLFs, &frmPartBrowserSettings::cmdRemoveLFs_Click);
    on(cmdUnselect, &frmPartBrowserSettings::cmdUnselect_Click);
    on(cmdAdd, &frmPartBrowserSettings::cmdAdd_Click);
    on(cmdRemove, &frmPartBrowserSettings::cmdRemove_Click);
    on(cmdRefresh, &frmPartBrowserSettings::cmdRefresh_Click);
    on(cmdDefaults, &frmPartBrowserSettings::cmdDefaults_Click);
    on(cmdUp, &frmPartBrowserSettings::cmdUp_Click);
    on(cmdDown, &frmPartBrowserSettings::cmdDown_Click);
    on(cmdSetSearchValue, &frmPartBrowserSettings::cmdSetSearchValue_Click);
    on(cmdRecalc, &frmPartBrowserSettings::cmdRecalc_Click);
    on(cmdCheck, &frmPartBrowserSettings::cmdCheck_Click);
    on(cmdClose, &frmPartBrowserSettings::cmdClose_Click);
    // textEdited fires for typing but not for setText, so Redraw can write the box without calling
    // the handler back.
    connect(m_txbSearch, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_form)
            m_form->txbSearch_Change(text);
    });
    // clicked and not toggled: setChecked in Redraw can emit toggled but not clicked, so redrawing
    // does not look like a click.
    connect(m_chkShowProjects, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_form)
            RunForwarded(m_chkShowProjects, m_form.data(), &frmPartBrowserSettings::chkShowProjects_Click,
                         checked ? CheckValue::Checked : CheckValue::Unchecked);
    });
    ForwardToForm(mnuMain, &QAction::triggered, this, m_form, &frmPartBrowserSettings::mnuMain_Click);
    ForwardToForm(mnuPartBrowser, &QAction::triggered, this, m_form, &frmPartBrowserSettings::mnuPartBrowser_Click);

    // The window opens as wide as its lists want, but never wider than the screen it opens on
    // (less its frame), nor narrower than its layout allows: its buttons stay on the screen.
    const QScreen* shown = screen();
    const int screenWidth = (shown ? shown->availableGeometry().width() : 1366) - 16;
    const int wanted = qMax(TwipsToPixels(this, frmPartBrowserSettings::kMinWidth), sizeHint().width());
    // With a wanted width of 1500 and a screen limit of 1350 the window opens at 1350. If the
    // layout's minimum were 1400, the outer qMax would win and it would open at 1400.
    resize(qMax(qMin(wanted, screenWidth), minimumSizeHint().width()),
           TwipsToPixels(this, frmPartBrowserSettings::kMinHeight));
    connect(m_form, &Form::changed, this, &frmPartBrowserSettingsView::Redraw);
    // m_form is cleared before close(), so closeEvent finds no form and does not call
    // cmdClose_Click again. deleteLater waits for the event loop, because the view is still inside
    // the form's signal here.
    connect(m_form, &Form::unloaded, this, [this] {
        m_form = nullptr;
        close();
        deleteLater();
    });
    Redraw();
    // The captions over the lists and the frame name the family and the attribute chosen.
    for (QLabel* caption : {m_lblA, m_lblFields, m_lblSelflds, m_lblSelectedAttr})
        HoldCaptionPlace(caption);
}

// Each list is bound with the counter that Redraw also raises, the one Syncing tests before a
// click or a key release is forwarded.
void frmPartBrowserSettingsView::BindList(ListViewModel* model, QTreeWidget* view)
{
    BindListCountingSync(model, view, this, m_sync);
}

void frmPartBrowserSettingsView::Redraw()
{
    if (!m_form)
        return;
    // A counter and not a flag: if a widget change leads back into Redraw, it goes 1, 2, 1, 0, and
    // list events stay blocked until the outermost call ends. A return added below without the
    // decrement would leave the lists deaf.
    ++m_sync;
    setWindowTitle(m_form->Caption());
    m_lblA->setText(m_form->lblA);
    m_lblFields->setText(m_form->lblFields);
    m_lblSelflds->setText(m_form->lblSelflds);
    m_lblSelectedAttr->setText(m_form->lblSelectedAttr);
    // Written when it differs, because setText moves the cursor to the end and clears the undo
    // history while the user may be typing.
    if (m_txbSearch->text() != m_form->txbSearch)
        m_txbSearch->setText(m_form->txbSearch);
    m_Prg->setVisible(m_form->Prg.Visible());
    // The maximum goes before the value, since QProgressBar ignores a value outside its range.
    // Going from a maximum of 10 to 50 with a value of 30, the 30 would be dropped if it were set
    // first.
    m_Prg->setMaximum(m_form->Prg.Max());
    m_Prg->setValue(m_form->Prg.DrawnValue());
    m_chkShowProjects->setChecked(m_form->chkShowProjects == CheckValue::Checked);
    m_mnuUpdateDx->setEnabled(m_form->mnuUpdateDxEnabled);
    setVisible(m_form->Visible());
    --m_sync;
}

// Acts on the release and not the press, because by then the list has handled the press and moved
// its selection. The event is passed on, so the list still gets it.
bool frmPartBrowserSettingsView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease && m_form && !Syncing()) {
        if (watched == m_lstLFs)
            m_form->lstLFs_KeyUp();
        else if (watched == m_lstLFSs)
            m_form->lstLFSs_KeyUp();
    }
    return QWidget::eventFilter(watched, event);
}

void frmPartBrowserSettingsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The size is that of the client area, without the frame. 800 by 600 pixels reach the form as
    // 12000 by 9000 twips.
    if (m_form)
        m_form->Form_Resize(PixelsToTwips(event->size().width()), PixelsToTwips(event->size().height()));
}

// Also runs for the close() made when the form is unloaded; m_form is null by then and the event
// is simply accepted. Accepting hides the window, while deleting it is left to the unloaded
// connection.
void frmPartBrowserSettingsView::closeEvent(QCloseEvent* event)
{
    // Closing from the frame unloads the window as its Close button does.
    if (m_form && m_form->IsLoaded())
        m_form->cmdClose_Click();
    event->accept();
}

} // namespace korvane
