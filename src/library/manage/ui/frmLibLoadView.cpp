/*
 * Draws the library sync window with Qt Widgets over a frmLibLoad, which holds the state and does
 * the work. A click copies the selected rows into the form and then runs the form's handler; when
 * the form signals a change, Redraw copies its members back into the widgets. The flag m_redrawing
 * keeps these two directions apart, so filling a widget is not taken for a user's action. Closing
 * the window unloads the form, and the form's unloaded signal then closes and deletes the view.
 * The opener at the end creates both and fixes the order in which they start.
 */
#include "library/manage/ui/frmLibLoadView.h"

#include "common/ui/ViewWidgets.h"
#include "common/ui/FormViews.h"
#include "common/ui/QtUiServices.h"
#include "common/WindowOpeners.h"
#include "library/formats/AttrSideTables.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Twips of the original layout in pixels.
constexpr int kTwipsPerPixel = 15;

// Builds a flat list in which several rows can be selected. The text of the first column serves as
// the row's key in Fill and Selected.
QTreeWidget* ListView(const char* name, const QStringList& headers, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    list->setHeaderLabels(headers);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);  // no renaming
    return list;
}

// The object name given here lets a widget be found by name in the widget tree, apart from its
// caption.
QPushButton* Button(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QCheckBox* Check(const char* name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Refills the list and selects the rows the window holds as selected.
void Fill(QTreeWidget* list, const QList<QStringList>& rows, const QStringList& selected)
{
    // Clearing and selecting both raise selection signals. Redraw holds m_redrawing set meanwhile,
    // so these do not overwrite the form's selections with half-filled ones.
    list->clear();
    for (const QStringList& row : rows) {
        auto* item = new QTreeWidgetItem(row);
        // The row joins the list before it is selected, because an item outside a tree has no
        // selection to change.
        list->addTopLevelItem(item);
        // Rows are matched by the text of their first column, so two rows with the same text are
        // both selected. For a row without columns value(0) gives an empty text instead of
        // failing.
        item->setSelected(selected.contains(row.value(0)));
    }
}

// Wraps plain names as one-column rows, the shape Fill expects.
QList<QStringList> Rows(const QStringList& names)
{
    QList<QStringList> rows;
    for (const QString& name : names)
        rows << QStringList{name};
    return rows;
}

// Collects the names from top to bottom, whatever the order in which the user clicked them.
QStringList Selected(QTreeWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected())
            names << list->topLevelItem(i)->text(0);
    return names;
}

} // namespace

