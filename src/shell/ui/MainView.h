#pragma once
// The Qt view of the main window: the menu bar, the back-end list with its buttons, the grey
// status boxes and the Exit button. It forwards every event to the handler of the same name of
// Main (menu entries and buttons through ForwardToForm, so a wiring test sees each reach its own)
// and redraws from Main's state.

#include <QMainWindow>
#include <QMap>
#include <QPointer>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace korvane {

class Main;

class MainView : public QMainWindow {
    Q_OBJECT
public:
    explicit MainView(Main* main, QWidget* parent = nullptr);

    // The action of a menu entry, or the menu action of a menu, by control name.
    QAction* MenuAction(const QString& name) const { return m_actions.value(name); }

    // Twips at this window's logical DPI and back.
    int ToPixels(int twips) const;
    int ToTwips(int pixels) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildControls();
    void Refresh();
    void ApplySize();

    QPointer<Main> m_main;
    QMap<QString, QAction*> m_actions;
    QTreeWidget* m_lstBEDBs = nullptr;
    QLineEdit* m_txbCurDB = nullptr;
    QLineEdit* m_txbServerAddress = nullptr;
    QProgressBar* m_prgCopy = nullptr;
    QLineEdit* m_txbParttypeCount = nullptr;
    QLineEdit* m_txbDecalCount = nullptr;
    QLineEdit* m_txbLibCount = nullptr;
    QLineEdit* m_txbLogicStatus = nullptr;
    QLineEdit* m_txbLayoutstatus = nullptr;
    QLineEdit* m_txbPadsFolder = nullptr;
    QLineEdit* m_txbLatestProject = nullptr;
    QLineEdit* m_txbLatestProjectDate = nullptr;
    QLabel* m_lblLatestProject = nullptr;
    QLabel* m_lblLatestProjectDate = nullptr;
    QLabel* m_lblLoginstat = nullptr;
    QLabel* m_lblDBStatus = nullptr;
    QWidget* m_body = nullptr;
    bool m_syncing = false;
    bool m_closing = false;
};

} // namespace korvane
