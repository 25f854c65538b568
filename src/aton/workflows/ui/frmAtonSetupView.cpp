/*
 * Builds the settings dialog and keeps its widgets in step with a frmAtonSetup object, which holds
 * the values. Text and Check create an input and record it beside the form field it shows. User
 * input goes from the widget into that field or to one of the form's handlers; the form's changed
 * signal runs Redraw, which copies the fields back into the widgets. While Redraw writes,
 * m_drawing is set, so that handlers reacting to programmatic changes can ignore them. When the
 * form is unloaded, m_form becomes null and the view hides and deletes itself.
 */
#include "aton/workflows/ui/frmAtonSetupView.h"

#include "common/UnsavedEdits.h"
#include "common/ui/FormViews.h"
#include "common/ui/ViewWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Refills the list only when its texts differ from items, so an unchanged list keeps its rows. The
// selection is then matched by text, not by row: with two rows "A" and "A" in selected, both rows
// are selected.
void SetItems(QListWidget* list, const QStringList& items, const QStringList& selected)
{
    QStringList now;
    for (int i = 0; i < list->count(); ++i)
        now << list->item(i)->text();
    if (now != items) {
        list->clear();
        list->addItems(items);
    }
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(selected.contains(list->item(i)->text()));
}

// Walks the rows from top to bottom, so the names come back in list order, whatever order the user
// picked them in. No selection gives an empty list.
QStringList Selected(QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            names << list->item(i)->text();
    return names;
}

// Twips to pixels at 96 dots per inch.
int Pixels(int twips) { return twips / 15; }

QString NotInstalledLabel(const char* head)
{
    return QString::fromLatin1(head) + QStringLiteral("\"not installed\"");
}

} // namespace

// Keeps the edit together with a pointer to a QString member of the form, which lets one loop in
// Redraw fill all the text boxes.
QLineEdit* frmAtonSetupView::Text(const char* name, QString frmAtonSetup::*field, bool readOnly)
{
    auto* edit = Named(new QLineEdit(this), name);
    edit->setReadOnly(readOnly);
    m_texts.append({edit, field});
    // textEdited is emitted for the user's edits and not for setText, so Redraw's writes do not
    // come back here and no m_drawing test is needed. The field follows each keystroke, before
    // Apply is pressed.
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& t) {
        if (m_form)
            (*m_form).*field = t;
    });
    return edit;
}

// With a handler, a click passes the new state to it and this code leaves the field alone; with a
// null click, the state is stored straight in the field. Either way the box is recorded, so Redraw
// sets it from the field.
QCheckBox* frmAtonSetupView::Check(const char* name, const QString& caption, bool frmAtonSetup::*field,
                                   void (frmAtonSetup::*click)(bool))
{
    auto* box = Named(new QCheckBox(caption, this), name);
    m_checks.append({box, field});
    connect(box, &QCheckBox::clicked, this, [this, box, field, click](bool on) {
        if (!m_form || m_drawing)
            return;
        if (click)
            RunForwarded(box, m_form.data(), click, on);
        else
            (*m_form).*field = on;
    });
    return box;
}

