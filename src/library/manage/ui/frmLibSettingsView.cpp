/*
 * Builds the window for the library path settings and keeps it in step with a frmLibSettings
 * object, which holds the state and does the work. The constructor creates the widgets, wires them
 * to the form's handlers and draws once; after that the form's changed signal calls Redraw, which
 * copies the form's members into the widgets. Redraw sets m_drawing meanwhile, so that signals
 * caused by its own writes are not sent back as user input. Closing runs both ways: the close box
 * unloads the form, and the form's unloaded signal closes and deletes the view.
 */
#include "library/manage/ui/frmLibSettingsView.h"

#include "common/UnsavedEdits.h"
#include "common/WindowOpeners.h"
#include "common/ui/CaptionFit.h"
#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The object name is the control's name in the form, so the widget can be found by it with
// findChild.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QRadioButton* Option(QWidget* parent, const char* name, const QString& caption)
{
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(QLatin1String(name));
    return option;
}

// Boxes two options as one exclusive pair. The layout moves both buttons from their first parent
// into the frame, and the button group, owned by the frame, makes the exclusion explicit. Without
// this the six options, all created on the window, would exclude one another, and choosing
// "Database" would clear "Libraries".
QGroupBox* Frame(QWidget* parent, const QString& caption, QRadioButton* a, QRadioButton* b)
{
    auto* frame = new QGroupBox(caption, parent);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(a);
    layout->addWidget(b);
    auto* group = new QButtonGroup(frame);
    group->addButton(a);
    group->addButton(b);
    return frame;
}

// Refills the list only when its texts differ from `rows`, order included: clearing would drop the
// selection, the current row and the scroll position at every redraw. A, B against B, A counts as
// different and is refilled.
void FillList(QListWidget* list, const QStringList& rows)
{
    QStringList now;
    for (int i = 0; i < list->count(); ++i)
        now << list->item(i)->text();
    if (now != rows) {
        list->clear();
        list->addItems(rows);
    }
}

} // namespace

