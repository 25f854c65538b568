/*
 * Builds the Report Builder's window in code and keeps its widgets in step with the form object,
 * which holds the state. User actions travel to the form's handlers through signal connections and
 * an event filter, and Redraw copies the form's fields back into the widgets. The lists are the
 * exception: each is tied to its list model by a ListViewAdapter, and Redraw leaves them alone.
 * While Redraw runs, m_redrawing is set so that tab changes and focus losses it causes are not
 * passed on as the user's. The form can go away before the view, so m_form is tested before use
 * once the window is built.
 */
#include "reports/ui/frmReportBuilderView.h"

#include "common/UnsavedEdits.h"
#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ViewWidgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The selection mode is read from the model once, here, so MultiSelect must already have its final
// value when the view is built.
QTreeWidget* ListView(QWidget* parent, const char* name, ListViewModel* model)
{
    auto* view = Named(new QTreeWidget(parent), name);
    view->setRootIsDecorated(false);
    view->setSelectionMode(model->MultiSelect() ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
    new ListViewAdapter(model, view);
    return view;
}

QLineEdit* Box(QWidget* parent, const char* name)
{
    auto* box = Named(new QLineEdit(parent), name);
    box->setFrame(false);
    return box;
}

} // namespace

// The form must not be null here, because the tab builders take the addresses of its list models
// without a test. Qt::Window makes this a window of its own even when a parent is given.
frmReportBuilderView::frmReportBuilderView(frmReportBuilder* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmReportBuilder"));
    // Below 9500 x 4500 twips the layout no longer shrinks.
    setMinimumSize(TwipsToPixels(this, 9500), TwipsToPixels(this, 4500));
    // A twip is 1/1440 inch, so the opening size is nominally about 8 by 5.2 inches.
    resize(TwipsToPixels(this, 11500), TwipsToPixels(this, 7500));

    auto* layout = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu(QStringLiteral("File"));
    QAction* mainItem = file->addAction(QStringLiteral("Main"));
    mainItem->setObjectName(QStringLiteral("mnuMain"));
    QAction* exitItem = file->addAction(QStringLiteral("Exit"));
    exitItem->setObjectName(QStringLiteral("mnuExit"));
    QAction* writer = menus->addAction(QStringLiteral("Report Writer"));
    writer->setObjectName(QStringLiteral("mnuReportWriter"));
    // A plain QWidget has no place of its own for a menu bar as QMainWindow has, so the layout
    // holds it above the tabs.
    layout->setMenuBar(menus);

    m_tbs = Named(new QTabWidget(this), "tbs");
    // The order of these calls fixes the tab numbers shared with the form: 0 report, 1 attributes,
    // 2 fields, 3 headers and columns. Both tbs_Click and f.tbs use them, so a tab put in between
    // shifts the meaning of the later numbers.
    m_tbs->addTab(BuildReportTab(), QStringLiteral("Select Report"));
    m_tbs->addTab(BuildAttributesTab(), QStringLiteral("Select Attributes"));
    m_tbs->addTab(BuildFieldsTab(), QStringLiteral("Select Fields"));
    m_tbs->addTab(BuildHdrColTab(), QStringLiteral("Header and column settings"));
    layout->addWidget(m_tbs);

    // Connected only after the tabs are in, because adding the first tab to an empty QTabWidget
    // already emits currentChanged. The m_redrawing test stops the setCurrentIndex in Redraw from
    // coming back as a click.
    connect(m_tbs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (m_form && !m_redrawing)
            m_form->tbs_Click(tab);
    });
    ForwardToForm(mainItem, &QAction::triggered, this, m_form, &frmReportBuilder::mnuMain_Click);
    ForwardToForm(exitItem, &QAction::triggered, this, m_form, &frmReportBuilder::mnuExit_Click);
    ForwardToForm(writer, &QAction::triggered, this, m_form, &frmReportBuilder::mnuReportWriter_Click);

    FollowForm(this, m_form, &frmReportBuilderView::Redraw);
    // Fills the new widgets from the form's present state, and shows or hides the window as the
    // form says. The Build methods must have run by now, since Redraw uses the widgets they
    // create.
    Redraw();
}

