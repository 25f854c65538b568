/*
 * Looks a library up by name in the list the application gives, and sets `library` only when one
 * is found.
 */
#include "dxmigration/DxLogicLibraries.h"

namespace korvane {

bool GetLogicLibrary(ILogicApplication& app, const QString& name, std::shared_ptr<IPadsLibrary>& library)
{
    const auto libraries = app.Libraries();
    if (!libraries)
        return false;
    auto found = libraries->Item(name);
    if (!found)
        return false;
    library = std::move(found);
    return true;
}

} // namespace korvane
