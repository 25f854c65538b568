/*
 * Asks for a running Logic and a running Layout, takes the open design and program folder from
 * each one found, and settles on one folder text. Each application object is used only when its
 * lookup succeeded. The folders are compared only when both applications run, so the empty folder
 * of an absent one never counts as a mismatch.
 */
#include "shell/PadsStatus.h"

#include "common/PathHelpers.h"
#include "common/RunState.h"
#include "pads/PadsSessions.h"
#include "pads/PadsRoot.h"
#include "shell/openfolder.h"

namespace korvane {

PadsStatusTexts ReadPadsStatus()
{
    const QString noSession = QStringLiteral("No session");
    PadsStatusTexts status;
    std::shared_ptr<ILogicApplication> logic;
    const bool hasLogic = GetLogicAppObject(logic);
    status.logic = hasLogic ? ActiveDocumentFullName(*logic) : noSession;
    const QString logicFolder = hasLogic ? GetFolderFrPath(logic->FullName()) : QString();

    std::shared_ptr<ILayoutApplication> layout;
    const bool hasLayout = GetLayoutAppObject(layout);
    status.layout = hasLayout ? ActiveDocumentFullName(*layout) : noSession;
    const QString layoutFolder = hasLayout ? GetFolderFrPath(layout->FullName()) : QString();

    if (!hasLogic && !hasLayout) {
        RunState& run = CurrentRun();
        // `run` refers to the shared run state, so the second test sees a root that FindPADSRoot
        // stored there.
        if (run.strPadsRoot.isEmpty())
            FindPADSRoot();
        status.folder = run.strPadsRoot.isEmpty() ? noSession : run.strPadsRoot;
    } else if (hasLogic && !hasLayout) {
        status.folder = logicFolder;
    } else if (!hasLogic) {
        status.folder = layoutFolder;
    } else if (logicFolder == layoutFolder) {
        status.folder = logicFolder;
    } else {
        status.folder = QStringLiteral("Non-matching Logic & Layout versions??");
    }
    return status;
}

} // namespace korvane