// Creates the widgets first, connects the signals next and calls Redraw last, because Redraw uses
// the tabs, lists and radio buttons without testing them for null.
frmAtonSetupView::frmAtonSetupView(frmAtonSetup* form, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_form(form)
{
    setObjectName(QStringLiteral("frmAtonSetup"));
    using F = frmAtonSetup;
    m_tabs = Named(new QTabWidget(this), "TabStrip1");

    // Page 1
    auto* page1 = new QWidget(m_tabs);
    auto* logic = new QGroupBox(QStringLiteral("Logic design file"), page1);
    auto* logicForm = new QFormLayout(logic);
    logicForm->addRow(QStringLiteral("Aton Item code  Field name:"), Text("txbAtonItemCodeFldNm", &F::txbAtonItemCodeFldNm));
    logicForm->addRow(QStringLiteral("Aton item_id Field name:"), Text("txbAtonItemIDFldNm", &F::txbAtonItemIDFldNm));
    logicForm->addRow(QStringLiteral("Aton item_ver Field name:"), Text("txbAtonItemVerFldNm", &F::txbAtonItemVerFldNm));
    logicForm->addRow(QStringLiteral("Aton doc_id Field name:"), Text("txbAtonDocIDFldNm", &F::txbAtonDocIDFldNm));
    logicForm->addRow(QStringLiteral("Aton doc_rev field name"), Text("txbAtonDocRevFldNm", &F::txbAtonDocRevFldNm));
    // Shows the status name the Layout box below stores; Apply does not store it, so it takes no typing.
    logicForm->addRow(QStringLiteral("Aton Status Field  name in PADS Logic:"),
                      Text("txbAtonStatusFieldNm", &F::txbAtonStatusFieldNm, true));
    auto* layout = new QGroupBox(QStringLiteral("Layout design file"), page1);
    auto* layoutForm = new QFormLayout(layout);
    layoutForm->addRow(QStringLiteral("Aton Status attribute name in PADS:"),
                       Text("txbAtonStatusAttrNm", &F::txbAtonStatusAttrNm));
    layoutForm->addRow(QStringLiteral("Aton Item code attribute name in PADS:"),
                       Text("txbAtonPartItemAttr", &F::txbAtonPartItemAttr));
    layoutForm->addRow(QStringLiteral("Aton Item Version atttribute name in PADS:"),
                       Text("txbAtonPartItemVerAttr", &F::txbAtonPartItemVerAttr));
    layoutForm->addRow(QStringLiteral("Aton Item ID atttribute name in PADS:"), Text("txbAtonItemIDAttr", &F::txbAtonItemIDAttr));
    auto* saveTo = new QGroupBox(QStringLiteral("Save/Restore id using"), layout);
    auto* saveToLayout = new QVBoxLayout(saveTo);
    m_optSaveToDesignAttrs = Named(new QRadioButton(QStringLiteral("Design attributes"), saveTo), "optSaveToDesignAttrs");
    m_optSaveToPtyp = Named(new QRadioButton(QStringLiteral("Parttype"), saveTo), "optSaveToPtyp");
    saveToLayout->addWidget(m_optSaveToDesignAttrs);
    saveToLayout->addWidget(m_optSaveToPtyp);
    // Makes the two buttons exclusive, which matches the single bool behind them: one of the two
    // choices holds at a time.
    auto* group = new QButtonGroup(this);
    group->addButton(m_optSaveToDesignAttrs);
    group->addButton(m_optSaveToPtyp);
    layoutForm->addRow(saveTo);
    layoutForm->addRow(QStringLiteral("Parttype name to keep data for Aton"), Text("txbPtypename", &F::txbPtypename));
    layoutForm->addRow(QStringLiteral("RefDes string (max 4 char)"), Text("txbAtonRefDes", &F::txbAtonRefDes));
    auto* page1Layout = new QHBoxLayout(page1);
    page1Layout->addWidget(logic);
    page1Layout->addWidget(layout);
    m_tabs->addTab(page1, QStringLiteral("ID Attributes and Fields"));

    // Page 2
    auto* page2 = new QWidget(m_tabs);
    m_lstFieldsToUpdFrAton = Named(new QListWidget(page2), "lstFieldsToUpdFrAton");
    m_lstDesignFieldsToUpdFrAton = Named(new QListWidget(page2), "lstDesignFieldsToUpdFrAton");
    // Several rows can be selected at once, which is why the form keeps each selection as a list
    // of names.
    for (QListWidget* list : {m_lstFieldsToUpdFrAton, m_lstDesignFieldsToUpdFrAton})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Captions and handlers are paired by position, so both lists must have the same length and
    // order: the third button, "Up", gets the third handler, cmdUp_Click. With fewer handlers than
    // buttons the iterator would run past the end of the list.
    const auto listColumn = [this, page2](QListWidget* list, QCheckBox* all, std::initializer_list<std::pair<const char*, const char*>> buttons,
                                          std::initializer_list<void (frmAtonSetup::*)()> handlers) {
        auto* column = new QVBoxLayout;
        column->addWidget(list);
        auto* row = new QHBoxLayout;
        auto handler = handlers.begin();
        for (const auto& [name, caption] : buttons) {
            auto* button = Named(new QPushButton(QString::fromLatin1(caption), page2), name);
            const auto click = *handler++;
            ForwardToForm(button, &QPushButton::clicked, this, m_form, click);
            row->addWidget(button);
        }
        column->addLayout(row);
        column->addWidget(all);
        return column;
    };
    auto* page2Layout = new QHBoxLayout(page2);
    page2Layout->addLayout(listColumn(
        m_lstFieldsToUpdFrAton,
        Check("chkAllFieldsForParts", QStringLiteral("All fields for Parts (Library)"), &F::chkAllFieldsForParts,
              &F::chkAllFieldsForParts_Click),
        {{"cmdAdd", "Add"}, {"cmdDelete", "Delete"}, {"cmdUp", "Up"}, {"cmdDown", "Down"}, {"cmdRefreshList", "Refresh"}},
        {&F::cmdAdd_Click, &F::cmdDelete_Click, &F::cmdUp_Click, &F::cmdDown_Click, &F::cmdRefreshList_Click}));
    page2Layout->addLayout(listColumn(
        m_lstDesignFieldsToUpdFrAton,
        Check("chkAllFieldsDesign", QStringLiteral("All fields for Design"), &F::chkAllFieldsDesign,
              &F::chkAllFieldsDesign_Click),
        {{"cmdAddDesFld", "Add"}, {"cmdDeleteDesField", "Delete"}, {"cmdUpDesField", "Up"}, {"cmdDownDesField", "Down"},
         {"cmdRefreshDes", "Refresh"}},
        {&F::cmdAddDesFld_Click, &F::cmdDeleteDesField_Click, &F::cmdUpDesField_Click, &F::cmdDownDesField_Click,
         &F::cmdRefreshDes_Click}));
    m_tabs->addTab(page2, QStringLiteral("Transfer attributes and fields"));

    // Page 3
    auto* page3 = new QWidget(m_tabs);
    auto* page3Form = new QFormLayout(page3);
    page3Form->addRow(Check("chkUseNotInstalled", QStringLiteral("Use Not Installed-attribute"), &F::chkUseNotInstalled,
                            &F::chkUseNotInstalled_Click));
    auto* label6 = Named(new QLabel(NotInstalledLabel("PADS attribute name for "), page3), "Label6");
    auto* label7 = Named(new QLabel(NotInstalledLabel("PADS attribute contents for "), page3), "Label7");
    auto* name = Text("txbNotInstalledAttrName", &F::txbNotInstalledAttrName);
    auto* contents = Text("txbNotInstalledAttrContents", &F::txbNotInstalledAttrContents);
    page3Form->addRow(label6, name);
    page3Form->addRow(label7, contents);
    // The labels are kept along with their boxes so that Redraw can show or hide all four together
    // from notInstalledVisible.
    m_notInstalled = {label6, label7, name, contents};
    page3Form->addRow(Check("chkGenerateAscii", QStringLiteral("Generate Ascii"), &F::chkGenerateAscii, &F::chkGenerateAscii_Click));
    page3Form->addRow(Check("chkGeneratePDF", QStringLiteral("Generate PDF"), &F::chkGeneratePDF, &F::chkGeneratePDF_Click));
    page3Form->addRow(QStringLiteral("Position offset value for BOM"), Text("txbBomStartValue", &F::txbBomStartValue));
    page3Form->addRow(QStringLiteral("Aton Library Export folder"), Text("txbAtonLibraryExportFile", &F::txbAtonLibraryExportFile));
    // Has no click handler, so the click only stores the new state in chkAtonLibDate.
    page3Form->addRow(Check("chkAtonLibDate", QStringLiteral("Check Aton Library file date on startup"), &F::chkAtonLibDate, nullptr));
    auto* xmlFolder = Text("txbAtonXMLinFolder", &F::txbAtonXMLinFolder);
    // editingFinished comes when Return is pressed as well as when the focus leaves, so the
    // handler must not count on the focus being gone. The typed text is already in the field by
    // then, stored through textEdited.
    connect(xmlFolder, &QLineEdit::editingFinished, this, [this] {
        if (m_form && !m_drawing)
            m_form->txbAtonXMLinFolder_LostFocus();
    });
    page3Form->addRow(QStringLiteral("Aton XML input folder"), xmlFolder);
    page3Form->addRow(Named(new QLabel(frmAtonSetup::BrokerLabel(), page3), "lblIP"), Text("txbIP", &F::txbIP));
    page3Form->addRow(Check("chkDebug", QStringLiteral("Debug mode"), &F::chkDebug, &F::chkDebug_Click));
    auto* logRow = new QHBoxLayout;
    logRow->addWidget(Text("txbDebugLogfile", &F::txbDebugLogfile));
    auto* cmdOpenlog = Named(new QPushButton(QStringLiteral("Open"), page3), "cmdOpenlog");
    logRow->addWidget(cmdOpenlog);
    page3Form->addRow(QStringLiteral("Debug log file"), logRow);
    // Read-only, so the user can select and copy the path but this box does not write to the
    // field.
    page3Form->addRow(QStringLiteral("Aton interface module (executable path)"),
                      Text("txbPadsupdateExePath", &F::txbPadsupdateExePath, true));
    auto* cmdUpdPMenu = Named(new QPushButton(QStringLiteral("Update PADS menus"), page3), "cmdUpdPMenu");
    page3Form->addRow(cmdUpdPMenu);
    m_tabs->addTab(page3, QStringLiteral("Input/output folders, Misc"));

    auto* cmdSave = Named(new QPushButton(QStringLiteral("Apply"), this), "cmdSave");
    auto* cmdClose = Named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto* main = new QVBoxLayout(this);
    main->addWidget(m_tabs);
    main->addLayout(buttons);

    // Both buttons write the same bool: true for the design attributes, false for the part type.
    // setChecked does not emit clicked, so a redraw does not get here.
    connect(m_optSaveToDesignAttrs, &QRadioButton::clicked, this, [this] { if (m_form) m_form->optSaveToDesignAttrs = true; });
    connect(m_optSaveToPtyp, &QRadioButton::clicked, this, [this] { if (m_form) m_form->optSaveToDesignAttrs = false; });
    // The form counts pages from 1 and the tab widget from 0: the third tab has index 2 and is
    // passed as 3, and Redraw subtracts the 1 again. The connection is made after the pages are
    // added, because adding the first tab already emits currentChanged.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_form && !m_drawing)
            m_form->TabStrip1_Click(index + 1);
    });
    // A change in either list stores both selections. The m_drawing test is essential: SetItems
    // selects row by row, and each change emits this signal, so storing here would overwrite the
    // form's selection with a half-applied one.
    for (QListWidget* list : {m_lstFieldsToUpdFrAton, m_lstDesignFieldsToUpdFrAton})
        connect(list, &QListWidget::itemSelectionChanged, this, [this] {
            if (!m_form || m_drawing)
                return;
            m_form->lstFieldsToUpdFrAtonSelected = Selected(m_lstFieldsToUpdFrAton);
            m_form->lstDesignFieldsToUpdFrAtonSelected = Selected(m_lstDesignFieldsToUpdFrAton);
        });
    ForwardToForm(cmdOpenlog, &QPushButton::clicked, this, m_form, &frmAtonSetup::cmdOpenlog_Click);
    ForwardToForm(cmdUpdPMenu, &QPushButton::clicked, this, m_form, &frmAtonSetup::cmdUpdPMenu_Click);
    ForwardToForm(cmdSave, &QPushButton::clicked, this, m_form, &frmAtonSetup::cmdSave_Click);
    ForwardToForm(cmdClose, &QPushButton::clicked, this, m_form, &frmAtonSetup::cmdClose_Click);

    connect(m_form, &Form::changed, this, &frmAtonSetupView::Redraw);
    connect(m_form, &Form::shown, this, [this] { show(); });
    connect(m_form, &Form::focusRequested, this, [this] { raise(); activateWindow(); });
    // The pointer is cleared first, so events arriving while the window hides no longer reach the
    // form. deleteLater is used because this can run inside closeEvent, through Unload, and
    // deleting the view at once would destroy it while its own method is still running.
    connect(m_form, &Form::unloaded, this, [this] {
        m_form = nullptr;
        hide();
        deleteLater();
    });
    // Integer division applies: 10000 twips give 666 pixels, and 666 * 2 / 3 gives a height of
    // 444.
    setFixedSize(Pixels(10000), Pixels(10000) * 2 / 3);
    // Fills the widgets from the form's present state, since changes made before the connection
    // above were not seen.
    Redraw();
}

