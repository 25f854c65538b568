/*
 * Draws the window that searches part types by the contents of their attributes, with a result
 * list and a count. The typed value and the check box are written straight into the form's fields,
 * while buttons, list clicks and keys call its handlers. On the form's changed signal Redraw
 * copies the fields back, and an adapter links the list to its model. Escape runs the close
 * handler, whereas closing the frame unloads the form; the view goes when the form is unloaded or
 * destroyed.
 */
#include "browser/ui/frmFindByAnyAttributeView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace korvane {

namespace {

// Twips are 1440 to the inch, so 300 pixels at 96 dpi give 4500. The integer division drops a
// fraction: 100 pixels at 110 dpi give 1309.
int PixelsToTwips(const QWidget* widget, int pixels)
{
    const int perInch = widget->logicalDpiX() > 0 ? widget->logicalDpiX() : 96;
    return pixels * 1440 / perInch;
}

} // namespace

frmFindByAnyAttributeView::frmFindByAnyAttributeView(frmFindByAnyAttribute* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmFindByAnyAttribute"));
    // The title is set once here; Redraw does not touch it.
    setWindowTitle(m_form->Caption());
    m_txbAttributeValue = new QLineEdit(this);
    m_txbAttributeValue->setObjectName(QStringLiteral("txbAttributeValue"));
    auto* cmdApply = new QPushButton(QStringLiteral("Search"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    auto* cmdClearVal = new QPushButton(QStringLiteral("Clear"), this);
    cmdClearVal->setObjectName(QStringLiteral("cmdClearVal"));
    auto* cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_chkOpenEditor = new QCheckBox(QStringLiteral("Show in part attribute editor"), this);
    m_chkOpenEditor->setObjectName(QStringLiteral("chkOpenEditor"));
    m_txbPartCount = new QLineEdit(this);
    m_txbPartCount->setObjectName(QStringLiteral("txbPartCount"));
    // Read-only and without a frame, the box looks like a label, but its text can still be
    // selected and copied.
    m_txbPartCount->setReadOnly(true);
    m_txbPartCount->setFrame(false);
    m_lstPtypes = new QTreeWidget(this);
    m_lstPtypes->setObjectName(QStringLiteral("lstPtypes"));
    new ListViewAdapter(&m_form->lstPtypes, m_lstPtypes);
    m_lstPtypes->installEventFilter(this);
    m_Label1 = new QLabel(this);
    m_Label1->setObjectName(QStringLiteral("Label1"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("By contents"), this), 0, 0);
    grid->addWidget(m_txbAttributeValue, 0, 1);
    grid->addWidget(cmdApply, 0, 2);
    grid->addWidget(cmdClearVal, 0, 3);
    grid->addWidget(m_chkOpenEditor, 1, 1);
    grid->addWidget(m_txbPartCount, 1, 2);
    grid->addWidget(cmdClose, 1, 3);
    grid->addWidget(m_Label1, 2, 1, 1, 3);
    grid->addWidget(m_lstPtypes, 3, 0, 1, 4);
    grid->setRowStretch(3, 1);

    ForwardToForm(cmdApply, &QPushButton::clicked, this, m_form, &frmFindByAnyAttribute::cmdApply_Click);
    ForwardToForm(cmdClearVal, &QPushButton::clicked, this, m_form, &frmFindByAnyAttribute::cmdClearVal_Click);
    ForwardToForm(cmdClose, &QPushButton::clicked, this, m_form, &frmFindByAnyAttribute::cmdClose_Click);
    // textEdited reports user edits only, so the setText in Redraw is not written back to the
    // form.
    connect(m_txbAttributeValue, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbAttributeValue = t; });
    // 13 is the carriage return code. The form already holds the typed text by now, as each edit
    // has stored it.
    connect(m_txbAttributeValue, &QLineEdit::returnPressed, this, [this] { if (m_form) m_form->txbAttributeValue_KeyPress(13); });
    connect(m_chkOpenEditor, &QCheckBox::clicked, this, [this](bool on) { if (m_form) m_form->chkOpenEditor = on; });
    connect(m_lstPtypes, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (m_form && !m_redrawing && item)
            m_form->lstPtypes_Click(m_lstPtypes->indexOfTopLevelItem(item));
    });
    connect(m_form, &Form::changed, this, &frmFindByAnyAttributeView::Redraw);
    connect(m_form, &Form::focusRequested, this, [this] { raise(); activateWindow(); });
    connect(m_form, &Form::unloaded, this, [this] {
        m_form = nullptr;
        close();
        deleteLater();
    });
    // A window deleted without being unloaded (the end of a test's registry) takes its view along.
    connect(m_form, &QObject::destroyed, this, [this] {
        // The view vanishes at once, while its deletion waits for the event loop. The form is
        // already being destroyed here, so only the view itself is used.
        hide();
        deleteLater();
    });
    resize(TwipsToPixels(this, m_form->Width), TwipsToPixels(this, m_form->Height));
    Redraw();
}

void frmFindByAnyAttributeView::Redraw()
{
    if (!m_form)
        return;
    m_redrawing = true;
    // Setting an equal text would still move the cursor to the end while the user is typing.
    if (m_txbAttributeValue->text() != m_form->txbAttributeValue)
        m_txbAttributeValue->setText(m_form->txbAttributeValue);
    m_txbPartCount->setText(m_form->txbPartCount);
    m_chkOpenEditor->setChecked(m_form->chkOpenEditor);
    m_Label1->setText(m_form->Label1);
    m_Label1->setVisible(m_form->Label1Visible);
    m_redrawing = false;
    setVisible(m_form->Visible());
}

bool frmFindByAnyAttributeView::eventFilter(QObject* watched, QEvent* event)
{
    // Each released key is passed with Qt's own key code, so Return arrives as Qt::Key_Return and
    // not as 13. The list still gets the event.
    if (m_form && watched == m_lstPtypes && event->type() == QEvent::KeyRelease)
        m_form->lstPtypes_KeyUp(static_cast<QKeyEvent*>(event)->key());
    return QWidget::eventFilter(watched, event);
}

void frmFindByAnyAttributeView::keyPressEvent(QKeyEvent* event)
{
    // Escape, wherever the focus is (the search box and the list pass it on), closes the window.
    if (event->key() == Qt::Key_Escape && m_form) {
        // Returning without the base call leaves the event accepted, so it does not travel on to a
        // parent.
        RunForwarded(this, m_form.data(), &frmFindByAnyAttribute::cmdClose_Click);
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmFindByAnyAttributeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The form is told of a minimized window through the last argument, and the call is made in
    // that case too.
    if (m_form)
        m_form->Form_Resize(PixelsToTwips(this, width()), PixelsToTwips(this, height()), isMinimized());
}

void frmFindByAnyAttributeView::closeEvent(QCloseEvent* event)
{
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        // The event is ignored because the unload, through its signal, is what ends the view.
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

} // namespace korvane
