/*
 * Draws the index selector as a top-level Qt window over a form object that holds the list, the
 * visibility and the button actions. The constructor builds the controls once and ties them to the
 * form: clicks go to its handlers, and its signals come back to show, hide, raise or destroy the
 * window. The form is held through a QPointer, which turns null if the form is destroyed, so code
 * that uses it later tests it first.
 */
#include "conversions/library_update/ui/frmIndexSelectorView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"
#include "common/ui/RowsWithRoomForMarks.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvane {

frmIndexSelectorView::frmIndexSelectorView(frmIndexSelector* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmIndexSelector"));
    setWindowTitle(frmIndexSelector::Caption());
    auto* layout = new QVBoxLayout(this);
    auto* lstV = new QTreeWidget(this);
    lstV->setObjectName(QStringLiteral("lstV"));
    lstV->setRootIsDecorated(false);
    lstV->setHeaderHidden(true);
    lstV->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GiveRowsRoomForMarks(lstV);
    new ListViewAdapter(&form->lstV, lstV);
    layout->addWidget(lstV);
    auto* label1 = new QLabel(QStringLiteral("Note! If your desired field is not shown, please open Settings-General settings and "
                                             "move the field to main table."),
                              this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    layout->addWidget(label1);
    auto* buttons = new QHBoxLayout;
    // The buttons stand in the row in the order of the calls below.
    const auto button = [&](const QString& caption, const char* name, void (frmIndexSelector::*handler)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        ForwardToForm(b, &QPushButton::clicked, this, m_form, handler);
    };
    button(QStringLiteral("Set"), "cmdSet", &frmIndexSelector::cmdSet_Click);
    button(QStringLiteral("Cancel"), "cmdClose", &frmIndexSelector::cmdClose_Click);
    button(QStringLiteral("General Settings"), "cmdOpenGeneralSettings", &frmIndexSelector::cmdOpenGeneralSettings_Click);
    layout->addLayout(buttons);
    // Twips are 1440 to the inch: 4200 by 5200 is about 2.9 by 3.6 inches.
    resize(TwipsToPixels(this, 4200), TwipsToPixels(this, 5200));

    const auto redraw = [this] {
        if (m_form)
            setVisible(m_form->Visible());
    };
    connect(m_form, &Form::changed, this, redraw);
    connect(m_form, &Form::shown, this, redraw);
    connect(m_form, &Form::focusRequested, this, [this] {
        raise();
        activateWindow();
    });
    connect(m_form, &Form::unloaded, this, [this] {
        // Cleared before close(), so that closeEvent finds no form and accepts instead of turning
        // the close into a Cancel. deleteLater leaves the deletion to the event loop, after this
        // slot has returned.
        m_form = nullptr;
        close();
        deleteLater();
    });
    redraw();
}

void frmIndexSelectorView::closeEvent(QCloseEvent* event)
{
    // Closing by the close box is Cancel: the picker stays loaded.
    if (m_form && m_form->IsLoaded()) {
        // Refused here, the window hides when redraw applies the form's visibility, not through
        // Qt's own close.
        event->ignore();
        m_form->cmdClose_Click();
        return;
    }
    event->accept();
}

} // namespace korvane
