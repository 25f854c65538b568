#pragma once
// The PADS Logic libraries as the migration reaches them.

#include "pads/PadsApplications.h"

#include <QString>

#include <memory>

namespace korvane {

// The library of that name in the running PADS Logic; false, without a message, when it has none.
bool GetLogicLibrary(ILogicApplication& app, const QString& name, std::shared_ptr<IPadsLibrary>& library);

} // namespace korvane