QWidget* frmReportBuilderView::BuildReportTab()
{
    auto* frame = Named(new QWidget, "fraSelectReport");
    auto* grid = new QGridLayout(frame);
    QTreeWidget* lstReports = ListView(frame, "lstReports", &m_form->lstReports);
    grid->addWidget(lstReports, 0, 0, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("Selected report"), frame), 0, 1);
    m_txbSelectedReport = Box(frame, "txbSelectedReport");
    // For display only: the box is disabled, no signal of it is connected, and its text comes from
    // Redraw.
    m_txbSelectedReport->setEnabled(false);
    grid->addWidget(m_txbSelectedReport, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Description"), frame), 2, 1);
    m_txbSelectedReportDesc = Box(frame, "txbSelectedReportDesc");
    // Leaving the box is caught in eventFilter as a FocusOut; QLineEdit's editingFinished would
    // also fire on Return.
    m_txbSelectedReportDesc->installEventFilter(this);
    grid->addWidget(m_txbSelectedReportDesc, 3, 1);
    auto* buttons = new QHBoxLayout;
    auto* cmdNew = Named(new QPushButton(QStringLiteral("New")), "cmdNew");
    auto* cmdRename = Named(new QPushButton(QStringLiteral("Rename")), "cmdRename");
    auto* cmdDelete = Named(new QPushButton(QStringLiteral("Delete")), "cmdDelete");
    buttons->addWidget(cmdNew);
    buttons->addWidget(cmdRename);
    buttons->addWidget(cmdDelete);
    grid->addLayout(buttons, 4, 1);

    // The form works with row numbers, so the clicked item is turned into its top-level index: the
    // third report gives 2. This covers the mouse; keys reach the form through the event filter
    // installed below.
    connect(lstReports, &QTreeWidget::itemClicked, this, [this, lstReports](QTreeWidgetItem* item) {
        if (m_form && !m_redrawing)
            m_form->lstReports_ItemClick(lstReports->indexOfTopLevelItem(item));
    });
    lstReports->installEventFilter(this);
    // textEdited is emitted for the user's typing but not for setText, so the text Redraw writes
    // does not come back as an edit and no m_redrawing test is needed. The other text boxes rely
    // on the same rule.
    connect(m_txbSelectedReportDesc, &QLineEdit::textEdited, this,
            [this](const QString& text) { if (m_form) m_form->txbSelectedReportDesc_Change(text); });
    ForwardToForm(cmdNew, &QPushButton::clicked, this, m_form, &frmReportBuilder::cmdNew_Click);
    ForwardToForm(cmdRename, &QPushButton::clicked, this, m_form, &frmReportBuilder::cmdRename_Click);
    ForwardToForm(cmdDelete, &QPushButton::clicked, this, m_form, &frmReportBuilder::cmdDelete_Click);
    return frame;
}

