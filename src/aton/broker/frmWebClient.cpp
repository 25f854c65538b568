/*
 * Drives one hand-made HTTP exchange over a socket and mirrors its progress in public text fields,
 * announcing updates with changed(). cmdSend_Click only starts the connection; the request is
 * built from the fields when the socket reports connected, and the answer then collects in
 * txtResponse as data arrives. cmdReadMsg_Click reads that collected text, so it is of use only
 * after an answer has come.
 */
#include "aton/broker/frmWebClient.h"

#include "aton/broker/XmlTagPicker.h"
#include "common/FileDialogs.h"
#include "common/MessageBox.h"
#include "pads/PadsSessions.h"

#include <QFile>
#include <QSignalBlocker>
#include <QTcpSocket>

namespace korvane {

namespace {
const QString kLoopbackHost = QStringLiteral("localhost");
} // namespace

frmWebClient::frmWebClient(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmWebClient"), parent)
    , txtServer(kLoopbackHost)
    , txtHost(kLoopbackHost)
    , m_services(services)
    , m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::connected, this, &frmWebClient::Winsock1_Connect);
    connect(m_socket, &QTcpSocket::readyRead, this, &frmWebClient::Winsock1_DataArrival);
    // bytesWritten can come several times for one request; only an empty write buffer means that
    // all of it has been handed on.
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_socket->bytesToWrite() == 0)
            ShowTestStatus(QStringLiteral("Send Complete"));
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { ShowTestStatus(QStringLiteral("closed")); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, &frmWebClient::Winsock1_Error);
}

frmWebClient::~frmWebClient()
{
    // Disconnecting first keeps the signals that abort() may raise from reaching handlers of a
    // window that is being destroyed.
    m_socket->disconnect(this);
    m_socket->abort();
}

void frmWebClient::Form_Load()
{
    cmbWizardsList = {QStringLiteral("create_ecad_component"), QStringLiteral("register_document"),
                      QStringLiteral("release_ecad_item")};
    cmbWizards_Click(cmbWizards);
}

void frmWebClient::cmbWizards_Click(const QString& wizard)
{
    cmbWizards = wizard;
    // For register_document this gives
    // "/common/wizard?wizard_name=register_document&cad_name=PADS".
    txbResource = QStringLiteral("/common/wizard?wizard_name=") + wizard + QStringLiteral("&cad_name=PADS");
    emit changed();
}

QString frmWebClient::GetFileContent(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Latin-1 maps each byte to one character, so body.size() in RequestText equals the byte
    // count, and toLatin1 in Winsock1_Connect restores the same bytes.
    return QString::fromLatin1(file.readAll());
}

QString frmWebClient::RequestText() const
{
    QString body;
    const bool withLength = cmbMethod == QLatin1String("PUT") || cmbMethod == QLatin1String("POST");
    // For POST txtData is the body itself; for PUT it is the path of the file to send. An
    // unreadable file gives an empty body and a Content-Length of 0.
    if (cmbMethod == QLatin1String("POST"))
        body = txtData;
    else if (cmbMethod == QLatin1String("PUT"))
        body = GetFileContent(txtData);

    QString request = cmbMethod + QLatin1Char(' ') + txbResource + QStringLiteral(" HTTP/") + txtHTTPVer + sEnter();
    request += QStringLiteral("Connection: Keep-Alive") + sEnter();
    request += QStringLiteral("Host: ") + (txtHost.trimmed().isEmpty() ? txtServer : txtHost) + sEnter();
    request += QStringLiteral("User-Agent: ") + cmbUserAgent + sEnter();
    request += QStringLiteral("Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*") + sEnter();
    if (withLength)
        request += QStringLiteral("Content-Length: ") + QString::number(body.size()) + sEnter();
    request += sEnter();
    if (withLength)
        request += body;
    else if (cmbMethod == QLatin1String("GET"))
        request += sEnter() + txtData;
    return request;
}

void frmWebClient::cmdSend_Click()
{
    txtResponse.clear();
    {
        // Dropping the previous connection would otherwise show "closed" for an exchange the user
        // has already replaced.
        const QSignalBlocker quiet(m_socket);
        m_socket->abort();
    }
    bool ok = false;
    const uint port = cmbPort.trimmed().toUInt(&ok);
    // The range check must come before the cast to quint16, where 65536 would turn into 0.
    if (!ok || port < 1 || port > 65535) {
        ShowTestStatus(QStringLiteral("Error: the port \"") + cmbPort + QStringLiteral("\" is not a number from 1 to 65535"));
        return;
    }
    ShowTestStatus(QStringLiteral("connecting..."));
    m_socket->connectToHost(txtServer, static_cast<quint16>(port));
}

void frmWebClient::Winsock1_Connect()
{
    ShowTestStatus(QStringLiteral("Connected"));
    m_socket->write(RequestText().toLatin1());
}

void frmWebClient::Winsock1_DataArrival()
{
    ShowTestStatus(QStringLiteral("Data Arrived"));
    // An answer may arrive in several pieces, so each is appended. Decoding byte by byte means a
    // split between pieces cannot damage a character.
    txtResponse += QString::fromLatin1(m_socket->readAll());
    emit changed();
}

void frmWebClient::Winsock1_Error()
{
    // The peer closing after its answer is the normal end of an exchange, shown by "closed".
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    ShowTestStatus(QStringLiteral("Error: ") + m_socket->errorString());
}

void frmWebClient::cmdReadMsg_Click()
{
    // Only the exact text "2" counts as success. A missing response_code, or one with a space
    // around the number, takes the "Cancelled." path and clears the item code.
    if (PickItem(txtResponse, QStringLiteral("response_code")) != QLatin1String("2")) {
        Box(QStringLiteral("Cancelled."));
        txbItemC.clear();
    } else {
        txbItemC = PickItem(txtResponse, QStringLiteral("item_code"));
    }
    emit changed();
}

bool frmWebClient::TestLogicRunning()
{
    std::shared_ptr<ILogicApplication> app;
    return GetLogicApp(app);
}

void frmWebClient::cmdReadLogicFilename_Click()
{
    std::shared_ptr<ILogicApplication> app;
    if (TestLogicRunning() && GetLogicApp(app)) {
        txtData = ActiveDocumentFullName(*app);
    } else {
        Box(QStringLiteral("No Logic session detected. Please check and retry."), QStringLiteral("No Logic?"));
        txtData.clear();
    }
    emit changed();
}

void frmWebClient::cmdBrowse_Click()
{
    if (!m_services.fileDialogs)
        return;
    bool cancelled = false;
    const QString path = GetOpenFileNameDlg(QString(), QStringLiteral("Open"), QString(), *m_services.fileDialogs,
                                            false, cancelled);
    // A cancelled dialog leaves the previous txtData in place.
    if (cancelled || path.isEmpty())
        return;
    txtData = path;
    emit changed();
}

void frmWebClient::cmdClose_Click()
{
    ShowTestStatus(QStringLiteral("Closed"));
    {
        // Closing from here is no event of the connection.
        const QSignalBlocker quiet(m_socket);
        m_socket->abort();
    }
    Hide();
}

void frmWebClient::ShowTestStatus(const QString& text)
{
    lblStatus = text;
    emit changed();
}

void frmWebClient::Box(const QString& text, const QString& title)
{
    MsgBoxThrough(m_services.messageBox, text, MsgButtons::OK, title);
}

} // namespace korvane
