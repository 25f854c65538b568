#pragma once
// The project window drawn with Qt Widgets, its controls at the places of the original form
// (twips converted at the screen's resolution); every event goes to frmProject's handlers.

#include "projects/frmProject.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace korvane {

class frmProjectView : public QWidget {
    Q_OBJECT
public:
    explicit frmProjectView(frmProject* form, QWidget* parent = nullptr);

    frmProject* Logic() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Redraw();
    void Place(QWidget* widget, int left, int top, int width, int height);

    QPointer<frmProject> m_form;
    int m_menuHeight = 0;
    QGroupBox* m_fraApp = nullptr;
    QRadioButton* m_Option1 = nullptr;
    QRadioButton* m_Option2 = nullptr;
    QCheckBox* m_chkFast = nullptr;
    QProgressBar* m_prg = nullptr;
    QPushButton* m_cmdLoad = nullptr;
    QPushButton* m_cmdSaveToDB = nullptr;
    QLineEdit* m_TxbFilename = nullptr;
    QLineEdit* m_txbProjectName = nullptr;
    QLineEdit* m_txbProjectRev = nullptr;
    QLineEdit* m_txbPartCount = nullptr;
    QLineEdit* m_txbVariantCount = nullptr;
    QLineEdit* m_txbPartCountL = nullptr;
    QLineEdit* m_txbVariantCountL = nullptr;
    QLabel* m_lblStat = nullptr;
};

} // namespace korvane
