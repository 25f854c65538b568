/*
 * Draws the settings form and passes the user's input back to it. The four Build functions make
 * the pages from small Add helpers, which both connect a widget to its handler and enter it in the
 * tables that Redraw walks. The form holds the state: a handler changes it, the form's changed
 * signal runs Redraw, and Redraw copies the state to the widgets. While that copying goes on
 * m_sync is above zero, and the handlers whose signals also fire on a change made by code do
 * nothing. The static functions find or make the one form and its view before they show it.
 */
#include "shell/ui/frmGeneralSettingsView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/QtUiServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <initializer_list>
#include <utility>

namespace korvane {

namespace {

// A line edit that reports losing the focus.
class FocusLineEdit : public QLineEdit {
public:
    // Stays empty for a box without a focus handler, which is why focusOutEvent tests it before
    // the call.
    std::function<void()> onLostFocus;

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        // The base class goes first, so the line edit has finished its own focus handling before
        // the form's handler can lead to a new text being set.
        QLineEdit::focusOutEvent(event);
        if (onLostFocus)
            onLostFocus();
    }
};

// Makes the one settings window and its view on first use and lets `show` open it for its caller.
frmGeneralSettingsView* OpenWith(QWidget* parent, const ShellLinks& links,
                                 const std::function<void(frmGeneralSettings&)>& show)
{
    // The view has to exist before show runs: its constructor connects the form's changed signal
    // to Redraw, and Redraw is what puts the window on the screen. The parent matters only when
    // ViewFor has to make a new view.
    frmGeneralSettings* form = frmGeneralSettingsView::QtInstance(links);
    frmGeneralSettingsView* view = frmGeneralSettingsView::ViewFor(form, parent);
    show(*form);
    return view;
}

} // namespace

// The form must not be null, as the Build functions read its fields directly. m_sync stays raised
// until all widgets are made and connected; the closing Redraw then fills them in one go. That
// call also takes over the form's visibility, so a view made for a hidden form stays hidden.
frmGeneralSettingsView::frmGeneralSettingsView(frmGeneralSettings* form, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_form(form)
{
    ++m_sync;
    setWindowTitle(form->Caption());

    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    // The order of these calls fixes the page numbers the form works with: this page is TabStrip1
    // = 1, the scripts page is 4. A page put in between would shift the numbers of those after it.
    m_tabs->addTab(BuildGeneralPage(), QStringLiteral("General Settings"));
    m_tabs->addTab(BuildMainTablePage(), QStringLiteral("Main table Attributes And DxDatabook"));
    m_tabs->addTab(BuildFieldsPage(), QStringLiteral("Field Settings"));
    m_tabs->addTab(BuildScriptsPage(), QStringLiteral("Launch scripts"));
    layout->addWidget(m_tabs);
    auto* close = AddButton(QStringLiteral("cmdClose"), QStringLiteral("Close"), &frmGeneralSettings::cmdClose_Click, this);
    layout->addWidget(close, 0, Qt::AlignRight);

    // Tab indexes start at 0 and the form's page numbers at 1, so a click on Field Settings, index
    // 2, calls TabStrip1_Click(3). A page change made by Redraw fires the same signal and is
    // stopped by m_sync.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_sync == 0 && m_form)
            m_form->TabStrip1_Click(index + 1);
    });
    connect(form, &Form::changed, this, &frmGeneralSettingsView::Redraw);
    // The deletion is deferred to the event loop, because the form may be unloaded from inside a
    // handler that one of this view's own buttons started.
    connect(form, &Form::unloaded, this, &QWidget::deleteLater);
    --m_sync;
    Redraw();
}

frmGeneralSettings* frmGeneralSettingsView::QtInstance(const ShellLinks& links)
{
    return frmGeneralSettings::Instance(AppServices(), links);
}

// Looks for the view through its form, so no separate pointer to the view has to be kept and
// cleared. A view whose form is gone returns null from Logic() and does not match. When an open
// view is found, the parent argument has no effect.
frmGeneralSettingsView* frmGeneralSettingsView::ViewFor(frmGeneralSettings* form, QWidget* parent)
{
    // The view is a window of its own (also with a parent), so the application's windows hold it.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* view = qobject_cast<frmGeneralSettingsView*>(window); view && view->Logic() == form)
            return view;
    return new frmGeneralSettingsView(form, parent);
}

frmGeneralSettingsView* frmGeneralSettingsView::Open(QWidget* parent, const ShellLinks& links)
{
    return OpenWith(parent, links, [](frmGeneralSettings& form) { form.ShowFromMain(); });
}

