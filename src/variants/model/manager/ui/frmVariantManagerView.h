#pragma once
// The Variant Manager drawn with Qt Widgets: the boxes of the loaded design, the variant list, the
// part-by-variant grid, the candidate list, the width buttons, the colour legend, the command
// buttons and the menus, each placed from the window's twips geometry. Every event goes to
// frmVariantManager's handlers; check boxes hand their new state first.

#include "variants/model/manager/frmVariantManager.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QTableWidget;
class QTreeWidget;
class QProgressBar;
class QRadioButton;
class QPushButton;
class QLabel;

namespace korvane {

class frmVariantManagerView : public QWidget {
    Q_OBJECT
public:
    explicit frmVariantManagerView(frmVariantManager* form, QWidget* parent = nullptr);

    QTableWidget* Grid() const { return m_vbG; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Redraw();
    void Place(QWidget* widget, const QString& name);

    QPointer<frmVariantManager> m_form;
    int m_menuHeight = 0;
    bool m_redrawing = false;
    QHash<QString, QWidget*> m_widgets;
    QLineEdit* m_txbOrigFilenm = nullptr;
    QLineEdit* m_txbProj = nullptr;
    QLineEdit* m_txbRev = nullptr;
    QLineEdit* m_txbCompcount = nullptr;
    QLineEdit* m_txtSelectedAopt = nullptr;
    QLineEdit* m_txtSelectedPart = nullptr;
    QLineEdit* m_txbW = nullptr;
    QLineEdit* m_txbBasePtype = nullptr;
    QLineEdit* m_txbBasedecal = nullptr;
    QCheckBox* m_chkHideNE = nullptr;
    QCheckBox* m_chkShowVariantsOnly = nullptr;
    QCheckBox* m_chkConnecToLogic = nullptr;
    QCheckBox* m_chkCrossprobeTo = nullptr;
    QCheckBox* m_chkCreatetable = nullptr;
    QCheckBox* m_chkUpdVisibility = nullptr;
    QCheckBox* m_chkNew = nullptr;
    QRadioButton* m_optMatchingDecal = nullptr;
    QRadioButton* m_optAllParts = nullptr;
    QPushButton* m_cmdCreateLogicVariant = nullptr;
    QPushButton* m_cmdSaveToLogic = nullptr;
    QPushButton* m_cmdSaveToLayout = nullptr;
    QPushButton* m_cmdSplitLeft = nullptr;
    QPushButton* m_cmdSplitRight = nullptr;
    QListWidget* m_lsbAvs = nullptr;
    QTableWidget* m_vbG = nullptr;
    QTreeWidget* m_DG = nullptr;
    QProgressBar* m_prg = nullptr;
};

} // namespace korvane
