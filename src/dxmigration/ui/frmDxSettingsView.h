#pragma once
// The migration window drawn with Qt Widgets: its menus, the controls of frmDxSettings' state
// model placed in twips, the map grid DG over the window's map model and the progress bars. Every
// event goes to the handler of the same name; the view redraws from the state on each change.

#include "dxmigration/frmDxSettings.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QMenuBar;
class QProgressBar;
class QTableView;

namespace korvane {

class frmDxSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit frmDxSettingsView(frmDxSettings* form, QWidget* parent = nullptr);

    QTableView* Grid() const { return m_DG; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Redraw();
    void Place(QWidget* widget, const DxControl& control);

    QPointer<frmDxSettings> m_form;
    bool m_redrawing = false;
    QHash<QString, QWidget*> m_widgets;
    QMenuBar* m_menuBar = nullptr;
    QTableView* m_DG = nullptr;
    QProgressBar* m_prg = nullptr;
    QProgressBar* m_prg2 = nullptr;
    QProgressBar* m_progressBar1 = nullptr;
};

} // namespace korvane