// Builds the widgets, lays them out, connects them and then draws the form's state once. The form
// must not be null, since its progress object is used while building.
frmLibLoadView::frmLibLoadView(frmLibLoad* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmLibLoad"));
    setWindowTitle(QStringLiteral("Library sync"));

    auto* fraApplication = new QGroupBox(QStringLiteral("Application"), this);
    m_optLogic = new QRadioButton(QStringLiteral("PADS Logic"), fraApplication);
    m_optLogic->setObjectName(QStringLiteral("optLogic"));
    m_optLayout = new QRadioButton(QStringLiteral("PADS Layout"), fraApplication);
    m_optLayout->setObjectName(QStringLiteral("optLayout"));
    auto* cmdReadLibList = Button("cmdReadLibList", QStringLiteral("Read Library list"), fraApplication);
    auto* appLayout = new QVBoxLayout(fraApplication);
    appLayout->addWidget(m_optLogic);
    appLayout->addWidget(m_optLayout);
    appLayout->addWidget(cmdReadLibList);

    auto* fraPADSData = new QGroupBox(QStringLiteral("PADS data type"), this);
    // Qt makes radio buttons with the same parent exclude one another. With each pair inside its
    // own group box, choosing a data type leaves the application choice alone.
    m_optPtype = new QRadioButton(QStringLiteral("Parttype"), fraPADSData);
    m_optPtype->setObjectName(QStringLiteral("optPtype"));
    m_optDecal = new QRadioButton(QStringLiteral("PCB Decal"), fraPADSData);
    m_optDecal->setObjectName(QStringLiteral("optDecal"));
    auto* dataLayout = new QVBoxLayout(fraPADSData);
    dataLayout->addWidget(m_optPtype);
    dataLayout->addWidget(m_optDecal);

    m_lblstat = new QLabel(this);
    m_lblstat->setObjectName(QStringLiteral("lblstat"));
    m_lblPadsINI = new QLabel(this);
    m_lblPadsINI->setObjectName(QStringLiteral("lblPadsINI"));
    m_lblBackupfolder = new QLabel(this);
    m_lblBackupfolder->setObjectName(QStringLiteral("lblBackupfolder"));

    m_lstPcbLibListV = ListView("lstPcbLibListV", {QStringLiteral("Application Libraries")}, this);
    m_lstQXLibsV = ListView("lstQXLibsV", {QStringLiteral("Libraries in both"), QStringLiteral("Changed")}, this);
    // By default the last column takes the spare width. Here the library name stretches instead
    // and "Changed" keeps its fixed width.
    m_lstQXLibsV->header()->setStretchLastSection(false);
    m_lstQXLibsV->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Integer division: 860 / 15 gives 57 pixels.
    m_lstQXLibsV->setColumnWidth(1, 860 / kTwipsPerPixel);
    m_lstOnlyInKRVV = ListView("lstOnlyInKRVV", {QStringLiteral("Only in QX")}, this);

    m_cmdLoadLibs = Button("cmdLoadLibs", QStringLiteral("Load"), this);
    m_cmdUpdateN = Button("cmdUpdateN", QStringLiteral("Update"), this);
    auto* cmdOpenChkDups = Button("cmdOpenChkDups", QStringLiteral("Check duplicates"), this);
    auto* cmdCheckLibSizes = Button("cmdCheckLibSizes", QStringLiteral("Check lib sizes"), this);
    m_chkMakeBackup = Check("chkMakeBackup", QStringLiteral("Make Backups"), this);
    m_cmdRebuildLibs = Button("cmdRebuildLibs", QStringLiteral("Rebuild"), this);
    auto* cmdExplore = Button("cmdExplore", QStringLiteral("Explore"), this);
    auto* cmdExport = Button("cmdExport", QStringLiteral("Export"), this);
    auto* cmdUnload = Button("cmdUnload", QStringLiteral("Unload"), this);
    auto* cmdClose = Button("cmdClose", QStringLiteral("Close"), this);

    m_chkTrackLibPaths = Check("chkTrackLibPaths", QStringLiteral("Check Library Paths on load"), this);
    m_chkUseFullPath = Check("chkUseFullPath", QStringLiteral("Use Full Path"), this);
    m_chkAutoupdateLibDB = Check("chkAutoupdateLibDB", QStringLiteral("Auto update libraries in db on load"), this);
    // Hidden, but still connected and filled by Redraw like the other boxes, so its setting
    // follows the form. The same goes for the debug box below.
    m_chkAutoupdateLibDB->setVisible(false);
    m_chkDebug = Check("chkDebug", QStringLiteral("Debug msg on"), this);
    m_chkDebug->setVisible(false);

    auto* fraIgn = new QGroupBox(QStringLiteral("Ignored Logic Families"), this);
    m_lstIgnFam = ListView("lstIgnFam", {QString()}, fraIgn);
    m_lstIgnFam->setHeaderHidden(true);
    auto* cmdAddFam = Button("cmdAddFam", QStringLiteral("Add"), fraIgn);
    auto* cmdDelIgnFam = Button("cmdDelIgnFam", QStringLiteral("Del"), fraIgn);
    auto* ignLayout = new QGridLayout(fraIgn);
    // The list spans two grid rows, so Add and Del stand one above the other beside it.
    ignLayout->addWidget(m_lstIgnFam, 0, 0, 2, 1);
    ignLayout->addWidget(cmdAddFam, 0, 1);
    ignLayout->addWidget(cmdDelIgnFam, 1, 1);

    m_prgbar = new QProgressBar(this);
    m_prgbar->setObjectName(QStringLiteral("prgbar"));
    FollowProgress(form->prgbar, m_prgbar, false);
    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));

    auto* menu = new QMenuBar(this);
    QAction* mnuMain = menu->addAction(QStringLiteral("Main"));
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    QAction* mnuPartBrowser = menu->addAction(QStringLiteral("Part Browser"));
    mnuPartBrowser->setObjectName(QStringLiteral("mnuPartBrowser"));

    // Layout: frames and labels top left, options and families top right, the three lists side by
    // side, a column of buttons on the right, progress and status along the bottom.
    auto* top = new QHBoxLayout;
    auto* frames = new QVBoxLayout;
    auto* frameRow = new QHBoxLayout;
    frameRow->addWidget(fraApplication);
    frameRow->addWidget(fraPADSData);
    frames->addLayout(frameRow);
    frames->addWidget(m_lblstat);
    frames->addWidget(m_lblPadsINI);
    frames->addWidget(m_lblBackupfolder);
    top->addLayout(frames);
    auto* options = new QVBoxLayout;
    options->addWidget(m_chkTrackLibPaths);
    options->addWidget(m_chkUseFullPath);
    options->addWidget(m_chkAutoupdateLibDB);
    options->addWidget(m_chkDebug);
    top->addLayout(options);
    top->addWidget(fraIgn);

    auto* lists = new QGridLayout;
    lists->addWidget(m_lstPcbLibListV, 0, 0);
    lists->addWidget(m_lstQXLibsV, 0, 1);
    lists->addWidget(m_lstOnlyInKRVV, 0, 2);
    lists->addWidget(m_cmdLoadLibs, 1, 0);
    lists->addWidget(m_cmdUpdateN, 1, 1);
    auto* buttons = new QVBoxLayout;
    // The order in this list is the order of the column from top to bottom.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdOpenChkDups, cmdCheckLibSizes, m_chkMakeBackup,
                                                      m_cmdRebuildLibs, cmdExplore, cmdExport, cmdUnload, cmdClose})
        buttons->addWidget(w);
    // Takes up the spare height, so the buttons stay together at the top when the window grows.
    buttons->addStretch();
    auto* middle = new QHBoxLayout;
    // The factor 1 gives added width to the lists, while the button column keeps its own.
    middle->addLayout(lists, 1);
    middle->addLayout(buttons);

    auto* root = new QVBoxLayout(this);
    root->setMenuBar(menu);
    root->addLayout(top);
    root->addLayout(middle, 1);
    root->addWidget(m_prgbar);
    root->addWidget(m_lblStatus);

    // Makes the slot for a button or menu entry. The selections are copied first, because the
    // form's handlers work on its own members and not on the widgets. Control and handler are
    // captured by value, as the slot outlives the constructor.
    const auto forward = [this](QObject* control, auto handler) {
        return [this, control, handler] {
            if (m_form && !m_redrawing) {
                TakeSelections();
                RunForwarded(control, m_form.data(), handler);
            }
        };
    };
    // Makes the slot for a radio button. A switch raises two signals, one off and one on, and the
    // off one is ignored so that the setter runs once. Going from Logic to Layout therefore calls
    // SetOptLogic(false) and nothing else.
    const auto option = [this](QObject* control, void (frmLibLoad::*setter)(bool), bool value) {
        return [this, control, setter, value](bool on) {
            if (m_form && !m_redrawing && on)
                RunForwarded(control, m_form.data(), setter, value);
        };
    };
    // Unlike a radio button, a check box has no partner to report the other state, so both on and
    // off are passed to the setter.
    const auto check = [this](QObject* control, void (frmLibLoad::*setter)(bool)) {
        return [this, control, setter](bool on) {
            if (m_form && !m_redrawing)
                RunForwarded(control, m_form.data(), setter, on);
        };
    };
    connect(m_optLogic, &QRadioButton::toggled, this, option(m_optLogic, &frmLibLoad::SetOptLogic, true));
    connect(m_optLayout, &QRadioButton::toggled, this, option(m_optLayout, &frmLibLoad::SetOptLogic, false));
    connect(m_optPtype, &QRadioButton::toggled, this, option(m_optPtype, &frmLibLoad::SetOptDecal, false));
    connect(m_optDecal, &QRadioButton::toggled, this, option(m_optDecal, &frmLibLoad::SetOptDecal, true));
    connect(cmdReadLibList, &QPushButton::clicked, this, forward(cmdReadLibList, &frmLibLoad::cmdReadLibList_Click));
    connect(m_cmdLoadLibs, &QPushButton::clicked, this, forward(m_cmdLoadLibs, &frmLibLoad::cmdLoadLibs_Click));
    connect(m_cmdUpdateN, &QPushButton::clicked, this, forward(m_cmdUpdateN, &frmLibLoad::cmdUpdateN_Click));
    connect(cmdUnload, &QPushButton::clicked, this, forward(cmdUnload, &frmLibLoad::cmdUnload_Click));
    connect(cmdOpenChkDups, &QPushButton::clicked, this, forward(cmdOpenChkDups, &frmLibLoad::cmdOpenChkDups_Click));
    connect(m_cmdRebuildLibs, &QPushButton::clicked, this,
            forward(m_cmdRebuildLibs, &frmLibLoad::cmdRebuildLibs_Click));
    connect(cmdCheckLibSizes, &QPushButton::clicked, this,
            forward(cmdCheckLibSizes, &frmLibLoad::cmdCheckLibSizes_Click));
    connect(cmdExplore, &QPushButton::clicked, this, forward(cmdExplore, &frmLibLoad::cmdExplore_Click));
    connect(cmdExport, &QPushButton::clicked, this, forward(cmdExport, &frmLibLoad::cmdExport_Click));
    connect(cmdClose, &QPushButton::clicked, this, forward(cmdClose, &frmLibLoad::cmdClose_Click));
    connect(cmdAddFam, &QPushButton::clicked, this, forward(cmdAddFam, &frmLibLoad::cmdAddFam_Click));
    connect(cmdDelIgnFam, &QPushButton::clicked, this, forward(cmdDelIgnFam, &frmLibLoad::cmdDelIgnFam_Click));
    connect(mnuMain, &QAction::triggered, this, forward(mnuMain, &frmLibLoad::mnuMain_Click));
    connect(mnuPartBrowser, &QAction::triggered, this, forward(mnuPartBrowser, &frmLibLoad::mnuPartBrowser_Click));
    connect(m_chkMakeBackup, &QCheckBox::toggled, this, check(m_chkMakeBackup, &frmLibLoad::SetMakeBackup));
    connect(m_chkTrackLibPaths, &QCheckBox::toggled, this, check(m_chkTrackLibPaths, &frmLibLoad::SetTrackLibPaths));
    connect(m_chkUseFullPath, &QCheckBox::toggled, this, check(m_chkUseFullPath, &frmLibLoad::SetUseFullPath));
    connect(m_chkAutoupdateLibDB, &QCheckBox::toggled, this, check(m_chkAutoupdateLibDB, &frmLibLoad::SetAutoupdate));
    connect(m_chkDebug, &QCheckBox::toggled, this, check(m_chkDebug, &frmLibLoad::SetDebug));

    // The form learns of a new selection at once, not just at the next click. Otherwise a redraw
    // in between would refill the lists with the older selection.
    for (QTreeWidget* list : {m_lstPcbLibListV, m_lstQXLibsV, m_lstOnlyInKRVV, m_lstIgnFam})
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this] {
            if (m_form && !m_redrawing)
                TakeSelections();
        });
    connect(m_form, &Form::changed, this, &frmLibLoadView::Redraw);
    connect(m_form, &Form::unloaded, this, [this] {
        // Cleared before close(), so that closeEvent accepts the event instead of unloading the
        // form a second time.
        m_form = nullptr;
        close();
        // The view is still running a slot of its own here, so its deletion waits for the event
        // loop.
        deleteLater();
    });
    // The first drawing puts texts into the labels before their places are held below.
    Redraw();
    // The status lines and the INI path change while the window is open.
    for (QLabel* caption : {m_lblstat, m_lblPadsINI, m_lblStatus})
        HoldCaptionPlace(caption);
}

