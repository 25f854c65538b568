/*
 * Shows one frmPartEditor as a window and turns widget events into calls on it. The constructor
 * builds and connects the widgets, and each changed signal makes Redraw copy the form's fields
 * into them. The attribute list is drawn through an adapter from the form's list model, with
 * FitNameColumn widening its first column after each change. Enter keys, right clicks and the loss
 * of focus have no fitting widget signal and are caught in eventFilter. Closing takes two passes:
 * the first asks the form to unload, and its unloaded signal closes the window for good.
 */
#include "browser/ui/frmPartEditorView.h"

#include "common/UnsavedEdits.h"
#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvane {

namespace {

QPushButton* Button(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// A twip is 1/1440 of an inch, so 100 pixels give 1500 twips at 96 dots per inch and 1200 at 120.
// Multiplying before dividing keeps the fraction of an inch; 96 stands in when the widget reports
// no resolution.
int PixelsToTwips(const QWidget* widget, int pixels)
{
    const int perInch = widget->logicalDpiX() > 0 ? widget->logicalDpiX() : 96;
    return pixels * 1440 / perInch;
}

} // namespace

// The form must not be null, as its list model and size are used here without a test. The adapter
// has to be made before the FitNameColumn connections, or the column would be measured before the
// new rows are drawn.
frmPartEditorView::frmPartEditorView(frmPartEditor* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmPartEditor"));
    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu(QStringLiteral("File"));
    QAction* mnuMain = file->addAction(QStringLiteral("Main"));
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    QMenu* tools = menus->addMenu(QStringLiteral("Tools"));
    QAction* mnuAffected = tools->addAction(QStringLiteral("Affected Projects"));
    mnuAffected->setObjectName(QStringLiteral("mnuAffectedProjects"));

    m_lstAttrs = new QTreeWidget(this);
    m_lstAttrs->setObjectName(QStringLiteral("lstAttrs"));
    m_lstAttrs->setRootIsDecorated(false);
    new ListViewAdapter(&m_form->lstAttrs, m_lstAttrs);
    // After the adapter has drawn the change (its connections come first).
    connect(&m_form->lstAttrs, &ListViewModel::reset, this, &frmPartEditorView::FitNameColumn);
    connect(&m_form->lstAttrs, &ListViewModel::itemAdded, this, &frmPartEditorView::FitNameColumn);
    connect(&m_form->lstAttrs, &ListViewModel::itemChanged, this, &frmPartEditorView::FitNameColumn);
    // Both need the filter: an item view gets its mouse events on the viewport and its key events
    // on the list itself.
    m_lstAttrs->viewport()->installEventFilter(this);
    m_lstAttrs->installEventFilter(this);

    m_txbAttrNm = new QLineEdit(this);
    m_txbAttrNm->setObjectName(QStringLiteral("txbAttrNm"));
    m_txbAttrVal = new QPlainTextEdit(this);
    m_txbAttrVal->setObjectName(QStringLiteral("txbAttrVal"));
    m_txbAttrVal->installEventFilter(this);
    m_cmdOpenDataSheet = Button("cmdOpenDataSheet", QStringLiteral("Datasheet"), this);
    m_cmdSave = Button("cmdSave", QStringLiteral("Save"), this);
    m_cmdDelete = Button("cmdDelete", QStringLiteral("Delete"), this);
    m_cmdCopyAsNew = Button("cmdCopyAsNew", QStringLiteral("Copy as New"), this);
    m_cmdSavetoPADS = Button("cmdSavetoPADS", QStringLiteral("Save PT to PADS"), this);
    m_cmdAdd = Button("cmdAdd", QStringLiteral("Add to Logic"), this);
    m_chkNoRefresh = new QCheckBox(
        QStringLiteral("Don't refresh Part Browser (useful when editing several parts sequentially)"), this);
    m_chkNoRefresh->setObjectName(QStringLiteral("chkNoRefresh"));
    m_txbInventory = new QLineEdit(this);
    m_txbInventory->setObjectName(QStringLiteral("txbInventory"));
    m_txbUnitPrice = new QLineEdit(this);
    m_txbUnitPrice->setObjectName(QStringLiteral("txbUnitPrice"));
    auto* lblInventory = new QLabel(QStringLiteral("Inventory"), this);
    auto* lblUnitPrice = new QLabel(QStringLiteral("Unit price"), this);
    auto* lblSaveHint = new QLabel(QStringLiteral("(Save by hitting Enter)"), this);
    m_inventory = {m_txbInventory, m_txbUnitPrice, lblInventory, lblUnitPrice, lblSaveHint};

    auto* grid = new QGridLayout;
    // The list spans rows 0 to 8, and the loop puts exactly nine widgets beside it. row is then 9,
    // so the price box and the hint land in rows 9 and 10, below the list. A widget added to the
    // loop calls for a larger span.
    grid->addWidget(m_lstAttrs, 0, 0, 9, 1);
    int row = 0;
    for (QWidget* w : {static_cast<QWidget*>(m_cmdOpenDataSheet), static_cast<QWidget*>(m_cmdSave),
                       static_cast<QWidget*>(m_cmdDelete), static_cast<QWidget*>(m_cmdCopyAsNew),
                       static_cast<QWidget*>(m_cmdSavetoPADS), static_cast<QWidget*>(m_cmdAdd),
                       static_cast<QWidget*>(lblInventory), static_cast<QWidget*>(m_txbInventory),
                       static_cast<QWidget*>(lblUnitPrice)})
        grid->addWidget(w, row++, 1);
    grid->addWidget(m_txbUnitPrice, row++, 1);
    grid->addWidget(lblSaveHint, row++, 1);
    auto* root = new QVBoxLayout(this);
    root->setMenuBar(menus);
    root->addLayout(grid, 1);
    root->addWidget(new QLabel(QStringLiteral("Item"), this));
    root->addWidget(m_txbAttrNm);
    root->addWidget(new QLabel(QStringLiteral("Contents:  'Enter' activates 'Save PT to PADS'"), this));
    root->addWidget(m_txbAttrVal);
    root->addWidget(m_chkNoRefresh);

    // Rows are counted from 1 on the form's side, so a click on the first row passes 1.
    connect(m_lstAttrs, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        if (m_form && item)
            m_form->lstAttrs_Click(m_lstAttrs->indexOfTopLevelItem(item) + 1);
    });
    connect(m_txbAttrNm, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbAttrNm_Change(t); });
    // QPlainTextEdit has no signal for typing alone: textChanged also fires when Redraw calls
    // setPlainText. Text equal to the form's own is therefore not reported, which stops the two
    // from calling each other in turn.
    connect(m_txbAttrVal, &QPlainTextEdit::textChanged, this, [this] {
        if (m_form && m_txbAttrVal->toPlainText() != m_form->txbAttrVal)
            m_form->txbAttrVal_Change(m_txbAttrVal->toPlainText());
    });
    connect(m_chkNoRefresh, &QCheckBox::toggled, this, [this](bool on) {
        if (m_form)
            RunForwarded(m_chkNoRefresh, m_form.data(), &frmPartEditor::chkNoRefresh_Click, on);
    });
    ForwardToForm(m_cmdSave, &QPushButton::clicked, this, m_form, &frmPartEditor::cmdSave_Click);
    ForwardToForm(m_cmdDelete, &QPushButton::clicked, this, m_form, &frmPartEditor::cmdDelete_Click);
    ForwardToForm(m_cmdCopyAsNew, &QPushButton::clicked, this, m_form, &frmPartEditor::cmdCopyAsNew_Click);
    ForwardToForm(mnuMain, &QAction::triggered, this, m_form, &frmPartEditor::mnuMain_Click);
    ForwardToForm(m_cmdSavetoPADS, &QPushButton::clicked, this, m_form, &frmPartEditor::cmdSavetoPADS_Click);
    // The handler's name differs from the button's object name here: cmdAdd runs
    // cmdAddToLogic_Click.
    ForwardToForm(m_cmdAdd, &QPushButton::clicked, this, m_form, &frmPartEditor::cmdAddToLogic_Click);
    ForwardToForm(m_cmdOpenDataSheet, &QPushButton::clicked, this, m_form, &frmPartEditor::cmdOpenDataSheet_Click);
    ForwardToForm(mnuAffected, &QAction::triggered, this, m_form, &frmPartEditor::mnuAffectedProjects_Click);
    connect(m_txbInventory, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbInventory_Change(t); });
    connect(m_txbUnitPrice, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbUnitPrice_Change(t); });
    connect(m_txbInventory, &QLineEdit::returnPressed, this, [this] { if (m_form) m_form->txbInventory_Enter(); });
    connect(m_txbUnitPrice, &QLineEdit::returnPressed, this, [this] { if (m_form) m_form->txbUnitPrice_Enter(); });
    // Needed for the FocusOut event; the price box has no such filter, so leaving that one calls
    // nothing.
    m_txbInventory->installEventFilter(this);

    connect(m_form, &Form::changed, this, &frmPartEditorView::Redraw);
    connect(m_form, &Form::focusRequested, this, [this] { raise(); activateWindow(); });
    // With m_form cleared first, close() reaches the accepting end of closeEvent instead of asking
    // again. The deletion is put off because the form's signal is still being delivered.
    connect(m_form, &Form::unloaded, this, [this] {
        m_form = nullptr;
        close();
        deleteLater();
    });
    resize(TwipsToPixels(this, m_form->Width), TwipsToPixels(this, m_form->Height));
    Redraw();
}

