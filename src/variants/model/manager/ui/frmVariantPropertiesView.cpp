/*
 * Mirrors a form object in widgets and keeps the two in step. Typed text is stored in the form's
 * fields and button clicks call its handlers; the form's change signals then lead to Redraw, which
 * copies the fields back. The two lists are tied to the form's own list members by adapters, so
 * Redraw leaves them alone and handles just the boxes, the label and the visibility. Closing is
 * decided by the form: the view asks for an unload and goes away once the form reports that it is
 * unloaded.
 */
#include "variants/model/manager/ui/frmVariantPropertiesView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvane {

// The form must not be null, since its caption and list members are used at once. Boxes and lists
// are created before the layout code places them, and the form's signals are connected near the
// end, when every widget that Redraw touches exists.
frmVariantPropertiesView::frmVariantPropertiesView(frmVariantProperties* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmVariantProperties"));
    setWindowTitle(form->Caption());
    auto* outer = new QVBoxLayout(this);
    auto* menuBar = new QMenuBar(this);
    QAction* settings = menuBar->addAction(QStringLiteral("Variant Settings"));
    settings->setObjectName(QStringLiteral("mnuVariantSettings"));
    ForwardToForm(settings, &QAction::triggered, this, m_form, &frmVariantProperties::mnuVariantSettings_Click);
    outer->setMenuBar(menuBar);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);

    // Makes a named line edit that belongs to this window. Boxes made read-only here get no
    // textEdited connection below, because their text comes from the form alone.
    const auto edit = [this](const char* name, bool readOnly) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        box->setReadOnly(readOnly);
        return box;
    };
    // Makes a named button and ties its click to a form handler that takes no arguments. Most
    // buttons are created right inside the addWidget calls, as nothing needs them afterwards; a
    // few are held in a local variable to receive a tool tip.
    const auto button = [this](const char* name, const QString& caption, void (frmVariantProperties::*handler)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        ForwardToForm(b, &QPushButton::clicked, this, m_form, handler);
        return b;
    };
    m_lstVariants = new QTreeWidget(this);
    m_lstVariants->setObjectName(QStringLiteral("lstVariants"));
    new ListViewAdapter(&form->lstVariants, m_lstVariants);
    // The handler gets the zero-based row of the clicked item, so the first variant is 0. Clicks
    // are ignored once the form is gone or while Redraw is running.
    connect(m_lstVariants, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (m_form && !m_redrawing)
            m_form->lstVariants_ItemClick(m_lstVariants->indexOfTopLevelItem(item));
    });
    m_lstVarProperties = new QTreeWidget(this);
    m_lstVarProperties->setObjectName(QStringLiteral("lstVarProperties"));
    new ListViewAdapter(&form->lstVarProperties, m_lstVarProperties);
    connect(m_lstVarProperties, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (m_form && !m_redrawing)
            m_form->lstVarProperties_ItemClick(m_lstVarProperties->indexOfTopLevelItem(item));
    });
    m_txbOrder = edit("txbOrder", true);
    m_txbOrder->setAlignment(Qt::AlignCenter);
    m_txbVarname = edit("txbVarname", false);
    m_txbVarVer = edit("txbVarVer", false);
    m_txbVarPropertyNm = edit("txbVarPropertyNm", true);
    m_txbVarPropertyValue = edit("txbVarPropertyValue", false);
    m_Label6 = new QLabel(this);
    m_Label6->setObjectName(QStringLiteral("Label6"));
    // textEdited is emitted for the user's typing but not for setText, so the values that Redraw
    // puts into the boxes are not written back into the form. With textChanged they would be.
    connect(m_txbVarname, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbVarname = t; });
    connect(m_txbVarVer, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbVarVer = t; });
    connect(m_txbVarPropertyValue, &QLineEdit::textEdited, this,
            [this](const QString& t) { if (m_form) m_form->txbVarPropertyValue = t; });
    // The typed text has already reached the form through textEdited when Return is pressed, so
    // the handler can work from the form's field.
    connect(m_txbVarPropertyValue, &QLineEdit::returnPressed, this, [this] {
        if (m_form)
            m_form->txbVarPropertyValue_Enter();
    });

    // Both lists wide enough for all their columns (4000 twips) beside a scroll bar.
    for (QTreeWidget* list : {m_lstVariants, m_lstVarProperties})
        list->setMinimumWidth(TwipsToPixels(this, 4000) + 2 * list->frameWidth() +
                              list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list));
    // Column 0 holds the lists and columns 1 to 4 the boxes and buttons. The variant list spans
    // rows 0 to 5, beside the rows that edit a variant.
    grid->addWidget(m_lstVariants, 0, 0, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("Order in table"), this), 0, 1);
    grid->addWidget(m_txbOrder, 0, 2);
    grid->addWidget(button("cmdUp", QStringLiteral("Up"), &frmVariantProperties::cmdUp_Click), 0, 3);
    grid->addWidget(button("cmdDown", QStringLiteral("Down"), &frmVariantProperties::cmdDown_Click), 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Variant Name"), this), 1, 1);
    grid->addWidget(m_txbVarname, 1, 2, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Variant Revision"), this), 2, 1);
    grid->addWidget(m_txbVarVer, 2, 2, 1, 3);
    grid->addWidget(button("cmdClear", QStringLiteral("Clear selections"), &frmVariantProperties::cmdClear_Click), 3, 1);
    grid->addWidget(button("cmdSaveVarNmRev", QStringLiteral("Save"), &frmVariantProperties::cmdSaveVarNmRev_Click), 3, 2);
    grid->addWidget(button("cmdNewVariant", QStringLiteral("New Variant"), &frmVariantProperties::cmdNewVariant_Click), 3, 3);
    QPushButton* remove = button("cmdRemove", QStringLiteral("Remove"), &frmVariantProperties::cmdRemove_Click);
    remove->setToolTip(QStringLiteral("Removes the selected variant definition"));
    grid->addWidget(remove, 3, 4);
    QPushButton* sync = button("cmdSync", QStringLiteral("Apply names and visibility"), &frmVariantProperties::cmdSync_Click);
    sync->setToolTip(QStringLiteral("Adjusts properties by Settings, keeps current values"));
    grid->addWidget(sync, 4, 1, 1, 2);
    // The property list starts at row 6, just below the variant list, and spans four rows to row
    // 9. That is why Label6 sits in row 10, across all five columns.
    grid->addWidget(m_lstVarProperties, 6, 0, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("PropertyName"), this), 6, 1);
    grid->addWidget(m_txbVarPropertyNm, 6, 2, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Value"), this), 7, 1);
    grid->addWidget(m_txbVarPropertyValue, 7, 2, 1, 3);
    grid->addWidget(button("cmdSaveProperty", QStringLiteral("Save Property"), &frmVariantProperties::cmdSaveProperty_Click), 8, 1);
    QPushButton* reset = button("cmdReset", QStringLiteral("Reset Properties"), &frmVariantProperties::cmdReset_Click);
    reset->setToolTip(QStringLiteral("Sets default properties with empty values"));
    grid->addWidget(reset, 8, 2);
    grid->addWidget(button("cmdRemoveProperty", QStringLiteral("Remove Property"), &frmVariantProperties::cmdRemoveProperty_Click), 8, 3);
    grid->addWidget(button("cmdClose", QStringLiteral("Close"), &frmVariantProperties::cmdClose_Click), 8, 4);
    grid->addWidget(m_Label6, 10, 0, 1, 5);

    // Both signals may lead to the same slot because Redraw reads the form's whole state and does
    // not depend on what changed.
    connect(m_form, &frmVariantProperties::controlsChanged, this, &frmVariantPropertiesView::Redraw);
    connect(m_form, &Form::changed, this, &frmVariantPropertiesView::Redraw);
    connect(m_form, &Form::focusRequested, this, [this] {
        raise();
        activateWindow();
    });
    // The pointer is cleared before close(), so that closeEvent accepts the event and does not ask
    // for another unload. deleteLater waits for the event loop, which keeps the view alive while
    // this slot, or a closeEvent that led to it, is still running.
    connect(m_form, &Form::unloaded, this, [this] {
        m_form = nullptr;
        close();
        deleteLater();
    });
    // The first pass fills the boxes and shows the window if the form is already visible.
    Redraw();
}

void frmVariantPropertiesView::Redraw()
{
    // After the unload there is nothing to read. A call that arrives during a redraw is dropped,
    // not queued.
    if (!m_form || m_redrawing)
        return;
    m_redrawing = true;
    const frmVariantProperties& f = *m_form;
    m_txbOrder->setText(f.txbOrder);
    m_txbVarname->setText(f.txbVarname);
    m_txbVarVer->setText(f.txbVarVer);
    m_txbVarPropertyNm->setText(f.txbVarPropertyNm);
    m_txbVarPropertyValue->setText(f.txbVarPropertyValue);
    m_Label6->setText(f.Label6);
    // Showing or hiding runs event handling at once, so this stays inside the guarded stretch.
    setVisible(f.Visible());
    m_redrawing = false;
}

void frmVariantPropertiesView::closeEvent(QCloseEvent* event)
{
    // The user's request to close is turned into an unload of the form, and the event is ignored
    // so that the window stays until the unloaded signal closes it. If the form remains loaded,
    // the window simply remains open.
    if (m_form && m_form->IsLoaded()) {
        event->ignore();
        Windows().Unload(m_form);
        return;
    }
    // Reached when the form is gone or no longer loaded.
    event->accept();
}

} // namespace korvane
