#pragma once
// The volume window drawn with Qt Widgets: project, revision, variant and volume boxes, the
// variant grid with its editable Qty column, the buttons, the outtake controls and the Tools menu;
// every event goes to frmVolume's handlers.

#include "projects/frmVolume.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace korvane {

class frmVolumeView : public QWidget {
    Q_OBJECT
public:
    explicit frmVolumeView(frmVolume* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Redraw();
    void Place(QWidget* widget, int left, int top, int width, int height);

    QPointer<frmVolume> m_form;
    bool m_redrawing = false;
    int m_menuHeight = 0;
    QLineEdit* m_txbProject = nullptr;
    QLineEdit* m_txbRev = nullptr;
    QLineEdit* m_txbSelVar = nullptr;
    QLineEdit* m_txbMainVol = nullptr;
    QLineEdit* m_txbOuttake = nullptr;
    QLabel* m_Label1 = nullptr;
    QLabel* m_Label4 = nullptr;
    QPushButton* m_cmdUpdParts = nullptr;
    QPushButton* m_cmdOuttake = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QProgressBar* m_prg = nullptr;
    QTableWidget* m_DG = nullptr;
};

} // namespace korvane