// Copies the full state on each call, whatever has changed. Texts are compared first, since
// writing the same text again would move the cursor and drop the undo history in the middle of
// typing.
void frmPartEditorView::Redraw()
{
    if (!m_form)
        return;
    setWindowTitle(m_form->Caption);
    if (m_txbAttrNm->text() != m_form->txbAttrNm)
        m_txbAttrNm->setText(m_form->txbAttrNm);
    if (m_txbAttrVal->toPlainText() != m_form->txbAttrVal)
        m_txbAttrVal->setPlainText(m_form->txbAttrVal);
    m_chkNoRefresh->setChecked(m_form->chkNoRefresh);
    m_cmdOpenDataSheet->setEnabled(m_form->cmdOpenDataSheetEnabled);
    m_cmdOpenDataSheet->setToolTip(m_form->cmdOpenDataSheetTip);
    m_cmdSave->setEnabled(m_form->cmdSaveEnabled);
    m_cmdDelete->setEnabled(m_form->cmdDeleteEnabled);
    m_cmdCopyAsNew->setEnabled(m_form->cmdCopyAsNewEnabled);
    m_cmdSavetoPADS->setEnabled(m_form->cmdSavetoPADSEnabled);
    // The boxes and their three labels come and go together, so a new inventory widget belongs in
    // m_inventory too.
    for (QWidget* w : m_inventory)
        w->setVisible(m_form->InventoryVisible);
    m_txbInventory->setEnabled(m_form->txbInventoryEnabled);
    if (m_txbInventory->text() != m_form->txbInventory)
        m_txbInventory->setText(m_form->txbInventory);
    if (m_txbUnitPrice->text() != m_form->txbUnitPrice)
        m_txbUnitPrice->setText(m_form->txbUnitPrice);
    // A request that is served once. "txbInventory" picks the inventory box and any other text the
    // price box; if it were not cleared, each later redraw would pull the focus back.
    if (!m_form->InventoryFocus.isEmpty()) {
        (m_form->InventoryFocus == QLatin1String("txbInventory") ? m_txbInventory : m_txbUnitPrice)->setFocus();
        m_form->InventoryFocus.clear();
    }
    setVisible(m_form->Visible());
}

