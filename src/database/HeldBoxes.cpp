#include "database/HeldBoxes.h"

#include <utility>

namespace korvane {

namespace {

MsgAnswer FirstButton(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK:
    case MsgButtons::OKCancel:
        return MsgAnswer::OK;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgAnswer::Yes;
    }
    return MsgAnswer::OK;
}

} // namespace

HeldBoxes::HeldBoxes()
    : m_previous(SetMessageBoxService(this))
{
}

HeldBoxes::~HeldBoxes() { Release(); }

MsgAnswer HeldBoxes::Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon)
{
    m_boxes.append({text, title, buttons, icon});
    return FirstButton(buttons);
}

void HeldBoxes::Release()
{
    if (!m_holding)
        return;
    m_holding = false;
    SetMessageBoxService(m_previous);
    const QList<Box> boxes = std::exchange(m_boxes, {});
    for (const Box& box : boxes)
        MsgBox(box.text, box.buttons, box.title, box.icon);
}

} // namespace korvane