// Copies the selected names of the four lists into the form. It does not test m_form, so callers
// must have done that.
void frmLibLoadView::TakeSelections()
{
    m_form->selPcbLibListV = Selected(m_lstPcbLibListV);
    m_form->selQXLibsV = Selected(m_lstQXLibsV);
    m_form->selOnlyInKRVV = Selected(m_lstOnlyInKRVV);
    m_form->selIgnFam = Selected(m_lstIgnFam);
}

// Copies the form's whole state into the widgets. After the form is unloaded there is nothing to
// draw, and it returns at once.
void frmLibLoadView::Redraw()
{
    if (!m_form)
        return;
    // Setting a box or refilling a list raises the same signals as a user's click. While this is
    // set the slots ignore them, so drawing cannot call back into the form's setters.
    m_redrawing = true;
    m_optLogic->setChecked(m_form->optLogic);
    // One bool drives both buttons of a pair, so exactly one of them is on after drawing.
    m_optLayout->setChecked(!m_form->optLogic);
    m_optPtype->setChecked(!m_form->optDecal);
    m_optDecal->setChecked(m_form->optDecal);
    m_lblstat->setText(m_form->lblstat);
    m_lblPadsINI->setText(m_form->lblPadsINI);
    m_lblBackupfolder->setText(m_form->lblBackupfolder);
    m_lblBackupfolder->setVisible(m_form->lblBackupfolderVisible);
    m_lblStatus->setText(m_form->lblStatus);
    Fill(m_lstPcbLibListV, Rows(m_form->lstPcbLibListV), m_form->selPcbLibListV);
    Fill(m_lstQXLibsV, m_form->lstQXLibsV, m_form->selQXLibsV);
    Fill(m_lstOnlyInKRVV, Rows(m_form->lstOnlyInKRVV), m_form->selOnlyInKRVV);
    Fill(m_lstIgnFam, Rows(m_form->lstIgnFam), m_form->selIgnFam);
    for (QTreeWidget* single : {m_lstPcbLibListV, m_lstOnlyInKRVV})
        single->setColumnWidth(0, qMax(0, single->viewport()->width() - 50 / kTwipsPerPixel));
    m_cmdLoadLibs->setEnabled(m_form->cmdLoadLibsEnabled);
    m_cmdUpdateN->setEnabled(m_form->cmdUpdateNEnabled);
    m_cmdRebuildLibs->setEnabled(m_form->cmdRebuildLibsEnabled);
    m_chkMakeBackup->setChecked(m_form->chkMakeBackup);
    m_chkTrackLibPaths->setChecked(m_form->chkTrackLibPaths);
    m_chkUseFullPath->setChecked(m_form->chkUseFullPath);
    m_chkAutoupdateLibDB->setChecked(m_form->chkAutoupdateLibDB);
    m_chkDebug->setChecked(m_form->chkDebug);
    // The maximum is at least 1, because Qt draws a bar with the range 0 to 0 as a moving busy
    // sign.
    m_prgbar->setMaximum(qMax(1, m_form->prgbar.Max()));
    // Set after the maximum and limited to it, since QProgressBar ignores a value outside its
    // range. With a maximum of 40, a value of 45 is drawn as 40.
    m_prgbar->setValue(qMin(m_form->prgbar.DrawnValue(), m_prgbar->maximum()));
    setVisible(m_form->Visible());
    // Lowered before the repaint below, when the widgets and the form agree again.
    m_redrawing = false;
    // A load or an update runs on the user-interface thread and says each library on the status
    // lines as it goes: paint them now, not when the run is over.
    if (isVisible())
        repaint();
}