// `form` must not be null and should already be loaded, because its size and state are read before
// the constructor ends. The view holds it through a QPointer and does not own it.
frmLibSettingsView::frmLibSettingsView(frmLibSettings* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmLibSettings"));
    setWindowTitle(QStringLiteral("Library Paths"));

    m_lblStat = new QLabel(QStringLiteral("PADS ini file location"), this);
    m_lblStat->setObjectName(QStringLiteral("lblStat"));
    m_lblStat->setWordWrap(true);
    m_txbINI = new QLineEdit(this);
    m_txbINI->setObjectName(QStringLiteral("txbINI"));
    m_txbINI->setReadOnly(true);
    auto* cmdBrowse = Button(this, "cmdBrowse", QStringLiteral("..."));
    QFont browseFont(QStringLiteral("Arial Black"), 8);
    browseFont.setBold(true);
    cmdBrowse->setFont(browseFont);

    m_lstLib = new QListWidget(this);
    m_lstLib->setObjectName(QStringLiteral("lstLib"));
    // Several rows can be selected at once, so the selection travels as a list of row numbers in
    // both directions.
    m_lstLib->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_txbStatus = new QPlainTextEdit(this);
    m_txbStatus->setObjectName(QStringLiteral("txbStatus"));
    m_txbStatus->setReadOnly(true);
    m_txbStatus->setMaximumHeight(70);

    m_optPADS = Option(this, "optPADS", QStringLiteral("PADS"));
    m_optDB = Option(this, "optDB", QStringLiteral("Database"));
    m_option1 = Option(this, "Option1", QStringLiteral("Before selected"));
    m_option2 = Option(this, "Option2", QStringLiteral("After selected"));
    m_optLibs = Option(this, "optLibs", QStringLiteral("Libraries"));
    m_optLFAM = Option(this, "optLFAM", QStringLiteral("Logic Families"));
    m_cmdAdd = Button(this, "cmdAdd", QStringLiteral("Add"));
    m_cmdRemove = Button(this, "cmdRemove", QStringLiteral("Remove"));
    m_cmdUp = Button(this, "cmdUp", QStringLiteral("Up"));
    m_cmdDown = Button(this, "cmdDown", QStringLiteral("Down"));
    auto* cmdSave = Button(this, "cmdSave", QStringLiteral("Save to .ini"));
    cmdSave->setToolTip(QStringLiteral("Writes the list into both PADS settings files: PADS Logic's powerlogic.ini and "
                                       "PADS Layout's powerpcb.ini."));
    auto* cmdSaveToDB = Button(this, "cmdSaveToDB", QStringLiteral("Save to DB"));
    auto* cmdIgnoreAndClose = Button(this, "cmdIgnoreAndClose", QStringLiteral("Ignore and close"));
    m_cmdClose = Button(this, "cmdClose", QStringLiteral("Close"));

    auto* side = new QVBoxLayout;
    side->addWidget(Frame(this, QStringLiteral("Data from"), m_optPADS, m_optDB));
    side->addWidget(Frame(this, QStringLiteral("Add to list"), m_option1, m_option2));
    side->addWidget(Frame(this, QStringLiteral("Show"), m_optLibs, m_optLFAM));
    for (QPushButton* b : {m_cmdAdd, m_cmdRemove, m_cmdUp, m_cmdDown, cmdSave, cmdSaveToDB, cmdIgnoreAndClose, m_cmdClose})
        side->addWidget(b);
    side->addStretch();

    // The replication group.
    auto* replication = new QGroupBox(QStringLiteral("Replication"), this);
    m_chkUseReplication = new QCheckBox(QStringLiteral("Replication"), replication);
    m_chkUseReplication->setObjectName(QStringLiteral("chkUseReplication"));
    m_chkNoMessage = new QCheckBox(QStringLiteral("No message when replicas match"), replication);
    m_chkNoMessage->setObjectName(QStringLiteral("chkNoMessage"));
    m_txbSyncFolder = new QLineEdit(replication);
    m_txbSyncFolder->setObjectName(QStringLiteral("txbSyncFolder"));
    auto* cmdSyncFolder = Button(replication, "cmdBrowseToLocalSyncFolder", QStringLiteral("..."));
    auto* cmdAddtoExcludelist = Button(replication, "cmdAddtoExcludelist", QStringLiteral("Add to Excluded list"));
    auto* cmdClearExcludes = Button(replication, "cmdClearExcludes", QStringLiteral("Erase Excluded list"));
    auto* cmdReplicateNow = Button(replication, "cmdReplicateNow", QStringLiteral("Replicate Now"));
    m_lstMonitorlibs = new QListWidget(replication);
    m_lstMonitorlibs->setObjectName(QStringLiteral("lstMonitorlibs"));
    auto* repLayout = new QGridLayout(replication);
    repLayout->addWidget(m_chkUseReplication, 0, 0);
    repLayout->addWidget(m_chkNoMessage, 0, 1, 1, 2);
    repLayout->addWidget(new QLabel(QStringLiteral("Local folder for replicated libraries"), replication), 1, 0, 1, 3);
    repLayout->addWidget(m_txbSyncFolder, 2, 0, 1, 2);
    repLayout->addWidget(cmdSyncFolder, 2, 2);
    repLayout->addWidget(cmdAddtoExcludelist, 3, 0);
    repLayout->addWidget(cmdClearExcludes, 3, 1);
    repLayout->addWidget(cmdReplicateNow, 3, 2);
    repLayout->addWidget(new QLabel(QStringLiteral("Excluded libraries"), replication), 4, 0, 1, 3);
    repLayout->addWidget(m_lstMonitorlibs, 5, 0, 1, 3);

    auto* iniRow = new QHBoxLayout;
    iniRow->addWidget(m_txbINI, 1);
    iniRow->addWidget(cmdBrowse);
    auto* main = new QVBoxLayout;
    main->addWidget(m_lblStat);
    main->addLayout(iniRow);
    main->addWidget(new QLabel(QStringLiteral("Library paths"), this));
    main->addWidget(m_lstLib, 1);
    main->addWidget(m_txbStatus);
    main->addWidget(replication);
    auto* root = new QHBoxLayout(this);
    root->addLayout(main, 1);
    root->addLayout(side);

    // Wires a button's click to a form handler that takes no arguments. The inner lambda copies
    // the button and the handler because it outlives this constructor, and it tests m_form at each
    // click since the form may be gone by then.
    auto on = [this](QAbstractButton* b, void (frmLibSettings::*handler)()) {
        connect(b, &QAbstractButton::clicked, this, [this, b, handler] {
            if (m_form && !m_drawing)
                RunForwarded(b, m_form.data(), handler);
        });
    };
    on(cmdBrowse, &frmLibSettings::cmdBrowse_Click);
    on(m_cmdAdd, &frmLibSettings::cmdAdd_Click);
    on(m_cmdRemove, &frmLibSettings::cmdRemove_Click);
    on(m_cmdUp, &frmLibSettings::cmdUp_Click);
    on(m_cmdDown, &frmLibSettings::cmdDown_Click);
    on(cmdSave, &frmLibSettings::cmdSave_Click);
    on(cmdSaveToDB, &frmLibSettings::cmdSaveToDB_Click);
    on(cmdIgnoreAndClose, &frmLibSettings::cmdIgnoreAndClose_Click);
    on(m_cmdClose, &frmLibSettings::cmdClose_Click);
    on(cmdSyncFolder, &frmLibSettings::cmdBrowseToLocalSyncFolder_Click);
    on(cmdAddtoExcludelist, &frmLibSettings::cmdAddtoExcludelist_Click);
    on(cmdClearExcludes, &frmLibSettings::cmdClearExcludes_Click);
    on(cmdReplicateNow, &frmLibSettings::cmdReplicateNow_Click);
    on(m_optDB, &frmLibSettings::optDB_Click);
    on(m_optPADS, &frmLibSettings::optPADS_Click);
    on(m_optLibs, &frmLibSettings::optLibs_Click);
    on(m_optLFAM, &frmLibSettings::optLFAM_Click);
    // One connection serves both options of the pair: choosing "Before selected" switches this
    // button off, which sets optAfter to false. Unlike clicked, toggled also fires on setChecked,
    // so the m_drawing test is needed here.
    connect(m_option2, &QRadioButton::toggled, this, [this](bool on) {
        if (m_form && !m_drawing)
            m_form->optAfter = on;
    });
    // Qt emits clicked for the user's action but not for setChecked, so Redraw can set this box
    // without running the handler. The new check state goes along as the argument.
    connect(m_chkUseReplication, &QCheckBox::clicked, this, [this](bool on) {
        if (m_form)
            RunForwarded(m_chkUseReplication, m_form.data(), &frmLibSettings::chkUseReplication_Click, on);
    });
    connect(m_chkNoMessage, &QCheckBox::clicked, this, [this](bool on) {
        if (m_form)
            RunForwarded(m_chkNoMessage, m_form.data(), &frmLibSettings::chkNoMessage_Click, on);
    });
    // Sends the whole selection as 0-based rows in ascending order, rebuilt at every change; with
    // the first and third rows selected the form gets 0 and 2.
    connect(m_lstLib, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_form || m_drawing)
            return;
        QList<int> rows;
        for (int i = 0; i < m_lstLib->count(); ++i) {
            if (m_lstLib->item(i)->isSelected())
                rows << i;
        }
        m_form->lstLib_Select(rows);
    });

    connect(m_form, &Form::changed, this, &frmLibSettingsView::Redraw);
    connect(m_form, &Form::focusRequested, this, [this] { raise(); activateWindow(); });
    // m_form is cleared before close(), so that closeEvent finds no form and accepts without
    // asking or unloading again. deleteLater waits for the event loop, because this may run while
    // one of the view's own functions, such as closeEvent, is still on the stack.
    connect(m_form, &Form::unloaded, this, [this] {
        m_form = nullptr;
        close();
        deleteLater();
    });
    // The form keeps its sizes in twips, so they are converted to pixels for this widget.
    setMinimumSize(TwipsToPixels(this, frmLibSettings::kMinWidth), TwipsToPixels(this, frmLibSettings::kMinHeight));
    resize(TwipsToPixels(this, m_form->Width), TwipsToPixels(this, m_form->Height));
    // The form was loaded before the view connected to it, so its earlier changes are picked up
    // here.
    Redraw();
}

