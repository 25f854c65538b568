#pragma once
// The Datasheets window drawn with Qt Widgets: the reachable entries (opened with "Show" or Enter)
// above the entries that cannot be found; "Close" hides it.

#include "browser/frmDataSheets.h"

#include <QPointer>
#include <QWidget>

class QTreeWidget;

namespace korvane {

class frmDataSheetsView : public QWidget {
    Q_OBJECT
public:
    explicit frmDataSheetsView(frmDataSheets* form, QWidget* parent = nullptr);
    frmDataSheets* Logic() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Redraw();
    QPointer<frmDataSheets> m_form;
    QTreeWidget* m_lstDatasheets = nullptr;
    QTreeWidget* m_lstDatasheetsNA = nullptr;
};

} // namespace korvane
