/*
 * Stands in as the message service, queues the boxes it is given and replays them through the
 * previous service.
 */
#include "database/HeldBoxes.h"

#include <utility>

namespace korvane {

HeldBoxes::HeldBoxes()
    : m_previous(SetMessageBoxService(this))
{
}

HeldBoxes::~HeldBoxes() { Release(); }

MsgAnswer HeldBoxes::Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon)
{
    m_boxes.append({text, title, buttons, icon});
    return DefaultAnswer(buttons);
}

void HeldBoxes::Release()
{
    if (!m_holding)
        return;
    // Cleared first, so that the destructor, after an explicit Release, neither sets the service
    // nor shows boxes again.
    m_holding = false;
    SetMessageBoxService(m_previous);
    const QList<Box> boxes = std::exchange(m_boxes, {});
    for (const Box& box : boxes)
        MsgBox(box.text, box.buttons, box.title, box.icon);
}

} // namespace korvane
