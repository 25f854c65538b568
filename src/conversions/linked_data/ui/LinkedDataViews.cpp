/*
 * Builds the Qt widgets of the four linked-data windows and ties each view to its logic object.
 * Input runs one way: clicks call a handler of the form, and typed text is written into the form's
 * member. Output runs the other way: when the form emits changed() or shown(), the redraw given to
 * Follow copies members into widgets, while lists and grids show the form's own models through
 * adapters. The form owns the state, and a view reaches it through the guarded pointer m_form.
 * Each constructor creates its widgets first and calls Follow after them, because Follow redraws
 * at once.
 */
#include "conversions/linked_data/ui/LinkedDataViews.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ResultGridAdapter.h"
#include "common/ui/RowsWithRoomForMarks.h"
#include "common/ui/ViewWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace korvane {

namespace {

// The common wiring of a view to its window: visibility, focus and unloading; `redraw` runs on
// every change.
void Follow(QWidget* view, Form* form, std::function<void()> redraw)
{
    // Turns null when the view is deleted, which both the lambda below and the handler for the
    // form's destruction test before they use it.
    QPointer<QWidget> guard(view);
    const auto all = [guard, form, redraw] {
        if (!guard)
            return;
        // The redraw comes before the change of visibility, so a window that appears already shows
        // current values.
        redraw();
        guard->setVisible(form->Visible());
    };
    // Visibility is applied on changed() too, not just on shown(), so a form that hides itself
    // needs only to emit changed().
    QObject::connect(form, &Form::changed, view, all);
    QObject::connect(form, &Form::shown, view, all);
    QObject::connect(form, &Form::focusRequested, view, [view] {
        view->raise();
        view->activateWindow();
    });
    QObject::connect(form, &Form::unloaded, view, [view] {
        // The unload may come from the Close button of this very view, whose click is still being
        // handled. Deleting the view at once would destroy the button inside its own signal, so
        // deletion waits for the event loop.
        view->close();
        view->deleteLater();
    });
    // A window deleted without an unload (its registry went) takes its grids' models along: the view
    // goes at once, before it could paint them again.
    QObject::connect(form, &QObject::destroyed, [guard] { delete guard.data(); });
    // The form may have been filled before its view existed; this first run catches up with that
    // state instead of waiting for the next signal.
    all();
}

QTreeWidget* List(QWidget* parent, const char* name, ListViewModel* model)
{
    // The rows come from the form's model by way of the adapter, so nothing is added to the tree
    // here. The object name repeats the name of the model's member, for example "lstL" for
    // form->lstL, which keeps widget and member easy to match.
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    list->setHeaderHidden(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    new ListViewAdapter(model, list);
    return list;
}

QTableView* Grid(QWidget* parent, const char* name, ResultGridModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    // The cells are results to look at, so editing is switched off in the view; a change of data
    // has to go through the form and its model.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    new ResultGridAdapter(model, grid);
    return grid;
}

QLineEdit* Box(QWidget* parent, const char* name, bool readOnly = false)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    // A read-only box still lets the user select and copy its text, which a disabled one would
    // not.
    box->setReadOnly(readOnly);
    return box;
}

// A button whose click runs `handler` of the view's logic (`form`, the view's pointer to it).
template <class Logic>
QPushButton* Button(QWidget* parent, const QString& caption, const char* name, QWidget* view, QPointer<Logic>& form,
                    void (Logic::*handler)())
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    ForwardToForm(b, &QPushButton::clicked, view, form, handler);
    return b;
}

// A menu entry whose trigger runs `handler` of the view's logic.
template <class Logic>
QAction* Entry(QMenu* menu, const QString& caption, const char* name, QWidget* view, QPointer<Logic>& form,
               void (Logic::*handler)())
{
    QAction* entry = menu->addAction(caption);
    entry->setObjectName(QLatin1String(name));
    ForwardToForm(entry, &QAction::triggered, view, form, handler);
    return entry;
}

