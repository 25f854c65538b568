/*
 * Mirrors a frmVariantsToLayout form in a Qt window, with the state kept in the form and not in
 * the widgets. Ticks and clicks go to the form's setters and handlers; its changed and shown
 * signals come back through one redraw, which sets the boxes and the visibility. The form's
 * unloading is what closes and deletes the view.
 */
#include "variants/output/layout/ui/frmVariantsToLayoutView.h"

#include "common/ui/FormViews.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

frmVariantsToLayoutView::frmVariantsToLayoutView(frmVariantsToLayout* form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmVariantsToLayout"));
    setWindowTitle(frmVariantsToLayout::Caption());
    auto* layout = new QVBoxLayout(this);
    QList<std::function<void()>> redraws;
    // The inner lambdas take b, value and setter by copy because they run after the constructor
    // has returned.
    const auto box = [&](const QString& caption, const char* name, bool frmVariantsToLayout::*value,
                         void (frmVariantsToLayout::*setter)(bool)) {
        auto* b = new QCheckBox(caption, this);
        b->setObjectName(QLatin1String(name));
        layout->addWidget(b);
        connect(b, &QCheckBox::toggled, this, [this, b, setter](bool on) {
            if (m_form)
                RunForwarded(b, m_form.data(), setter, on);
        });
        // Comparing first ends the loop: a tick calls the setter, the setter emits changed, and
        // the redraw that follows finds the box already equal.
        redraws << [this, b, value] {
            if (m_form && b->isChecked() != m_form->*value)
                b->setChecked(m_form->*value);
        };
    };
    box(QStringLiteral("Compare current"), "chkCompareCurrent", &frmVariantsToLayout::chkCompareCurrent,
        &frmVariantsToLayout::SetCompareCurrent);
    box(QStringLiteral("Use Attributes"), "chkUseAttributes", &frmVariantsToLayout::chkUseAttributes,
        &frmVariantsToLayout::SetUseAttributes);
    box(QStringLiteral("Add only"), "chkAddOnly", &frmVariantsToLayout::chkAddOnly, &frmVariantsToLayout::SetAddOnly);
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& caption, const char* name, void (frmVariantsToLayout::*handler)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        ForwardToForm(b, &QPushButton::clicked, this, m_form, handler);
    };
    button(QStringLiteral("Continue"), "cmdContinue", &frmVariantsToLayout::cmdContinue_Click);
    button(QStringLiteral("Cancel"), "cmdCancel", &frmVariantsToLayout::cmdCancel_Click);
    layout->addLayout(buttons);

    const auto redraw = [this, redraws] {
        if (!m_form)
            return;
        for (const auto& r : redraws)
            r();
        setVisible(m_form->Visible());
    };
    connect(m_form, &Form::changed, this, redraw);
    connect(m_form, &Form::shown, this, redraw);
    connect(m_form, &Form::focusRequested, this, [this] {
        raise();
        activateWindow();
    });
    connect(m_form, &Form::unloaded, this, [this] {
        // Cleared before close(), so that closeEvent accepts the event instead of running Cancel
        // again.
        m_form = nullptr;
        close();
        deleteLater();
    });
    // Picks up the flags and visibility the form had before the signals were connected.
    redraw();
}

void frmVariantsToLayoutView::closeEvent(QCloseEvent* event)
{
    // Closing by the close box is Cancel.
    if (m_form && m_form->IsLoaded()) {
        // The close is refused here because Cancel unloads the form, and the unloaded handler then
        // removes the view.
        event->ignore();
        m_form->cmdCancel_Click();
        return;
    }
    event->accept();
}

} // namespace korvane
