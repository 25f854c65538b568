/*
 * Reaches the desktop through the service bundle and tells the user when it refuses to open a
 * file.
 */
#include "common/DesktopService.h"

#include "common/MessageBox.h"
#include "common/Services.h"

#include <QDir>

namespace korvane {

IDesktopService* DesktopService() { return AppServices().desktop; }

bool OpenWithDefaultProgramOrSay(IDesktopService* desktop, const QString& path)
{
    if (!desktop)
        return false;
    if (desktop->OpenWithDefaultProgram(path))
        return true;
    MsgBox(QStringLiteral("Cannot open \"%1\" with the default program.").arg(QDir::toNativeSeparators(path)));
    return false;
}

IDesktopService* SetDesktopService(IDesktopService* service)
{
    // Read before the overwrite so that the caller can put it back later; neither service is
    // deleted here.
    IDesktopService* old = AppServices().desktop;
    AppServices().desktop = service;
    return old;
}

} // namespace korvane
