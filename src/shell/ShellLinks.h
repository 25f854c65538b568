#pragma once
// The services of later subsystems that the shell's windows use: library management (the
// replication and the library-paths window), the part browser's result set, the Aton module check
// and the Aton windows. The program hands them to each shell window when it makes it; a null
// member stands for a subsystem that this build does not have yet, and the windows behave as
// without it (no replication, no Aton module, nothing to release).

namespace korvane {

class ILibManageServices;
class IPartBrowserState;
class IAtonModuleCheck;
class IAtonServices;

struct ShellLinks {
    ILibManageServices* libManage = nullptr;
    IPartBrowserState* partBrowser = nullptr;
    IAtonModuleCheck* atonModule = nullptr;
    IAtonServices* aton = nullptr;
};

} // namespace korvane
