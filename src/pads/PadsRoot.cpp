/*
 * Works out where the running PADS program lives and which library version word goes with it. The
 * folder comes from the session's Logic or Layout application and is kept in the run state.
 */
#include "pads/PadsRoot.h"

#include "common/PathHelpers.h"
#include "common/RunState.h"
#include "pads/PadsLibraryText.h"
#include "pads/PadsSessionService.h"
#include "pads/PadsSessions.h"

namespace korvane {

bool FindPADSRoot()
{
    // Cleared first, so a search that finds nothing leaves no folder from an earlier one.
    RunState& run = CurrentRun();
    run.strPadsRoot.clear();
    QString folder;
    std::shared_ptr<ILogicApplication> logic;
    std::shared_ptr<ILayoutApplication> layout;
    if (GetLogicApp(logic))
        folder = GetFolderFrPath(logic->FullName());
    else if (GetLayoutApp(layout))
        folder = GetFolderFrPath(layout->FullName());
    run.strPadsRoot = StripTrailingBackslash(folder);
    return !run.strPadsRoot.isEmpty();
}

QString LibExtensionForPadsRoot(const QString& padsRoot, const QString& current)
{
    // Tested first: a path holding both "2007" and "9." gives "07".
    if (padsRoot.contains(QStringLiteral("2007")))
        return QStringLiteral("07");
    if (padsRoot.contains(QStringLiteral("9.")) || padsRoot.contains(QStringLiteral("PADSVX")))
        return QStringLiteral("9");
    return current;
}

QString LibExtensionForSession(const QString& current)
{
    const QString version = PadsSessionInForce().Version();
    return version.isEmpty() ? current : LibraryVersionWord(version);
}

} // namespace korvane
