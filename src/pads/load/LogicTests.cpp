#include "pads/load/LogicTests.h"

#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/OpenBEdatabase.h"
#include "database/SchemaCheck.h"
#include "pads/PadsSessions.h"

#include <memory>

namespace korvane {

bool LogicTests(IFileDialogs& owner)
{
    if (!IsLogicRunning()) {
        MsgBox(QStringLiteral("You need a Logic session to use this function. Please launch and retry."), MsgButtons::OK,
               QStringLiteral("No Logic session..."));
        return false;
    }
    std::shared_ptr<ILogicApplication> app;
    // PADS may have quit between the two calls; the version check then has nothing to look at.
    PadsRun().blnPadsVerOk = GetLogicApp(app) && CheckPadsVerByLogic(*app);
    if (!PadsRun().blnPadsVerOk)
        MsgBox(QStringLiteral("Warning! The current Logic session system folder doesn't look like 2007 or 9 version. "
                              "Korvane might not work properly due to format differences."));
    bool daoOpened = false;
    bool upkeep = false;
    if (checkDB(Backend::strCurDBPath, daoOpened, upkeep, QStringLiteral("LogicTests")))
        return true;
    // Only a back end that was chosen and accepted makes the feature ready: a cancelled dialog
    // leaves it unready.
    return OpenBEdatabase(owner);
}

} // namespace korvane
