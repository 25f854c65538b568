/*
 * Draws the login form as a top-level Qt window and hands typing and button clicks to a frmLogin,
 * which holds the state. Typed text goes to the form at each edit; the form's changed signal
 * brings title, name, alias, group and visibility back through Redraw. The window's end also comes
 * from the form: its unloaded signal closes and deletes the view, while the frame's close button
 * only asks the form to cancel.
 */
#include "database/ui/frmLoginView.h"

#include "common/ui/FormViews.h"
#include "common/Services.h"
#include "common/ui/ViewWidgets.h"
#include "database/frmLogin.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

QLineEdit* Edit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

frmLoginView::frmLoginView(frmLogin* form, QWidget* parent) : QWidget(parent, Qt::Window), m_form(form)
{
    setObjectName(QStringLiteral("frmLogin"));
    m_txbLoginName = Edit("txbLoginName", this);
    m_txbAlias = Edit("txbAlias", this);
    m_txbGroup = Edit("txbGroup", this);
    m_txbGroup->setReadOnly(true);
    QPalette grey = m_txbGroup->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    m_txbGroup->setPalette(grey);
    m_txbPassword = Edit("txbPassword", this);
    m_txbPassword->setEchoMode(QLineEdit::Password);
    m_txbPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    auto* cmdLogin = new QPushButton(QStringLiteral("Login"), this);
    cmdLogin->setObjectName(QStringLiteral("cmdLogin"));
    cmdLogin->setDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Login name"), m_txbLoginName);
    fields->addRow(QStringLiteral("Login Alias (Initials)"), m_txbAlias);
    fields->addRow(QStringLiteral("Member of"), m_txbGroup);
    fields->addRow(QStringLiteral("Password"), m_txbPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdLogin);
    buttons->addWidget(cmdCancel);
    auto* root = new QVBoxLayout(this);
    root->addLayout(fields);
    root->addLayout(buttons);

    // textEdited reports the user's typing but not setText, so what Redraw writes into a box is
    // not sent back to the form as an edit.
    connect(m_txbLoginName, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbLoginName_Change(t); });
    connect(m_txbAlias, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbAlias_Change(t); });
    connect(m_txbPassword, &QLineEdit::textEdited, this, [this](const QString& t) { if (m_form) m_form->txbPassword_Change(t); });
    ForwardToForm(cmdLogin, &QPushButton::clicked, this, m_form, &frmLogin::cmdLogin_Click);
    ForwardToForm(cmdCancel, &QPushButton::clicked, this, m_form, &frmLogin::cmdCancel_Click);

    connect(m_form, &Form::changed, this, &frmLoginView::Redraw);
    connect(m_form, &Form::unloaded, this, [this] {
        // Cleared before close(), so that a close event raised by it is accepted instead of
        // running Cancel again. Deletion is deferred because this can run inside one of the view's
        // own handlers.
        m_form = nullptr;
        close();
        deleteLater();
    });
    Redraw();
}

frmLoginView* frmLoginView::Open(QWidget* parent)
{
    auto* form = new frmLogin(AppServices());
    Windows().Load(form);
    // The constructor connects the view to the form, so the view must exist before Form_Load and
    // Show for their changes to reach Redraw.
    auto* view = new frmLoginView(form, parent);
    form->Form_Load();
    form->Show();
    return view;
}

void frmLoginView::Redraw()
{
    if (!m_form)
        return;
    setWindowTitle(m_form->Caption());
    // The password is left out of the refresh: its text goes only from the box to the form.
    SetTextIfChanged(m_txbLoginName, m_form->txbLoginName);
    SetTextIfChanged(m_txbAlias, m_form->txbAlias);
    SetTextIfChanged(m_txbGroup, m_form->txbGroup);
    setVisible(m_form->Visible());
}

void frmLoginView::closeEvent(QCloseEvent* event)
{
    // The frame's close button is the Cancel button.
    if (m_form && m_form->IsLoaded()) {
        // Refused before Cancel runs, so the window stays for as long as the form stays loaded.
        event->ignore();
        m_form->cmdCancel_Click();
        return;
    }
    event->accept();
}

} // namespace korvane
