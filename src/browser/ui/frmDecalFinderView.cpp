/*
 * Draws the decal search window: filters on top, the decal grid beside the part-type grid and the
 * picture, and the status line below. Widget signals call the form's handlers, and the form's
 * changed signal runs Redraw, which copies the form's fields back into the widgets. The
 * m_redrawing flag keeps those writes from being taken for user input. The grids get their
 * contents through adapters, and Redraw only moves their current row. Closing the frame unloads
 * the form, whose unloaded signal in turn ends the view.
 */
#include "browser/ui/frmDecalFinderView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ViewWidgets.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The parent owns the button. The object name makes it reachable through findChild.
QPushButton* Button(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// The combo is editable so that it can show a filter text that is not among its entries. NoInsert
// keeps Enter from adding typed text to the list, which would make it differ from the form's items
// and force a refill in SetItems.
QComboBox* Combo(const char* name, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// Brings a combo in line with the form and touches only what differs. The entries are compared in
// content and order, so an unchanged list is not rebuilt at each redraw.
void SetItems(QComboBox* combo, const QStringList& items, const QString& text)
{
    QStringList now;
    for (int i = 0; i < combo->count(); ++i)
        now << combo->itemText(i);
    if (now != items) {
        combo->clear();
        combo->addItems(items);
    }
    // This has to follow the refill, because filling an empty combo makes its first entry current.
    // With the items 8, 14, 16 and the text 14, the combo shows 8 after addItems and 14 after this
    // step.
    if (combo->currentText() != text)
        combo->setEditText(text);
}

// Converts to twips, 1440 to the inch: 200 pixels at 96 dpi give 200 * 1440 / 96 = 3000.
// Multiplying first means that only the final result is truncated. The horizontal resolution is
// used for heights as well.
int PixelsToTwips(const QWidget* widget, int pixels)
{
    // A resolution of zero or less would break the division, so 96 dpi stands in for it.
    const int perInch = widget->logicalDpiX() > 0 ? widget->logicalDpiX() : 96;
    return pixels * 1440 / perInch;
}

} // namespace

frmDecalFinderView::frmDecalFinderView(frmDecalFinder* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmDecalFinder"));
    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu(QStringLiteral("File"));
    QAction* mnuMain = file->addAction(QStringLiteral("Main"));
    QAction* mnuExit = file->addAction(QStringLiteral("Exit"));
    // The entry is left out of the menu, yet it is still named and connected below.
    mnuExit->setVisible(false);
    QMenu* tools = menus->addMenu(QStringLiteral("Tools"));
    QAction* mnuPartBrowser = tools->addAction(QStringLiteral("Part Browser"));
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    mnuPartBrowser->setObjectName(QStringLiteral("mnuPartBrowser"));

    m_cmbDecalNms = Combo("cmbDecalNms", this);
    m_cmbPincount = Combo("cmbPincount", this);
    m_cmbPinPitches = Combo("cmbPinPitches", this);
    for (int i = 0; i < 6; ++i) {
        m_txbSs[i] = new QLineEdit(this);
        m_txbSs[i]->setObjectName(QStringLiteral("txbSs%1").arg(i));
    }
    // Boxes 0 and 1 are hidden and put in no layout, but they keep their places in the array. The
    // index of a box is therefore the same here, in Redraw and in the form's txbSs.
    m_txbSs[0]->hide();
    m_txbSs[1]->hide();
    auto* options = new QGroupBox(QStringLiteral("Measure by pin"), this);
    auto* optionLayout = new QVBoxLayout(options);
    const char* optionTexts[] = {"Outer to outer edge", "Center to center", "Inner to inner edge"};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_Option1[i] = new QRadioButton(QLatin1String(optionTexts[i]), options);
        m_Option1[i]->setObjectName(QStringLiteral("Option1%1").arg(i));
        // The button's id is its index in m_Option1; idClicked reports that id, and the handler
        // receives it as the chosen option.
        group->addButton(m_Option1[i], i);
        optionLayout->addWidget(m_Option1[i]);
    }
    auto* cmdApply = Button("cmdApply", QStringLiteral("Apply"), this);
    auto* cmdClearF = Button("cmdClearF", QStringLiteral("Clear"), this);
    auto* cmdEraseNameFilter = Button("cmdEraseNameFilter", QStringLiteral("X"), this);

    m_DG = new QTableWidget(this);
    m_DG->setObjectName(QStringLiteral("DG"));
    m_DG->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_DG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    new GridAdapter(&m_form->DG, m_DG);
    m_DGP = new QTableWidget(this);
    m_DGP->setObjectName(QStringLiteral("DGP"));
    m_DGP->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_DGP->setEditTriggers(QAbstractItemView::NoEditTriggers);
    new GridAdapter(&m_form->DGP, m_DGP);
    m_P2 = new QLabel(this);
    m_P2->setObjectName(QStringLiteral("P2"));
    m_P2->setMinimumSize(200, 200);
    // The picture's room is kept while no decal is drawn: the window opens with it and does not
    // grow when the first decal shows.
    QSizePolicy keepRoom = m_P2->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_P2->setSizePolicy(keepRoom);
    m_lblStat = new QLabel(this);
    m_lblStat->setObjectName(QStringLiteral("lblStat"));
    m_lblPtypeToOpen = new QLabel(this);
    m_lblPtypeToOpen->setObjectName(QStringLiteral("lblPtypeToOpen"));
    m_cmdEditInLayout = Button("cmdEditInLayout", QStringLiteral("Edit in Layout"), this);
    m_cmdEditPtypeInLogic = Button("cmdEditPtypeInLogic", QStringLiteral("Edit Parttype in Logic"), this);
    m_cmdOpenParttype = Button("cmdOpenParttype", QStringLiteral("Show Parttype in kRV"), this);

    auto* filters = new QGridLayout;
    filters->addWidget(m_cmbDecalNms, 0, 0);
    filters->addWidget(new QLabel(QStringLiteral("Pin count"), this), 0, 1);
    filters->addWidget(m_cmbPincount, 0, 2);
    filters->addWidget(new QLabel(QStringLiteral("Pin pitch"), this), 0, 3);
    filters->addWidget(m_cmbPinPitches, 0, 4);
    filters->addWidget(new QLabel(QStringLiteral("Tol%"), this), 0, 5);
    filters->addWidget(m_txbSs[2], 0, 6);
    filters->addWidget(new QLabel(QStringLiteral("Name filter (Enter)"), this), 1, 0);
    filters->addWidget(m_txbSs[3], 1, 1, 1, 2);
    filters->addWidget(cmdEraseNameFilter, 1, 3);
    filters->addWidget(new QLabel(QStringLiteral("Dist"), this), 1, 4);
    filters->addWidget(m_txbSs[4], 1, 5);
    filters->addWidget(new QLabel(QStringLiteral("Tol%"), this), 1, 6);
    filters->addWidget(m_txbSs[5], 1, 7);
    filters->addWidget(options, 0, 8, 2, 1);
    filters->addWidget(cmdApply, 0, 9);
    filters->addWidget(cmdClearF, 1, 9);
    auto* right = new QVBoxLayout;
    right->addWidget(m_DGP, 1);
    right->addWidget(m_P2);
    right->addWidget(m_lblPtypeToOpen);
    right->addWidget(m_cmdOpenParttype);
    right->addWidget(m_cmdEditPtypeInLogic);
    right->addWidget(m_cmdEditInLayout);
    auto* grids = new QHBoxLayout;
    grids->addWidget(m_DG, 3);
    grids->addLayout(right, 1);
    auto* root = new QVBoxLayout(this);
    root->setMenuBar(menus);
    root->addLayout(filters);
    root->addLayout(grids, 1);
    root->addWidget(m_lblStat);

    // Builds the slot for a control. The control and the handler are captured by value, so they
    // remain valid after the constructor returns, and m_form is tested at each call because the
    // unload clears it. The slot takes no parameters, so Qt drops the checked state that clicked
    // and triggered carry.
    auto forward = [this](QObject* control, auto handler) {
        return [this, control, handler] {
            if (m_form && !m_redrawing)
                RunForwarded(control, m_form.data(), handler);
        };
    };
    connect(cmdApply, &QPushButton::clicked, this, forward(cmdApply, &frmDecalFinder::cmdApply_Click));
    connect(cmdClearF, &QPushButton::clicked, this, forward(cmdClearF, &frmDecalFinder::cmdClearF_Click));
    connect(cmdEraseNameFilter, &QPushButton::clicked, this,
            forward(cmdEraseNameFilter, &frmDecalFinder::cmdEraseNameFilter_Click));
    connect(m_cmdEditInLayout, &QPushButton::clicked, this,
            forward(m_cmdEditInLayout, &frmDecalFinder::cmdEditInLayout_Click));
    connect(m_cmdEditPtypeInLogic, &QPushButton::clicked, this,
            forward(m_cmdEditPtypeInLogic, &frmDecalFinder::cmdEditPtypeInLogic_Click));
    connect(m_cmdOpenParttype, &QPushButton::clicked, this,
            forward(m_cmdOpenParttype, &frmDecalFinder::cmdOpenParttype_Click));
    connect(mnuMain, &QAction::triggered, this, forward(mnuMain, &frmDecalFinder::mnuMain_Click));
    connect(mnuExit, &QAction::triggered, this, forward(mnuExit, &frmDecalFinder::mnuExit_Click));
    connect(mnuPartBrowser, &QAction::triggered, this, forward(mnuPartBrowser, &frmDecalFinder::mnuPartBrowser_Click));
    // textEdited comes from user edits only, not from setText, so these slots can do without the
    // m_redrawing test.
    for (int i = 0; i < 6; ++i)
        connect(m_txbSs[i], &QLineEdit::textEdited, this, [this, i](const QString& t) { if (m_form) m_form->txbSs_Change(i, t); });
    // Enter is wired for box 3 alone, the name filter; the other boxes only report their changes.
    connect(m_txbSs[3], &QLineEdit::returnPressed, this, [this] { if (m_form) m_form->txbSs_Enter(3); });
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_form && !m_redrawing)
            RunForwarded(m_Option1[id], m_form.data(), &frmDecalFinder::Option1_Click, id);
    });
    // textActivated is sent when the user picks an entry, even the one already current, so
    // choosing the same name again reaches the form too.
    connect(m_cmbDecalNms, &QComboBox::textActivated, this, [this](const QString& t) { if (m_form && !m_redrawing) m_form->cmbDecalNms_Click(t); });
    connect(m_cmbPincount, &QComboBox::textActivated, this, [this](const QString& t) { if (m_form && !m_redrawing) m_form->cmbPincount_Click(t); });
    // Enter in the pin-count combo acts like choosing an entry.
    connect(m_cmbPincount->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // The text is read from the combo rather than from an entry, so a typed count that is not
        // in the list gets through as well.
        if (m_form && !m_redrawing)
            m_form->cmbPincount_Click(m_cmbPincount->currentText());
    });
    connect(m_cmbPinPitches, &QComboBox::textActivated, this, [this](const QString& t) { if (m_form && !m_redrawing) m_form->cmbPinPitches_Click(t); });
    // currentCellChanged is also emitted when code moves the current cell, as Redraw does with
    // setCurrentCell; without the flag that move would come back to the form as a user's choice.
    // The row is -1 when the grid has no current cell, and is passed on like that.
    connect(m_DG, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (m_form && !m_redrawing)
            m_form->DG_RowColChange(row);
    });
    connect(m_DGP, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (m_form && !m_redrawing)
            m_form->DGP_RowColChange(row);
    });

    connect(m_form, &Form::changed, this, &frmDecalFinderView::Redraw);
    connect(m_form, &Form::focusRequested, this, [this] { raise(); activateWindow(); });
    connect(m_form, &Form::unloaded, this, [this] {
        // With the pointer cleared first, closeEvent accepts the close and no later event reaches
        // the form. The deletion is put off until control is back in the event loop, since this
        // slot still belongs to the view.
        m_form = nullptr;
        close();
        deleteLater();
    });
    resize(TwipsToPixels(this, m_form->Width), TwipsToPixels(this, m_form->Height));
    Redraw();
    // The part type to open, the button's caption and the status line change with each decal.
    for (QWidget* caption : std::initializer_list<QWidget*>{m_lblPtypeToOpen, m_cmdOpenParttype, m_lblStat})
        HoldCaptionPlace(caption);
    // An empty part-type caption is as tall as one holding a name: the row does not grow when it fills.
    m_lblPtypeToOpen->setMinimumHeight(m_lblPtypeToOpen->fontMetrics().height() + 2 * m_lblPtypeToOpen->margin());
    m_lblStat->setMinimumHeight(m_lblStat->fontMetrics().height() + 2 * m_lblStat->margin());
}

