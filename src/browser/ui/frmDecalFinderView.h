#pragma once
// The decal browser drawn with Qt Widgets: the three combos, the search boxes, the measure
// options, the decal grid, the part-type grid, the drawn decal, the status lines, the three
// action buttons and the menus. Events go to frmDecalFinder's handlers of the same name; the view
// redraws on its changed signal.

#include "browser/frmDecalFinder.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace korvane {

class frmDecalFinderView : public QWidget {
    Q_OBJECT
public:
    explicit frmDecalFinderView(frmDecalFinder* form, QWidget* parent = nullptr);

    frmDecalFinder* Logic() const { return m_form; }
    QTableWidget* DecalGrid() const { return m_DG; }
    QTableWidget* PtypeGrid() const { return m_DGP; }
    QLabel* Picture() const { return m_P2; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Redraw();

    QPointer<frmDecalFinder> m_form;
    QComboBox* m_cmbDecalNms = nullptr;
    QComboBox* m_cmbPincount = nullptr;
    QComboBox* m_cmbPinPitches = nullptr;
    QLineEdit* m_txbSs[6] = {};
    QRadioButton* m_Option1[3] = {};
    QTableWidget* m_DG = nullptr;
    QTableWidget* m_DGP = nullptr;
    QLabel* m_P2 = nullptr;
    QLabel* m_lblStat = nullptr;
    QLabel* m_lblPtypeToOpen = nullptr;
    QPushButton* m_cmdEditInLayout = nullptr;
    QPushButton* m_cmdEditPtypeInLogic = nullptr;
    QPushButton* m_cmdOpenParttype = nullptr;
    bool m_redrawing = false;
};

} // namespace korvane
