/*
 * Draws a frmPartFinder: a filter bar, a result grid, two pictures and a project grid. The
 * constructor hangs adapters between the form's models and the list and tables, then connects the
 * widgets to the form's fields and handlers. Typed text goes straight into the form's fields,
 * while buttons, menus and Enter run handlers that find it there. Changes come back through the
 * changed signal to Redraw, which sets m_redrawing so that signals caused by its own writes are
 * not taken for the user's. Moves and resizes are reported in twips, and the window goes away when
 * its form is unloaded or destroyed.
 */
#include "browser/ui/frmPartFinderView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ResultGridAdapter.h"
#include "common/ui/ViewWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <tuple>

namespace korvane {

namespace {

QPushButton* Button(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// A read-only box loses its frame and looks like a label, but its text can still be selected and
// copied.
QLineEdit* Box(const char* name, QWidget* parent, bool readOnly = false)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(readOnly);
    if (readOnly)
        box->setFrame(false);
    return box;
}

// 1440 twips make an inch: 200 pixels are 3000 twips at 96 dots per inch and 2400 at 120. The
// result is cut to a whole twip, and 96 is used when no resolution is known.
int PixelsToTwips(const QWidget* widget, int pixels)
{
    const int perInch = widget->logicalDpiX() > 0 ? widget->logicalDpiX() : 96;
    return pixels * 1440 / perInch;
}

// The Shift argument of the grid's key events: 1 Shift, 2 Ctrl, 4 Alt.
int ShiftBits(Qt::KeyboardModifiers modifiers)
{
    // Ctrl with Shift gives 2 | 1 = 3, and all three keys give 7. The brackets around each choice
    // are needed, because | binds tighter than ?: in C++.
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// A picture box: clicks reach the handler.
class PictureBox : public QLabel {
public:
    // The click is passed in as a function, so the class needs no signal of its own and no
    // Q_OBJECT macro.
    PictureBox(const char* name, const QString& tip, QWidget* parent, std::function<void()> click)
        : QLabel(parent), m_click(std::move(click))
    {
        setObjectName(QLatin1String(name));
        setToolTip(tip);
        setMinimumSize(153, 145);
        setAlignment(Qt::AlignCenter);
        // The box may show a message in place of a picture, and a long one must wrap instead of
        // widening the column.
        setWordWrap(true);
        setStyleSheet(QStringLiteral("background-color: rgb(0,128,128);"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The label handles the event first and the callback comes last, so nothing in this object
        // is used after the form's handler has run.
        QLabel::mouseReleaseEvent(event);
        if (m_click)
            m_click();
    }

private:
    std::function<void()> m_click;
};

} // namespace

// The form must not be null, since its models and size are read without a test. The adapters are
// made before the connections that use the tables' models, and the first Redraw follows when all
// the widgets are in place.
frmPartFinderView::frmPartFinderView(frmPartFinder* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmPartFinder"));
    auto* menus = new QMenuBar(this);
    QAction* mnuMain = menus->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Main"));
    QAction* mnuSetup = menus->addMenu(QStringLiteral("Setup"))->addAction(QStringLiteral("Setup"));
    QMenu* tools = menus->addMenu(QStringLiteral("Tools"));
    QAction* mnuFindByAny = tools->addAction(QStringLiteral("Find by any attribute"));
    QAction* mnuDecalFnd = tools->addAction(QStringLiteral("Decal browser"));
    QAction* mnuAffectedProjects = tools->addAction(QStringLiteral("Affected Projects"));
    m_mnuExcelReportVol = tools->addAction(QStringLiteral("Report volumes"));
    m_mnuExcelReportVol->setObjectName(QStringLiteral("mnuExcelReportVol"));
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    mnuSetup->setObjectName(QStringLiteral("mnuSetup"));
    mnuFindByAny->setObjectName(QStringLiteral("mnuFindByAny"));
    mnuDecalFnd->setObjectName(QStringLiteral("mnuDecalFnd"));
    mnuAffectedProjects->setObjectName(QStringLiteral("mnuAffectedProjects"));

    m_txtSearchValue = Box("txtSearchValue", this);
    m_txtPlusMinus = Box("txtPlusMinus", this);
    m_cboFamilyfilter = new QComboBox(this);
    m_cboFamilyfilter->setObjectName(QStringLiteral("cboFamilyfilter"));
    m_lblFilt = new QLabel(this);
    m_lblFilt->setObjectName(QStringLiteral("lblFilt"));
    m_txbSearchString = Box("txbSearchString", this);
    m_txbPtypFind = Box("txbPtypFind", this);
    auto* cmdStrSet = Button("cmdStrSet", QStringLiteral("Set"), this);
    auto* cmdApply = Button("cmdApply", QStringLiteral("Apply"), this);
    auto* cmdClearF = Button("cmdClearF", QStringLiteral("Clear"), this);
    m_lstFilters = new QTreeWidget(this);
    m_lstFilters->setObjectName(QStringLiteral("lstFilters"));
    // The list comes and goes with the filters; its place stays, and it takes the height of the
    // filter bar's rows rather than its own, so nothing around it moves when it shows or hides.
    QSizePolicy keepPlace(QSizePolicy::Preferred, QSizePolicy::Ignored);
    keepPlace.setRetainSizeWhenHidden(true);
    m_lstFilters->setSizePolicy(keepPlace);
    // 2295 twips are 153 pixels at 96 dots per inch.
    m_lstFilters->setMinimumWidth(TwipsToPixels(this, 2295));
    new ListViewAdapter(&m_form->lstFilters, m_lstFilters);
    m_chkMinimize = new QCheckBox(QStringLiteral("Minimize on Add"), this);
    m_chkMinimize->setObjectName(QStringLiteral("chkMinimize"));

    m_DG = new QTableView(this);
    m_DG->setObjectName(QStringLiteral("DG"));
    m_DG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    new ResultGridAdapter(&m_form->DG, m_DG);
    m_DG->installEventFilter(this);

    m_cmdEdit = Button("cmdEdit", QStringLiteral("Edit"), this);
    m_cmdOpenDataSheet = Button("cmdOpenDataSheet", QStringLiteral("Datasheet"), this);
    auto* cmdAdd = Button("cmdAdd", QStringLiteral("Add to Logic"), this);
    auto* cmdReplace = Button("cmdReplace", QStringLiteral("Replace"), this);
    m_txbPtyp = Box("txbPtyp", this, true);
    m_Picture1D = new PictureBox("Picture1D", QStringLiteral("Click here to add the part in Logic"), this, [this] {
        if (m_form)
            m_form->Picture1D_Click();
    });
    m_Picture2D = new PictureBox("Picture2D", QStringLiteral("If layout is open, click will open the decal in Layout editore"), this,
                                 [this] {
                                     if (m_form)
                                         m_form->Picture2D_Click();
                                 });
    m_txbPCBdecal = Box("txbPCBdecal", this, true);
    // The part type and its decal show whole: real names run to thirty characters.
    for (QLineEdit* name : {m_txbPtyp, m_txbPCBdecal})
        name->setMinimumWidth(name->fontMetrics().horizontalAdvance(QStringLiteral("CONN_HDR_2X20_2.54MM_VERT_SHRD")) + 12);
    m_dgProjects = new QTableView(this);
    m_dgProjects->setObjectName(QStringLiteral("dgProjects"));
    m_dgProjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dgProjects->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Must come before the selection connection further down: a table has no selection model until
    // it is given a model, and a new model brings a new selection model with it.
    new ResultGridAdapter(&m_form->dgProjects, m_dgProjects);

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("Filter by value"), this), 0, 0);
    filters->addWidget(m_txtSearchValue, 1, 0);
    filters->addWidget(new QLabel(QStringLiteral("+/-"), this), 1, 1);
    filters->addWidget(m_txtPlusMinus, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("By Logic Family"), this), 0, 3);
    filters->addWidget(m_cboFamilyfilter, 1, 3);
    filters->addWidget(m_lblFilt, 0, 4);
    filters->addWidget(m_txbSearchString, 1, 4);
    filters->addWidget(new QLabel(QStringLiteral("Ptype"), this), 2, 3);
    filters->addWidget(m_txbPtypFind, 2, 4);
    filters->addWidget(cmdStrSet, 1, 5);
    filters->addWidget(cmdApply, 1, 6);
    filters->addWidget(cmdClearF, 2, 6);
    filters->addWidget(m_lstFilters, 0, 7, 3, 1);
    filters->addWidget(m_chkMinimize, 0, 5, 1, 2);
    auto* buttons = new QGridLayout;
    buttons->addWidget(m_cmdEdit, 0, 0);
    buttons->addWidget(cmdAdd, 0, 1);
    buttons->addWidget(m_cmdOpenDataSheet, 1, 0);
    buttons->addWidget(cmdReplace, 1, 1);
    auto* side = new QVBoxLayout;
    side->addLayout(buttons);
    side->addWidget(m_txbPtyp);
    side->addWidget(m_Picture1D);
    side->addWidget(m_Picture2D);
    side->addWidget(m_txbPCBdecal);
    side->addWidget(m_dgProjects, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_DG, 3);
    body->addLayout(side, 1);
    auto* root = new QVBoxLayout(this);
    root->setMenuBar(menus);
    root->addLayout(filters);
    root->addLayout(body, 1);

