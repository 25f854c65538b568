#include "pads/LayoutPartsExport.h"

#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/TextFiles.h"
#include "pads/DesignPartsLayout.h"
#include "pads/PadsApplications.h"

#include <QDir>
#include <QFileInfo>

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

bool HasPartTypeHeading(const QStringList& lines)
{
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (lines.at(i).startsWith(QLatin1String("*PARTTYPE*")))
            return true;
    return false;
}

} // namespace

QString LayoutPartsExportPath() { return QDir(GetTempFolder()).filePath(QStringLiteral("$$korvane.asc")); }

QList<DesignPartRec> ReadPartsFrLayoutViaAscii(ILayoutApplication& app, const QString& revDelimiter, PadsStatus* status)
{
    const QString path = LayoutPartsExportPath();
    PadsStatus outcome = ExportBoard(app, path);
    QStringList lines;
    if (outcome) {
        bool read = false;
        lines = ReadTextFileToArray(path, &read);
        if (!read)
            outcome = PadsStatus::Error(75, QStringLiteral("Path/File access error: %1").arg(path));
        else if (!HasPartTypeHeading(lines))
            outcome = PadsStatus::BadFile(path, 1, QStringLiteral("The export holds no part types (*PARTTYPE*)"));
    }
    if (status)
        *status = outcome;
    if (!outcome) {
        MsgBox(QStringLiteral("Error %1 %2 in function 'ReadPartsFrLayoutViaAscii'.")
                   .arg(outcome.number)
                   .arg(outcome.description),
               MsgButtons::OK);
        return {};
    }
    return ReadPartsFrAscii(lines, revDelimiter);
}

} // namespace korvane