// Takes the largest of the designed width, the header's own need and each name's need. A name of
// 130 pixels with a space of 4 and a margin of 3 on both sides needs 140, so a designed width of
// 100 grows to 140. Without column headers there is no designed width to read, and it returns. A
// width the user has dragged lasts until the next change to the list.
void frmPartEditorView::FitNameColumn()
{
    if (!m_form || m_form->lstAttrs.ColumnHeaders().isEmpty())
        return;
    // The view keeps a focus-frame margin and a pixel on either side of a cell's text.
    const int margin = m_lstAttrs->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_lstAttrs) + 1;
    int width = TwipsToPixels(m_lstAttrs, m_form->lstAttrs.ColumnHeaders().at(0).Width);
    width = qMax(width, m_lstAttrs->header()->sectionSizeHint(0));
    for (int row = 0; row < m_lstAttrs->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = m_lstAttrs->topLevelItem(row);
        // A space beyond the text: the view lays text out to fractions of a pixel and elides a
        // name that fits only to the whole pixel.
        const QFontMetrics metrics(item->font(0));
        width = qMax(width, metrics.horizontalAdvance(item->text(0)) + metrics.horizontalAdvance(QLatin1Char(' ')) + 2 * margin);
    }
    if (m_lstAttrs->columnWidth(0) != width)
        m_lstAttrs->setColumnWidth(0, width);
}

// Returning true ends the event here; the other paths hand it to the base class, so the widget
// still handles it.
bool frmPartEditorView::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_form)
        return QWidget::eventFilter(watched, event);
    const bool listEvent = watched == m_lstAttrs || watched == m_lstAttrs->viewport();
    if (listEvent && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        m_form->lstAttrs_InputBox();
        return true;
    }
    if (watched == m_lstAttrs && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt::Key_Return is the main key and Qt::Key_Enter the one on the number pad; both count.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_form->lstAttrs_InputBox();
            return true;
        }
    }
    if (watched == m_txbAttrVal) {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (event->type() == QEvent::KeyPress) {
                    // EnterDown is called first and so runs on repeats as well, but a held key
                    // starts the save once at most. Its result decides whether the save runs at
                    // all.
                    if (m_form->txbAttrVal_EnterDown() && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
                        m_form->cmdSavetoPADS_Click();
                } else if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
                    // While a key is held Qt sends repeated releases too; the form hears of the
                    // real one.
                    m_form->txbAttrVal_EnterUp();
                }
                // Swallowed with or without Shift, as the modifiers are not tested, so Enter puts
                // no line break into the value.
                return true;
            }
        }
    }
    // "Inventory" losing the focus saves the boxes.
    if (watched == m_txbInventory && event->type() == QEvent::FocusOut)
        m_form->txbInventory_LostFocus();
    return QWidget::eventFilter(watched, event);
}

void frmPartEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_form)
        m_form->Form_Resize(PixelsToTwips(this, width()), PixelsToTwips(this, height()));
}

// While the form is loaded the event is refused, whatever the answer to the question. After Unload
// it is the form's unloaded signal that calls close() again, now with m_form null, and that second
// event is accepted.
void frmPartEditorView::closeEvent(QCloseEvent* event)
{
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        // An entry typed and not saved is asked about first; Cancel keeps the window.
        if (AskBeforeClosing(m_form))
            Windows().Unload(m_form);
        // Without this return the accept below would undo the ignore and hide the window even
        // after Cancel.
        return;
    }
    event->accept();
}

} // namespace korvane
