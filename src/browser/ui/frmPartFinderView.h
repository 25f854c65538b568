#pragma once
// The part browser drawn with Qt Widgets: the filter bar, the result grid, the filter list, the
// side panel with the part type, the two decal pictures, the PCB decal, the buttons and the
// projects grid, and the menus. Events go to frmPartFinder's handlers of the same name; the view
// redraws on its changed signal and minimizes itself when the logic asks.

#include "browser/frmPartFinder.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class QAction;

namespace korvane {

class frmPartFinderView : public QWidget {
    Q_OBJECT
public:
    explicit frmPartFinderView(frmPartFinder* form, QWidget* parent = nullptr);

    frmPartFinder* Logic() const { return m_form; }
    QTableView* Grid() const { return m_DG; }
    QTreeWidget* FilterList() const { return m_lstFilters; }
    QTableView* ProjectsGrid() const { return m_dgProjects; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Redraw();
    void TakePlace();

    QPointer<frmPartFinder> m_form;
    QLineEdit* m_txtSearchValue = nullptr;
    QLineEdit* m_txtPlusMinus = nullptr;
    QComboBox* m_cboFamilyfilter = nullptr;
    QLabel* m_lblFilt = nullptr;
    QLineEdit* m_txbSearchString = nullptr;
    QLineEdit* m_txbPtypFind = nullptr;
    QTreeWidget* m_lstFilters = nullptr;
    QCheckBox* m_chkMinimize = nullptr;
    QTableView* m_DG = nullptr;
    QPushButton* m_cmdEdit = nullptr;
    QPushButton* m_cmdOpenDataSheet = nullptr;
    QLineEdit* m_txbPtyp = nullptr;
    QLabel* m_Picture1D = nullptr;
    QLabel* m_Picture2D = nullptr;
    QLineEdit* m_txbPCBdecal = nullptr;
    QTableView* m_dgProjects = nullptr;
    QAction* m_mnuExcelReportVol = nullptr;
    bool m_redrawing = false;
};

} // namespace korvane