    // Wraps a handler without arguments in a slot that checks for a living form and for a redraw
    // in progress. sender() gives the button or menu action, and is valid here because the slot
    // runs with this view as its receiver. The checked flag of clicked and triggered is dropped.
    auto forward = [this](auto handler) {
        return [this, handler] {
            if (m_form && !m_redrawing)
                RunForwarded(sender(), m_form.data(), handler);
        };
    };
    connect(cmdStrSet, &QPushButton::clicked, this, forward(&frmPartFinder::cmdStrSet_Click));
    connect(cmdApply, &QPushButton::clicked, this, forward(&frmPartFinder::cmdApply_Click));
    connect(cmdClearF, &QPushButton::clicked, this, forward(&frmPartFinder::cmdClearF_Click));
    connect(m_cmdEdit, &QPushButton::clicked, this, forward(&frmPartFinder::cmdEdit_Click));
    connect(m_cmdOpenDataSheet, &QPushButton::clicked, this, forward(&frmPartFinder::cmdOpenDataSheet_Click));
    connect(cmdAdd, &QPushButton::clicked, this, forward(&frmPartFinder::cmdAdd_Click));
    connect(cmdReplace, &QPushButton::clicked, this, forward(&frmPartFinder::cmdReplace_Click));
    connect(mnuMain, &QAction::triggered, this, forward(&frmPartFinder::mnuMain_Click));
    connect(mnuSetup, &QAction::triggered, this, forward(&frmPartFinder::mnuSetup_Click));
    connect(mnuFindByAny, &QAction::triggered, this, forward(&frmPartFinder::mnuFindByAny_Click));
    connect(mnuDecalFnd, &QAction::triggered, this, forward(&frmPartFinder::mnuDecalFnd_Click));
    connect(mnuAffectedProjects, &QAction::triggered, this, forward(&frmPartFinder::mnuAffectedProjects_Click));
    connect(m_mnuExcelReportVol, &QAction::triggered, this, forward(&frmPartFinder::mnuExcelReportVol_Click));
    connect(m_chkMinimize, &QCheckBox::clicked, this, [this](bool on) {
        if (m_form && !m_redrawing)
            RunForwarded(m_chkMinimize, m_form.data(), &frmPartFinder::chkMinimize_Click, on);
    });
    // Each of the four text boxes has the same pair of connections. textEdited stores every
    // keystroke in the form, so when returnPressed calls the handler with 13, the code of the
    // Enter key, the field already holds the full text.
    connect(m_txtSearchValue, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txtSearchValue = t; });
    connect(m_txtSearchValue, &QLineEdit::returnPressed, this, [this] { if (m_form) m_form->txtSearchValue_KeyUp(13); });
    connect(m_txtPlusMinus, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txtPlusMinus = t; });
    connect(m_txtPlusMinus, &QLineEdit::returnPressed, this, [this] { if (m_form) m_form->txtPlusMinus_KeyUp(13); });
    connect(m_txbSearchString, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbSearchString = t; });
    connect(m_txbSearchString, &QLineEdit::returnPressed, this, [this] { if (m_form) m_form->txbSearchString_KeyUp(13); });
    connect(m_txbPtypFind, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbPtypFind = t; });
    connect(m_txbPtypFind, &QLineEdit::returnPressed, this, [this] { if (m_form) m_form->txbPtypFind_KeyPress(13); });
    // textActivated comes from a choice by the user and not from setCurrentIndex in Redraw. The
    // field is set before the handler is called, because cboFamilyfilter_Click takes no argument
    // and the new choice has to be in the form by then.
    connect(m_cboFamilyfilter, &QComboBox::textActivated, this, [this](const QString& t) {
        if (!m_form || m_redrawing)
            return;
        m_form->cboFamilyfilter = t;
        m_form->cboFamilyfilter_Click();
    });
    connect(m_lstFilters, &QTreeWidget::itemClicked, this, [this] { if (m_form && !m_redrawing) m_form->lstFilters_Click(); });
    m_lstFilters->installEventFilter(this);
    connect(&m_form->DG, &ResultGridModel::currentCellChanged, this, [this] {
        if (m_form && !m_redrawing)
            m_form->DG_RowColChange();
    });
    connect(m_DG->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (m_form && !m_redrawing)
            m_form->DG_HeadClick(column);
    });
    // The new size is turned into twips, so a column dragged to 64 pixels is reported as 960 at 96
    // dots per inch.
    connect(m_DG->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // Only the user's drag of a column edge counts, not the widths the grid is given.
        if (m_form && !m_redrawing && (QGuiApplication::mouseButtons() & Qt::LeftButton))
            m_form->DG_ColResize(column, PixelsToTwips(this, size));
    });
    // The current row becomes invalid when the table loses its rows or its model; that case is not
    // forwarded.
    connect(m_dgProjects->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (m_form && !m_redrawing && current.isValid())
            m_form->dgProjects_SelChange(current.row());
    });

    connect(m_form, &Form::changed, this, &frmPartFinderView::Redraw);
    connect(m_form, &Form::focusRequested, this, [this] {
        // raise() and activateWindow() do not restore a minimized window, so it is brought back
        // first.
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    });
    connect(m_form, &frmPartFinder::minimizeRequested, this, [this] { showMinimized(); });
    // Clearing m_form first makes closeEvent accept the close instead of unloading the form again.
    // deleteLater lets the form's signal finish before the view is destroyed.
    connect(m_form, &Form::unloaded, this, [this] {
        m_form = nullptr;
        close();
        deleteLater();
    });
    // A window deleted without being unloaded (the end of a test's registry) takes its view along.
    connect(m_form, &QObject::destroyed, this, [this] {
        // Both models are members of the form and go with it, so the tables let go of them now;
        // the view itself lives on until the event loop carries out deleteLater.
        m_DG->setModel(nullptr);
        m_dgProjects->setModel(nullptr);
        hide();
        deleteLater();
    });
    resize(TwipsToPixels(this, m_form->Width), TwipsToPixels(this, m_form->Height));
    Redraw();
    // The filter's caption names the column searched; it changes with the column.
    HoldCaptionPlace(m_lblFilt);
}

