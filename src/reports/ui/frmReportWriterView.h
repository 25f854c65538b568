#pragma once
// The Report Writer drawn with Qt Widgets: the source options, the project boxes, the variant and
// report lists, the folder and file boxes, the check boxes, the buttons, the status labels, the
// progress bar and the menus; every event goes to frmReportWriter's handlers.

#include "reports/frmReportWriter.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace korvane {

class frmReportWriterView : public QWidget {
    Q_OBJECT
public:
    explicit frmReportWriterView(frmReportWriter* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Redraw();
    void Place(QWidget* widget, int left, int top, int width, int height);

    QPointer<frmReportWriter> m_form;
    bool m_redrawing = false;
    QRadioButton* m_optLoadedProject = nullptr;
    QRadioButton* m_optLogic = nullptr;
    QRadioButton* m_optLayout = nullptr;
    QLineEdit* m_txbProject = nullptr;
    QLineEdit* m_txbRevision = nullptr;
    QLineEdit* m_txbParts = nullptr;
    QLineEdit* m_txbSaveFolder = nullptr;
    QLineEdit* m_txtOutputFile = nullptr;
    QCheckBox* m_chkDefaultFolder = nullptr;
    QCheckBox* m_chkRevisionHistory = nullptr;
    QCheckBox* m_chkRefdesSort = nullptr;
    QCheckBox* m_chkAutonaming = nullptr;
    QPushButton* m_cmdRunnew = nullptr;
    QPushButton* m_cmdView = nullptr;
    QPushButton* m_cmdExplore = nullptr;
    QLabel* m_lblStatus = nullptr;
    QLabel* m_lblStat = nullptr;
    QProgressBar* m_prgbar = nullptr;
};

} // namespace korvane
