#pragma once
// The Login window drawn with Qt Widgets; events go to frmLogin's handlers of the same name.

#include "database/frmLogin.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace korvane {

class frmLoginView : public QWidget {
    Q_OBJECT
public:
    explicit frmLoginView(frmLogin* form, QWidget* parent = nullptr);

    // Makes the window with the program's service bundle, loads it into the window registry, fills
    // and shows it; the view is deleted when the window is unloaded.
    static frmLoginView* Open(QWidget* parent = nullptr);

    frmLogin* Logic() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Redraw();

    QPointer<frmLogin> m_form;
    QLineEdit* m_txbLoginName = nullptr;
    QLineEdit* m_txbAlias = nullptr;
    QLineEdit* m_txbGroup = nullptr;
    QLineEdit* m_txbPassword = nullptr;
};

} // namespace korvane
