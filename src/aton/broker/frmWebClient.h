#pragma once
// frmWebClient, "Aton Interface - test": the developers' test window for the Aton broker. It
// builds an HTTP/1.1 request by hand, sends it over a plain TCP connection, shows the raw answer
// and picks the result code and the item code out of it with the tag picker. It shares no code
// with the broker client, and no menu entry or command word opens it.

#include "common/Services.h"
#include "common/WindowRegistry.h"

#include <QString>
#include <QStringList>

class QTcpSocket;

namespace korvane {

class frmWebClient : public Form {
    Q_OBJECT
public:
    explicit frmWebClient(const Services& services, QObject* parent = nullptr);
    ~frmWebClient() override;

    QString Caption() const { return QStringLiteral("Aton Interface - test"); }

    // The boxes, with their start values.
    QString txtServer;
    QString cmbPort = QStringLiteral("4002");
    QString cmbMethod = QStringLiteral("GET");
    QString txtHTTPVer = QStringLiteral("1.1");
    QString txtHost;
    QString cmbUserAgent = QStringLiteral("Mozilla/4.0 (compatible; MSIE 5.01; Windows NT)");
    QString cmbWizards = QStringLiteral("create_ecad_component");
    QStringList cmbWizardsList;
    QString txbResource;
    QString txtResource = QStringLiteral("/common/wizard?wizard_name=register_document&cad_name=PADS");
    QString txtData;
    QString txtResponse;
    QString txbItemC;
    QString lblStatus;

    // Carriage return and line feed.
    QString sEnter() const { return QStringLiteral("\r\n"); }
    // The whole file, one character per byte; "" when it cannot be read.
    QString GetFileContent(const QString& path) const;
    // The request that Send puts on the wire once connected.
    QString RequestText() const;

    void Form_Load();
    void cmbWizards_Click(const QString& wizard);
    void cmdSend_Click();
    void cmdReadMsg_Click();
    void cmdReadLogicFilename_Click();
    void cmdBrowse_Click();
    void cmdClose_Click();

private:
    void ShowTestStatus(const QString& text);
    bool TestLogicRunning();
    void Winsock1_Connect();
    void Winsock1_DataArrival();
    void Winsock1_Error();
    void Box(const QString& text, const QString& title = QString());

    Services m_services;
    QTcpSocket* m_socket = nullptr;
};

} // namespace korvane