// Lays out the candidates, the buttons that act on the lists, the selected attributes, and a side
// column for collecting and merging. The handlers read the selection from the form's list models,
// so the buttons pass no arguments.
QWidget* frmReportBuilderView::BuildAttributesTab()
{
    auto* frame = Named(new QWidget, "fraAttributeSelection");
    auto* grid = new QGridLayout(frame);
    grid->addWidget(ListView(frame, "lstAttrCands", &m_form->lstAttrCands), 0, 0, 8, 1);
    // Makes a named button wired to one of the form's handlers without arguments; the caller
    // places it in a layout.
    const auto button = [this, frame](const QString& caption, const char* name, void (frmReportBuilder::*handler)()) {
        auto* b = Named(new QPushButton(caption, frame), name);
        ForwardToForm(b, &QPushButton::clicked, this, m_form, handler);
        return b;
    };
    grid->addWidget(button(QStringLiteral(">"), "cmdAttrAdd", &frmReportBuilder::cmdAttrAdd_Click), 0, 1);
    grid->addWidget(button(QStringLiteral("<"), "cmdAttrRemove", &frmReportBuilder::cmdAttrRemove_Click), 1, 1);
    grid->addWidget(button(QStringLiteral("Up"), "cmdUpAttr", &frmReportBuilder::cmdUpAttr_Click), 2, 1);
    grid->addWidget(button(QStringLiteral("Down"), "cmdDownAttr", &frmReportBuilder::cmdDownAttr_Click), 3, 1);
    grid->addWidget(button(QStringLiteral("Edit Title"), "cmdEditTitle", &frmReportBuilder::cmdEditTitle_Click), 4, 1);
    grid->addWidget(button(QStringLiteral("Pos Nr"), "cmdPositionNumber", &frmReportBuilder::cmdPositionNumber_Click), 5, 1);
    grid->addWidget(button(QStringLiteral("Empty Col"), "cmdEmptyCol", &frmReportBuilder::cmdEmptyCol_Click), 6, 1);
    grid->addWidget(ListView(frame, "lstSelected", &m_form->lstSelected), 0, 2, 8, 1);

    auto* side = new QVBoxLayout;
    m_chkCollectedList = Named(new QCheckBox(QStringLiteral("Collect"), frame), "chkCollectedList");
    side->addWidget(m_chkCollectedList);
    side->addWidget(new QLabel(QStringLiteral("Refdes delimiter"), frame));
    m_txbRefdesDelim = Box(frame, "txbRefdesDelim");
    side->addWidget(m_txbRefdesDelim);
    side->addWidget(new QLabel(QStringLiteral("Attribute delimiter"), frame));
    m_txbMergeAttrDelimiter = Box(frame, "txbMergeAttrDelimiter");
    side->addWidget(m_txbMergeAttrDelimiter);
    side->addWidget(button(QStringLiteral("Merge Attrs"), "cmdMerge", &frmReportBuilder::cmdMerge_Click));
    m_lstMerge = ListView(frame, "lstMerge", &m_form->lstMerge);
    // The merge list is kept in a member and filtered so that eventFilter can recognise it and
    // report key presses to the form.
    m_lstMerge->installEventFilter(this);
    side->addWidget(m_lstMerge);
    grid->addLayout(side, 0, 3, 8, 1);

    ForwardCheckToForm(m_chkCollectedList, this, m_form, &frmReportBuilder::chkCollectedList_Click);
    connect(m_txbRefdesDelim, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbRefdesDelim_Change(t); });
    connect(m_txbMergeAttrDelimiter, &QLineEdit::textEdited, this,
            [this](const QString& t) { if (m_form) m_form->txbMergeAttrDelimiter_Change(t); });
    return frame;
}

// The two lists span rows 2 to 6, the same five rows that hold the buttons between them.
QWidget* frmReportBuilderView::BuildFieldsTab()
{
    auto* frame = Named(new QWidget, "fraFields");
    auto* grid = new QGridLayout(frame);
    m_chkFldsBeforeParts = Named(new QCheckBox(QStringLiteral("Fields before parts"), frame), "chkFldsBeforeParts");
    grid->addWidget(m_chkFldsBeforeParts, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Collected Design Fields"), frame), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Fields passed to Report"), frame), 1, 2);
    grid->addWidget(ListView(frame, "lstDesignfields", &m_form->lstDesignfields), 2, 0, 5, 1);
    grid->addWidget(ListView(frame, "lstDesignFieldsToReport", &m_form->lstDesignFieldsToReport), 2, 2, 5, 1);
    const auto button = [this, frame](const QString& caption, const char* name, void (frmReportBuilder::*handler)()) {
        auto* b = Named(new QPushButton(caption, frame), name);
        ForwardToForm(b, &QPushButton::clicked, this, m_form, handler);
        return b;
    };
    grid->addWidget(button(QStringLiteral(">"), "cmdFieldAdd", &frmReportBuilder::cmdFieldAdd_Click), 2, 1);
    grid->addWidget(button(QStringLiteral("<"), "cmdFieldRemove", &frmReportBuilder::cmdFieldRemove_Click), 3, 1);
    grid->addWidget(button(QStringLiteral("Up"), "cmdUp", &frmReportBuilder::cmdUp_Click), 4, 1);
    grid->addWidget(button(QStringLiteral("Down"), "cmdDown", &frmReportBuilder::cmdDown_Click), 5, 1);
    grid->addWidget(button(QStringLiteral("Edit Title"), "cmdEditFieldTitle", &frmReportBuilder::cmdEditFieldTitle_Click), 6, 1);
    ForwardCheckToForm(m_chkFldsBeforeParts, this, m_form, &frmReportBuilder::chkFldsBeforeParts_Click);
    return frame;
}

