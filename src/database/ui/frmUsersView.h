#pragma once
// The Users and Groups window drawn with Qt Widgets. Every widget event goes to the handler of
// the same name on frmUsers; the widgets are redrawn from frmUsers' state when it changes.

#include "common/Services.h"
#include "database/frmUsers.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTreeWidget;

namespace korvane {

class frmUsersView : public QWidget {
    Q_OBJECT
public:
    explicit frmUsersView(frmUsers* form, QWidget* parent = nullptr);

    // Makes the window with the program's service bundle, loads it into the window registry,
    // shows it and returns its view (deleted when the window is unloaded).
    static frmUsersView* Open(QWidget* parent = nullptr);

    frmUsers* Logic() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Binds a list model to its widget; widget signals that the model's own redraw causes are
    // not taken for the user's.
    void BindList(ListViewModel* model, QTreeWidget* view);
    void Redraw();
    bool Syncing() const { return m_sync > 0; }

    QPointer<frmUsers> m_form;
    int m_sync = 0;

    QTabBar* m_tbs = nullptr;
    QFrame* m_fraUsers = nullptr;
    QFrame* m_fraGroups = nullptr;
    QTreeWidget* m_lstUsers = nullptr;
    QLineEdit* m_txbUserNm = nullptr;
    QLineEdit* m_txbUserAlias = nullptr;
    QComboBox* m_cmbMember = nullptr;
    QTreeWidget* m_lstGroups = nullptr;
    QLineEdit* m_txbSelectedGroup = nullptr;
    QTreeWidget* m_lstMenus = nullptr;
    QLabel* m_lblPassword = nullptr;
    QLineEdit* m_txbPassword = nullptr;
    QPushButton* m_cmdSet = nullptr;
};

} // namespace korvane
