#pragma once
// Find by any attribute drawn with Qt Widgets: the search box, the search and clear buttons, the
// editor check box, the count, the list of names and the note on the first hundred. Events go to
// frmFindByAnyAttribute's handlers of the same name.

#include "browser/frmFindByAnyAttribute.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace korvane {

class frmFindByAnyAttributeView : public QWidget {
    Q_OBJECT
public:
    explicit frmFindByAnyAttributeView(frmFindByAnyAttribute* form, QWidget* parent = nullptr);

    frmFindByAnyAttribute* Logic() const { return m_form; }
    QTreeWidget* List() const { return m_lstPtypes; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Redraw();

    QPointer<frmFindByAnyAttribute> m_form;
    QLineEdit* m_txbAttributeValue = nullptr;
    QLineEdit* m_txbPartCount = nullptr;
    QCheckBox* m_chkOpenEditor = nullptr;
    QTreeWidget* m_lstPtypes = nullptr;
    QLabel* m_Label1 = nullptr;
    bool m_redrawing = false;
};

} // namespace korvane
