#pragma once
// The local-attributes window drawn with Qt Widgets: the application choice, the two lists, the
// grid of one part's local attributes, the status line and the menus; every event goes to
// frmDesignVerifyLocalAttrs's handlers and the places come from its layout in twips.

#include "verify/frmDesignVerifyLocalAttrs.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTreeWidget;

namespace korvane {

class frmDesignVerifyLocalAttrsView : public QWidget {
    Q_OBJECT
public:
    explicit frmDesignVerifyLocalAttrsView(frmDesignVerifyLocalAttrs* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Redraw();

    QPointer<frmDesignVerifyLocalAttrs> m_form;
    bool m_redrawing = false;
    int m_menuHeight = 0;
    QRadioButton* m_optLogic = nullptr;
    QRadioButton* m_optLayout = nullptr;
    QCheckBox* m_chkCrossProbe = nullptr;
    QCheckBox* m_chkPantoSel = nullptr;
    QTreeWidget* m_lstAttrs = nullptr;
    QTreeWidget* m_lstParts = nullptr;
    QLabel* m_Label1 = nullptr;
    QLabel* m_Label2 = nullptr;
    QTableWidget* m_vbG = nullptr;
    QLabel* m_lblStat = nullptr;
    QProgressBar* m_prgbar = nullptr;
    QPushButton* m_cmdRun = nullptr;
    QPushButton* m_cmdReportToExcel = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QPushButton* m_cmdShowAll = nullptr;
};

} // namespace korvane
