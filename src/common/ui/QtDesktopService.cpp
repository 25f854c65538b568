#include "common/ui/QtDesktopService.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

#include <QClipboard>
#include <QGuiApplication>

namespace korvane {

std::optional<QString> XdgDefaultProgram(const QString& mimeType)
{
    QProcess xdg;
    xdg.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!xdg.waitForStarted(3000))
        return std::nullopt;
    if (!xdg.waitForFinished(5000)) {
        xdg.kill();
        xdg.waitForFinished(1000);
        return std::nullopt;
    }
    if (xdg.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return QString::fromLocal8Bit(xdg.readAllStandardOutput()).trimmed();
}

QtDesktopService::QtDesktopService() : m_lookup(&XdgDefaultProgram) {}

QtDesktopService::QtDesktopService(DefaultProgramLookup lookup) : m_lookup(std::move(lookup)) {}

bool QtDesktopService::HasDefaultProgram(const QString& path) const
{
    const QFileInfo info(path);
    if (!m_lookup || !info.isFile())
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    QStringList names{type.name()};
    names << type.allAncestors();
    for (const QString& name : names) {
        const std::optional<QString> program = m_lookup(name);
        if (!program || !program->isEmpty())
            return true;
    }
    return false;
}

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
    if (path.isEmpty() || !HasDefaultProgram(path))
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
