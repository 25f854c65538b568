#include "common/ui/QtDesktopService.h"

#include <QDesktopServices>
#include <QUrl>

namespace korvane {

bool QtDesktopService::OpenWithDefaultProgram(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace korvane