// Copies the form's state into the widgets. It reads the form and writes the widgets, never the
// reverse, so it can run at any change.
void frmLibSettingsView::Redraw()
{
    if (!m_form)
        return;
    // Set after the early return above and cleared on the last line, so the flag cannot stay on
    // when there is no form.
    m_drawing = true;
    const QString stat = m_form->lblStat.isEmpty() ? QStringLiteral("PADS ini file location") : m_form->lblStat;
    // The label shows the text prepared for wrapping at separators, while the tooltip keeps the
    // plain text.
    m_lblStat->setText(BreakableAtSeparators(stat));
    m_lblStat->setToolTip(stat);
    m_txbINI->setText(m_form->txbINI);
    FillList(m_lstLib, m_form->lstLib);
    // Runs after FillList, since a refill loses the selection. Each setSelected can emit
    // itemSelectionChanged; with rows 1 and 2 to select, the form would be sent row 1 alone
    // halfway through the loop if m_drawing did not hold it back.
    for (int i = 0; i < m_lstLib->count(); ++i)
        m_lstLib->item(i)->setSelected(m_form->lstLibSelected.contains(i));
    m_txbStatus->setPlainText(m_form->txbStatus);
    // Starts from the box's current font so that only the weight changes and family and size stay.
    QFont statusFont = m_txbStatus->font();
    statusFont.setBold(m_form->txbStatusBold);
    m_txbStatus->setFont(statusFont);
    (m_form->optDB ? m_optDB : m_optPADS)->setChecked(true);
    (m_form->optAfter ? m_option2 : m_option1)->setChecked(true);
    (m_form->optLibs ? m_optLibs : m_optLFAM)->setChecked(true);
    m_cmdAdd->setEnabled(m_form->cmdAddEnabled);
    m_cmdRemove->setEnabled(m_form->cmdRemoveEnabled);
    m_cmdUp->setEnabled(m_form->cmdUpEnabled);
    m_cmdDown->setEnabled(m_form->cmdDownEnabled);
    m_cmdClose->setEnabled(m_form->cmdCloseEnabled);
    m_chkUseReplication->setChecked(m_form->chkUseReplication);
    m_chkNoMessage->setChecked(m_form->chkNoMessage);
    m_txbSyncFolder->setText(m_form->txbSyncFolder);
    FillList(m_lstMonitorlibs, m_form->lstMonitorlibs);
    // The form decides whether the window shows; the opener below never calls show() itself.
    setVisible(m_form->Visible());
    m_drawing = false;
}

