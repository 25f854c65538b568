/*
 * Builds the path of a library's part-type or decal file from the full name the application holds,
 * and reads the file's time through that same path, so an unresolved library gives a null time
 * without a file lookup.
 */
#include "pads/LibraryFileDate.h"

#include "common/Files.h"
#include "pads/PadsApplications.h"

namespace korvane {

QString LibraryFilePath(IPadsApplication& app, const QString& libName, PadsLibraryItemKind kind,
                        const QString& versionWord)
{
    QString extension;
    if (kind == PadsLibraryItemKind::PartTypes)
        extension = QStringLiteral(".pt") + versionWord;
    else if (kind == PadsLibraryItemKind::PcbDecals)
        extension = QStringLiteral(".pd") + versionWord;
    else
        return QString();
    const auto libraries = app.Libraries();
    const auto library = libraries ? libraries->Item(libName) : nullptr;
    // The suffix is appended as is: fullName "parts" with version word "9" gives "parts.pt9".
    return library ? library->fullName() + extension : QString();
}

QDateTime LibraryFileDate(IPadsApplication& app, const QString& libName, PadsLibraryItemKind kind,
                          const QString& versionWord)
{
    const QString path = LibraryFilePath(app, libName, kind, versionWord);
    return path.isEmpty() ? QDateTime() : GetFileDateFso(path);
}

} // namespace korvane