// A check box whose click hands its new state to `handler` of the view's logic.
template <class Logic>
void OnTick(QCheckBox* box, QWidget* view, QPointer<Logic>& form, void (Logic::*handler)(bool))
{
    // Keeps the address of the view's pointer, not a copy of it, so the argument must be a member
    // of the view and never a local variable. The view is also the context of the connection,
    // which therefore ends with it.
    QPointer<Logic>* slot = &form;
    // clicked() is emitted for a user's click but not for setChecked(). The redraw can therefore
    // set the box without running the handler again, which for chkPB would store the flag once
    // more.
    QObject::connect(box, &QCheckBox::clicked, view, [box, slot, handler](bool on) {
        if (*slot)
            RunForwarded(box, slot->data(), handler, on);
    });
}

// The tree is flat, so the index of a top-level item serves as the row in the list model. An item
// the tree does not hold gives -1.
int RowOf(QTreeWidget* list, QTreeWidgetItem* item) { return list->indexOfTopLevelItem(item); }

} // namespace

// ---------------------------------------------------------------- Linked Data

frmLinkedDataView::frmLinkedDataView(frmLinkedData* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    using Logic = frmLinkedData;
    setObjectName(QStringLiteral("frmLinkedData"));
    setWindowTitle(frmLinkedData::Caption());
    auto* layout = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    // As the layout's menu bar it sits above the contents and takes no row of the layout.
    layout->setMenuBar(menus);
    QMenu* file = menus->addMenu(QStringLiteral("File"));
    Entry(file, QStringLiteral("New From Excel"), "mnuNewFromExcel", this, m_form, &Logic::mnuNewFromExcel_Click);
    Entry(file, QStringLiteral("Close"), "mnuClose", this, m_form, &Logic::mnuClose_Click);
    QMenu* tools = menus->addMenu(QStringLiteral("Tools"));
    Entry(tools, QStringLiteral("List new"), "mnuListNew", this, m_form, &Logic::mnuListNew_Click);
    Entry(tools, QStringLiteral("Current tables"), "mnuCurrentTables", this, m_form, &Logic::mnuCurrentTables_Click);
    // Kept in a variable, unlike the other entries, because the redraw changes its caption and
    // whether it can be chosen as the crosslinked box changes.
    QAction* build = Entry(tools, frmLinkedData::BuildCrosslinksOff(), "mnuBuildCrosslinks", this, m_form,
                           &Logic::mnuBuildCrosslinks_Click);
    Entry(tools, QStringLiteral("Crosslink maintenance"), "mnuCrosslinkMaint", this, m_form,
          &Logic::mnuCrosslinkMaint_Click);

    // Three columns share four rows: captions, lists, the "Selected field" captions and the edit
    // boxes. Each box thus stands under the list that fills it.
    auto* grid = new QGridLayout;
    auto* lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    grid->addWidget(lbl1, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Table fields:"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Parttype fields:"), this), 0, 2);
    QTreeWidget* lstL = List(this, "lstL", &form->lstL);
    QTreeWidget* lstLinked = List(this, "lstLinked", &form->lstLinked);
    QTreeWidget* lstPT = List(this, "lstPT", &form->lstPT);
    // The index pair is picked from these two: a name such as "HÖHE" is drawn whole.
    GiveRowsRoomForMarks(lstLinked);
    GiveRowsRoomForMarks(lstPT);
    grid->addWidget(lstL, 1, 0);
    grid->addWidget(lstLinked, 1, 1);
    grid->addWidget(lstPT, 1, 2);
    // itemClicked comes from the user's mouse alone. The selections that ShowLinkedTable makes
    // through the model do not come back as clicks, and a click on the row already selected shows
    // its registration anew.
    connect(lstL, &QTreeWidget::itemClicked, this, [this, lstL](QTreeWidgetItem* item) { if (m_form) m_form->lstL_Click(RowOf(lstL, item)); });
    connect(lstLinked, &QTreeWidget::itemClicked, this,
            [this, lstLinked](QTreeWidgetItem* item) { if (m_form) m_form->lstLinked_Click(RowOf(lstLinked, item)); });
    connect(lstPT, &QTreeWidget::itemClicked, this, [this, lstPT](QTreeWidgetItem* item) { if (m_form) m_form->lstPT_Click(RowOf(lstPT, item)); });
    auto* lblNewTablesWayOn = new QLabel(this);
    lblNewTablesWayOn->setObjectName(QStringLiteral("lblNewTablesWayOn"));
    lblNewTablesWayOn->setWordWrap(true);
    lblNewTablesWayOn->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Takes rows 2 and 3 of the first column, the space left free because the table list has no
    // box of its own beneath it.
    grid->addWidget(lblNewTablesWayOn, 2, 0, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Selected field"), this), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Selected field"), this), 2, 2);
    QLineEdit* txbID = Box(this, "txbID");
    QLineEdit* txbIDP = Box(this, "txbIDP");
    grid->addWidget(txbID, 3, 1);
    grid->addWidget(txbIDP, 3, 2);
    // textEdited is emitted for typing and not for setText(), so the redraw does not echo into the
    // form. The text goes straight into the member without changed(), and UnsavedEdits sees it
    // from the first key on.
    connect(txbID, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbID = t; });
    connect(txbIDP, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbIDP = t; });
    layout->addLayout(grid);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Link count"), this));
    // Read-only because the number is counted from the crosslinks when a table is shown.
    QLineEdit* txbLinkCount = Box(this, "txbLinkCount", true);
    QFont big = txbLinkCount->font();
    big.setPointSize(12);
    txbLinkCount->setFont(big);
    row->addWidget(txbLinkCount);
    auto* chkCross = new QCheckBox(QStringLiteral("Cross linked"), this);
    chkCross->setObjectName(QStringLiteral("chkCross"));
    OnTick(chkCross, this, m_form, &Logic::chkCross_Click);
    row->addWidget(chkCross);
    auto* chkPB = new QCheckBox(QStringLiteral("Part browser"), this);
    chkPB->setObjectName(QStringLiteral("chkPB"));
    // Hidden but still wired and redrawn: the form goes on reading and storing the flag, and the
    // box mirrors it.
    chkPB->setVisible(false);
    OnTick(chkPB, this, m_form, &Logic::chkPB_Click);
    row->addWidget(chkPB);
    layout->addLayout(row);

    auto* fratype = new QGroupBox(QStringLiteral("Table type"), this);
    fratype->setObjectName(QStringLiteral("fratype"));
    auto* typeLayout = new QHBoxLayout(fratype);
    auto* optLinked = new QRadioButton(QStringLiteral("Linked data"), fratype);
    optLinked->setObjectName(QStringLiteral("optLinked"));
    auto* optUpd = new QRadioButton(QStringLiteral("Source for updating attributes"), fratype);
    optUpd->setObjectName(QStringLiteral("optUpd"));
    // With this button hidden, the update type is reached through a registration that already
    // carries it, when ShowLinkedTable calls optUpd_Click. Such a table shows "Linked data"
    // unchecked, and a click there turns it into linked data.
    optUpd->setVisible(false);
    typeLayout->addWidget(optLinked);
    typeLayout->addWidget(optUpd);
    ForwardToForm(optLinked, &QRadioButton::clicked, this, m_form, &Logic::optLinked_Click);
    ForwardToForm(optUpd, &QRadioButton::clicked, this, m_form, &Logic::optUpd_Click);
    layout->addWidget(fratype);

    auto* update = new QHBoxLayout;
    auto* lblLatest = new QLabel(QStringLiteral("Last update"), this);
    lblLatest->setObjectName(QStringLiteral("lblLatest"));
    // Both boxes of this row are read-only: the date and the expiration come from the stored
    // registration of the table or its file.
    QLineEdit* txbLatest = Box(this, "txbLatest", true);
    auto* lblExp = new QLabel(QStringLiteral("Expiration days"), this);
    lblExp->setObjectName(QStringLiteral("lblExp"));
    QLineEdit* txbExp = Box(this, "txbExp", true);
    QPushButton* cmdUpdateNow =
        Button(this, QStringLiteral("Update now"), "cmdUpdateNow", this, m_form, &Logic::cmdUpdateNow_Click);
    update->addWidget(lblLatest);
    update->addWidget(txbLatest);
    update->addWidget(lblExp);
    update->addWidget(txbExp);
    update->addWidget(cmdUpdateNow);
    layout->addLayout(update);

    auto* buttons = new QHBoxLayout;
    // Shares its caption with the menu entry but runs cmdList_Click, which first writes the table
    // names of the crosslinks and then does what the menu entry does.
    buttons->addWidget(Button(this, QStringLiteral("List new"), "cmdList", this, m_form, &Logic::cmdList_Click));
    buttons->addStretch();
    buttons->addWidget(Button(this, QStringLiteral("Save"), "cmdSave", this, m_form, &Logic::cmdSave_Click));
    buttons->addWidget(Button(this, QStringLiteral("Close"), "cmdClose", this, m_form, &Logic::cmdClose_Click));
    layout->addLayout(buttons);

    // The widget pointers are captured by value. They are children of this view, and Follow runs
    // the lambda only while the view exists, so they are valid whenever it runs.
    Follow(this, form, [=, this] {
        if (!m_form)
            return;
        frmLinkedData* f = m_form;
        lbl1->setText(f->lbl1);
        lblNewTablesWayOn->setText(f->lblNewTablesWayOn);
        // An empty hint is hidden so that it leaves no blank block under the list.
        lblNewTablesWayOn->setVisible(!f->lblNewTablesWayOn.isEmpty());
        // A plain setText() would move the cursor to the end of the box, which would disturb a
        // user who is typing when some other change triggers a redraw.
        SetTextIfChanged(txbID, f->txbID);
        SetTextIfChanged(txbIDP, f->txbIDP);
        SetTextIfChanged(txbLinkCount, f->txbLinkCount);
        SetTextIfChanged(txbLatest, f->txbLatest);
        SetTextIfChanged(txbExp, f->txbExp);
        chkCross->setChecked(f->chkCross);
        chkCross->setEnabled(f->chkCrossEnabled);
        chkPB->setChecked(f->chkPB);
        chkPB->setEnabled(f->chkPBEnabled);
        fratype->setEnabled(f->fratypeEnabled);
        // The two radio buttons exclude each other within fratype, and Qt ignores
        // setChecked(false) on the one currently checked. Going from linked to update, this call
        // has no effect yet; the setChecked(true) on optUpd below then unchecks optLinked. Both
        // calls are needed to cover either direction.
        optLinked->setChecked(f->optLinked);
        optLinked->setEnabled(f->optLinkedEnabled);
        optUpd->setChecked(f->optUpd);
        optUpd->setEnabled(f->optUpdEnabled);
        lblLatest->setEnabled(f->lblLatestEnabled);
        txbLatest->setEnabled(f->txbLatestEnabled);
        lblExp->setEnabled(f->lblExpEnabled);
        txbExp->setEnabled(f->txbExpEnabled);
        cmdUpdateNow->setEnabled(f->cmdUpdateNowEnabled);
        // The form derives both values from chkCross in SetBuildCrosslinksMenu; while the entry is
        // disabled, its caption tells the user how to enable it.
        build->setEnabled(f->mnuBuildCrosslinksEnabled);
        build->setText(f->mnuBuildCrosslinksCaption);
    });
}

