#pragma once
// The parts-versus-library check drawn with Qt Widgets: the part and project boxes, the grid of
// missing part types, the grid of versions, the designator list, the Project button and the two
// check boxes; every event goes to frmProjectPartsCheck's handlers.

#include "projects/frmProjectPartsCheck.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace korvane {

class frmProjectPartsCheckView : public QWidget {
    Q_OBJECT
public:
    explicit frmProjectPartsCheckView(frmProjectPartsCheck* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Redraw();
    void Place(QWidget* widget, int left, int top, int width, int height);

    QPointer<frmProjectPartsCheck> m_form;
    bool m_redrawing = false;
    QLineEdit* m_txbPart = nullptr;
    QLineEdit* m_txbSelectedProject = nullptr;
    QLabel* m_Label3 = nullptr;
    QLabel* m_Label5 = nullptr;
    QTableWidget* m_DGProjParts = nullptr;
    QTableWidget* m_DGProj = nullptr;
    QTreeWidget* m_lstRefdes = nullptr;
    QPushButton* m_cmdOpenProject = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QCheckBox* m_chkOpenByClick = nullptr;
    QCheckBox* m_chkOpenBoth = nullptr;
};

} // namespace korvane
