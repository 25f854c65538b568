#pragma once
// The Template Settings window drawn with Qt Widgets: the check boxes, the eight light-green
// insertion boxes with their labels, the template box, the buttons and the preview grid (a
// QTableWidget bound to the logic's grid model); every event goes to frmTemplateSettings.

#include "reports/frmTemplateSettings.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace korvane {

class frmTemplateSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit frmTemplateSettingsView(frmTemplateSettings* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Redraw();

    QPointer<frmTemplateSettings> m_form;
    bool m_redrawing = false;
    QCheckBox* m_chkInsertRows = nullptr;
    QCheckBox* m_chkAutoFormat = nullptr;
    QCheckBox* m_chkUseTemplate = nullptr;
    QLineEdit* m_txbAddlRows = nullptr;
    QLabel* m_lblMsg = nullptr;
    QLabel* m_lblTitle = nullptr;
    std::array<QLineEdit*, 8> m_txbIns{};
    std::array<QLabel*, 8> m_lbl{};
    QLineEdit* m_txbTemplate = nullptr;
    QLineEdit* m_txbW = nullptr;
    QTableWidget* m_vbG = nullptr;
};

} // namespace korvane
