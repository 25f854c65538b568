#pragma once
// The options window "Save Variants to Layout options" drawn with Qt Widgets.

#include "variants/output/layout/frmVariantsToLayout.h"

#include <QPointer>
#include <QWidget>

namespace korvane {

class frmVariantsToLayoutView : public QWidget {
    Q_OBJECT
public:
    explicit frmVariantsToLayoutView(frmVariantsToLayout* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<frmVariantsToLayout> m_form;
};

} // namespace korvane
