/*
 * Declares a view that holds only widgets and a guarded pointer to its form; user input goes into
 * the form, and Redraw brings the form's values back.
 */
#pragma once
// The new-part window drawn with Qt Widgets; events go to frmAddNewPartviaAton's handlers. The
// developer controls of the window are not drawn.

#include "aton/workflows/frmAddNewPartviaAton.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QWidget;

namespace korvane {

class frmAddNewPartviaAtonView : public QWidget {
    Q_OBJECT
public:
    explicit frmAddNewPartviaAtonView(frmAddNewPartviaAton* form, QWidget* parent = nullptr);

    // Null once the form has been unloaded or destroyed.
    frmAddNewPartviaAton* Logic() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Redraw();

    // Not owned. QPointer turns null by itself if the form is destroyed, and the unload handler
    // clears it earlier; test it before use.
    QPointer<frmAddNewPartviaAton> m_form;
    QListWidget* m_lstLib = nullptr;
    QListWidget* m_lstLFam = nullptr;
    QLineEdit* m_txbLib = nullptr;
    QLineEdit* m_txbLogFam = nullptr;
    QLineEdit* m_txbParttypename = nullptr;
    QLineEdit* m_txbCurrent = nullptr;
    QLineEdit* m_txbCall = nullptr;
    QLabel* m_lblCall = nullptr;
    QRadioButton* m_optNew = nullptr;
    QRadioButton* m_optCloneCurrent = nullptr;
    QRadioButton* m_optPtypeStandard = nullptr;
    QRadioButton* m_optPtypeConnector = nullptr;
    QRadioButton* m_optLogicDefaultAttrs = nullptr;
    QRadioButton* m_optLogicAttrsbyLF = nullptr;
    QCheckBox* m_chkblnDebug = nullptr;
    QLabel* m_lblStat = nullptr;
    // Filled in the constructor; enabled and disabled as one set by Redraw.
    QList<QWidget*> m_newControls;
};

} // namespace korvane