frmGeneralSettingsView* frmGeneralSettingsView::OpenFromVariantManager(Form* caller, QWidget* parent, const ShellLinks& links)
{
    return OpenWith(parent, links, [caller](frmGeneralSettings& form) { form.ShowFromVariantManager(caller); });
}

frmGeneralSettingsView* frmGeneralSettingsView::OpenFromIndexSelector(Form* caller, QWidget* parent, const ShellLinks& links)
{
    return OpenWith(parent, links, [caller](frmGeneralSettings& form) { form.ShowFromIndexSelector(caller); });
}

frmGeneralSettingsView* frmGeneralSettingsView::OpenFromDxSettings(Form* caller, QWidget* parent, const ShellLinks& links)
{
    return OpenWith(parent, links, [caller](frmGeneralSettings& form) { form.ShowFromDxSettings(caller); });
}

// The test on Visible() keeps cmdClose_Click from running again when the form is already hidden.
// The event is accepted in either case, so the form cannot refuse a close here. The constructor
// does not set WA_DeleteOnClose, so closing hides the view and ViewFor finds it again later.
void frmGeneralSettingsView::closeEvent(QCloseEvent* event)
{
    // Closing by the frame hides the window as Close does; its state stays for the next opening.
    if (m_form && m_form->Visible())
        m_form->cmdClose_Click();
    event->accept();
}

// The address of the form's box is the key in m_checks, from which Redraw reads the caption,
// value, enabled and visible state. It must therefore point to a member of the form and not to a
// temporary copy. toggled also fires when Redraw calls setChecked, hence the test on m_sync.
QCheckBox* frmGeneralSettingsView::AddCheck(const QString& name, frmGeneralSettings::CheckBox* box)
{
    auto* check = new QCheckBox(box->Caption);
    check->setObjectName(name);
    m_checks.insert(box, check);
    connect(check, &QCheckBox::toggled, this, [this, box, check](bool on) {
        if (m_sync != 0 || !m_form)
            return;
        // SetCheck stores the state and runs the box's own handler, which is what a test's probe
        // is handed (a box that only shows a state has none).
        if (const ForwardProbe& probe = ForwardedHandlerProbe()) {
            if (box->Click)
                probe(check, HandlerBytes(box->Click));
            // With a probe installed the form's value stays as it was, so the next Redraw sets the
            // check mark back to it.
            return;
        }
        m_form->SetCheck(*box, on);
    });
    return check;
}

// Ties an edit box to a text member of the form in both directions: typing calls change, and the
// entry in m_texts lets Redraw write the member back. textEdited fires for the user's typing but
// not for setText, so this connection needs no test on m_sync. lostFocus may be null for a box
// that has nothing to do when it is left.
QLineEdit* frmGeneralSettingsView::AddText(const QString& label, QString frmGeneralSettings::*member,
                                           void (frmGeneralSettings::*change)(const QString&),
                                           void (frmGeneralSettings::*lostFocus)(), QWidget* page, QFormLayout* layout)
{
    auto* edit = new FocusLineEdit;
    edit->setParent(page);
    m_texts.append({edit, member});
    connect(edit, &QLineEdit::textEdited, this, [this, change](const QString& text) {
        if (m_form)
            (m_form.data()->*change)(text);
    });
    if (lostFocus)
        edit->onLostFocus = [this, lostFocus] {
            // Hiding a window takes the focus from its edit box too. With the test on Visible()
            // the handler does not run for a form that is already hidden.
            if (m_form && m_form->Visible())
                (m_form.data()->*lostFocus)();
        };
    layout->addRow(label, edit);
    return edit;
}

// Works without a test on m_sync, because Redraw never clicks a button. The button itself is
// passed along with the handler, so a test can tell which widget led to which member function.
QPushButton* frmGeneralSettingsView::AddButton(const QString& name, const QString& caption,
                                               void (frmGeneralSettings::*click)(), QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, [this, button, click] {
        if (m_form)
            RunForwarded(button, m_form.data(), click);
    });
    return button;
}

// Redraw leaves the lists alone; the adapter made here is what connects the tree to its model. The
// tree starts without a parent and gets one when its layout is installed on a page, so a caller
// has to put the returned tree into a layout for it to be shown and deleted with the page.
QTreeWidget* frmGeneralSettingsView::AddList(ListViewModel* model)
{
    auto* tree = new QTreeWidget;
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setRootIsDecorated(false);
    new ListViewAdapter(model, tree);
    return tree;
}