frmLinkedTablesView::frmLinkedTablesView(frmLinkedTables* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    using Logic = frmLinkedTables;
    setObjectName(QStringLiteral("frmLinkedTables"));
    setWindowTitle(frmLinkedTables::Caption());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Button(this, QStringLiteral("Load or update"), "cmdLoad", this, m_form, &Logic::cmdLoad_Click));
    // There is no state to draw, hence the empty redraw; Follow is still needed for visibility,
    // focus and unloading.
    Follow(this, form, [] {});
}

// ---------------------------------------------------------------- Crosslinks

frmCrosslinkView::frmCrosslinkView(frmCrosslink* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    using Logic = frmCrosslink;
    setObjectName(QStringLiteral("frmCrosslink"));
    setWindowTitle(frmCrosslink::Caption());
    // The form's sizes are in twips, 1440 to the inch. At 96 pixels per inch, 11700 by 7400 twips
    // comes to about 780 by 493 pixels.
    setMinimumSize(TwipsToPixels(this, frmCrosslink::kMinWidth), TwipsToPixels(this, frmCrosslink::kMinHeight));
    auto* layout = new QGridLayout(this);

    QTreeWidget* lstL = List(this, "lstL", &form->lstL);
    connect(lstL, &QTreeWidget::itemClicked, this, [this, lstL](QTreeWidgetItem* item) { if (m_form) m_form->lstL_Click(RowOf(lstL, item)); });
    // The table list runs down all four rows at the left; the filter, the project and part-type
    // groups, the result grid and the pairing row share the two columns beside it.
    layout->addWidget(lstL, 0, 0, 4, 1);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Selected table"), this), 0, 0);
    QLineEdit* txbSelectedTable = Box(this, "txbSelectedTable", true);
    top->addWidget(txbSelectedTable, 0, 1);
    auto* lblTableNumber = new QLabel(this);
    lblTableNumber->setObjectName(QStringLiteral("lblTableNumber"));
    top->addWidget(lblTableNumber, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("Filter"), this), 1, 0);
    QLineEdit* txbFilter = Box(this, "txbFilter");
    // Typing only records the text. The project list is filtered when the "V" button runs
    // cmdApplyfilter_Click, which reads this member.
    connect(txbFilter, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbFilter = t; });
    top->addWidget(txbFilter, 1, 1);
    top->addWidget(Button(this, QStringLiteral("V"), "cmdApplyfilter", this, m_form, &Logic::cmdApplyfilter_Click), 1, 2);
    top->addWidget(Button(this, QStringLiteral("X"), "cmdRemoveFilter", this, m_form, &Logic::cmdRemoveFilter_Click), 1, 3);
    layout->addLayout(top, 0, 1);

    auto* projects = new QGroupBox(QStringLiteral("Projects"), this);
    auto* projectsLayout = new QVBoxLayout(projects);
    QTableView* dgProjects = Grid(projects, "dgProjects", &form->dgProjects);
    projectsLayout->addWidget(dgProjects);
    // Listens to the form's model rather than to the table widget, so a current cell set by code
    // counts just as one set by a click. The handler needs the row alone; the column is dropped.
    connect(&form->dgProjects, &ResultGridModel::currentCellChanged, this, [this](int row, int) {
        if (m_form)
            m_form->dgProjects_SelChange(row);
    });
    auto* projectRow = new QHBoxLayout;
    projectRow->addWidget(new QLabel(QStringLiteral("Selected project"), this));
    QLineEdit* txbSelectedProject = Box(this, "txbSelectedProject", true);
    projectRow->addWidget(txbSelectedProject);
    auto* chkVariants = new QCheckBox(QStringLiteral("Variant substitutes"), this);
    chkVariants->setObjectName(QStringLiteral("chkVariants"));
    OnTick(chkVariants, this, m_form, &Logic::chkVariants_Click);
    projectRow->addWidget(chkVariants);
    projectsLayout->addLayout(projectRow);
    layout->addWidget(projects, 1, 1);

    auto* nonLinked = new QGroupBox(QStringLiteral("Non-linked parttypes"), this);
    auto* nonLinkedLayout = new QVBoxLayout(nonLinked);
    QTableView* dgNonLinked = Grid(nonLinked, "dgNonLinkedParttypes", &form->dgNonLinkedParttypes);
    nonLinkedLayout->addWidget(dgNonLinked);
    connect(&form->dgNonLinkedParttypes, &ResultGridModel::currentCellChanged, this, [this](int row, int) {
        if (m_form)
            m_form->dgNonLinkedParttypes_RowColChange(row);
    });
    auto* chkEditor = new QCheckBox(QStringLiteral("Show all attributes"), this);
    chkEditor->setObjectName(QStringLiteral("chkActivatePartEditor"));
    // This box merely sets a member that the form consults later, so there is no handler to
    // forward to, unlike chkVariants above.
    connect(chkEditor, &QCheckBox::clicked, this, [this](bool on) { if (m_form) m_form->chkActivatePartEditor = on; });
    nonLinkedLayout->addWidget(chkEditor);
    layout->addWidget(nonLinked, 1, 2);

    QTableView* DataGrid1 = Grid(this, "DataGrid1", &form->DataGrid1);
    // A click on a column title picks the column for the external filter. The form answers through
    // lblCol, whose starting text asks the user to click a title.
    connect(DataGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (m_form)
            m_form->DataGrid1_HeadClick(column);
    });
    connect(&form->DataGrid1, &ResultGridModel::currentCellChanged, this, [this](int row, int) {
        if (m_form)
            m_form->DataGrid1_RowColChange(row);
    });
    // Spans both columns beside the table list, as the linked table may have many fields.
    layout->addWidget(DataGrid1, 2, 1, 1, 2);

    auto* bottom = new QHBoxLayout;
    // The column to filter on has a line of its own above the filter box: beside it, the caption
    // lay over "Filter for ext table" and its box once the window was wider than its least size.
    auto* extFilter = new QVBoxLayout;
    auto* lblCol = new QLabel(this);
    lblCol->setObjectName(QStringLiteral("lblCol"));
    extFilter->addWidget(lblCol);
    auto* extFilterRow = new QHBoxLayout;
    extFilterRow->addWidget(new QLabel(QStringLiteral("Filter for ext table"), this));
    QLineEdit* txbExtFilter = Box(this, "txbExtFilter");
    connect(txbExtFilter, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbExtFilter = t; });
    // Room for a code to type, however narrow the window.
    txbExtFilter->setMinimumWidth(txbExtFilter->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
    // The filter box takes the spare width of its line, and the buttons keep their natural size.
    extFilterRow->addWidget(txbExtFilter, 1);
    extFilterRow->addWidget(Button(this, QStringLiteral("V"), "cmdSetExtFilter", this, m_form, &Logic::cmdSetExtFilter_Click));
    extFilterRow->addWidget(
        Button(this, QStringLiteral("X"), "cmdRemoveExtFilter", this, m_form, &Logic::cmdRemoveExtFilter_Click));
    extFilter->addLayout(extFilterRow);
    extFilter->addStretch();
    bottom->addLayout(extFilter, 1);
    auto* Frame1 = new QGroupBox(QStringLiteral("Pairing ext code to partype"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* pair = new QGridLayout(Frame1);
    pair->addWidget(new QLabel(QStringLiteral("Selected ext code"), Frame1), 0, 0);
    QLineEdit* txbSelectedCode = Box(Frame1, "txbSelectedCode");
    // The code can be typed as well as picked from the grid. Either way it ends in txbSelectedCode
    // of the form, and so does its counterpart for the part type below.
    connect(txbSelectedCode, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbSelectedCode = t; });
    pair->addWidget(txbSelectedCode, 0, 1);
    auto* parttypeLabel = new QLabel(QStringLiteral("Selected PADS Parttype"), Frame1);
    // The layout measures a caption a little narrower than it is drawn.
    parttypeLabel->setMinimumWidth(parttypeLabel->fontMetrics().horizontalAdvance(parttypeLabel->text()) + 2);
    pair->addWidget(parttypeLabel, 1, 0);
    QLineEdit* txbSelectedParttype = Box(Frame1, "txbSelectedParttype");
    connect(txbSelectedParttype, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbSelectedParttype = t; });
    pair->addWidget(txbSelectedParttype, 1, 1);
    pair->addWidget(Button(Frame1, QStringLiteral("Save pair"), "cmdPair", this, m_form, &Logic::cmdPair_Click), 2, 1);
    bottom->addWidget(Frame1);
    auto* closeColumn = new QVBoxLayout;
    // The stretch pushes Close to the lower edge, however tall the pairing group beside it
    // becomes.
    closeColumn->addStretch();
    closeColumn->addWidget(Button(this, QStringLiteral("Close"), "cmdClose", this, m_form, &Logic::cmdClose_Click));
    bottom->addLayout(closeColumn);
    layout->addLayout(bottom, 3, 1, 1, 2);

    // Copies just the plain members. The list and the three grids are missing here because their
    // adapters follow the models.
    Follow(this, form, [=, this] {
        if (!m_form)
            return;
        frmCrosslink* f = m_form;
        SetTextIfChanged(txbSelectedTable, f->txbSelectedTable);
        lblTableNumber->setText(f->lblTableNumber);
        SetTextIfChanged(txbFilter, f->txbFilter);
        SetTextIfChanged(txbSelectedProject, f->txbSelectedProject);
        chkVariants->setChecked(f->chkVariants);
        chkEditor->setChecked(f->chkActivatePartEditor);
        lblCol->setText(f->lblCol);
        SetTextIfChanged(txbExtFilter, f->txbExtFilter);
        SetTextIfChanged(txbSelectedCode, f->txbSelectedCode);
        SetTextIfChanged(txbSelectedParttype, f->txbSelectedParttype);
    });
    // The table's number and the column searched change while the window is open.
    HoldCaptionPlace(lblTableNumber);
    HoldCaptionPlace(lblCol);
}

