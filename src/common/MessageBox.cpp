#include "common/MessageBox.h"

#include "common/CommandEnd.h"
#include "common/Services.h"

namespace korvane {

MsgAnswer DefaultAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK:
    case MsgButtons::OKCancel: return MsgAnswer::OK;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
    case MsgButtons::YesNoDefaultNo: return MsgAnswer::No;
    }
    return MsgAnswer::OK;
}

namespace {
// The command whose notices are hushed, by the event-loop depth it runs at; a box of a command
// started inside one of its event loops (deeper) is shown. One user-interface thread shows boxes.
bool g_hushed = false;
int g_hushedDepth = 0;
} // namespace

void HushNoticesForThisCommand()
{
    if (g_hushed)
        return;
    g_hushed = true;
    g_hushedDepth = CommandDepth();
    AtEndOfCommand([] { g_hushed = false; });
}

void HushEnded()
{
    g_hushed = false;
}

bool NoticesHushed()
{
    return g_hushed && CommandDepth() <= g_hushedDepth;
}

IMessageBox* MessageBoxService() { return AppServices().messageBox; }

IMessageBox* SetMessageBoxService(IMessageBox* service)
{
    IMessageBox* old = AppServices().messageBox;
    AppServices().messageBox = service;
    return old;
}

MsgAnswer MsgBox(const QString& text, MsgButtons buttons, const QString& title, MsgIcon icon)
{
    return MsgBoxThrough(nullptr, text, buttons, title, icon);
}

MsgAnswer MsgBoxThrough(IMessageBox* service, const QString& text, MsgButtons buttons, const QString& title,
                        MsgIcon icon)
{
    if (buttons == MsgButtons::OK && NoticesHushed())
        return MsgAnswer::OK;
    if (!service)
        service = AppServices().messageBox;
    if (!service)
        return DefaultAnswer(buttons);
    return service->Show(text, title, buttons, icon);
}

} // namespace korvane
