#pragma once
// The Variant Properties window drawn with Qt Widgets: the variant list, the name, revision and
// order boxes, the property list with its name and value boxes, the buttons and the menu; every
// event goes to frmVariantProperties' handlers.

#include "variants/model/manager/frmVariantProperties.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QLabel;
class QTreeWidget;

namespace korvane {

class frmVariantPropertiesView : public QWidget {
    Q_OBJECT
public:
    explicit frmVariantPropertiesView(frmVariantProperties* form, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Redraw();

    QPointer<frmVariantProperties> m_form;
    bool m_redrawing = false;
    QTreeWidget* m_lstVariants = nullptr;
    QTreeWidget* m_lstVarProperties = nullptr;
    QLineEdit* m_txbOrder = nullptr;
    QLineEdit* m_txbVarname = nullptr;
    QLineEdit* m_txbVarVer = nullptr;
    QLineEdit* m_txbVarPropertyNm = nullptr;
    QLineEdit* m_txbVarPropertyValue = nullptr;
    QLabel* m_Label6 = nullptr;
};

} // namespace korvane
