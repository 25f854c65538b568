#pragma once
// The Report Builder drawn with Qt Widgets: the tab strip with its four frames (the report list,
// the columns and merge attributes, the design fields, the header and column settings) and the
// menus; every event goes to frmReportBuilder's handlers, and the view redraws on its signal.

#include "reports/frmReportBuilder.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace korvane {

class frmReportBuilderView : public QWidget {
    Q_OBJECT
public:
    explicit frmReportBuilderView(frmReportBuilder* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildReportTab();
    QWidget* BuildAttributesTab();
    QWidget* BuildFieldsTab();
    QWidget* BuildHdrColTab();
    void Redraw();

    QPointer<frmReportBuilder> m_form;
    bool m_redrawing = false;
    QTabWidget* m_tbs = nullptr;
    QLineEdit* m_txbSelectedReport = nullptr;
    QLineEdit* m_txbSelectedReportDesc = nullptr;
    QCheckBox* m_chkCollectedList = nullptr;
    QLineEdit* m_txbRefdesDelim = nullptr;
    QLineEdit* m_txbMergeAttrDelimiter = nullptr;
    QWidget* m_lstMerge = nullptr;
    QCheckBox* m_chkFldsBeforeParts = nullptr;
    std::array<QCheckBox*, 4> m_chkHdr{};
    QCheckBox* m_chkDirectToExcel = nullptr;
    QCheckBox* m_chkUseTemplate = nullptr;
    QRadioButton* m_optTabbed = nullptr;
    QRadioButton* m_optDelim = nullptr;
    QLineEdit* m_txbSelDelim = nullptr;
    QLineEdit* m_txbOutputFile = nullptr;
    QCheckBox* m_chkUseFilename = nullptr;
    QLineEdit* m_txbExt = nullptr;
};

} // namespace korvane
