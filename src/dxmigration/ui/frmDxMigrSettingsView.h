#pragma once
// The illegal-characters window drawn with Qt Widgets: three columns (label, text box, "+", "-",
// grid), one per stored list; every event goes to frmDxMigrSettings.

#include "dxmigration/frmDxMigrSettings.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QTableWidget;

namespace korvane {

class frmDxMigrSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit frmDxMigrSettingsView(frmDxMigrSettings* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Redraw();

    QPointer<frmDxMigrSettings> m_form;
    bool m_redrawing = false;
    QLineEdit* m_text[3] = {};
    QTableWidget* m_grid[3] = {};
};

} // namespace korvane
