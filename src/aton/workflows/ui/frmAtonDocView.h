#pragma once
// The Aton document window drawn with Qt Widgets; every click goes to frmAtonDoc (buttons through
// its Click, check boxes to their handlers). The hidden controls of the window exist and stay
// hidden.

#include "aton/workflows/frmAtonDoc.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korvane {

class frmAtonDocView : public QWidget {
    Q_OBJECT
public:
    explicit frmAtonDocView(frmAtonDoc* form, QWidget* parent = nullptr);

    frmAtonDoc* Logic() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Redraw();
    QPushButton* Button(const char* name, const QString& caption, bool visible = true);
    // Runs the handler of the control of that name for a click of `sender`.
    void Forward(QObject* sender, const QString& control);

    QPointer<frmAtonDoc> m_form;
    bool m_drawing = false;
    QRadioButton* m_optLogic = nullptr;
    QRadioButton* m_optLayout = nullptr;
    QLabel* m_lblDesignStatus = nullptr;
    QLabel* m_lblStatus = nullptr;
    QLineEdit* m_txbDocNm = nullptr;
    QLineEdit* m_txbItemCode = nullptr;
    QLineEdit* m_txbItemVer = nullptr;
    QLineEdit* m_txbDocCode = nullptr;
    QLineEdit* m_txbDocRev = nullptr;
    QLineEdit* m_txbDocID = nullptr;
    QLineEdit* m_txbItemID = nullptr;
    QCheckBox* m_chkIncludeBom = nullptr;
    QCheckBox* m_chkManualBom = nullptr;
    QCheckBox* m_chkDebug = nullptr;
    QCheckBox* m_chkTestpdf = nullptr;
    QCheckBox* m_chkUpdate = nullptr;
    QPushButton* m_cmdRegisterDoc = nullptr;
    QPushButton* m_cmdRelDoc = nullptr;
    QPushButton* m_cmdManualBom = nullptr;
    QPushButton* m_cmdNewpart = nullptr;
    QPushButton* m_cmdUpdateLibrary = nullptr;
    QAction* m_mnuAtonSettingsTop = nullptr;
    QAction* m_mnuAtonSettings = nullptr;
    QList<QWidget*> m_hidden;
};

} // namespace korvane