// With no form, or one that is no longer loaded, there is nothing to ask about and the window
// simply closes.
void frmAtonSetupView::closeEvent(QCloseEvent* event)
{
    // The close box unloads the window, as Close does: settings typed and not applied are asked
    // about first, and Cancel keeps the window.
    if (m_form && m_form->IsLoaded()) {
        if (!AskBeforeClosing(m_form)) {
            event->ignore();
            return;
        }
        Windows().Unload(m_form);
    }
    event->accept();
}

void frmAtonSetupView::Redraw()
{
    if (!m_form)
        return;
    // Must be set before the first write: setCurrentIndex and setSelected emit the same signals as
    // the user's own actions.
    m_drawing = true;
    setWindowTitle(m_form->Caption);
    m_tabs->setCurrentIndex(m_form->page - 1);
    // setText moves the cursor to the end and drops the selection and undo history, so a box that
    // already shows the right text is left alone. Otherwise a redraw during typing would disturb
    // the user.
    for (const TextBox& t : m_texts)
        if (t.edit->text() != (*m_form).*t.field)
            t.edit->setText((*m_form).*t.field);
    for (const CheckBox& c : m_checks)
        c.box->setChecked((*m_form).*c.field);
    // Both calls are needed. When the value goes from true to false, the first has no effect,
    // because the checked button of an exclusive group cannot be unchecked directly; the second
    // checks the other button, and that clears the first.
    m_optSaveToDesignAttrs->setChecked(m_form->optSaveToDesignAttrs);
    m_optSaveToPtyp->setChecked(!m_form->optSaveToDesignAttrs);
    for (QWidget* w : m_notInstalled)
        w->setVisible(m_form->notInstalledVisible);
    SetItems(m_lstFieldsToUpdFrAton, m_form->lstFieldsToUpdFrAton, m_form->lstFieldsToUpdFrAtonSelected);
    SetItems(m_lstDesignFieldsToUpdFrAton, m_form->lstDesignFieldsToUpdFrAton, m_form->lstDesignFieldsToUpdFrAtonSelected);
    // The window's visibility follows the form too, so any redraw can show or hide it.
    setVisible(m_form->Visible());
    m_drawing = false;
}

} // namespace korvane