QWidget* frmGeneralSettingsView::BuildGeneralPage()
{
    frmGeneralSettings& f = *m_form;
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    // Each entry pairs an object name with the address of the form's box. A further box needs only
    // a line here, since AddCheck also enters it in m_checks and Redraw then handles it like the
    // others.
    for (const auto& [name, box] : std::initializer_list<std::pair<const char*, frmGeneralSettings::CheckBox*>>{
             {"chkUpdateLibdates", &f.chkUpdateLibdates},
             {"chkAutoupdateLibDB", &f.chkAutoupdateLibDB},
             {"chkTrackLibPaths", &f.chkTrackLibPaths},
             {"chkUseVolumes", &f.chkUseVolumes},
             {"chkUseInventory", &f.chkUseInventory},
             {"chkUseRemapping", &f.chkUseRemapping},
             {"chkPADSAton", &f.chkPADSAton},
             {"chkCheckOnS", &f.chkCheckOnS},
             {"chkDebugmode", &f.chkDebugmode}})
        left->addWidget(AddCheck(QString::fromLatin1(name), box));

    auto* form = new QFormLayout;
    AddText(QStringLiteral("Local folder"), &frmGeneralSettings::txbLocalFolder,
            &frmGeneralSettings::txbLocalFolder_Change, nullptr, page, form);
    // This box reports twice: each edit goes to the Change handler, and leaving the box runs the
    // LostFocus handler. The local folder above passes nullptr and reports its edits only.
    AddText(QStringLiteral("Attribute field for search value"), &frmGeneralSettings::txtPtypeValueField,
            &frmGeneralSettings::txtPtypeValueField_Change, &frmGeneralSettings::txtPtypeValueField_LostFocus, page,
            form);
    form->addRow(QString(), AddButton(QStringLiteral("cmdRecalc"), QStringLiteral("Recalc"), &frmGeneralSettings::cmdRecalc_Click, page));
    m_prgRecalc = new QProgressBar(page);
    FollowProgress(m_form->prgRecalc, m_prgRecalc);
    form->addRow(QString(), m_prgRecalc);
    AddText(QStringLiteral("Remap Attribute"), &frmGeneralSettings::txbRemapAttribute,
            &frmGeneralSettings::txbRemapAttribute_Change, nullptr, page, form);
    AddText(QStringLiteral("Location of the database filelist"), &frmGeneralSettings::txbFilelistLoc,
            &frmGeneralSettings::txbFilelistLoc_Change, nullptr, page, form);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(AddButton(QStringLiteral("cmdBrowseFileList"), QStringLiteral("Browse"), &frmGeneralSettings::cmdBrowseFileList_Click, page));
    // Kept in a member, unlike the Browse button beside it, because Redraw shows or hides it by
    // cmdCheckfilelistVisible.
    m_cmdCheckfilelist = AddButton(QStringLiteral("cmdCheckfilelist"), QStringLiteral("Set"), &frmGeneralSettings::cmdCheckfilelist_Click, page);
    fileButtons->addWidget(m_cmdCheckfilelist);
    form->addRow(QString(), fileButtons);
    m_cboAnsiCodePage = new QComboBox(page);
    m_cboAnsiCodePage->setObjectName(QStringLiteral("cboAnsiCodePage"));
    m_cboAnsiCodePage->addItems(f.cboAnsiCodePageList);
    // textActivated reports a choice made by the user and not a setCurrentIndex from code, so
    // selecting the form's code page in Redraw does not come back as a click.
    connect(m_cboAnsiCodePage, &QComboBox::textActivated, this, [this](const QString& text) {
        if (m_sync == 0 && m_form)
            m_form->cboAnsiCodePage_Click(text);
    });
    form->addRow(QStringLiteral("ANSI code page"), m_cboAnsiCodePage);
    form->addRow(QString(), AddButton(QStringLiteral("cmdResetVMsize"), QStringLiteral("Reset Variant Manager dialog size"),
                                      &frmGeneralSettings::cmdResetVMsize_Click, page));
    left->addLayout(form);
    columns->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* ignored = new QGroupBox(QStringLiteral("Ignored Attributes"), page);
    auto* ignoredLayout = new QVBoxLayout(ignored);
    ignoredLayout->addWidget(AddList(&f.lstIgnored));
    auto* ignoredButtons = new QHBoxLayout;
    ignoredButtons->addWidget(AddButton(QStringLiteral("cmdAddIgnored"), QStringLiteral("Add"), &frmGeneralSettings::cmdAddIgnored_Click, ignored));
    ignoredButtons->addWidget(AddButton(QStringLiteral("cmdDelete"), QStringLiteral("Delete"), &frmGeneralSettings::cmdDelete_Click, ignored));
    ignoredLayout->addLayout(ignoredButtons);
    right->addWidget(ignored);

    auto* links = new QGroupBox(QStringLiteral("Document link settings"), page);
    auto* linksLayout = new QFormLayout(links);
    AddText(QStringLiteral("Parttype datasheet attribute"), &frmGeneralSettings::txtUrlAttribute,
            &frmGeneralSettings::txtUrlAttribute_Change, &frmGeneralSettings::txtUrlAttribute_LostFocus, links,
            linksLayout);
    AddText(QStringLiteral("Decal datasheet Attribute:"), &frmGeneralSettings::txtDecalUrlAttribute,
            &frmGeneralSettings::txtDecalUrlAttribute_Change, &frmGeneralSettings::txtDecalUrlAttribute_LostFocus,
            links, linksLayout);
    // The list gets a row without a label and so spans both columns of the form layout.
    linksLayout->addRow(AddList(&f.lstPaths));
    auto* pathButtons = new QHBoxLayout;
    pathButtons->addWidget(AddButton(QStringLiteral("cmdAddPath"), QStringLiteral("Add Path"), &frmGeneralSettings::cmdAddPath_Click, links));
    pathButtons->addWidget(AddButton(QStringLiteral("cmdDeletePath"), QStringLiteral("Delete Path"), &frmGeneralSettings::cmdDeletePath_Click, links));
    linksLayout->addRow(pathButtons);
    right->addWidget(links);
    columns->addLayout(right);
    return page;
}