void frmLibLoadView::closeEvent(QCloseEvent* event)
{
    // The frame's close button unloads the window: the caller is shown again, or the run ends.
    if (m_form && m_form->IsLoaded()) {
        // Closing takes two passes. This one is refused and unloads the form instead; its unloaded
        // signal clears m_form and calls close() again, and that second event is accepted.
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    event->accept();
}

// Stores how to open the window without opening it. The pointer to the part browser is kept in the
// opener, so the object must live for as long as the window can be opened.
void RegisterLibLoadWindowOpener(ILibLoadPartBrowser* partBrowser)
{
    SetWindowOpener(QStringLiteral("frmLibLoad"), [partBrowser] {
        // Created at the first opening and shared by later ones. Being static, it outlives the
        // forms that are given it.
        static PartTypeTableServices parts;
        auto* form = new frmLibLoad(parts, partBrowser);
        Windows().Load(form);
        // The view comes before Form_Load, so changes signalled during loading are already drawn.
        // The pointer is not kept, because the view deletes itself when the form is unloaded.
        new frmLibLoadView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
}

// Puts an empty function in the opener's place, which also lets go of the part browser pointer it
// held.
void UnregisterLibLoadWindowOpener() { SetWindowOpener(QStringLiteral("frmLibLoad"), {}); }

} // namespace korvane