// Takes the full state from the form on each call and does nothing once the form is gone.
void frmPartFinderView::Redraw()
{
    if (!m_form)
        return;
    // Until this is cleared, the guarded slots above ignore what the widgets emit. It is a plain
    // flag and not a counter, so a nested Redraw would clear it for the outer one as well.
    m_redrawing = true;
    setWindowTitle(m_form->Caption);
    SetTextIfChanged(m_txtSearchValue, m_form->txtSearchValue);
    SetTextIfChanged(m_txtPlusMinus, m_form->txtPlusMinus);
    QStringList items;
    for (int i = 0; i < m_cboFamilyfilter->count(); ++i)
        items << m_cboFamilyfilter->itemText(i);
    // Refilled when the list differs, so an ordinary redraw leaves the box's items alone.
    if (items != m_form->cboFamilyfilterList) {
        m_cboFamilyfilter->clear();
        m_cboFamilyfilter->addItems(m_form->cboFamilyfilterList);
    }
    // Must follow the refill, since adding items to an empty box selects the first one by itself.
    // A family that is not in the list gives index -1, which leaves nothing selected.
    m_cboFamilyfilter->setCurrentIndex(static_cast<int>(m_form->cboFamilyfilterList.indexOf(m_form->cboFamilyfilter)));
    m_lblFilt->setText(m_form->lblFilt);
    SetTextIfChanged(m_txbSearchString, m_form->txbSearchString);
    SetTextIfChanged(m_txbPtypFind, m_form->txbPtypFind);
    m_lstFilters->setVisible(m_form->lstFiltersVisible);
    m_chkMinimize->setChecked(m_form->chkMinimize);
    m_cmdEdit->setEnabled(m_form->cmdEditEnabled);
    m_cmdOpenDataSheet->setEnabled(m_form->cmdOpenDataSheetEnabled);
    m_mnuExcelReportVol->setEnabled(m_form->mnuExcelReportVolEnabled);
    SetTextIfChanged(m_txbPtyp, m_form->txbPtyp);
    SetTextIfChanged(m_txbPCBdecal, m_form->txbPCBdecal);
    // A picture PADS could not draw shows why instead.
    for (auto [box, image, problem] : {std::tuple{m_Picture1D, &m_form->Picture1D, &m_form->PictureProblem},
                                       std::tuple{m_Picture2D, &m_form->Picture2D, &m_form->PictureProblem2D}}) {
        // The problem text wins over the picture. QLabel shows one or the other, so setText
        // removes an old picture and setPixmap an old message. With no message and a null image
        // the box keeps what it showed before.
        if (!problem->isEmpty())
            box->setText(*problem);
        else if (!image->isNull())
            box->setPixmap(QPixmap::fromImage(*image));
    }
    m_dgProjects->setVisible(m_form->dgProjectsVisible);
    // Cleared before setVisible, so handlers set off by showing the window are not held back.
    m_redrawing = false;
    setVisible(m_form->Visible());
}