// The buttons stand between the two lists and take no row argument; the handlers have to find the
// selection in the form's list models. The three check boxes below go through AddCheck as on the
// first page, so Redraw needs nothing extra for them.
QWidget* frmGeneralSettingsView::BuildMainTablePage()
{
    frmGeneralSettings& f = *m_form;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("List attributes"), page));
    left->addWidget(AddList(&f.lstAttributes));
    lists->addLayout(left);
    auto* middle = new QVBoxLayout;
    middle->addWidget(AddButton(QStringLiteral("cmdAddSearchAttribute"), QStringLiteral(">"), &frmGeneralSettings::cmdAddSearchAttribute_Click, page));
    middle->addWidget(AddButton(QStringLiteral("cmdRemoveSearchAttribute"), QStringLiteral("<"), &frmGeneralSettings::cmdRemoveSearchAttribute_Click, page));
    middle->addWidget(AddButton(QStringLiteral("cmdRefresh"), QStringLiteral("Refresh"), &frmGeneralSettings::cmdRefresh_Click, page));
    middle->addWidget(AddButton(QStringLiteral("cmdSet"), QStringLiteral("Set"), &frmGeneralSettings::cmdSet_Click, page));
    lists->addLayout(middle);
    auto* right = new QVBoxLayout;
    // Has no text yet: the heading of this list comes from the form's Label5 at each Redraw, while
    // the list on the left has a fixed heading.
    m_label5 = new QLabel(page);
    right->addWidget(m_label5);
    right->addWidget(AddList(&f.lstSearchAttributes));
    lists->addLayout(right);
    layout->addLayout(lists);
    m_prgbar = new QProgressBar(page);
    FollowProgress(m_form->prgbar, m_prgbar);
    layout->addWidget(m_prgbar);
    layout->addWidget(AddCheck(QStringLiteral("chkShowAbsValFields"), &f.chkShowAbsValFields));
    layout->addWidget(AddCheck(QStringLiteral("chkDxTables"), &f.chkDxTables));
    layout->addWidget(AddCheck(QStringLiteral("chkAttrTables"), &f.chkAttrTables));
    layout->addWidget(new QLabel(QStringLiteral("Tip: Place common attributes to main table"), page));
    return page;
}

