#pragma once
// The where-used window drawn with Qt Widgets: the part, project and ID boxes, the grid of versions
// placing the part type, the grid of substitute entries, the designator grid and the Project
// button; every event goes to frmAssociatedProjects' handlers.

#include "projects/frmAssociatedProjects.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korvane {

class frmAssociatedProjectsView : public QWidget {
    Q_OBJECT
public:
    explicit frmAssociatedProjectsView(frmAssociatedProjects* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Redraw();
    void Place(QWidget* widget, int left, int top, int width, int height);

    QPointer<frmAssociatedProjects> m_form;
    bool m_redrawing = false;
    QLineEdit* m_txbPart = nullptr;
    QLineEdit* m_txbSelProj = nullptr;
    QLineEdit* m_txbProjID = nullptr;
    QTableWidget* m_DG = nullptr;
    QTableWidget* m_DGSubst = nullptr;
    QTableWidget* m_DGParts = nullptr;
    QPushButton* m_cmdOpenProject = nullptr;
};

} // namespace korvane
