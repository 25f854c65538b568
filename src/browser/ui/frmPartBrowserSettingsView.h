#pragma once
// The Part Browser Settings window drawn with Qt Widgets. Every widget event goes to the handler of
// the same name on frmPartBrowserSettings; the widgets are redrawn from its state when it changes.

#include "browser/frmPartBrowserSettings.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTreeWidget;

namespace korvane {

class frmPartBrowserSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit frmPartBrowserSettingsView(frmPartBrowserSettings* form, QWidget* parent = nullptr);

    frmPartBrowserSettings* Logic() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BindList(ListViewModel* model, QTreeWidget* view);
    void Redraw();
    bool Syncing() const { return m_sync > 0; }

    QPointer<frmPartBrowserSettings> m_form;
    int m_sync = 0;

    QTreeWidget* m_lstLFs = nullptr;
    QTreeWidget* m_lstLFSs = nullptr;
    QTreeWidget* m_lstFields = nullptr;
    QTreeWidget* m_lstSelectedFields = nullptr;
    QLabel* m_lblA = nullptr;
    QLabel* m_lblFields = nullptr;
    QLabel* m_lblSelflds = nullptr;
    QLabel* m_lblSelectedAttr = nullptr;
    QLineEdit* m_txbSearch = nullptr;
    QProgressBar* m_Prg = nullptr;
    QCheckBox* m_chkShowProjects = nullptr;
    QAction* m_mnuUpdateDx = nullptr;
};

} // namespace korvane
