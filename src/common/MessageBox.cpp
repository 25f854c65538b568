#include "common/MessageBox.h"

#include "common/CommandEnd.h"
#include "common/Services.h"

#include <QStringList>

#include <algorithm>
#include <utility>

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
// The failures told for the command at that depth.
QStringList g_told;
int g_toldDepth = 0;

bool RepeatsAFailureTold(const QString& text)
{
    if (g_told.isEmpty() || CommandDepth() > g_toldDepth)
        return false;
    return std::any_of(g_told.cbegin(), g_told.cend(), [&text](const QString& told) { return text.contains(told); });
}
} // namespace

void FailureToldForThisCommand(const QString& failure)
{
    if (failure.isEmpty())
        return;
    if (g_told.isEmpty()) {
        g_toldDepth = CommandDepth();
        AtEndOfCommand([] { g_told.clear(); });
    }
    g_told << failure;
}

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

namespace {
std::function<void(const QString&)>& BoxOpeningCheck()
{
    static std::function<void(const QString&)> check;
    return check;
}
} // namespace

void SetBoxOpeningCheck(std::function<void(const QString& box)> check)
{
    BoxOpeningCheck() = std::move(check);
}

void BoxOpens(const QString& box)
{
    if (BoxOpeningCheck())
        BoxOpeningCheck()(box);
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
    if (buttons == MsgButtons::OK && (NoticesHushed() || RepeatsAFailureTold(text)))
        return MsgAnswer::OK;
    if (!service)
        service = AppServices().messageBox;
    if (!service)
        return DefaultAnswer(buttons);
    if (!service->ShowsLater())
        BoxOpens(QStringLiteral("The box \"%1\"").arg(text));
    return service->Show(text, title, buttons, icon);
}

} // namespace korvane
