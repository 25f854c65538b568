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
PadsStatus ExportBoard(ILayoutDocument* doc, const QString& path)
{
    if (!DeleteFileIfExists(path) || QFileInfo::exists(path))
        return PadsStatus::Error(PadsStatus::PermissionDenied,
                                 QStringLiteral("The file %1 of an earlier export cannot be deleted.").arg(path));
    if (!doc)
        return PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("No design is open in PADS Layout."));
    const PadsStatus exported = doc->ExportASCII(path, kLayoutPartsExportFlags);
    if (!exported)
        return exported;
    if (!QFileInfo(path).isFile())
        return PadsStatus::Error(PadsStatus::FileNotFound, QStringLiteral("PADS Layout wrote no file %1.").arg(path));
    return PadsStatus::Success();
}

// What the user can do about a board whose parts could not be read through its export.
QString WayOn(const PadsStatus& outcome)
{
    if (outcome.number == PadsStatus::DemoMode)
        return QStringLiteral("PADS Layout exports no board in demonstration mode: run it with its license and load "
                              "the board again.");
    if (outcome.number == PadsStatus::NoDocument)
        return QStringLiteral("Open the board in PADS Layout and load it again.");
    if (outcome.description.startsWith(kExportWithoutPartTypes))
        return QStringLiteral("Its parts cannot be read without their part types: in PADS Layout, check that the "
                              "board's parts have part types (File > Export, ASCII, with Part Types selected), save "
                              "the board and load it again.");
    return QStringLiteral("Check that PADS Layout exports the board whole (File > Export, ASCII), and load it again.");
}

} // namespace

QString LayoutPartsExportPath() { return QDir(GetTempFolder()).filePath(QStringLiteral("$$korvane.asc")); }

QList<DesignPartRec> ReadPartsFrLayoutViaAscii(ILayoutApplication& app, const QString& revDelimiter, PadsStatus* status)
{
    const QString path = LayoutPartsExportPath();
    const std::shared_ptr<ILayoutDocument> doc = app.ActiveDocument();
    PadsStatus outcome = ExportBoard(doc.get(), path);
    QList<DesignPartRec> parts;
    // What the box says of a refused export: the user's board, not the temporary file it went through.
    QString told;
    if (outcome) {
        bool read = false;
        const QStringList lines = ReadTextFileToArray(path, &read);
        std::optional<DesignExportFault> fault;
        if (!read)
            outcome = PadsStatus::Error(75, QStringLiteral("Path/File access error: %1").arg(path));
        else if (parts = ReadPartsFrAsciiExport(lines, revDelimiter, fault); fault) {
            const int line = int(std::min<qsizetype>(fault->line + 1, INT_MAX));
            outcome = PadsStatus::BadFile(path, line, fault->description);
            told = QStringLiteral("%1, at line %2 of its ASCII export").arg(fault->description).arg(line);
        }
    }
    if (status)
        *status = outcome;
    // The box of a refused export names the user's board, what is wrong with its export and where,
    // and what the user can do; the status handed back keeps the export's file and line. Once read
    // (or refused) the export has served, whatever the outcome: the whole board is a few hundred
    // kilobytes in the user's temporary folder.
    if (!outcome) {
        const QString board = doc && !doc->FullName().isEmpty()
                                  ? QStringLiteral("the board \"%1\"").arg(doc->FullName())
                                  : QStringLiteral("the board open in PADS Layout");
        // An earlier export that cannot be deleted is named, the user must free it; any other
        // words about the export name it as the board's.
        QString what = !told.isEmpty() ? told
                       : outcome.number == PadsStatus::PermissionDenied
                           ? outcome.description
                           : InPlaceOfWorkingFile(outcome.description, path, doc ? doc->FullName() : QString());
        while (what.endsWith(u'.'))
            what.chop(1);
        MsgBox(QStringLiteral("The parts of %1 could not be read.\r\nError %2: %3.\r\n%4")
                   .arg(board)
                   .arg(outcome.number)
                   .arg(what, WayOn(outcome)),
               MsgButtons::OK);
    }
    DeleteFileIfExists(path);
    if (!outcome)
        return {};
    return parts;
}

} // namespace korvane
