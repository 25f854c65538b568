#pragma once
// The new-items window drawn with Qt Widgets: the application choice, the three lists with their
// totals, the progress bar and the menus; every event goes to frmDesignVerifyNew's handlers and
// the places come from its layout in twips.

#include "verify/frmDesignVerifyNew.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace korvane {

class frmDesignVerifyNewView : public QWidget {
    Q_OBJECT
public:
    explicit frmDesignVerifyNewView(frmDesignVerifyNew* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Redraw();

    QPointer<frmDesignVerifyNew> m_form;
    bool m_redrawing = false;
    int m_menuHeight = 0;
    QRadioButton* m_optLogic = nullptr;
    QRadioButton* m_optLayout = nullptr;
    QCheckBox* m_chkCrossProbe = nullptr;
    QCheckBox* m_chkPantoSel = nullptr;
    QTreeWidget* m_lists[3] = {nullptr, nullptr, nullptr};
    QLabel* m_labels[3] = {nullptr, nullptr, nullptr};
    QLabel* m_totals[3] = {nullptr, nullptr, nullptr};
    QPushButton* m_cmdRun = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QProgressBar* m_prgbar = nullptr;
    QAction* m_mnuNewParts = nullptr;
};

} // namespace korvane
