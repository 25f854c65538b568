/*
 * Declares a window that mirrors one form it does not own, with the widgets it copies to and from
 * that form.
 */
#pragma once
// The broker test window drawn with Qt Widgets; events go to frmWebClient's handlers.

#include "aton/broker/frmWebClient.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace korvane {

class frmWebClientView : public QWidget {
    Q_OBJECT
public:
    explicit frmWebClientView(frmWebClient* form, QWidget* parent = nullptr);

    // Null once the form has been unloaded or deleted.
    frmWebClient* Logic() const { return m_form; }

private:
    void Redraw();

    // Guarded, because the form may go before the view does; test it before use.
    QPointer<frmWebClient> m_form;
    // The widgets are children of the view, which deletes them.
    QLineEdit* m_txtServer = nullptr;
    QComboBox* m_cmbPort = nullptr;
    QComboBox* m_cmbMethod = nullptr;
    QLineEdit* m_txtHTTPVer = nullptr;
    QLineEdit* m_txtHost = nullptr;
    QComboBox* m_cmbUserAgent = nullptr;
    QComboBox* m_cmbWizards = nullptr;
    QLineEdit* m_txbResource = nullptr;
    QLineEdit* m_txtResource = nullptr;
    QLineEdit* m_txtData = nullptr;
    QPlainTextEdit* m_txtResponse = nullptr;
    QLineEdit* m_txbItemC = nullptr;
    QLabel* m_lblStatus = nullptr;
};

} // namespace korvane