// Copies the form's state into the widgets. It runs at the end of the constructor and again at
// each changed signal, and does nothing once the form is gone.
void frmDecalFinderView::Redraw()
{
    if (!m_form)
        return;
    m_redrawing = true;
    setWindowTitle(m_form->Caption);
    SetItems(m_cmbDecalNms, m_form->cmbDecalNms, m_form->cmbDecalNmsText);
    SetItems(m_cmbPincount, m_form->cmbPincount, m_form->cmbPincountText);
    SetItems(m_cmbPinPitches, m_form->cmbPinPitches, m_form->cmbPinPitchesText);
    for (int i = 0; i < 6; ++i)
        if (m_txbSs[i]->text() != m_form->txbSs[i])
            m_txbSs[i]->setText(m_form->txbSs[i]);
    for (int i = 0; i < 3; ++i)
        m_Option1[i]->setChecked(m_form->Option1 == i);
    // A row outside the grid, such as -1 or one past the last, leaves the current cell where it
    // is. So does a row that is already current, which keeps the column the user was in.
    if (m_form->DGRow >= 0 && m_form->DGRow < m_DG->rowCount() && m_DG->currentRow() != m_form->DGRow)
        m_DG->setCurrentCell(m_form->DGRow, 0);
    if (m_form->DGPRow >= 0 && m_form->DGPRow < m_DGP->rowCount() && m_DGP->currentRow() != m_form->DGPRow)
        m_DGP->setCurrentCell(m_form->DGPRow, 0);
    m_lblStat->setText(m_form->lblStat);
    m_lblPtypeToOpen->setText(m_form->lblPtypeToOpen);
    m_P2->setVisible(m_form->P2Visible);
    if (m_form->P2Visible && !m_form->P2.isNull())
        m_P2->setPixmap(QPixmap::fromImage(m_form->P2));
    m_cmdEditInLayout->setEnabled(m_form->cmdEditInLayoutEnabled);
    m_cmdEditPtypeInLogic->setEnabled(m_form->cmdEditPtypeInLogicEnabled);
    m_cmdOpenParttype->setEnabled(m_form->cmdOpenParttypeEnabled);
    m_cmdOpenParttype->setText(m_form->cmdOpenParttypeCaption);
    // No return lies between setting and clearing the flag. Leaving early with it set would
    // silence all the guarded slots.
    m_redrawing = false;
    setVisible(m_form->Visible());
}

// Receives presses on the bare window and those its child widgets ignore, as a plain label does.
// Presses that the buttons and grids handle do not get here.
void frmDecalFinderView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (m_form)
        m_form->Form_Click();
}

void frmDecalFinderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // By the time of this event width() and height() give the new size, which the form takes in
    // twips. A minimized window reports nothing, so the form keeps its last real size.
    if (m_form && !isMinimized())
        m_form->Form_Resize(PixelsToTwips(this, width()), PixelsToTwips(this, height()));
}

// While the form is loaded the close is refused and the form is unloaded instead; the unloaded
// slot then disposes of the view. Without a loaded form the close simply goes ahead.
void frmDecalFinderView::closeEvent(QCloseEvent* event)
{
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
