#pragma once
// The index selector drawn with Qt Widgets: the candidate list, the hint and three buttons.

#include "conversions/library_update/frmIndexSelector.h"

#include <QPointer>
#include <QWidget>

namespace korvane {

class frmIndexSelectorView : public QWidget {
    Q_OBJECT
public:
    explicit frmIndexSelectorView(frmIndexSelector* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<frmIndexSelector> m_form;
};

} // namespace korvane
