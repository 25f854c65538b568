/*
 * Draws the new-part window in Qt and keeps it in step with a frmAddNewPartviaAton form, which
 * holds the values. The constructor builds the widgets, sends user input to the form's handlers or
 * fields, and subscribes to the form's signals. A change signal runs Redraw, which copies the
 * form's state back into the widgets. Button and text signals used here fire on user action only,
 * so a redraw does not answer itself; the two lists are the exception, as SetItems can move their
 * current row. An unload clears the form pointer and deletes the view.
 */
#include "aton/workflows/ui/frmAddNewPartviaAtonView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ViewWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

// Compares texts and their order with what the list shows, and rebuilds the whole list on the
// first difference in either.
void SetItems(QListWidget* list, const QStringList& items)
{
    QStringList now;
    for (int i = 0; i < list->count(); ++i)
        now << list->item(i)->text();
    // Clearing drops the current row and, if there was one, fires currentRowChanged into the
    // form's click handler. Skipping equal lists keeps the user's row through the many redraws
    // that change something else.
    if (now != items) {
        list->clear();
        list->addItems(items);
    }
}

// Twips to pixels at 96 dots per inch.
int Pixels(int twips) { return twips / 15; }

// What a window's frame and title bar take of the screen's height, and the smallest screen the
// window opens whole on (1366x768).
constexpr int kTitleBarAllowance = 40;
constexpr int kSmallestScreenHeight = 768;

} // namespace

