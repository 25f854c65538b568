#pragma once
// The PADS Fields window drawn with Qt Widgets. Every widget event goes to the handler of the
// same name on frmPADSFields; the widgets are redrawn from its state when it changes. The sizing
// rules of ArrangeControls are the layout's stretch; only the minimum size is the window's.

#include "shell/frmPADSFields.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace korvane {

class frmPADSFieldsView : public QWidget {
    Q_OBJECT
public:
    explicit frmPADSFieldsView(frmPADSFields* form, QWidget* parent = nullptr);

    frmPADSFields* Logic() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int CurrentRow() const;
    void Redraw();

    QPointer<frmPADSFields> m_form;
    int m_sync = 0;

    QRadioButton* m_optApp[2] = {nullptr, nullptr};
    QTreeWidget* m_lstFields = nullptr;
    QLineEdit* m_txbF = nullptr;
    QLineEdit* m_txbV = nullptr;
    QPushButton* m_cmdExit = nullptr;
};

} // namespace korvane