// Looks at the keys and lets them through: the base class is called in each case, so the grid and
// the filter list still act on them.
bool frmPartFinderView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_form && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_DG) {
            // The form gets the modifiers and not the key. Qt gives their state just after the
            // event, so pressing Shift alone passes 1 to DG_KeyDown and letting it go passes 0 to
            // DG_KeyUp.
            if (event->type() == QEvent::KeyPress)
                m_form->DG_KeyDown(ShiftBits(key->modifiers()));
            else
                m_form->DG_KeyUp(ShiftBits(key->modifiers()));
        } else if (watched == m_lstFilters && event->type() == QEvent::KeyRelease) {
            // 46 is the Windows key code for Delete, which Qt numbers differently. Other keys are
            // passed with Qt's own codes, so a handler that tests for one of those must compare
            // with the Qt value.
            m_form->lstFilters_KeyUp(key->key() == Qt::Key_Delete ? 46 : key->key());
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Keeps the form's Left and Top at the window's position, frame included. A window 100 pixels left
// of the main screen's edge is stored as -1500 at 96 dots per inch.
void frmPartFinderView::TakePlace()
{
    if (!m_form)
        return;
    m_form->Left = PixelsToTwips(this, x());
    m_form->Top = PixelsToTwips(this, y());
}

void frmPartFinderView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    TakePlace();
}

void frmPartFinderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // isMinimized() goes along so that the form can tell a minimized window from one the user has
    // made small.
    if (m_form)
        m_form->Form_Resize(PixelsToTwips(this, width()), PixelsToTwips(this, height()), isMinimized());
}

// While the form is loaded, the close is refused and turned into a request to unload it. When the
// form then emits unloaded, the connected slot clears m_form and calls close() again, and that
// event is accepted. If the form stays loaded, the window stays open with it.
void frmPartFinderView::closeEvent(QCloseEvent* event)
{
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