// Qt::Window makes this a top-level window even when a parent is given. The view refers to the
// form but does not own it.
frmAddNewPartviaAtonView::frmAddNewPartviaAtonView(frmAddNewPartviaAton* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmAddNewPartviaAton"));
    m_lstLib = Named(new QListWidget(this), "lstLib");
    m_lstLFam = Named(new QListWidget(this), "lstLFam");
    m_txbLib = Named(new QLineEdit(this), "txbLib");
    m_txbLogFam = Named(new QLineEdit(this), "txbLogFam");
    m_txbParttypename = Named(new QLineEdit(this), "txbParttypename");
    m_txbCurrent = Named(new QLineEdit(this), "txbCurrent");
    // Shows the current part only; its text comes from the form in Redraw and no edit goes back.
    m_txbCurrent->setReadOnly(true);
    m_txbCall = Named(new QLineEdit(this), "txbCall");
    m_lblCall = new QLabel(QStringLiteral("Aton call"), this);
    m_optNew = Named(new QRadioButton(QStringLiteral("New"), this), "optNew");
    m_optCloneCurrent = Named(new QRadioButton(QStringLiteral("Clone Current from Part Browser"), this), "optCloneCurrent");
    m_optPtypeStandard = Named(new QRadioButton(QStringLiteral("Standard"), this), "optPtypeStandard");
    m_optPtypeConnector = Named(new QRadioButton(QStringLiteral("Connector"), this), "optPtypeConnector");
    m_optLogicDefaultAttrs = Named(new QRadioButton(QStringLiteral("Logic Defaults"), this), "optLogicDefaultAttrs");
    m_optLogicAttrsbyLF = Named(new QRadioButton(QStringLiteral("By Logic Family"), this), "optLogicAttrsbyLF");
    m_chkblnDebug = Named(new QCheckBox(QStringLiteral("Debug mode"), this), "chkblnDebug");
    m_lblStat = Named(new QLabel(this), "lblStat");
    auto* cmdCreate = Named(new QPushButton(QStringLiteral("Create"), this), "cmdCreate");
    auto* cmdReread = Named(new QPushButton(QStringLiteral("ReRead"), this), "cmdReread");
    auto* cmdClose = Named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");

    auto* source = new QGroupBox(QStringLiteral("New Part source"), this);
    auto* sourceLayout = new QVBoxLayout(source);
    sourceLayout->addWidget(m_optNew);
    sourceLayout->addWidget(m_optCloneCurrent);
    sourceLayout->addWidget(m_txbCurrent);
    sourceLayout->addWidget(cmdReread);
    auto* style = new QGroupBox(QStringLiteral("Pads parttype style"), this);
    auto* styleLayout = new QVBoxLayout(style);
    styleLayout->addWidget(m_optPtypeStandard);
    styleLayout->addWidget(m_optPtypeConnector);
    auto* defaults = new QGroupBox(QStringLiteral("Default Attributes"), this);
    auto* defaultsLayout = new QVBoxLayout(defaults);
    defaultsLayout->addWidget(m_optLogicDefaultAttrs);
    defaultsLayout->addWidget(m_optLogicAttrsbyLF);

    auto* lblLib = new QLabel(QStringLiteral("PADS library name for the new part"), this);
    auto* lblLogFam = new QLabel(QStringLiteral("Logic Family"), this);
    auto* fields = new QFormLayout;
    fields->addRow(lblLib, m_txbLib);
    fields->addRow(lblLogFam, m_txbLogFam);
    fields->addRow(QStringLiteral("PADS Parttypename"), m_txbParttypename);
    fields->addRow(m_lblCall, m_txbCall);

    auto* lists = new QHBoxLayout;
    auto* libBox = new QVBoxLayout;
    auto* lblLibs = new QLabel(QStringLiteral("Logic Libraries"), this);
    libBox->addWidget(lblLibs);
    libBox->addWidget(m_lstLib);
    auto* famBox = new QVBoxLayout;
    auto* lblFams = new QLabel(QStringLiteral("Logic Families"), this);
    famBox->addWidget(lblFams);
    famBox->addWidget(m_lstLFam);
    lists->addLayout(libBox);
    lists->addLayout(famBox);

    auto* options = new QHBoxLayout;
    options->addWidget(source);
    options->addWidget(style);
    options->addWidget(defaults);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_chkblnDebug);
    buttons->addStretch();
    buttons->addWidget(cmdCreate);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addLayout(lists);
    layout->addLayout(fields);
    layout->addWidget(m_lblStat);
    layout->addLayout(buttons);

    // Redraw enables or disables these together from newControlsEnabled. The two labels are
    // included so that they grey out with their fields. The source buttons and the part type name
    // stay out, so the user can still switch the source and type a name when the rest is disabled.
    m_newControls = {style, m_optPtypeStandard, m_optPtypeConnector, m_lstLFam, m_lstLib, defaults, m_optLogicDefaultAttrs,
                     m_optLogicAttrsbyLF, m_txbLib, m_txbLogFam, lblLib, lblLogFam};

    // Each pair gets its own exclusive group, so a choice in one pair cannot clear a button in
    // another.
    auto* sourceGroup = new QButtonGroup(this);
    sourceGroup->addButton(m_optNew);
    sourceGroup->addButton(m_optCloneCurrent);
    auto* styleGroup = new QButtonGroup(this);
    styleGroup->addButton(m_optPtypeStandard);
    styleGroup->addButton(m_optPtypeConnector);
    auto* defaultsGroup = new QButtonGroup(this);
    defaultsGroup->addButton(m_optLogicDefaultAttrs);
    defaultsGroup->addButton(m_optLogicAttrsbyLF);

    ForwardToForm(m_optNew, &QRadioButton::clicked, this, m_form, &frmAddNewPartviaAton::optNew_Click);
    ForwardToForm(m_optCloneCurrent, &QRadioButton::clicked, this, m_form, &frmAddNewPartviaAton::optCloneCurrent_Click);
    // Each pair of buttons stands for one bool in the form: true for the first button, false for
    // the second. These clicks set the field directly and run no form handler.
    connect(m_optPtypeStandard, &QRadioButton::clicked, this, [this] { if (m_form) m_form->optPtypeStandard = true; });
    connect(m_optPtypeConnector, &QRadioButton::clicked, this, [this] { if (m_form) m_form->optPtypeStandard = false; });
    connect(m_optLogicDefaultAttrs, &QRadioButton::clicked, this, [this] { if (m_form) m_form->optLogicDefaultAttrs = true; });
    connect(m_optLogicAttrsbyLF, &QRadioButton::clicked, this, [this] { if (m_form) m_form->optLogicDefaultAttrs = false; });
    ForwardCheckToForm(m_chkblnDebug, this, m_form, &frmAddNewPartviaAton::chkblnDebug_Click);
    // The signal also fires for keyboard moves, and with row -1 when the list loses its current
    // row, so the handlers must accept -1.
    connect(m_lstLib, &QListWidget::currentRowChanged, this, [this](int row) { if (m_form) m_form->lstLib_Click(row); });
    connect(m_lstLFam, &QListWidget::currentRowChanged, this, [this](int row) { if (m_form) m_form->lstLFam_Click(row); });
    // textEdited reports typing but not setText, so Redraw can fill these boxes without writing
    // back. Each keystroke updates the form, and its button handlers find the current text there.
    connect(m_txbLib, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbLib = t; });
    connect(m_txbLogFam, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbLogFam = t; });
    connect(m_txbParttypename, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbParttypename = t; });
    ForwardToForm(cmdCreate, &QPushButton::clicked, this, m_form, &frmAddNewPartviaAton::cmdCreate_Click);
    ForwardToForm(cmdReread, &QPushButton::clicked, this, m_form, &frmAddNewPartviaAton::cmdReread_Click);
    ForwardToForm(cmdClose, &QPushButton::clicked, this, m_form, &frmAddNewPartviaAton::cmdClose_Click);

    connect(m_form, &Form::changed, this, &frmAddNewPartviaAtonView::Redraw);
    connect(m_form, &Form::shown, this, [this] { show(); });
    connect(m_form, &Form::focusRequested, this, [this] { raise(); activateWindow(); });
    // The pointer is cleared first, so a late signal or Redraw finds no form and does nothing.
    // deleteLater waits for the event loop, because the unload may have been started by this
    // view's own closeEvent, which still has to return.
    connect(m_form, &Form::unloaded, this, [this] {
        m_form = nullptr;
        hide();
        deleteLater();
    });
    // Draws once by hand: the form reached its present state before this view was listening.
    Redraw();
}

