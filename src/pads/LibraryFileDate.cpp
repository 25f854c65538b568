#include "pads/LibraryFileDate.h"

#include "common/Files.h"
#include "pads/PadsApplications.h"

namespace korvane {

QDateTime LibraryFileDate(IPadsApplication& app, const QString& libName, PadsLibraryItemKind kind,
                          const QString& versionWord)
{
    QString extension;
    if (kind == PadsLibraryItemKind::PartTypes)
        extension = QStringLiteral(".pt") + versionWord;
    else if (kind == PadsLibraryItemKind::PcbDecals)
        extension = QStringLiteral(".pd") + versionWord;
    else
        return QDateTime();
    const auto libraries = app.Libraries();
    const auto library = libraries ? libraries->Item(libName) : nullptr;
    if (!library)
        return QDateTime();
    return GetFileDateFso(library->fullName() + extension);
}

} // namespace korvane
