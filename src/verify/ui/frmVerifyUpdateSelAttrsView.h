#pragma once
// The ECO update window drawn with Qt Widgets: the status line, the available and the chosen
// library names with ">" and "<", "Refresh", "Update", "Close", the progress bar and the menus;
// every event goes to frmVerifyUpdateSelAttrs's handlers.

#include "verify/frmVerifyUpdateSelAttrs.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace korvane {

class frmVerifyUpdateSelAttrsView : public QWidget {
    Q_OBJECT
public:
    explicit frmVerifyUpdateSelAttrsView(frmVerifyUpdateSelAttrs* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Redraw();

    QPointer<frmVerifyUpdateSelAttrs> m_form;
    bool m_redrawing = false;
    int m_menuHeight = 0;
    QLabel* m_lblStat = nullptr;
    QTreeWidget* m_lstLibAttributes = nullptr;
    QTreeWidget* m_lstSelectedAttrs = nullptr;
    QProgressBar* m_prg = nullptr;
};

} // namespace korvane