QWidget* frmGeneralSettingsView::BuildFieldsPage()
{
    frmGeneralSettings& f = *m_form;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(AddList(&f.lstFields));
    left->addWidget(AddButton(QStringLiteral("cmdReadFields"), QStringLiteral("Read Field Names"), &frmGeneralSettings::cmdReadFields_Click, page));
    lists->addLayout(left);
    auto* middle = new QVBoxLayout;
    middle->addWidget(AddButton(QStringLiteral("cmdAddToCollectedFieldsList"), QStringLiteral(">"), &frmGeneralSettings::cmdAddToCollectedFieldsList_Click, page));
    middle->addWidget(AddButton(QStringLiteral("cmdRemoveFromCollectedFieldsList"), QStringLiteral("<"), &frmGeneralSettings::cmdRemoveFromCollectedFieldsList_Click, page));
    middle->addWidget(AddButton(QStringLiteral("cmdType"), QStringLiteral("Add by typing"), &frmGeneralSettings::cmdType_Click, page));
    lists->addLayout(middle);
    lists->addWidget(AddList(&f.lstCollectedFields));
    layout->addLayout(lists);

    auto* form = new QFormLayout;
    auto* nameRow = new QHBoxLayout;
    // The user cannot type here, so the box does without AddText and a change handler. The entry
    // in m_texts is enough for Redraw to show the form's value; the revision box below is made the
    // same way.
    auto* proj = new QLineEdit(page);
    proj->setReadOnly(true);
    m_texts.append({proj, &frmGeneralSettings::txbFldProjNm});
    nameRow->addWidget(AddButton(QStringLiteral("cmdSetProjectNm"), QStringLiteral(">"), &frmGeneralSettings::cmdSetProjectNm_Click, page));
    nameRow->addWidget(proj);
    form->addRow(QStringLiteral("Field for Project name"), nameRow);
    auto* revRow = new QHBoxLayout;
    auto* rev = new QLineEdit(page);
    rev->setReadOnly(true);
    m_texts.append({rev, &frmGeneralSettings::txbFldNmForProjectRevision});
    revRow->addWidget(AddButton(QStringLiteral("cmdSetProjectRevFldNm"), QStringLiteral(">"), &frmGeneralSettings::cmdSetProjectRevFldNm_Click, page));
    revRow->addWidget(rev);
    form->addRow(QStringLiteral("Field for Project Revision"), revRow);
    AddText(QStringLiteral("Default Revision"), &frmGeneralSettings::txbDefaultRev,
            &frmGeneralSettings::txbDefaultRev_Change, nullptr, page, form);
    layout->addLayout(form);
    return page;
}

QWidget* frmGeneralSettingsView::BuildScriptsPage()
{
    frmGeneralSettings& f = *m_form;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* frames = new QHBoxLayout;
    // Builds one frame of check boxes with its All and None buttons; logic selects the object
    // names, the setter and the button handlers. The position i ties a box to the form's state:
    // the third Logic box is named chkKRV_2, reports as index 2 and is redrawn from
    // chkKRV.value(2). The captions, their order and the stored values therefore have to stay in
    // step.
    const auto buildFrame = [&](const QString& title, const QStringList& captions, QList<QCheckBox*>& boxes, bool logic) {
        auto* frame = new QGroupBox(title, page);
        auto* frameLayout = new QVBoxLayout(frame);
        for (int i = 0; i < captions.size(); ++i) {
            auto* box = new QCheckBox(captions[i], frame);
            box->setObjectName((logic ? QStringLiteral("chkKRV_") : QStringLiteral("chkPCBLayout_")) + QString::number(i));
            boxes.append(box);
            // This inner lambda captures by value, since box, i and logic are gone when the user
            // clicks. The outer one may capture by reference because it is called only within this
            // function.
            connect(box, &QCheckBox::toggled, this, [this, box, i, logic](bool on) {
                if (m_sync != 0 || !m_form)
                    return;
                RunForwarded(box, m_form.data(),
                             logic ? &frmGeneralSettings::SetLogicScriptCheck : &frmGeneralSettings::SetLayoutScriptCheck,
                             i, on);
            });
            frameLayout->addWidget(box);
        }
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(AddButton(logic ? QStringLiteral("cmdAllLogic") : QStringLiteral("cmdAllLayout"),
                                     QStringLiteral("All"),
                                     logic ? &frmGeneralSettings::cmdAllLogic_Click : &frmGeneralSettings::cmdAllLayout_Click,
                                     frame));
        buttons->addWidget(AddButton(logic ? QStringLiteral("cmdNoneLogic") : QStringLiteral("cmdNoneLayout"),
                                     QStringLiteral("None"),
                                     logic ? &frmGeneralSettings::cmdNoneLogic_Click
                                           : &frmGeneralSettings::cmdNoneLayout_Click,
                                     frame));
        frameLayout->addLayout(buttons);
        frames->addWidget(frame);
    };
    // The number of boxes comes from the caption lists as they are at this moment; Redraw updates
    // the check marks but adds no boxes and changes no captions.
    buildFrame(QStringLiteral("Logic"), f.chkKRVCaptions, m_chkKRV, true);
    buildFrame(QStringLiteral("Layout"), f.chkPCBLayoutCaptions, m_chkPCBLayout, false);
    layout->addLayout(frames);

    auto* iniRow = new QHBoxLayout;
    iniRow->addWidget(new QLabel(QStringLiteral("Current PADS ini path:"), page));
    // Not entered in m_texts; Redraw sets this text on a line of its own.
    m_txbINIpath = new QLineEdit(page);
    m_txbINIpath->setReadOnly(true);
    iniRow->addWidget(m_txbINIpath);
    iniRow->addWidget(AddButton(QStringLiteral("cmdRefreshInipath"), QStringLiteral("Refresh"), &frmGeneralSettings::cmdRefreshInipath_Click, page));
    m_cmdEraseInipath = AddButton(QStringLiteral("cmdEraseInipath"), QStringLiteral("Erase"), &frmGeneralSettings::cmdEraseInipath_Click, page);
    iniRow->addWidget(m_cmdEraseInipath);
    layout->addLayout(iniRow);
    layout->addWidget(
        AddButton(QStringLiteral("cmdAddScriptsToPads"), QStringLiteral("Add launch scripts for PADS"), &frmGeneralSettings::cmdAddScriptsToPads_Click, page));
    return page;
}

