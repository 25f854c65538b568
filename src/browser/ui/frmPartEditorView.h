#pragma once
// The part editor drawn with Qt Widgets: the list of entries (Name, Value), the name and value
// boxes, the buttons, the no-refresh box, the inventory boxes and the File and Tools menus. Events
// go to frmPartEditor's handlers of the same name; the view redraws on its changed signal.
// Enter in the value box runs "Save PT to PADS" while that button is enabled; Enter in an
// inventory box saves both boxes and moves to the other; "Inventory" losing the focus saves too.

#include "browser/frmPartEditor.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace korvane {

class frmPartEditorView : public QWidget {
    Q_OBJECT
public:
    explicit frmPartEditorView(frmPartEditor* form, QWidget* parent = nullptr);

    frmPartEditor* Logic() const { return m_form; }
    QTreeWidget* List() const { return m_lstAttrs; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Redraw();
    // Every attribute name shown whole: the Name column as wide as its longest name, at least as
    // wide as designed.
    void FitNameColumn();

    QPointer<frmPartEditor> m_form;
    QTreeWidget* m_lstAttrs = nullptr;
    QLineEdit* m_txbAttrNm = nullptr;
    QPlainTextEdit* m_txbAttrVal = nullptr;
    QPushButton* m_cmdOpenDataSheet = nullptr;
    QPushButton* m_cmdSave = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    QPushButton* m_cmdCopyAsNew = nullptr;
    QPushButton* m_cmdSavetoPADS = nullptr;
    QPushButton* m_cmdAdd = nullptr;
    QCheckBox* m_chkNoRefresh = nullptr;
    QLineEdit* m_txbInventory = nullptr;
    QLineEdit* m_txbUnitPrice = nullptr;
    QList<QWidget*> m_inventory;
};

} // namespace korvane
