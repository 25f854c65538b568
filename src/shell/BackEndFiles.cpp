#include "shell/BackEndFiles.h"

#include "common/Files.h"
#include "common/Folders.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"

namespace korvane {

bool CopyTemplateBackEnd(const QString& programFolder, QString& path, QString& message)
{
    const QString source = JoinPath(programFolder, QString::fromLatin1(kTemplateFileName));
    if (!FileExists(source)) {
        message = QStringLiteral("Initial database ") + source + QStringLiteral(" not found.");
        return false;
    }
    path = WithMdbExtension(path);
    return CopyFileByApi(source, path, false);
}

QString KnownDbListPath()
{
    QString folder = GetRegSetting(QStringLiteral("KrvFilelistLocation"));
    if (folder.isEmpty())
        folder = UserDataFolder();
    return JoinPath(folder, QString::fromLatin1(kKnownDbListFileName));
}

} // namespace korvane