// The form is unloaded only while it is still loaded, so a close that follows an unload just
// accepts the event.
void frmAddNewPartviaAtonView::closeEvent(QCloseEvent* event)
{
    // The close box unloads the window; Close only hides it.
    if (m_form && m_form->IsLoaded())
        Windows().Unload(m_form);
    event->accept();
}

// Copies the form's state into the widgets, never the other way. It may run at any time after the
// constructor has made the widgets, and does nothing once the form is gone.
void frmAddNewPartviaAtonView::Redraw()
{
    if (!m_form)
        return;
    setWindowTitle(m_form->Caption);
    SetItems(m_lstLib, m_form->lstLib);
    SetItems(m_lstLFam, m_form->lstLFam);
    SetTextIfChanged(m_txbLib, m_form->txbLib);
    SetTextIfChanged(m_txbLogFam, m_form->txbLogFam);
    SetTextIfChanged(m_txbParttypename, m_form->txbParttypename);
    // Works on a copy of the box's font, so that only the weight changes and family and size stay.
    QFont bold = m_txbParttypename->font();
    bold.setBold(m_form->txbParttypenameBold);
    m_txbParttypename->setFont(bold);
    SetTextIfChanged(m_txbCurrent, m_form->txbCurrent);
    m_txbCurrent->setVisible(m_form->txbCurrentVisible);
    m_lblCall->setVisible(m_form->callVisible);
    m_txbCall->setVisible(m_form->callVisible);
    // Both buttons of a pair are set because Qt ignores setChecked(false) on the checked button of
    // an exclusive group. With optNew going from true to false, the first call has no effect, and
    // checking the clone button is what clears the other.
    m_optNew->setChecked(m_form->optNew);
    m_optCloneCurrent->setChecked(!m_form->optNew);
    m_optPtypeStandard->setChecked(m_form->optPtypeStandard);
    m_optPtypeConnector->setChecked(!m_form->optPtypeStandard);
    m_optLogicDefaultAttrs->setChecked(m_form->optLogicDefaultAttrs);
    m_optLogicAttrsbyLF->setChecked(!m_form->optLogicDefaultAttrs);
    m_chkblnDebug->setChecked(m_form->chkblnDebug);
    for (QWidget* w : m_newControls)
        w->setEnabled(m_form->newControlsEnabled);
    m_lblStat->setText(m_form->lblStat);
    // The height asked for, never more than the screen holds below the window's title bar: debug
    // mode asks for 12000 twips (800 px), beyond a 768-pixel screen, and Create and Close would lie
    // below its edge.
    const QScreen* shown = screen();
    // Without a screen the smallest supported height is used, which leaves 768 - 40 = 728 pixels.
    const int screenHeight = shown ? shown->availableGeometry().height() : kSmallestScreenHeight;
    // The limit applies on larger screens too: an available height of 1040 is cut to 768, so room
    // is again 728. An available height of 720 gives 680.
    const int room = std::min(screenHeight, kSmallestScreenHeight) - kTitleBarAllowance;
    // Width is 9200 / 15 = 613 pixels, rounded down. In debug mode the height is min(800, 728) =
    // 728. This is a minimum, so the user can still enlarge the window.
    setMinimumSize(Pixels(9200), std::min(Pixels(m_form->heightTwips), room));
    // Comes last, so a window that appears here already has its contents and size.
    setVisible(m_form->Visible());
}

} // namespace korvane
