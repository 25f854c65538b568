#include "common/UiServices.h"

#include <QDir>
#include <QFileInfo>

namespace korvane {

QList<FileFilter> ParseFileFilter(const QString& text)
{
    const QChar sep = text.contains(QChar(0)) ? QChar(0) : QChar(u'|');
    const QStringList parts = text.split(sep);
    QList<FileFilter> filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            break; // the closing separators
        filters.append({parts[i], parts[i + 1]});
    }
    return filters;
}

QString DlgFilter(const QString& description, const QString& pattern)
{
    return description + QChar(0) + pattern + QChar(0);
}

QString MakeOpenFileAnswer(const QStringList& paths)
{
    if (paths.isEmpty())
        return QString();
    if (paths.size() == 1)
        return paths.first();
    // Several files of one folder: the folder first, then the names relative to it (a name may
    // only climb out of it when the user typed paths of other folders).
    const QDir folder = QFileInfo(paths.first()).absoluteDir();
    QString answer = QDir::cleanPath(folder.absolutePath()) + QChar(0);
    for (const QString& path : paths)
        answer += folder.relativeFilePath(path) + QChar(0);
    return answer + QChar(0);
}

} // namespace korvane
