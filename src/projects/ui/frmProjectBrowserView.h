#pragma once
// The project browser drawn with Qt Widgets, its controls at the places of the original form
// (twips converted at the screen's resolution); every event goes to frmProjectBrowser's handlers.
// The ID, project and revision boxes are read-only: only the logic sets them.

#include "projects/frmProjectBrowser.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace korvane {

class frmProjectBrowserView : public QWidget {
    Q_OBJECT
public:
    explicit frmProjectBrowserView(frmProjectBrowser* form, QWidget* parent = nullptr);

    frmProjectBrowser* Logic() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Redraw();
    void Place(QWidget* widget, int left, int top, int width, int height);
    void Fill(QTableWidget* grid, const QueryTable& table, int firstWidth, int secondWidth);

    QPointer<frmProjectBrowser> m_form;
    int m_menuHeight = 0;
    bool m_redrawing = false;
    QLineEdit* m_txbSearchString = nullptr;
    QLineEdit* m_txbPID = nullptr;
    QLineEdit* m_txbSelProj = nullptr;
    QLineEdit* m_txbSelRev = nullptr;
    QProgressBar* m_Prg = nullptr;
    QTableWidget* m_DGProj = nullptr;
    QTableWidget* m_DGRev = nullptr;
    QLabel* m_Label2 = nullptr;
    QList<QPushButton*> m_versionButtons;
    QList<QPushButton*> m_rightButtons;
    QAction* m_mnuInventoryToExcel = nullptr;
};

} // namespace korvane