// Copies the whole state of the form to the widgets, whatever part of it has changed. m_sync is a
// counter and not a flag: if a setter leads to a nested Redraw, the end of the inner call leaves
// the outer one still guarded. The only early return comes before the increment, so the two always
// balance; a return added further down would leave the handlers switched off.
void frmGeneralSettingsView::Redraw()
{
    if (!m_form)
        return;
    ++m_sync;
    frmGeneralSettings& f = *m_form;
    // The functions that open the window do not call show() themselves; the form's Visible() is
    // carried over to the widget here.
    setVisible(f.Visible());
    if (m_tabs->currentIndex() != f.TabStrip1 - 1)
        m_tabs->setCurrentIndex(f.TabStrip1 - 1);
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it) {
        it.value()->setText(it.key()->Caption);
        it.value()->setChecked(it.key()->Value);
        it.value()->setEnabled(it.key()->Enabled);
        it.value()->setVisible(it.key()->Visible);
    }
    // setText moves the cursor to the end. Typing can come back here through the Change handler
    // and the changed signal, so writing an equal text again would throw the cursor out of the
    // middle of a word.
    for (const auto& [edit, member] : m_texts)
        if (edit->text() != f.*member)
            edit->setText(f.*member);
    m_cmdCheckfilelist->setVisible(f.cmdCheckfilelistVisible);
    m_cmdEraseInipath->setVisible(f.cmdEraseInipathVisible);
    m_txbINIpath->setText(f.txbINIpath);
    m_label5->setText(f.Label5);
    if (m_cboAnsiCodePage->count() != f.cboAnsiCodePageList.size()) {
        m_cboAnsiCodePage->clear();
        m_cboAnsiCodePage->addItems(f.cboAnsiCodePageList);
    }
    // A code page that is not in the list gives -1, which leaves the combo box with nothing
    // selected.
    m_cboAnsiCodePage->setCurrentIndex(f.cboAnsiCodePageList.indexOf(f.cboAnsiCodePage));
    // The order of the setters matters: QProgressBar ignores a value above its maximum, so with an
    // old maximum of 50 a value of 80 would be lost if it were set first. For the same reason the
    // value is capped: a drawn value of 120 with a maximum of 100 is set as 100.
    for (const auto& [bar, state] : {std::pair{m_prgRecalc, &f.prgRecalc}, std::pair{m_prgbar, &f.prgbar}}) {
        bar->setVisible(state->Visible());
        bar->setMaximum(state->Max());
        bar->setValue(std::min(state->DrawnValue(), state->Max()));
    }
    // value(i) gives false for an index the form holds no entry for, so a box without a stored
    // state is drawn unchecked.
    for (int i = 0; i < m_chkKRV.size(); ++i)
        m_chkKRV[i]->setChecked(f.chkKRV.value(i));
    for (int i = 0; i < m_chkPCBLayout.size(); ++i)
        m_chkPCBLayout[i]->setChecked(f.chkPCBLayout.value(i));
    --m_sync;
}

} // namespace korvane
