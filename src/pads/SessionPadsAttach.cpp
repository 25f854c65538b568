/*
 * Turns an attach to PADS into plain strings: the session hands over an application object,
 * Describe copies the program file and the open design's file out of it, and the reference is
 * dropped when the call returns. The four methods differ only in the application and the session
 * function they ask.
 */
#include "pads/SessionPadsAttach.h"

#include "pads/LayoutObjects.h"
#include "pads/LogicObjects.h"
#include "pads/PadsSessions.h"

namespace korvane {

namespace {

// The application's program file and its open design; the out value stays as it was when the
// application is not running.
template <class App>
bool Describe(bool attached, const std::shared_ptr<App>& app, PadsAppInfo& info)
{
    if (!attached || !app)
        return false;
    info.FullName = app->FullName();
    const auto document = app->ActiveDocument();
    // An empty name stands both for no open design and for an untitled one.
    info.ActiveDocumentFullName = document ? document->FullName() : QString();
    return true;
}

} // namespace

bool SessionPadsAttach::GetLogicApp(PadsAppInfo& app)
{
    std::shared_ptr<ILogicApplication> logic;
    // The namespace is spelled out because the member of the same name hides the session's free
    // function.
    const bool ok = korvane::GetLogicApp(logic);
    return Describe(ok, logic, app);
}

bool SessionPadsAttach::GetLogicAppObject(PadsAppInfo& app)
{
    std::shared_ptr<ILogicApplication> logic;
    const bool ok = korvane::GetLogicAppObject(logic);
    return Describe(ok, logic, app);
}

bool SessionPadsAttach::GetLayoutApp(PadsAppInfo& app)
{
    std::shared_ptr<ILayoutApplication> layout;
    const bool ok = korvane::GetLayoutApp(layout);
    return Describe(ok, layout, app);
}

bool SessionPadsAttach::GetLayoutAppObject(PadsAppInfo& app)
{
    std::shared_ptr<ILayoutApplication> layout;
    const bool ok = korvane::GetLayoutAppObject(layout);
    return Describe(ok, layout, app);
}

} // namespace korvane
