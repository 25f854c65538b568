/*
 * Queues message boxes with their buttons and icons, then shows them in order.
 */
#include "library/formats/PendingBoxes.h"

namespace korvane {

void PendingBoxes::Add(const QString& text, MsgButtons buttons, const QString& title, MsgIcon icon)
{
    m_boxes.append({text, buttons, title, icon});
}

void PendingBoxes::Append(const PendingBoxes& other)
{
    m_boxes += other.m_boxes;
}

void PendingBoxes::Show()
{
    // Copied and cleared first, so boxes added meanwhile stay queued.
    const QList<Box> boxes = m_boxes;
    m_boxes.clear();
    for (const Box& box : boxes)
        MsgBox(box.text, box.buttons, box.title, box.icon);
}

} // namespace korvane
