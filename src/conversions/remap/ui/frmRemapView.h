#pragma once
// The remap window drawn with Qt Widgets: the file and setting boxes, the buttons, the "Show" frame
// with its options, the grid and a pick button for the BOM workbook.

#include "conversions/remap/frmRemap.h"

#include <QPointer>
#include <QWidget>

namespace korvane {

class frmRemapView : public QWidget {
    Q_OBJECT
public:
    explicit frmRemapView(frmRemap* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<frmRemap> m_form;
};

} // namespace korvane