// Handles the close box as well as the close() made when the form has unloaded. Only a form that
// is still loaded leads to the question and the unload.
void frmLibSettingsView::closeEvent(QCloseEvent* event)
{
    // The close box unloads the window: its caller comes back, or the run ends. A library list
    // edited and saved nowhere is asked about first; Cancel keeps the window.
    if (m_form && m_form->IsLoaded()) {
        if (!AskBeforeClosing(m_form)) {
            // An ignored close event leaves the window open, and the form stays loaded.
            event->ignore();
            return;
        }
        // If the unloaded signal arrives during this call, m_form is already null on return, so
        // nothing after it uses the form.
        Windows().Unload(m_form);
        event->accept();
        return;
    }
    // Reached when the form is gone or no longer loaded: nothing is left to ask or unload.
    event->accept();
}

// Registers a function that makes a new form and a new view at each call and returns the form, not
// the view.
void RegisterLibManageViewOpeners()
{
    SetWindowOpener(QStringLiteral("frmLibSettings"), [] {
        auto* form = new frmLibSettings(AppServices());
        // Loading comes first because the view's constructor takes its size and first drawing from
        // the form.
        Windows().Load(form);
        // The pointer is not kept: the view has no parent and deletes itself when the form
        // unloads.
        new frmLibSettingsView(form);
        return static_cast<Form*>(form);
    });
}

} // namespace korvane
