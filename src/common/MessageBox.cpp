#include "common/MessageBox.h"

namespace korvane {

namespace {
IMessageBox* g_service = nullptr;

MsgAnswer FirstButton(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK:
    case MsgButtons::OKCancel: return MsgAnswer::OK;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
    }
    return MsgAnswer::OK;
}
} // namespace

IMessageBox* MessageBoxService() { return g_service; }

IMessageBox* SetMessageBoxService(IMessageBox* service)
{
    IMessageBox* old = g_service;
    g_service = service;
    return old;
}

MsgAnswer MsgBox(const QString& text, MsgButtons buttons, const QString& title, MsgIcon icon)
{
    if (!g_service)
        return FirstButton(buttons);
    return g_service->Show(text, title, buttons, icon);
}

} // namespace korvane
