#pragma once
// The boxes of a library load. A load shows no box while its write transaction is open: the
// transaction holds the back end's write lock, and every other user of the back end would wait
// for the answer and then fail. So a load checks its part types and decals and shows what it
// found before it begins, and a box about something that went wrong inside the transaction waits
// here until the transaction has ended (committed or rolled back).

#include "common/MessageBox.h"

#include <QList>
#include <QString>

namespace korvane {

class PendingBoxes {
public:
    void Add(const QString& text, MsgButtons buttons = MsgButtons::OK, const QString& title = QString(),
             MsgIcon icon = MsgIcon::None);
    // The boxes of `other` after these, in their order.
    void Append(const PendingBoxes& other);
    bool IsEmpty() const { return m_boxes.isEmpty(); }

    // Shows every box through the message service in the order it was added, and forgets them.
    // Must not run while a load's transaction is open.
    void Show();

private:
    struct Box {
        QString text;
        MsgButtons buttons;
        QString title;
        MsgIcon icon;
    };
    QList<Box> m_boxes;
};

} // namespace korvane
