#pragma once
// The project part list drawn with Qt Widgets: project, revision and count, the two check boxes,
// the part grid, Close and the menus; every event goes to frmProjectPartList's handlers.

#include "projects/frmProjectPartList.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korvane {

class frmProjectPartListView : public QWidget {
    Q_OBJECT
public:
    explicit frmProjectPartListView(frmProjectPartList* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Redraw();

    QPointer<frmProjectPartList> m_form;
    int m_menuHeight = 0;
    bool m_redrawing = false;
    QLineEdit* m_txbProj = nullptr;
    QLineEdit* m_txbRev = nullptr;
    QLineEdit* m_txbPartCount = nullptr;
    QCheckBox* m_chkShowParttypes = nullptr;
    QCheckBox* m_chkShowPartInEditor = nullptr;
    QTableWidget* m_DG = nullptr;
    QPushButton* m_cmdClose = nullptr;
};

} // namespace korvane
