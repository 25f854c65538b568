#include "common/MessageBox.h"

#include "common/Services.h"

namespace korvane {

namespace {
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

IMessageBox* MessageBoxService() { return AppServices().messageBox; }

IMessageBox* SetMessageBoxService(IMessageBox* service)
{
    IMessageBox* old = AppServices().messageBox;
    AppServices().messageBox = service;
    return old;
}

MsgAnswer MsgBox(const QString& text, MsgButtons buttons, const QString& title, MsgIcon icon)
{
    IMessageBox* service = AppServices().messageBox;
    if (!service)
        return FirstButton(buttons);
    return service->Show(text, title, buttons, icon);
}

} // namespace korvane
