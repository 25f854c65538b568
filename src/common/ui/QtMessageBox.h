#pragma once
// The message-box service shown with QMessageBox.

#include "common/MessageBox.h"

class QWidget;

namespace korvane {

class QtMessageBox : public IMessageBox {
public:
    explicit QtMessageBox(QWidget* parent = nullptr) : m_parent(parent) {}
    MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override;

private:
    QWidget* m_parent;
};

} // namespace korvane