QWidget* frmReportBuilderView::BuildHdrColTab()
{
    auto* frame = Named(new QWidget, "fraHdrCol");
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("Headers"), frame), 0, 0);
    const char* captions[] = {"Project Name", "Fields", "Date", "Attribute Headers"};
    // The loop index is the header number the form knows: "Date" is box 2, sits in grid row 3 and
    // calls chkHdr_Click with 2. Redraw walks the whole of m_chkHdr, so its size, the captions and
    // this count must agree, or an entry would have no checkbox behind it.
    for (int i = 0; i < 4; ++i) {
        m_chkHdr[size_t(i)] = new QCheckBox(QLatin1String(captions[i]), frame);
        m_chkHdr[size_t(i)]->setObjectName(QStringLiteral("chkHdr%1").arg(i));
        grid->addWidget(m_chkHdr[size_t(i)], i + 1, 0);
        // clicked is not emitted by setChecked, so Redraw can set the boxes without calling the
        // form. The index is captured by value because the loop variable is gone when the user
        // clicks.
        connect(m_chkHdr[size_t(i)], &QCheckBox::clicked, this, [this, i](bool on) {
            if (m_form)
                RunForwarded(m_chkHdr[size_t(i)], m_form.data(), &frmReportBuilder::chkHdr_Click, i, on);
        });
    }
    m_chkDirectToExcel = Named(new QCheckBox(QStringLiteral("Direct to Excel"), frame), "chkDirectToExcel");
    m_chkUseTemplate = Named(new QCheckBox(QStringLiteral("Use Template file"), frame), "chkUseTemplate");
    auto* cmdTemplateSettings = Named(new QPushButton(QStringLiteral("Template Settings"), frame), "cmdTemplateSettings");
    grid->addWidget(m_chkDirectToExcel, 5, 0);
    grid->addWidget(m_chkUseTemplate, 6, 0);
    grid->addWidget(cmdTemplateSettings, 7, 0);

    auto* columns = Named(new QGroupBox(QStringLiteral("Column settings"), frame), "fraColSettings");
    auto* colLayout = new QVBoxLayout(columns);
    // Radio buttons with the same parent exclude each other, so both must be children of this
    // group box for one choice to clear the other.
    m_optTabbed = Named(new QRadioButton(QStringLiteral("Tabbed"), columns), "optTabbed");
    m_optDelim = Named(new QRadioButton(QStringLiteral("Selected delimiter"), columns), "optDelim");
    colLayout->addWidget(m_optTabbed);
    colLayout->addWidget(m_optDelim);
    colLayout->addWidget(new QLabel(QStringLiteral("Delimiter:"), columns));
    m_txbSelDelim = Box(columns, "txbSelDelim");
    // The font is copied, changed and set again, so the box keeps its family and size and only the
    // weight differs.
    QFont bold = m_txbSelDelim->font();
    bold.setBold(true);
    m_txbSelDelim->setFont(bold);
    colLayout->addWidget(m_txbSelDelim);
    grid->addWidget(columns, 0, 1, 5, 1);

    grid->addWidget(new QLabel(QStringLiteral("Default output file"), frame), 5, 1);
    m_txbOutputFile = Box(frame, "txbOutputFile");
    grid->addWidget(m_txbOutputFile, 6, 1);
    m_chkUseFilename = Named(new QCheckBox(QStringLiteral("Use Filename + Ext"), frame), "chkUseFilename");
    grid->addWidget(m_chkUseFilename, 7, 1);
    grid->addWidget(new QLabel(QStringLiteral("Extension"), frame), 8, 1);
    m_txbExt = Box(frame, "txbExt");
    grid->addWidget(m_txbExt, 9, 1);

    ForwardCheckToForm(m_chkDirectToExcel, this, m_form, &frmReportBuilder::chkDirectToExcel_Click);
    ForwardCheckToForm(m_chkUseTemplate, this, m_form, &frmReportBuilder::chkUseTemplate_Click);
    ForwardToForm(cmdTemplateSettings, &QPushButton::clicked, this, m_form,
                  &frmReportBuilder::cmdTemplateSettings_Click);
    ForwardToForm(m_optTabbed, &QRadioButton::clicked, this, m_form, &frmReportBuilder::optTabbed_Click);
    ForwardToForm(m_optDelim, &QRadioButton::clicked, this, m_form, &frmReportBuilder::optDelim_Click);
    connect(m_txbSelDelim, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbSelDelim_Change(t); });
    connect(m_txbOutputFile, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbOutputFile_Change(t); });
    ForwardCheckToForm(m_chkUseFilename, this, m_form, &frmReportBuilder::chkUseFilename_Click);
    connect(m_txbExt, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbExt_Change(t); });
    return frame;
}

