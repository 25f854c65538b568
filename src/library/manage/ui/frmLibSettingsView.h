#pragma once
// The Library Paths window drawn with Qt Widgets: the INI path, the library list with its status
// box, the option groups, the editing and saving buttons and the replication group. Every event
// goes to the handler of the same name; the view redraws from the logic's state.

#include "library/manage/frmLibSettings.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace korvane {

class frmLibSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit frmLibSettingsView(frmLibSettings* form, QWidget* parent = nullptr);
    frmLibSettings* Logic() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Redraw();
    QPointer<frmLibSettings> m_form;
    bool m_drawing = false;
    QLabel* m_lblStat = nullptr;
    QLineEdit* m_txbINI = nullptr;
    QListWidget* m_lstLib = nullptr;
    QPlainTextEdit* m_txbStatus = nullptr;
    QRadioButton* m_optPADS = nullptr;
    QRadioButton* m_optDB = nullptr;
    QRadioButton* m_option1 = nullptr;
    QRadioButton* m_option2 = nullptr;
    QRadioButton* m_optLibs = nullptr;
    QRadioButton* m_optLFAM = nullptr;
    QPushButton* m_cmdAdd = nullptr;
    QPushButton* m_cmdRemove = nullptr;
    QPushButton* m_cmdUp = nullptr;
    QPushButton* m_cmdDown = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QCheckBox* m_chkUseReplication = nullptr;
    QCheckBox* m_chkNoMessage = nullptr;
    QLineEdit* m_txbSyncFolder = nullptr;
    QListWidget* m_lstMonitorlibs = nullptr;
};

// Registers the opener of "frmLibSettings" with its view (the program's; the logic's own opener
// loads the window without one).
void RegisterLibManageViewOpeners();

} // namespace korvane
