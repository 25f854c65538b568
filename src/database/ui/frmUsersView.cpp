/*
 * Shows the users and groups form as a window with two tabbed pages and turns widget events into
 * calls of frmUsers handlers. The form owns the state: a handler changes it and emits changed, and
 * Redraw copies it into the widgets, while the three lists follow their models through BindList.
 * Because those copies make widgets signal too, m_sync is raised meanwhile and the tab and list
 * handlers ignore what arrives then. The form's unloaded signal ends the view.
 */
#include "database/ui/frmUsersView.h"

#include "common/ui/FormViews.h"
#include "common/ListModels.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/ViewWidgets.h"
#include "database/frmUsers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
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

QLineEdit* Edit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QTreeWidget* List(const char* name, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->header()->setStretchLastSection(true);
    return list;
}

} // namespace

frmUsersView::frmUsersView(frmUsers* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmUsers"));

    m_tbs = new QTabBar(this);
    m_tbs->setObjectName(QStringLiteral("tbs"));
    m_tbs->addTab(QStringLiteral("Users"));
    m_tbs->addTab(QStringLiteral("Groups"));

    // The Users page.
    m_fraUsers = new QFrame(this);
    // The page's widgets are children of this frame, so Redraw shows or hides the whole page
    // through the frame alone.
    m_fraUsers->setObjectName(QStringLiteral("fraUsers"));
    m_lstUsers = List("lstUsers", m_fraUsers);
    m_txbUserNm = Edit("txbUserNm", m_fraUsers);
    m_txbUserAlias = Edit("txbUserAlias", m_fraUsers);
    m_cmbMember = new QComboBox(m_fraUsers);
    m_cmbMember->setObjectName(QStringLiteral("cmbMember"));
    m_cmbMember->setEditable(true);
    // Without NoInsert, Enter in the box would add the typed text to the entries; they would then
    // differ from the form's cmbMember.
    m_cmbMember->setInsertPolicy(QComboBox::NoInsert);
    auto* cmdSave = Button("cmdSave", QStringLiteral("Save"), m_fraUsers);
    auto* cmdDelete = Button("cmdDelete", QStringLiteral("Remove User"), m_fraUsers);
    auto* cmdCloseU = Button("cmdCloseU", QStringLiteral("Close"), m_fraUsers);
    {
        auto* fields = new QFormLayout;
        fields->addRow(QStringLiteral("User"), m_txbUserNm);
        fields->addRow(QStringLiteral("Alias"), m_txbUserAlias);
        fields->addRow(QStringLiteral("Member of"), m_cmbMember);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(cmdSave);
        buttons->addWidget(cmdDelete);
        buttons->addStretch();
        buttons->addWidget(cmdCloseU);
        auto* page = new QVBoxLayout(m_fraUsers);
        page->setContentsMargins(0, 0, 0, 0);
        page->addWidget(m_lstUsers, 1);
        page->addLayout(fields);
        page->addLayout(buttons);
    }

    // The Groups page.
    m_fraGroups = new QFrame(this);
    m_fraGroups->setObjectName(QStringLiteral("fraGroups"));
    m_lstGroups = List("lstGroups", m_fraGroups);
    m_txbSelectedGroup = Edit("txbSelectedGroup", m_fraGroups);
    // Read-only because Remove Group and the ticks act on the form's group ID, which text typed
    // here would not change.
    m_txbSelectedGroup->setReadOnly(true);
    m_lstMenus = List("lstMenus", m_fraGroups);
    auto* cmdNewGroup = Button("cmdNewGroup", QStringLiteral("New Group"), m_fraGroups);
    auto* cmdRemoveGroup = Button("cmdRemoveGroup", QStringLiteral("Remove Group"), m_fraGroups);
    m_lblPassword = new QLabel(QStringLiteral("Password"), m_fraGroups);
    m_lblPassword->setObjectName(QStringLiteral("lblPassword"));
    m_txbPassword = Edit("txbPassword", m_fraGroups);
    m_txbPassword->setEchoMode(QLineEdit::Password);
    m_txbPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    m_cmdSet = Button("cmdSet", QStringLiteral("Set Password"), m_fraGroups);
    auto* cmdSet = m_cmdSet;
    auto* cmdCloseG = Button("cmdCloseG", QStringLiteral("Close"), m_fraGroups);
    {
        auto* left = new QVBoxLayout;
        left->addWidget(m_lstGroups, 1);
        left->addWidget(cmdNewGroup);
        left->addWidget(cmdRemoveGroup);
        auto* selected = new QHBoxLayout;
        selected->addWidget(new QLabel(QStringLiteral("Selected Group"), m_fraGroups));
        selected->addWidget(m_txbSelectedGroup, 1);
        auto* password = new QHBoxLayout;
        password->addWidget(m_lblPassword);
        password->addWidget(m_txbPassword, 1);
        password->addWidget(cmdSet);
        auto* right = new QVBoxLayout;
        right->addLayout(selected);
        right->addWidget(m_lstMenus, 1);
        right->addLayout(password);
        auto* lists = new QHBoxLayout;
        lists->addLayout(left, 1);
        lists->addLayout(right, 2);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(cmdCloseG);
        auto* page = new QVBoxLayout(m_fraGroups);
        page->setContentsMargins(0, 0, 0, 0);
        page->addLayout(lists, 1);
        page->addLayout(buttons);
    }

    // Both pages take the same place; the tab strip shows one.
    auto* root = new QVBoxLayout(this);
    root->addWidget(m_tbs);
    root->addWidget(m_fraUsers, 1);
    root->addWidget(m_fraGroups, 1);

    // lstMenus: a tick the user made reaches the handler before the model takes it, so the
    // handler sees the item and its new state.
    connect(m_lstMenus, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // itemChanged also fires for changes made by code, which Syncing() filters out; the check
        // boxes are in column 0.
        if (Syncing() || column != 0 || !m_form)
            return;
        const int row = m_lstMenus->indexOfTopLevelItem(item);
        if (!m_form->lstMenus.IsValidRow(row) || !(item->flags() & Qt::ItemIsUserCheckable))
            return;
        const bool checked = item->checkState(0) == Qt::Checked;
        // itemChanged reports other changes of an item as well, such as its text. Only a state
        // that differs from the model is a tick, and each one passed on is written to the back end
        // at once.
        if (checked != m_form->lstMenus.Item(row).Checked)
            m_form->lstMenus_ItemCheck(row, checked);
    });
    // Bound after the connection above, since Qt calls slots in the order they were connected. If
    // the model took the tick first, the comparison there would find no difference and the group's
    // right would not be written.
    BindList(&m_form->lstUsers, m_lstUsers);
    BindList(&m_form->lstGroups, m_lstGroups);
    BindList(&m_form->lstMenus, m_lstMenus);

    connect(m_tbs, &QTabBar::currentChanged, this, [this](int index) {
        // The tab bar counts from 0 and the form from 1, so index 1 becomes tab 2, "Groups". A tab
        // set by Redraw must not get here: tbs_Click refills the lists, and for "Users" it also
        // empties the group box.
        if (!Syncing() && m_form)
            m_form->tbs_Click(index + 1);
    });
    connect(m_lstUsers, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (Syncing() || !m_form)
            return;
        const QList<QTreeWidgetItem*> selected = m_lstUsers->selectedItems();
        // The signal also comes when the selection is cleared; the boxes then keep their text.
        if (!selected.isEmpty())
            m_form->lstUsers_ItemClick(m_lstUsers->indexOfTopLevelItem(selected.first()));
    });
    // A click or a key that moves the selection shows the group's rights.
    connect(m_lstGroups, &QTreeWidget::itemSelectionChanged, this, [this] {
        // The handler is given no row: ShowGroupRights looks for the selected one in the lstGroups
        // model. The model must hold the new selection by then, so keep this connection after the
        // BindList calls.
        if (!Syncing() && m_form)
            m_form->lstGroups_Click();
    });
    connect(m_txbUserNm, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbUserNm_Change(t); });
    connect(m_txbUserAlias, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbUserAlias_Change(t); });
    connect(m_cmbMember->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->cmbMember_Change(t); });
    // Picking an entry does not count as editing the text, so it needs its own connection.
    // activated is sent for the user's choice only, not for setCurrentIndex in Redraw.
    connect(m_cmbMember, &QComboBox::activated, this, [this](int index) {
        if (m_form)
            m_form->cmbMember_Change(m_cmbMember->itemText(index));
    });
    connect(m_txbPassword, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbPassword_Change(t); });

    ForwardToForm(cmdSave, &QPushButton::clicked, this, m_form, &frmUsers::cmdSave_Click);
    ForwardToForm(cmdDelete, &QPushButton::clicked, this, m_form, &frmUsers::cmdDelete_Click);
    ForwardToForm(cmdCloseU, &QPushButton::clicked, this, m_form, &frmUsers::cmdCloseU_Click);
    ForwardToForm(cmdNewGroup, &QPushButton::clicked, this, m_form, &frmUsers::cmdNewGroup_Click);
    ForwardToForm(cmdRemoveGroup, &QPushButton::clicked, this, m_form, &frmUsers::cmdRemoveGroup_Click);
    ForwardToForm(cmdSet, &QPushButton::clicked, this, m_form, &frmUsers::cmdSet_Click);
    ForwardToForm(cmdCloseG, &QPushButton::clicked, this, m_form, &frmUsers::cmdCloseG_Click);

    // A twip is 1/1440 inch, so at 96 dpi the form's 7700 by 7400 twips are about 513 by 493
    // pixels.
    resize(TwipsToPixels(this, m_form->Width()), TwipsToPixels(this, m_form->Height()));
    connect(m_form, &Form::changed, this, &frmUsersView::Redraw);
    connect(m_form, &Form::unloaded, this, [this] {
        // Cleared before close(), so closeEvent does not ask the form to terminate a second time.
        // A click on Close can lead here from inside this view's own button signal, hence
        // deleteLater instead of delete.
        m_form = nullptr;
        close();
        deleteLater();
    });
    Redraw();
}

