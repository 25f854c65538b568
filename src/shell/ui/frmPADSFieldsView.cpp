/*
 * Shows the PADS Fields form: a choice between two applications, a field list and two edit boxes,
 * with buttons that go straight to the form's handlers. The constructor builds the widgets,
 * connects them and then follows the form, so that Redraw copies its state whenever it changes.
 * m_sync marks the times when the view itself changes widgets, and the list, option and resize
 * handlers then report nothing. Sizes pass between the form's twips and the widget's pixels, and a
 * close by the frame can be refused while edits are unsaved.
 */
#include "shell/ui/frmPADSFieldsView.h"

#include "common/UnsavedEdits.h"
#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ViewWidgets.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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

} // namespace

// The form must not be null: its list and size are read here without a test. FollowForm and Redraw
// come last because Redraw uses the option buttons, both edit boxes and the Exit button.
frmPADSFieldsView::frmPADSFieldsView(frmPADSFields* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmPADSFields"));
    setMinimumSize(TwipsToPixels(this, frmPADSFields::kMinWidth), TwipsToPixels(this, frmPADSFields::kMinHeight));

    auto* fraSelectApp = new QGroupBox(QStringLiteral("Application"), this);
    fraSelectApp->setObjectName(QStringLiteral("fraSelectApp"));
    auto* group = new QButtonGroup(this);
    const QString captions[2] = {QStringLiteral("Logic"), QStringLiteral("Layout")};
    auto* options = new QHBoxLayout(fraSelectApp);
    for (int i = 0; i < 2; ++i) {
        m_optApp[i] = new QRadioButton(captions[i], fraSelectApp);
        m_optApp[i]->setObjectName(QStringLiteral("optApp%1").arg(i));
        // The button id equals the array index, so the same 0 or 1 is passed to optApp_Click,
        // compared with optApp and used for optAppEnabled.
        group->addButton(m_optApp[i], i);
        options->addWidget(m_optApp[i]);
    }
    auto* cmdRefresh = Button("cmdRefresh", QStringLiteral("Refresh"), this);

    m_lstFields = new QTreeWidget(this);
    m_lstFields->setObjectName(QStringLiteral("lstFields"));
    m_lstFields->setRootIsDecorated(false);
    m_lstFields->header()->setStretchLastSection(true);
    m_lstFields->installEventFilter(this);

    auto* label1 = new QLabel(QStringLiteral("Field"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    auto* label2 = new QLabel(QStringLiteral("Value"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    m_txbF = new QLineEdit(this);
    m_txbF->setObjectName(QStringLiteral("txbF"));
    m_txbV = new QLineEdit(this);
    m_txbV->setObjectName(QStringLiteral("txbV"));

    auto* cmdSave = Button("cmdSave", QStringLiteral("Save"), this);
    auto* cmdDelete = Button("cmdDelete", QStringLiteral("Delete"), this);
    auto* cmdClose = Button("cmdClose", QStringLiteral("Close"), this);
    m_cmdExit = Button("cmdExit", QStringLiteral("Exit"), this);

    // The list and the text boxes take the room the window gains; the buttons keep a column of
    // their own on the right.
    auto* top = new QHBoxLayout;
    top->addWidget(fraSelectApp);
    top->addStretch();
    top->addWidget(cmdRefresh);
    auto* boxes = new QGridLayout;
    boxes->addWidget(label1, 0, 0);
    boxes->addWidget(m_txbF, 0, 1);
    boxes->addWidget(label2, 1, 0);
    boxes->addWidget(m_txbV, 1, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(m_lstFields, 1);
    left->addLayout(boxes);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    buttons->addWidget(m_cmdExit);
    buttons->addWidget(cmdClose);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(buttons);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(body, 1);

    // Selection or click signals that could arise while the adapter is attached are kept from the
    // form.
    ++m_sync;
    new ListViewAdapter(&m_form->lstFields, m_lstFields);
    --m_sync;

    connect(group, &QButtonGroup::idClicked, this, [this, group](int id) {
        if (!m_sync && m_form)
            RunForwarded(group->button(id), &*m_form, &frmPADSFields::optApp_Click, id);
    });
    ForwardToForm(cmdRefresh, &QPushButton::clicked, this, m_form, &frmPADSFields::cmdRefresh_Click);
    connect(m_lstFields, &QTreeWidget::itemClicked, this, [this] {
        if (!m_sync && m_form)
            m_form->lstFields_Click(CurrentRow());
    });
    connect(m_txbF, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbF_Change(t); });
    connect(m_txbV, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbV_Change(t); });
    ForwardToForm(cmdSave, &QPushButton::clicked, this, m_form, &frmPADSFields::cmdSave_Click);
    ForwardToForm(cmdDelete, &QPushButton::clicked, this, m_form, &frmPADSFields::cmdDelete_Click);
    ForwardToForm(cmdClose, &QPushButton::clicked, this, m_form, &frmPADSFields::cmdClose_Click);
    ForwardToForm(m_cmdExit, &QPushButton::clicked, this, m_form, &frmPADSFields::cmdExit_Click);

    resize(TwipsToPixels(this, m_form->Width), TwipsToPixels(this, m_form->Height));
    FollowForm(this, m_form, &frmPADSFieldsView::Redraw);
    Redraw();
}

// Returns -1 when the list has no current row, so the form's list handlers must accept that value.
int frmPADSFieldsView::CurrentRow() const
{
    QTreeWidgetItem* item = m_lstFields->currentItem();
    return item ? m_lstFields->indexOfTopLevelItem(item) : -1;
}

// The release is used and not the press, because by then the list has moved its current row and
// CurrentRow gives the new one. The event is only observed and goes on to the list as usual.
bool frmPADSFieldsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lstFields && event->type() == QEvent::KeyRelease && m_form && !m_sync)
        m_form->lstFields_KeyUp(CurrentRow());
    return QWidget::eventFilter(watched, event);
}

void frmPADSFieldsView::Redraw()
{
    if (!m_form)
        return;
    ++m_sync;
    setWindowTitle(m_form->Caption());
    for (int i = 0; i < 2; ++i) {
        m_optApp[i]->setEnabled(m_form->optAppEnabled[i]);
        // Checking one button is enough, as the exclusive group unchecks the other. An optApp that
        // is neither 0 nor 1 leaves both as they are.
        if (m_form->optApp == i && !m_optApp[i]->isChecked())
            m_optApp[i]->setChecked(true);
    }
    SetTextIfChanged(m_txbF, m_form->txbF);
    SetTextIfChanged(m_txbV, m_form->txbV);
    m_cmdExit->setVisible(m_form->cmdExitVisible);
    // Comes last, so the window appears with its contents set, and with m_sync still raised, so
    // the resize event Qt sends while showing it is not reported as a new size.
    setVisible(m_form->Visible());
    --m_sync;
}

void frmPADSFieldsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_form || m_sync)
        return;
    // Back to twips at the widget's DPI; the window's own rules raise a size below the minimum.
    const double twipsPerPixel = double(TwipsToPixels(this, 1440)) > 0 ? 1440.0 / TwipsToPixels(this, 1440) : 15.0;
    // If Form_Resize leads to another resize of this widget, that event stops at the test above
    // and does not call the form again.
    ++m_sync;
    m_form->Form_Resize(qint32(width() * twipsPerPixel + 0.5), qint32(height() * twipsPerPixel + 0.5));
    --m_sync;
}

void frmPADSFieldsView::closeEvent(QCloseEvent* event)
{
    // Closing by the frame unloads the window, which shows its caller again (or ends the run). A
    // value typed and not written is asked about first; Cancel keeps the window.
    if (m_form && m_form->IsLoaded()) {
        if (!AskBeforeClosing(m_form)) {
            event->ignore();
            return;
        }
        Windows().Unload(m_form);
    }
    event->accept();
}

} // namespace korvane
