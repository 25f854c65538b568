// The back end's status text, which the main window's status line shows. A unit of its own, so
// that the statement layer's handling of a lost server (ConnectionLoss), which the template tool
// compiles without the rest of the back end's handles, can set it too.

#include "database/Backend.h"

#include "common/DebugLog.h"

namespace korvane {

QString BackendStatusText(const QString& path)
{
    return ProgramVersionText() + QStringLiteral(" connected to ") + path;
}

QString UnconnectedStatusText(const QString& path)
{
    return ProgramVersionText() + QStringLiteral(" not connected to ") + path;
}

void SetDBStatus(const QString& path)
{
    Backend::strDBStatus = BackendStatusText(path);
}

} // namespace korvane
