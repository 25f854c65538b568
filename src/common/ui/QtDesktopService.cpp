#include "common/ui/QtDesktopService.h"

#include <QDesktopServices>
#include <QUrl>

#include <QClipboard>
#include <QGuiApplication>

namespace korvane {

bool QtDesktopService::SetClipboardText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return true;
}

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
