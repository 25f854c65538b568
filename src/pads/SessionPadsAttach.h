#pragma once
// The attach service over the PADS session of this machine: what the main window and its dialogs
// see of PADS Logic and PADS Layout when the program runs.

#include "pads/PadsAttach.h"

namespace korvane {

class SessionPadsAttach : public IPadsAttach {
public:
    bool GetLogicApp(PadsAppInfo& app) override;
    bool GetLogicAppObject(PadsAppInfo& app) override;
    bool GetLayoutApp(PadsAppInfo& app) override;
    bool GetLayoutAppObject(PadsAppInfo& app) override;
};

} // namespace korvane
