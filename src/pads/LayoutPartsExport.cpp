#include "pads/LayoutPartsExport.h"

#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/TextFiles.h"
#include "pads/DesignPartsLayout.h"
#include "pads/PadsApplications.h"

#include <QDir>
#include <QFileInfo>

#include <climits>

namespace korvane {

namespace {

// Has the board written into `path`, after deleting what an earlier export left there.
PadsStatus ExportBoard(ILayoutApplication& app, const QString& path)
{
    if (!DeleteFileIfExists(path) || QFileInfo::exists(path))
        return PadsStatus::Error(PadsStatus::PermissionDenied,
                                 QStringLiteral("The file %1 of an earlier export cannot be deleted.").arg(path));
    const std::shared_ptr<ILayoutDocument> doc = app.ActiveDocument();
    if (!doc)
        return PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("No design is open in PADS Layout."));
    const PadsStatus exported = doc->ExportASCII(path, kLayoutPartsExportFlags);
    if (!exported)
        return exported;
    if (!QFileInfo(path).isFile())
        return PadsStatus::Error(PadsStatus::FileNotFound, QStringLiteral("PADS Layout wrote no file %1.").arg(path));
    return PadsStatus::Success();
}

} // namespace

QString LayoutPartsExportPath() { return QDir(GetTempFolder()).filePath(QStringLiteral("$$korvane.asc")); }

QList<DesignPartRec> ReadPartsFrLayoutViaAscii(ILayoutApplication& app, const QString& revDelimiter, PadsStatus* status)
{
    const QString path = LayoutPartsExportPath();
    PadsStatus outcome = ExportBoard(app, path);
    QList<DesignPartRec> parts;
    if (outcome) {
        bool read = false;
        const QStringList lines = ReadTextFileToArray(path, &read);
        std::optional<DesignExportFault> fault;
        if (!read)
            outcome = PadsStatus::Error(75, QStringLiteral("Path/File access error: %1").arg(path));
        else if (parts = ReadPartsFrAsciiExport(lines, revDelimiter, fault); fault)
            outcome = PadsStatus::BadFile(path, int(std::min<qsizetype>(fault->line + 1, INT_MAX)), fault->description);
    }
    if (status)
        *status = outcome;
    // The box of a refused export names the file and its line: the file stays while the box is
    // shown, so the user can look at that line. Once read (or refused and looked at) it has
    // served, whatever the outcome: the whole board is a few hundred kilobytes in the user's
    // temporary folder.
    if (!outcome)
        MsgBox(QStringLiteral("Error %1 %2 in function 'ReadPartsFrLayoutViaAscii'.")
                   .arg(outcome.number)
                   .arg(outcome.description),
               MsgButtons::OK);
    DeleteFileIfExists(path);
    if (!outcome)
        return {};
    return parts;
}

} // namespace korvane
