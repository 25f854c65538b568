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

bool QtDesktopService::OpenUrl(const QString& url)
{
    if (url.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl(url));
}

} // namespace korvane
