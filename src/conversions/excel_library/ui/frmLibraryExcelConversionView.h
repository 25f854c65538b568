#pragma once
// The library-Excel conversion window drawn with Qt Widgets, a fixed-size window: the application
// frame, the library list, the sheet list and the buttons. Every event goes to
// frmLibraryExcelConversion's handlers; the logic's state is drawn again whenever it changes.

#include "conversions/excel_library/frmLibraryExcelConversion.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace korvane {

class frmLibraryExcelConversionView : public QWidget {
    Q_OBJECT
public:
    explicit frmLibraryExcelConversionView(frmLibraryExcelConversion* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Redraw();
    void Place(QWidget* widget, int left, int top, int width, int height);

    QPointer<frmLibraryExcelConversion> m_form;
    bool m_redrawing = false;
    QRadioButton* m_optLogic = nullptr;
    QRadioButton* m_optLayout = nullptr;
    QLabel* m_lblStat = nullptr;
    QLabel* m_lblPadsINI = nullptr;
    QTreeWidget* m_lstPcbLibListV = nullptr;
    QLineEdit* m_txbSelectedLib = nullptr;
    QLineEdit* m_txbNewlib = nullptr;
    QPushButton* m_cmdConvertToExcel = nullptr;
    QPushButton* m_cmdConvertFromExcel = nullptr;
    QLabel* m_lblList = nullptr;
    QTreeWidget* m_lstSheets = nullptr;
    QPushButton* m_cmdConvertFromList = nullptr;
    QPushButton* m_cmdCreateCopyAndLoad = nullptr;
    QLabel* m_Label5 = nullptr;
    QLabel* m_lblStatus = nullptr;
    QProgressBar* m_prgbar = nullptr;
};

} // namespace korvane