void frmCrosslinkView::resizeEvent(QResizeEvent* event)
{
    // The base class handles the event first; the form is told the new size afterwards.
    QWidget::resizeEvent(event);
    if (m_form) {
        // Holds the pixels in 1440 twips, that is in one inch, and not per single twip. The lower
        // bound of 1 keeps the divisions below from dividing by zero.
        const int perTwip = std::max(1, TwipsToPixels(this, 1440));
        // Turns pixels back into the twips the form works in. At 96 pixels per inch a width of 780
        // gives 780 * 1440 / 96 = 11700. Multiplying first matters with integers: 780 / 96 would
        // be cut to 8 and give 11520.
        m_form->Form_Resize(width() * 1440 / perTwip, height() * 1440 / perTwip);
    }
}

frmCrosslinkMaintenanceView::frmCrosslinkMaintenanceView(frmCrosslinkMaintenance* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    using Logic = frmCrosslinkMaintenance;
    setObjectName(QStringLiteral("frmCrosslinkMaintenance"));
    setWindowTitle(frmCrosslinkMaintenance::Caption());
    // The same conversion as for the Crosslinks window: 5400 twips of height make 360 pixels at 96
    // per inch.
    setMinimumSize(TwipsToPixels(this, frmCrosslinkMaintenance::kMinWidth), TwipsToPixels(this, frmCrosslinkMaintenance::kMinHeight));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Crosslinked tables"), this), 0, 0);
    QTreeWidget* lstL = List(this, "lstL", &form->lstL);
    connect(lstL, &QTreeWidget::itemClicked, this, [this, lstL](QTreeWidgetItem* item) { if (m_form) m_form->lstL_Click(RowOf(lstL, item)); });
    layout->addWidget(lstL, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Current crosslinks. Click the row button on the left to select."), this), 0, 1);
    QTableView* dgCrosslinks = Grid(this, "dgCrosslinks", &form->dgCrosslinks);
    // Any change of the model's current cell selects the crosslink of that row, whether the user
    // clicked the row button or a cell in it.
    connect(&form->dgCrosslinks, &ResultGridModel::currentCellChanged, this, [this](int row, int) {
        if (m_form)
            m_form->dgCrosslinks_SelChange(row);
    });
    layout->addWidget(dgCrosslinks, 1, 1);
    auto* pair = new QGridLayout;
    pair->addWidget(new QLabel(QStringLiteral("Selected ext code"), this), 0, 0);
    QLineEdit* txbSelectedCode = Box(this, "txbSelectedCode");
    pair->addWidget(txbSelectedCode, 0, 1);
    pair->addWidget(new QLabel(QStringLiteral("Selected PADS Parttype"), this), 1, 0);
    QLineEdit* txbSelectedParttype = Box(this, "txbSelectedParttype");
    pair->addWidget(txbSelectedParttype, 1, 1);
    // The handler takes no arguments: the pair to remove is whatever the form holds at that
    // moment, as set through the grid selection.
    pair->addWidget(Button(this, QStringLiteral("Unpair"), "cmdUnpair", this, m_form, &Logic::cmdUnpair_Click), 2, 1);
    auto* chkEditor = new QCheckBox(QStringLiteral("Show all PADS attributes"), this);
    chkEditor->setObjectName(QStringLiteral("chkActivatePartEditor"));
    connect(chkEditor, &QCheckBox::clicked, this, [this](bool on) { if (m_form) m_form->chkActivatePartEditor = on; });
    pair->addWidget(chkEditor, 3, 1);
    layout->addLayout(pair, 1, 2);
    // Shows the rows behind the chosen pair. No signal of this grid is connected, so a click in it
    // has no effect on the form's selection.
    layout->addWidget(Grid(this, "DataGrid1", &form->DataGrid1), 2, 0, 1, 3);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(Button(this, QStringLiteral("Close"), "cmdClose", this, m_form, &Logic::cmdClose_Click));
    layout->addLayout(closeRow, 3, 0, 1, 3);

    // Only the two texts and the box need copying; the table list and both grids are kept up to
    // date by their adapters.
    Follow(this, form, [=, this] {
        if (!m_form)
            return;
        SetTextIfChanged(txbSelectedCode, m_form->txbSelectedCode);
        SetTextIfChanged(txbSelectedParttype, m_form->txbSelectedParttype);
        chkEditor->setChecked(m_form->chkActivatePartEditor);
    });
}

} // namespace korvane