frmUsersView* frmUsersView::Open(QWidget* parent)
{
    auto* form = new frmUsers(AppServices());
    Windows().Load(form);
    // Built before Form_Load so that the changed signal at its end already has a view to redraw.
    // The caller does not own the result, which deletes itself once the form is unloaded.
    auto* view = new frmUsersView(form, parent);
    form->Form_Load();
    form->Show();
    return view;
}

void frmUsersView::BindList(ListViewModel* model, QTreeWidget* view)
{
    // Shares m_sync with Redraw, so the handlers tell the lists' own updates from the user's by
    // one test.
    BindListCountingSync(model, view, this, m_sync);
}

void frmUsersView::Redraw()
{
    if (!m_form)
        return;
    // A counter rather than a flag, so that a nested update does not end the outer one's
    // protection. The early return stands before it; any later exit would have to lower it again.
    ++m_sync;
    setWindowTitle(m_form->Caption());
    m_tbs->setCurrentIndex(m_form->tbs() - 1);
    m_fraUsers->setVisible(m_form->fraUsersVisible());
    m_fraGroups->setVisible(m_form->fraGroupsVisible());

    SetTextIfChanged(m_txbUserNm, m_form->txbUserNm);
    SetTextIfChanged(m_txbUserAlias, m_form->txbUserAlias);
    QStringList entries;
    for (int i = 0; i < m_cmbMember->count(); ++i)
        entries << m_cmbMember->itemText(i);
    // Refilled only when the entries differ, as clearing the box on every redraw would disturb
    // text being typed.
    if (entries != m_form->cmbMember) {
        const QSignalBlocker block(m_cmbMember);
        m_cmbMember->clear();
        m_cmbMember->addItems(m_form->cmbMember);
    }
    // Must follow the refill: adding entries to an empty combo box selects the first one, and this
    // puts the form's text back.
    if (m_cmbMember->currentText() != m_form->cmbMemberText) {
        const QSignalBlocker block(m_cmbMember);
        const int at = m_form->cmbMember.indexOf(m_form->cmbMemberText);
        // A name not among the entries gives -1, which empties the box, so the text is set
        // afterwards. With "Admin" and "Default" listed and "Def" typed, the index is -1 and the
        // box still shows "Def".
        m_cmbMember->setCurrentIndex(at);
        m_cmbMember->setEditText(m_form->cmbMemberText);
    }

    SetTextIfChanged(m_txbSelectedGroup, m_form->txbSelectedGroup);
    m_lblPassword->setVisible(m_form->PasswordVisible());
    m_txbPassword->setVisible(m_form->PasswordVisible());
    // The button keeps its place and is only disabled, while the label and the box disappear.
    m_cmdSet->setEnabled(m_form->cmdSetEnabled());
    SetTextIfChanged(m_txbPassword, m_form->txbPassword());
    setVisible(m_form->Visible());
    --m_sync;
}

void frmUsersView::closeEvent(QCloseEvent* event)
{
    // Closing the window from its frame unloads it like its Close buttons; kept at their question,
    // it stays open.
    if (m_form && m_form->IsLoaded()) {
        m_form->Form_Terminate();
        // m_form is tested again because a successful unload clears it during the call above. A
        // form still loaded means the user chose to stay.
        if (m_form && m_form->IsLoaded()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

} // namespace korvane