// Listens for the events that have no fitting signal and passes them to the form. The filter sees
// an event before the watched widget does, and the base class's result is returned in every case,
// so the widget still handles it. Nothing is forwarded during Redraw, where changing the tab or
// hiding the window can take the focus from the description box.
bool frmReportBuilderView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_form && !m_redrawing) {
        // In the merge list, Delete reaches the form as key code 46 and every other key as 0. The
        // report list is matched by object name because no member holds it, and it is watched on
        // key release, when the list has already moved its selection for the key press.
        if (watched == m_txbSelectedReportDesc && event->type() == QEvent::FocusOut)
            m_form->txbSelectedReportDesc_LostFocus();
        else if (watched == m_lstMerge && event->type() == QEvent::KeyPress)
            m_form->lstMerge_KeyDown(static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete ? 46 : 0);
        else if (watched->objectName() == QLatin1String("lstReports") && event->type() == QEvent::KeyRelease)
            m_form->lstReports_KeyUp();
    }
    return QWidget::eventFilter(watched, event);
}

// Copies the form's state into the widgets; nothing is read back from them here. The return for a
// missing form comes before m_redrawing is set, and no other return lies between setting and
// clearing it, so the flag cannot stay on and silence the user's actions.
void frmReportBuilderView::Redraw()
{
    if (!m_form)
        return;
    const frmReportBuilder& f = *m_form;
    m_redrawing = true;
    setWindowTitle(f.Caption());
    // Emits currentChanged when the form has moved to another tab, which is why m_redrawing must
    // be set before this.
    m_tbs->setCurrentIndex(f.tbs);
    // Only the tab bar is disabled: the user cannot switch tabs, but the controls on the current
    // page stay usable, and the form can still change the tab through f.tbs.
    m_tbs->tabBar()->setEnabled(f.tbsEnabled);
    // QLineEdit::setText moves the cursor to the end and drops the selection and undo history, so
    // a box the user is typing in should not be rewritten with the text it already has.
    SetTextIfChanged(m_txbSelectedReport, f.txbSelectedReport);
    SetTextIfChanged(m_txbSelectedReportDesc, f.txbSelectedReportDesc);
    m_chkCollectedList->setChecked(f.chkCollectedList);
    SetTextIfChanged(m_txbRefdesDelim, f.txbRefdesDelim);
    m_txbRefdesDelim->setEnabled(f.txbRefdesDelimEnabled);
    SetTextIfChanged(m_txbMergeAttrDelimiter, f.txbMergeAttrDelimiter);
    m_chkFldsBeforeParts->setChecked(f.chkFldsBeforeParts);
    for (size_t i = 0; i < m_chkHdr.size(); ++i)
        m_chkHdr[i]->setChecked(f.chkHdr[i]);
    m_chkDirectToExcel->setChecked(f.chkDirectToExcel);
    m_chkUseTemplate->setChecked(f.chkUseTemplate);
    m_chkUseTemplate->setEnabled(f.chkUseTemplateEnabled);
    // The checked button of an exclusive pair ignores setChecked(false); it is cleared when the
    // other is checked. Going from tabbed to delimiter, the first call changes nothing and the
    // second switches both, so one of the two flags has to be true.
    m_optTabbed->setChecked(f.optTabbed);
    m_optDelim->setChecked(f.optDelim);
    SetTextIfChanged(m_txbSelDelim, f.txbSelDelim);
    SetTextIfChanged(m_txbOutputFile, f.txbOutputFile);
    m_chkUseFilename->setChecked(f.chkUseFilename);
    SetTextIfChanged(m_txbExt, f.txbExt);
    // Done last, so the window appears with its contents filled in, and before the flag is
    // cleared, so a focus loss caused by hiding is not forwarded.
    setVisible(f.Visible());
    m_redrawing = false;
}

// While the form is loaded, the close event is refused and closing runs through the form instead:
// unsaved edits first, then Form_QueryUnload, then Unload. The event is accepted only when the
// form is gone or no longer loaded.
void frmReportBuilderView::closeEvent(QCloseEvent* event)
{
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        frmReportBuilder* form = m_form;
        // Settings whose writes failed are asked about first; Cancel keeps the window.
        if (!AskBeforeClosing(form))
            return;
        form->Form_QueryUnload();
        // Form_QueryUnload runs the form's own closing code, so the state is asked again: Unload
        // is called only if the form is still loaded and the run has not ended.
        if (form->IsLoaded() && !Windows().RunEnded())
            Windows().Unload(form);
        return;
    }
    event->accept();
}

} // namespace korvane
