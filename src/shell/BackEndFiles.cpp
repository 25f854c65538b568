/*
 * Creates a back end from the template, as a file copy or as a schema built in a server's empty
 * database, and works out where the list of known back ends lies.
 */
#include "shell/BackEndFiles.h"

#include "common/Files.h"
#include "common/Folders.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "database/Backend.h"
#include "database/ServerBackend.h"
#include "database/SqlDialect.h"

namespace korvane {

bool CopyTemplateBackEnd(const QString& programFolder, QString& path, QString& message)
{
    if (IsServerAddress(path)) {
        // A server's empty database gets the schema from the script the template is made from.
        DbError err;
        // `path` takes its stored form before the attempt, so the caller holds the normalized
        // address even when creation fails.
        path = BackendName(path);
        if (CreateServerBackEnd(path, &err))
            return true;
        message = err.description;
        return false;
    }
    const QString source = JoinPath(programFolder, QString::fromLatin1(kTemplateFileName));
    if (!FileExists(source)) {
        message = QStringLiteral("Initial database ") + source + QStringLiteral(" not found.");
        return false;
    }
    // Done only after the template was found: with the source missing, `path` keeps the form it
    // was typed in.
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
