#pragma once
// The library update window drawn with Qt Widgets: the workbook and index boxes, the action
// options, the preview grid with its light-green index title, and the buttons. Every event goes to
// frmUpdateLib's handlers; the logic's state is drawn again whenever it changes.

#include "conversions/library_update/frmUpdateLib.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace korvane {

class frmUpdateLibView : public QWidget {
    Q_OBJECT
public:
    explicit frmUpdateLibView(frmUpdateLib* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Coming back to the window from another (General Settings) reads the index attribute again.
    void changeEvent(QEvent* event) override;

private:
    void Redraw();

    QPointer<frmUpdateLib> m_form;
    bool m_redrawing = false;
    QLineEdit* m_txbExc = nullptr;
    QLineEdit* m_txbEIndex = nullptr;
    QLineEdit* m_txbCurrentIndex = nullptr;
    QLabel* m_lblUpd = nullptr;
    QLineEdit* m_txbTblNm = nullptr;
    QLineEdit* m_txbIgnoredAttribute = nullptr;
    QLineEdit* m_txbCodeColumn = nullptr;
    QLineEdit* m_txbTitlesRow = nullptr;
    QLabel* m_lblStat = nullptr;
    QLabel* m_Label7 = nullptr;
    QLabel* m_lblTip = nullptr;
    QCheckBox* m_chkCrosslinked = nullptr;
    QWidget* m_fraShow = nullptr;
    QRadioButton* m_optShow[3] = {};
    QProgressBar* m_prg = nullptr;
    QPushButton* m_cmdLoad = nullptr;
    QPushButton* m_cmdRun = nullptr;
    QTableWidget* m_vbG = nullptr;
};

} // namespace korvane
