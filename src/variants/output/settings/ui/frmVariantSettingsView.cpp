/*
 * Builds the window from the form's tables of text boxes and check boxes and from fixed code for
 * the option buttons and lists, then keeps form and widgets in step in both directions. User
 * actions go through small slots to the form's handlers; the form answers with changed, and Redraw
 * copies its state back into the widgets. m_sync is above zero while Redraw sets widgets, and
 * slots that such settings could set off do nothing then. m_form becomes null when the form
 * unloads, so the slots here test it before use.
 */
#include "variants/output/settings/ui/frmVariantSettingsView.h"

#include "common/ListModels.h"
#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvane {

namespace {

using Handler = void (frmVariantSettings::*)();

QTreeWidget* List(const char* name, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setRootIsDecorated(false);
    // The columns share the list's width.
    list->header()->setSectionResizeMode(QHeaderView::Stretch);
    return list;
}

} // namespace

// The order of construction matters: the text boxes create their groups, the check boxes are made
// next without a place, and the tab sections then arrange them by name. Redraw comes last, to fill
// it all from the form. form must not be null, as its list models are bound here.
frmVariantSettingsView::frmVariantSettingsView(frmVariantSettings* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmVariantSettings"));
    auto button = [this](const char* name, const QString& caption, QWidget* parent, Handler handler) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(QLatin1String(name));
        ForwardToForm(b, &QPushButton::clicked, this, m_form, handler);
        return b;
    };
    auto arrow = [&](const char* name, bool up, QWidget* parent, Handler handler) {
        QPushButton* b = button(name, QString(), parent, handler);
        b->setIcon(style()->standardIcon(up ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
        return b;
    };
    // clicked, unlike toggled, is raised by a click and not by setChecked, so Redraw can set the
    // options without running their handlers. The button is also kept by name in m_options, where
    // Redraw finds it.
    auto option = [this](const char* name, const QString& caption, QWidget* parent, Handler handler) {
        auto* o = new QRadioButton(caption, parent);
        o->setObjectName(QLatin1String(name));
        m_options.insert(QLatin1String(name), o);
        connect(o, &QRadioButton::clicked, this, [this, o, handler] {
            if (m_form && m_sync == 0)
                RunForwarded(o, &*m_form, handler);
        });
        return o;
    };
    auto group = [](const char* name, const QString& title, QWidget* parent) {
        auto* g = new QGroupBox(title, parent);
        g->setObjectName(QLatin1String(name));
        return g;
    };

    // The frames of the three tabs.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    auto* fraAttrsFields = new QWidget;
    fraAttrsFields->setObjectName(QStringLiteral("fraAttrsFields"));
    auto* fraGraphical = new QWidget;
    fraGraphical->setObjectName(QStringLiteral("fraGraphical"));
    auto* fraLogicVariant = new QWidget;
    fraLogicVariant->setObjectName(QStringLiteral("fraLogicVariant"));
    m_tabs->addTab(fraAttrsFields, QStringLiteral("Attributes and Fields"));
    m_tabs->addTab(fraGraphical, QStringLiteral("Graphical parameters for table"));
    m_tabs->addTab(fraLogicVariant, QStringLiteral("Misc Logic/Layout "));

    // Text boxes, each in the form layout of its tab or of its group.
    QHash<QString, QFormLayout*> forms;
    // Keyed by tab number from 1, as in TextBoxDef, whereas the frames and layouts are arrays from
    // 0: a box with tab 2 uses frames[1] and tabForms[2].
    QHash<int, QFormLayout*> tabForms;
    QWidget* frames[] = {fraAttrsFields, fraGraphical, fraLogicVariant};
    QVBoxLayout* tabLayouts[3];
    // Where each tab's groups of text boxes go: under its text boxes, or, on the table's tab with
    // its many measures, in a column beside them so the window stays within a small screen.
    QVBoxLayout* groupHomes[3];
    for (int t = 0; t < 3; ++t) {
        tabLayouts[t] = new QVBoxLayout(frames[t]);
        tabForms[t + 1] = new QFormLayout;
        groupHomes[t] = tabLayouts[t];
        if (t == 1) {
            auto* columns = new QHBoxLayout;
            auto* left = new QVBoxLayout;
            left->addLayout(tabForms[t + 1]);
            left->addStretch();
            groupHomes[t] = new QVBoxLayout;
            columns->addLayout(left, 1);
            columns->addLayout(groupHomes[t]);
            tabLayouts[t]->addLayout(columns);
        } else {
            tabLayouts[t]->addLayout(tabForms[t + 1]);
        }
    }
    for (const frmVariantSettings::TextBoxDef& def : frmVariantSettings::TextBoxes()) {
        QWidget* frame = frames[def.tab - 1];
        QFormLayout* layout = tabForms[def.tab];
        if (!def.group.isEmpty()) {
            // A group box is made when the first text box naming it turns up, and later boxes of
            // that group join its layout. The lookup is by title alone, so a title must belong to
            // one tab.
            if (!forms.contains(def.group)) {
                QGroupBox* g = group("", def.group, frame);
                // The section for the third tab looks up this box as fraLayout, so the Layout
                // group needs that name and not its title.
                g->setObjectName(def.group == QLatin1String("Layout") ? QStringLiteral("fraLayout") : def.group);
                forms.insert(def.group, new QFormLayout(g));
                groupHomes[def.tab - 1]->addWidget(g);
            }
            layout = forms.value(def.group);
        }
        auto* edit = new QLineEdit(frame);
        edit->setObjectName(def.control);
        // An empty box is not an empty setting where the readers take a default: it shows that value,
        // marked as the default where the box has room for the mark (a font's name alone fills it).
        const QString inForce = m_form ? m_form->DefaultInForce(def.control) : QString();
        if (!inForce.isEmpty()) {
            // The limit is 10 characters: Arial shows as "Arial (default)", while Courier New,
            // with 11, shows alone and leaves the word default to the tool tip.
            edit->setPlaceholderText(inForce.size() <= 10 ? inForce + QStringLiteral(" (default)") : inForce);
            edit->setToolTip(QStringLiteral("Empty: the default \"%1\" is in force.").arg(inForce));
        }
        layout->addRow(def.label, edit);
        m_texts.insert(def.control, edit);
        const QString control = def.control;
        // textEdited is raised by typing and not by setText, so text set in Redraw is not sent
        // back to the form as an edit.
        connect(edit, &QLineEdit::textEdited, this, [this, control](const QString& text) {
            if (m_form)
                m_form->TextBox_Change(control, text);
        });
        // A box stored when left: leaving it or Enter stores it; the keystrokes before only keep it.
        if (def.when == frmVariantSettings::StoreWhen::LostFocus)
            connect(edit, &QLineEdit::editingFinished, this, [this, control] {
                // Redraw can itself take the focus from a box, when it changes the tab or hides
                // the window; m_sync keeps that from storing the text.
                if (m_form && m_sync == 0)
                    m_form->TextBox_LostFocus(control);
            });
    }

    // Check boxes.
    for (const frmVariantSettings::CheckBoxDef& def : frmVariantSettings::CheckBoxes()) {
        auto* box = new QCheckBox(def.caption, frames[def.tab - 1]);
        box->setObjectName(def.control);
        m_checks.insert(def.control, box);
        const QString control = def.control;
        connect(box, &QCheckBox::clicked, this, [this, box, control](bool checked) {
            if (m_form)
                RunForwarded(box, &*m_form, &frmVariantSettings::CheckBox_Click, control,
                             checked ? CheckValue::Checked : CheckValue::Unchecked);
        });
    }

    // Tab "Attributes and Fields".
    {
        QGroupBox* fraTableDispSel = group("fraTableDispSel", QStringLiteral("Text to be displayed in table"), fraAttrsFields);
        // A group box that is not checkable does not report clicks, so the mouse press on it is
        // caught in eventFilter.
        fraTableDispSel->installEventFilter(this);
        auto* l = new QHBoxLayout(fraTableDispSel);
        l->addWidget(option("optShowPtypeNm", QStringLiteral("Parttype name"), fraTableDispSel, &frmVariantSettings::optShowPtypeNm_Click));
        l->addWidget(option("optShowAttrs", QStringLiteral("Attributes (merged)"), fraTableDispSel, &frmVariantSettings::optShowAttrs_Click));
        QVBoxLayout* tab = tabLayouts[0];
        tab->addWidget(fraTableDispSel);
        // value() gives null for a name not in m_checks, so these names must match the control
        // names in CheckBoxes().
        for (const char* c : {"chkUseVisibleAttrsforMerge", "chkHideAttrsForVariants", "chkUseMergedIfNoVisible"})
            tab->addWidget(m_checks.value(QLatin1String(c)));

        auto* lists = new QHBoxLayout;
        auto* properties = new QVBoxLayout;
        properties->addWidget(new QLabel(QStringLiteral("Variant Properties and Visibility"), fraAttrsFields));
        m_lstVariantAttributes = List("lstVariantAttributes", fraAttrsFields);
        properties->addWidget(m_lstVariantAttributes, 1);
        auto* propertyButtons = new QHBoxLayout;
        propertyButtons->addWidget(button("cmdAddVarAttr", QStringLiteral("Add"), fraAttrsFields, &frmVariantSettings::cmdAddVarAttr_Click));
        propertyButtons->addWidget(button("cmdRenameAttr", QStringLiteral("Rename"), fraAttrsFields, &frmVariantSettings::cmdRenameAttr_Click));
        propertyButtons->addWidget(button("cmdRemoveVarAttr", QStringLiteral("Remove"), fraAttrsFields, &frmVariantSettings::cmdRemoveVarAttr_Click));
        propertyButtons->addWidget(arrow("cmdVarAttrUp", true, fraAttrsFields, &frmVariantSettings::cmdVarAttrUp_Click));
        propertyButtons->addWidget(arrow("cmdVarAttrDown", false, fraAttrsFields, &frmVariantSettings::cmdVarAttrDown_Click));
        properties->addLayout(propertyButtons);
        auto* merged = new QVBoxLayout;
        QTreeWidget* lstMergedAttrs = List("lstMergedAttrs", fraAttrsFields);
        merged->addWidget(lstMergedAttrs, 1);
        auto* mergedButtons = new QHBoxLayout;
        mergedButtons->addWidget(button("cmdAddMergeAttr", QStringLiteral("Add"), fraAttrsFields, &frmVariantSettings::cmdAddMergeAttr_Click));
        mergedButtons->addWidget(button("cmdRenameMergeAttr", QStringLiteral("Rename"), fraAttrsFields, &frmVariantSettings::cmdRenameMergeAttr_Click));
        mergedButtons->addWidget(button("cmdRemoveMergeAttr", QStringLiteral("Remove"), fraAttrsFields, &frmVariantSettings::cmdRemoveMergeAttr_Click));
        mergedButtons->addWidget(arrow("cmdUpIntheList", true, fraAttrsFields, &frmVariantSettings::cmdUpIntheList_Click));
        mergedButtons->addWidget(arrow("cmdDownIntheList", false, fraAttrsFields, &frmVariantSettings::cmdDownIntheList_Click));
        merged->addLayout(mergedButtons);
        lists->addLayout(properties, 2);
        lists->addLayout(merged, 1);
        tab->addLayout(lists, 1);
        // Qt runs the slots of a signal in the order they were connected, so the list is bound
        // before the slot below is added: the model then has the tick when the handler runs.
        BindList(&m_form->lstVariantAttributes, m_lstVariantAttributes);
        BindList(&m_form->lstMergedAttrs, lstMergedAttrs);
        // The adapter has taken the tick into the model; the handler stores it.
        connect(m_lstVariantAttributes, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
            // itemChanged is raised for any column and for changes made by the program too. Only
            // column 0 carries the tick, and a change that arrives while m_sync is above zero is
            // not the user's, so it must not be stored.
            if (!m_form || m_sync > 0 || column != 0)
                return;
            const int row = m_lstVariantAttributes->indexOfTopLevelItem(item);
            m_form->lstVariantAttributes_ItemCheck(row, item->checkState(0) == Qt::Checked);
        });
    }

    // Tab "Graphical parameters for table".
    {
        QGroupBox* presentation = group("fraTablePresentation", QStringLiteral("Variant table presentation"), fraGraphical);
        auto* l = new QHBoxLayout(presentation);
        l->addWidget(option("optSingleTable", QStringLiteral("Single table"), presentation, &frmVariantSettings::optSingleTable_Click));
        l->addWidget(option("optMultipleTable", QStringLiteral("Distributed table"), presentation, &frmVariantSettings::optMultipleTable_Click));
        tabLayouts[1]->addWidget(presentation);
        tabLayouts[1]->addWidget(m_checks.value(QStringLiteral("chkSplitHugeTable")));
        tabLayouts[1]->addWidget(m_checks.value(QStringLiteral("chkUseInstText")));
        tabLayouts[1]->addStretch();
    }

    // Tab "Misc Logic/Layout ".
    {
        QGroupBox* logic = group("fraLogicModifications", QStringLiteral("Logic Modifications"), fraLogicVariant);
        auto* l = new QHBoxLayout(logic);
        l->addWidget(option("optRemoveNI", QStringLiteral("Remove NI parts"), logic, &frmVariantSettings::optRemoveNI_Click));
        l->addWidget(option("optUseRDes", QStringLiteral("Use \"(RefDes)\""), logic, &frmVariantSettings::optUseRDes_Click));
        QVBoxLayout* tab = tabLayouts[2];
        tab->insertWidget(0, logic);
        // The form layout of the text boxes was put at index 0 earlier. With the group now at 0
        // and the three check boxes at 1, 2 and 3, it moves down to 4, and the tab's text box
        // groups follow it.
        int at = 1;
        for (const char* c : {"chkClrAttrs", "chkHideLogicDuringUpdate", "chkIgnoreCoordinates"})
            tab->insertWidget(at++, m_checks.value(QLatin1String(c)));
        auto* layoutFrame = qobject_cast<QGroupBox*>(fraLogicVariant->findChild<QGroupBox*>(QStringLiteral("fraLayout")));
        QVBoxLayout* inner = new QVBoxLayout;
        for (const char* c : {"chkAutoCreateSMDvar", "chkMergeBomnumberToName", "chkUseIsSMD", "chkIsSMDbyPin1"})
            inner->addWidget(m_checks.value(QLatin1String(c)));
        QGroupBox* split = group("fraShowSplit", QStringLiteral("Show Values for Split"), fraLogicVariant);
        auto* s = new QHBoxLayout(split);
        s->addWidget(option("Option1", QStringLiteral("Variant Split strings"), split, &frmVariantSettings::Option1_Click));
        s->addWidget(option("Option2", QStringLiteral("Install Always"), split, &frmVariantSettings::Option2_Click));
        s->addWidget(option("Option3", QStringLiteral("Never install"), split, &frmVariantSettings::Option3_Click));
        inner->addWidget(split);
        QTreeWidget* lstSplit = List("lstVariantSplitStrings", fraLogicVariant);
        inner->addWidget(lstSplit, 1);
        auto* splitButtons = new QHBoxLayout;
        splitButtons->addWidget(button("cmdAddSplitString", QStringLiteral("Add"), fraLogicVariant, &frmVariantSettings::cmdAddSplitString_Click));
        splitButtons->addWidget(button("cmdRenameSplitString", QStringLiteral("Rename"), fraLogicVariant, &frmVariantSettings::cmdRenameSplitString_Click));
        splitButtons->addWidget(button("cmdRemoveSplitString", QStringLiteral("Remove"), fraLogicVariant, &frmVariantSettings::cmdRemoveSplitString_Click));
        inner->addLayout(splitButtons);
        // The row takes both columns of the form layout, below the group's text boxes. The cast
        // holds because every text box group is given a QFormLayout when it is made.
        if (layoutFrame)
            static_cast<QFormLayout*>(layoutFrame->layout())->addRow(inner);
        BindList(&m_form->lstVariantSplitStrings, lstSplit);
    }

    auto* root = new QVBoxLayout(this);
    root->addWidget(m_tabs, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(button("cmdClose", QStringLiteral("Close"), this, &frmVariantSettings::cmdClose_Click));
    root->addLayout(bottom);

    // Connected after the pages were added, as the first addTab already raises currentChanged. The
    // form counts tabs from 1, so index 0 is sent as 1.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_form && m_sync == 0)
            m_form->TabStrip1_Click(index + 1);
    });
    connect(m_form, &Form::changed, this, &frmVariantSettingsView::Redraw);
    connect(m_form, &Form::unloaded, this, [this] {
        // m_form is cleared before close(), so closeEvent accepts at once instead of unloading the
        // form a second time. deleteLater waits for the event loop, because this can run inside a
        // click on one of the window's own buttons.
        m_form = nullptr;
        close();
        deleteLater();
    });
    Redraw();
}

