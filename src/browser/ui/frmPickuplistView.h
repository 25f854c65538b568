#pragma once
// The pick list drawn with Qt Widgets: a tool window (no minimize or maximize button) holding the
// grid of values, kept on top while shown. A change of the grid's current cell is the pick.

#include "browser/frmPickuplist.h"

#include <QPointer>
#include <QWidget>

class QTableView;

namespace korvane {

class frmPickuplistView : public QWidget {
    Q_OBJECT
public:
    explicit frmPickuplistView(frmPickuplist* form, QWidget* parent = nullptr);

    frmPickuplist* Logic() const { return m_form; }
    QTableView* Grid() const { return m_DG; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Redraw();

    QPointer<frmPickuplist> m_form;
    QTableView* m_DG = nullptr;
    bool m_redrawing = false;
};

} // namespace korvane
