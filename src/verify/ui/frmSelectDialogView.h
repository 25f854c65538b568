#pragma once
// The selection dialog drawn with Qt Widgets, modal: the frame "Select" with three options, "Ok" and
// "Cancel". It installs itself as the dialog's RunModal; closing it by its frame is "Cancel".

#include "verify/frmSelectDialog.h"

#include <QDialog>
#include <QPointer>

class QRadioButton;

namespace korvane {

class frmSelectDialogView : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectDialogView(frmSelectDialog* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Redraw();

    QPointer<frmSelectDialog> m_form;
    QRadioButton* m_options[3] = {nullptr, nullptr, nullptr};
    bool m_redrawing = false;
    bool m_closedByButton = false;
};

} // namespace korvane
