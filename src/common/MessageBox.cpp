#include "common/MessageBox.h"

#include "common/Services.h"

#include <QCoreApplication>
#include <QTimer>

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
bool g_hushed = false;
} // namespace

void HushNoticesForThisCommand()
{
    if (g_hushed)
        return;
    g_hushed = true;
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { g_hushed = false; });
}

void HushEnded()
{
    g_hushed = false;
}

bool NoticesHushed()
{
    return g_hushed;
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
    IMessageBox* service = AppServices().messageBox;
    if (g_hushed && buttons == MsgButtons::OK)
        return MsgAnswer::OK;
    if (!service)
        return FirstButton(buttons);
    return service->Show(text, title, buttons, icon);
}

} // namespace korvane
