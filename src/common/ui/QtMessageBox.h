#pragma once
// The message-box service shown with QMessageBox; a text taller than the screen (the report of a
// load of thousands of part types) is shown whole in a scrolled view instead, with the same buttons
// within the screen.

#include "common/MessageBox.h"

#include <memory>

class QDialog;
class QWidget;

namespace korvane {

class QtMessageBox : public IMessageBox {
public:
    explicit QtMessageBox(QWidget* parent = nullptr) : m_parent(parent) {}
    MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override;

private:
    QWidget* m_parent;
};

// The window Show runs, not yet shown: a QMessageBox, or for a text whose box would not fit on the
// screen of `parent` (the primary screen without one) the window "frmLongMessage": the text whole
// in a read-only scrolled view "txtMessage", the buttons below it, the window at most four fifths
// of the screen's free height. Either ends with the QMessageBox::StandardButton clicked.
std::unique_ptr<QDialog> MakeMessageWindow(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon,
                                           QWidget* parent = nullptr);

} // namespace korvane
