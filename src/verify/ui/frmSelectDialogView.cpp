/*
 * Shows a form's three options in a modal dialog that the form starts itself, through the RunModal
 * callback installed here. Each run refreshes the options and then blocks in exec() until the
 * dialog ends. Ok and Cancel call the form's handler first and end the dialog afterwards, while
 * closing by the frame is turned into a Cancel.
 */
#include "verify/ui/frmSelectDialogView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ListAdapters.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvane {

frmSelectDialogView::frmSelectDialogView(frmSelectDialog* form, QWidget* parent) : QDialog(parent), m_form(form)
{
    setObjectName(QStringLiteral("frmSelectDialog"));
    setWindowTitle(frmSelectDialog::Caption());
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Select"), this);
    auto* options = new QVBoxLayout(frame);
    for (int i = 0; i < 3; ++i) {
        m_options[i] = new QRadioButton(frame);
        m_options[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        options->addWidget(m_options[i]);
        // clicked, unlike toggled, is not emitted by setChecked, so only a user's choice gets
        // here. The index passed on is 0 to 2.
        connect(m_options[i], &QRadioButton::clicked, this, [this, i] {
            if (m_form && !m_redrawing)
                RunForwarded(m_options[i], m_form.data(), &frmSelectDialog::Option1_Click, i);
        });
    }
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this, ok] {
        m_closedByButton = true;
        if (m_form)
            RunForwarded(ok, m_form.data(), &frmSelectDialog::cmdOK_Click);
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this, cancel] {
        m_closedByButton = true;
        if (m_form)
            RunForwarded(cancel, m_form.data(), &frmSelectDialog::cmdCancel_Click);
        reject();
    });
    connect(form, &Form::changed, this, &frmSelectDialogView::Redraw);
    // deleteLater defers the deletion, so a button handler that unloads the form can still return
    // to accept() or reject().
    connect(form, &Form::unloaded, this, [this] {
        m_form = nullptr;
        deleteLater();
    });
    form->RunModal = [this] {
        // Reset for each run; otherwise an Ok in an earlier run would make a later close by the
        // frame skip cmdCancel_Click.
        m_closedByButton = false;
        Redraw();
        exec();
    };
    resize(TwipsToPixels(this, 4680), TwipsToPixels(this, 2670));
}

void frmSelectDialogView::Redraw()
{
    if (!m_form)
        return;
    m_redrawing = true;
    for (int i = 0; i < 3; ++i) {
        m_options[i]->setText(m_form->Option1Captions.value(i));
        // An auto-exclusive button that is checked cannot be unchecked by setChecked(false).
        // Lifting the rule lets a SelectedOption outside 0 to 2, such as -1, clear all three.
        m_options[i]->setAutoExclusive(false);
        m_options[i]->setChecked(m_form->SelectedOption == i);
        m_options[i]->setAutoExclusive(true);
    }
    m_redrawing = false;
}

void frmSelectDialogView::closeEvent(QCloseEvent* event)
{
    // Closed by the frame: "Cancel".
    if (!m_closedByButton && m_form)
        m_form->cmdCancel_Click();
    QDialog::closeEvent(event);
}

} // namespace korvane
