#pragma once
// Boxes held back while a write transaction is open. A box shown inside the transaction would
// keep the back end's write lock until the user answers it, and every other user would wait and
// then fail; so while a HeldBoxes stands, every box is recorded (answered with its default button)
// and shown once the transaction has ended, in the order it came. Only for steps whose boxes
// merely tell something: a question asked here would be answered without the user.

#include "common/MessageBox.h"

#include <QList>

namespace korvane {

class HeldBoxes : public IMessageBox {
public:
    HeldBoxes();
    // Shows what is still held.
    ~HeldBoxes() override;
    HeldBoxes(const HeldBoxes&) = delete;
    HeldBoxes& operator=(const HeldBoxes&) = delete;

    MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override;
    bool ShowsLater() const override { return m_holding; }

    // Gives the message service back and shows every held box through it. Call it once the
    // transaction has ended; later boxes go straight to the service.
    void Release();

private:
    struct Box {
        QString text;
        QString title;
        MsgButtons buttons;
        MsgIcon icon;
    };
    QList<Box> m_boxes;
    IMessageBox* m_previous = nullptr;
    bool m_holding = true;
};

} // namespace korvane
