/*
 * Draws a broker request form as Qt widgets and keeps the two in step in both directions. What the
 * user edits is written into the form's members, and button clicks go to the form's handlers. In
 * the other direction the form's changed signal runs Redraw, which copies the members into the
 * widgets and sets the window's visibility. The form holds the state and the widgets only show it,
 * so a new field needs both a connection in the constructor and a line in Redraw. When the form is
 * unloaded the view lets go of it and deletes itself.
 */
#include "aton/broker/ui/frmWebClientView.h"

#include "common/ui/FormViews.h"
#include "common/ui/ViewWidgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

QComboBox* EditableCombo(const char* name, const QStringList& items, QWidget* parent)
{
    // The items are suggestions only: the box is editable, so another text can be typed. Adding
    // items to an empty combo box makes the first one current.
    auto* combo = Named(new QComboBox(parent), name);
    combo->setEditable(true);
    combo->addItems(items);
    return combo;
}

void SetText(QLineEdit* edit, const QString& text)
{
    // QLineEdit::setText moves the cursor to the end and drops the selection. Skipping equal texts
    // lets Redraw run while the user types in the middle of a field.
    if (edit->text() != text)
        edit->setText(text);
}

void SetText(QComboBox* combo, const QString& text)
{
    // Besides keeping the cursor where it is, the test stops needless currentTextChanged signals,
    // which the constructor connects to the form's members.
    if (combo->currentText() != text)
        combo->setCurrentText(text);
}

QPushButton* Button(const QString& caption, const char* name, QWidget* parent)
{
    return Named(new QPushButton(caption, parent), name);
}

} // namespace