void frmVariantSettingsView::BindList(ListViewModel* model, QTreeWidget* view)
{
    BindListCountingSync(model, view, this, m_sync);
}

void frmVariantSettingsView::Redraw()
{
    if (!m_form)
        return;
    // A counter and not a flag, because the list bindings are handed it too: a nested update must
    // not end the protection of the outer one. The early return stands before it, so each increase
    // meets its decrease below.
    ++m_sync;
    setWindowTitle(m_form->Caption());
    // setText moves the cursor to the end, so a box that already shows the form's text is left
    // alone; without the test, a redraw during typing in the middle of a text would throw the
    // cursor to its end.
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        if (it.value()->text() != m_form->Text(it.key()))
            it.value()->setText(m_form->Text(it.key()));
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
        it.value()->setChecked(m_form->Check(it.key()) == CheckValue::Checked);
    const std::pair<const char*, bool> options[] = {
        {"optShowPtypeNm", m_form->optShowPtypeNm}, {"optShowAttrs", m_form->optShowAttrs},
        {"optSingleTable", m_form->optSingleTable}, {"optMultipleTable", m_form->optMultipleTable},
        {"optRemoveNI", m_form->optRemoveNI},       {"optUseRDes", m_form->optUseRDes},
        {"Option1", m_form->Option1},               {"Option2", m_form->Option2},
        {"Option3", m_form->Option3}};
    for (const auto& [name, on] : options) {
        // Qt refuses to untick the checked button of an exclusive group, so the flag is lifted
        // while each button takes its own value; with all values false, the button ticked before
        // would otherwise stay ticked.
        QRadioButton* o = m_options.value(QLatin1String(name));
        // A group with nothing selected shows nothing selected.
        o->setAutoExclusive(false);
        o->setChecked(on);
        o->setAutoExclusive(true);
    }
    // TabIndex counts from 1, so 3 shows the page at index 2. This stays before the decrease of
    // m_sync, or the change would come back through TabStrip1_Click.
    m_tabs->setCurrentIndex(m_form->TabIndex - 1);
    setVisible(m_form->Visible());
    --m_sync;
}

// Only watches: the press still goes on to the group box, as the base class does not filter it
// out.
bool frmVariantSettingsView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_form && m_sync == 0) {
        if (event->type() == QEvent::MouseButtonPress && watched->objectName() == QLatin1String("fraTableDispSel"))
            m_form->fraTableDispSel_Click();
    }
    return QWidget::eventFilter(watched, event);
}

void frmVariantSettingsView::closeEvent(QCloseEvent* event)
{
    // Closing from the frame unloads the window as its Close button does; a box whose text was
    // refused keeps it open.
    if (m_form && m_form->IsLoaded()) {
        // Unloading may run the unloaded slot within this call and set m_form to null, so it is
        // tested afresh. Still loaded means that the form kept the window open, and the event is
        // ignored.
        m_form->cmdClose_Click();
        if (m_form && m_form->IsLoaded()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

} // namespace korvane
