#pragma once
// The attribute verification window drawn with Qt Widgets: the options, the buttons, the two lists,
// the grid of differences, the text boxes and the menus; every event goes to frmDesignVerifyAttrs's
// handlers and the places come from its layout in twips.

#include "verify/frmDesignVerifyAttrs.h"
#include "verify/frmShowLongAttribute.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTreeWidget;

namespace korvane {

class frmDesignVerifyAttrsView : public QWidget {
    Q_OBJECT
public:
    explicit frmDesignVerifyAttrsView(frmDesignVerifyAttrs* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Redraw();

    QPointer<frmDesignVerifyAttrs> m_form;
    bool m_redrawing = false;
    int m_menuHeight = 0;
    QRadioButton* m_optLogic = nullptr;
    QRadioButton* m_optLayout = nullptr;
    QCheckBox* m_chkCrossProbe = nullptr;
    QCheckBox* m_chkPantoSel = nullptr;
    QCheckBox* m_chkDecal = nullptr;
    QCheckBox* m_chkUseAbsV = nullptr;
    QCheckBox* m_chkIgnoreEmptyAttrs = nullptr;
    QGroupBox* m_fraDecalCheck = nullptr;
    QRadioButton* m_optDecalAttrs = nullptr;
    QRadioButton* m_optInheritedAttrs = nullptr;
    QPushButton* m_cmdRun = nullptr;
    QPushButton* m_cmdCheckSelected = nullptr;
    QPushButton* m_cmdUpdateSelected = nullptr;
    QPushButton* m_cmdPartEditor = nullptr;
    QPushButton* m_cmdShowAttributelist = nullptr;
    QPushButton* m_cmdReportToExcel = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QTreeWidget* m_lstNL = nullptr;
    QTreeWidget* m_lstParts = nullptr;
    QTableWidget* m_vbG = nullptr;
    QLineEdit* m_txtLastSelected = nullptr;
    QLineEdit* m_txbParttype = nullptr;
    QLineEdit* m_txbDecal = nullptr;
    QLineEdit* m_txbSelAttribute = nullptr;
    QLabel* m_lblStat = nullptr;
    QProgressBar* m_prgbar = nullptr;
};

// The long-value viewer: the two values side by side.
class frmShowLongAttributeView : public QWidget {
    Q_OBJECT
public:
    explicit frmShowLongAttributeView(frmShowLongAttribute* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Redraw();

    QPointer<frmShowLongAttribute> m_form;
    QPlainTextEdit* m_sch = nullptr;
    QPlainTextEdit* m_lib = nullptr;
    QLabel* m_libLabel = nullptr;
    bool m_redrawing = false;
};

} // namespace korvane
