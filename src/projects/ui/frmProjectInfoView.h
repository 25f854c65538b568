#pragma once
// The project information window drawn with Qt Widgets: the record texts, the two marks, the file
// and log grids and the buttons; every event goes to frmProjectInfo's handlers. Files dropped on the
// window go to its drop handler.

#include "projects/frmProjectInfo.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korvane {

class frmProjectInfoView : public QWidget {
    Q_OBJECT
public:
    explicit frmProjectInfoView(frmProjectInfo* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Redraw();
    void Place(QWidget* widget, int left, int top, int width, int height);

    QPointer<frmProjectInfo> m_form;
    bool m_redrawing = false;
    QLineEdit* m_txbProjectName = nullptr;
    QLineEdit* m_txbProjectRev = nullptr;
    QLineEdit* m_txbHomeFolder = nullptr;
    QLineEdit* m_txbBomOrigin = nullptr;
    QLineEdit* m_txbEdit = nullptr;
    QCheckBox* m_chkReleased = nullptr;
    QCheckBox* m_chkActive = nullptr;
    QTableWidget* m_DG = nullptr;
    QTableWidget* m_DG2 = nullptr;
    QPushButton* m_cmdOpenAsEdit = nullptr;
};

} // namespace korvane