frmWebClientView::frmWebClientView(frmWebClient* form, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_form(form)
{
    // The form is used from here on without a test, so it must not be null. Qt::Window keeps the
    // view a window of its own even when it has a parent.
    setObjectName(QStringLiteral("frmWebClient"));
    setWindowTitle(form->Caption());
    m_txtServer = Named(new QLineEdit(this), "txtServer");
    m_cmbPort = EditableCombo("cmbPort", {QStringLiteral("4002")}, this);
    m_cmbMethod = EditableCombo("cmbMethod", {QStringLiteral("GET"), QStringLiteral("POST"), QStringLiteral("PUT")}, this);
    m_txtHTTPVer = Named(new QLineEdit(this), "txtHTTPVer");
    m_txtHost = Named(new QLineEdit(this), "txtHost");
    m_cmbUserAgent = EditableCombo("cmbUserAgent", {form->cmbUserAgent}, this);
    m_cmbWizards = EditableCombo("cmbWizards", form->cmbWizardsList, this);
    m_txbResource = Named(new QLineEdit(this), "txbResource");
    m_txtResource = Named(new QLineEdit(this), "txtResource");
    m_txtData = Named(new QLineEdit(this), "txtData");
    m_txtResponse = Named(new QPlainTextEdit(this), "txtResponse");
    m_txtResponse->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_txbItemC = Named(new QLineEdit(this), "txbItemC");
    m_lblStatus = Named(new QLabel(this), "lblStatus");

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Server"), m_txtServer);
    fields->addRow(QStringLiteral("Port"), m_cmbPort);
    fields->addRow(QStringLiteral("Method"), m_cmbMethod);
    fields->addRow(QStringLiteral("HTTP"), m_txtHTTPVer);
    fields->addRow(QStringLiteral("Host"), m_txtHost);
    fields->addRow(QStringLiteral("User-Agent"), m_cmbUserAgent);
    fields->addRow(QStringLiteral("Wizard"), m_cmbWizards);
    fields->addRow(QString(), m_txbResource);
    fields->addRow(QStringLiteral("Resource"), m_txtResource);
    fields->addRow(QStringLiteral("Filename with path"), m_txtData);
    fields->addRow(QStringLiteral("Item Code"), m_txbItemC);

    auto* cmdSend = Button(QStringLiteral("Send"), "cmdSend", this);
    auto* cmdReadMsg = Button(QStringLiteral("Read"), "cmdReadMsg", this);
    auto* cmdReadLogicFilename = Button(QStringLiteral("Read Logic Filename"), "cmdReadLogicFilename", this);
    auto* cmdBrowse = Button(QStringLiteral("Browse"), "cmdBrowse", this);
    auto* cmdClose = Button(QStringLiteral("Close"), "cmdClose", this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdSend, cmdReadMsg, cmdReadLogicFilename, cmdBrowse, cmdClose})
        buttons->addWidget(b);

    auto* root = new QVBoxLayout(this);
    root->addLayout(fields);
    root->addWidget(m_txtResponse, 1);
    root->addLayout(buttons);
    root->addWidget(m_lblStatus);

    // textEdited comes only from the user's typing, not from setText, so a Redraw is not echoed
    // back into the form.
    const auto edit = [this](QLineEdit* box, QString frmWebClient::*member) {
        connect(box, &QLineEdit::textEdited, this, [this, member](const QString& t) {
            if (m_form)
                (m_form.data()->*member) = t;
        });
    };
    // currentTextChanged also comes from setCurrentText. A Redraw may therefore write back a
    // combo's text, but it is the very text just taken from the same member, so the form keeps its
    // value.
    const auto combo = [this](QComboBox* box, QString frmWebClient::*member) {
        connect(box, &QComboBox::currentTextChanged, this, [this, member](const QString& t) {
            if (m_form)
                (m_form.data()->*member) = t;
        });
    };
    // Connected only after the combos were filled. Earlier, the first items becoming current would
    // have written "4002" and "GET" over the form's own values.
    edit(m_txtServer, &frmWebClient::txtServer);
    edit(m_txtHTTPVer, &frmWebClient::txtHTTPVer);
    edit(m_txtHost, &frmWebClient::txtHost);
    edit(m_txbResource, &frmWebClient::txbResource);
    edit(m_txtResource, &frmWebClient::txtResource);
    edit(m_txtData, &frmWebClient::txtData);
    edit(m_txbItemC, &frmWebClient::txbItemC);
    combo(m_cmbPort, &frmWebClient::cmbPort);
    combo(m_cmbMethod, &frmWebClient::cmbMethod);
    combo(m_cmbUserAgent, &frmWebClient::cmbUserAgent);
    // textActivated comes from the user's choice, not from a change made by Redraw, so filling the
    // window never runs cmbWizards_Click.
    connect(m_cmbWizards, &QComboBox::textActivated, this, [this](const QString& t) {
        if (m_form)
            m_form->cmbWizards_Click(t);
    });
    ForwardToForm(cmdSend, &QPushButton::clicked, this, m_form, &frmWebClient::cmdSend_Click);
    ForwardToForm(cmdReadMsg, &QPushButton::clicked, this, m_form, &frmWebClient::cmdReadMsg_Click);
    ForwardToForm(cmdReadLogicFilename, &QPushButton::clicked, this, m_form, &frmWebClient::cmdReadLogicFilename_Click);
    ForwardToForm(cmdBrowse, &QPushButton::clicked, this, m_form, &frmWebClient::cmdBrowse_Click);
    ForwardToForm(cmdClose, &QPushButton::clicked, this, m_form, &frmWebClient::cmdClose_Click);

    connect(m_form, &Form::changed, this, &frmWebClientView::Redraw);
    connect(m_form, &Form::shown, this, [this] { show(); });
    connect(m_form, &Form::unloaded, this, [this] {
        // Cleared first, so that nothing that happens while the window closes reaches the unloaded
        // form. The deletion is left to the event loop because this code runs inside a signal
        // delivered to the view.
        m_form = nullptr;
        close();
        deleteLater();
    });
    // The first fill replaces the combos' automatic first choice with the form's values.
    Redraw();
}

void frmWebClientView::Redraw()
{
    // Null after the form was unloaded or deleted.
    if (!m_form)
        return;
    SetText(m_txtServer, m_form->txtServer);
    SetText(m_cmbPort, m_form->cmbPort);
    SetText(m_cmbMethod, m_form->cmbMethod);
    SetText(m_txtHTTPVer, m_form->txtHTTPVer);
    SetText(m_txtHost, m_form->txtHost);
    SetText(m_cmbUserAgent, m_form->cmbUserAgent);
    SetText(m_cmbWizards, m_form->cmbWizards);
    SetText(m_txbResource, m_form->txbResource);
    SetText(m_txtResource, m_form->txtResource);
    SetText(m_txtData, m_form->txtData);
    SetText(m_txbItemC, m_form->txbItemC);
    // Setting the text again would reset the scroll position and selection of a long response.
    if (m_txtResponse->toPlainText() != m_form->txtResponse)
        m_txtResponse->setPlainText(m_form->txtResponse);
    m_lblStatus->setText(m_form->lblStatus);
    // Comes last, so a window that becomes visible already has its current contents.
    setVisible(m_form->Visible());
}

} // namespace korvane
