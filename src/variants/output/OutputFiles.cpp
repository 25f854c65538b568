/*
 * Works out the reason for a failed write afterwards, from the folder's present state.
 */
#include "variants/output/OutputFiles.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>

namespace korvane {

FileFailure TempWriteFailure(const QString& path)
{
    const QString folder = QFileInfo(ToLocalPath(path)).absolutePath();
    if (!QFileInfo(folder).isDir())
        return {76, QStringLiteral("Path not found")};
    // errno is set by the failing access call, so it is read before another call can change it.
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        return FailureFromErrno(errno);
    return {57, QStringLiteral("Device I/O error")};
}

} // namespace korvane
