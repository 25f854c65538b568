#include "browser/basSavePtype.h"

#include "common/Clock.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/TextFiles.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "library/formats/PtypeExport.h"
#include "pads/DesignOperations.h"

#include <QDateTime>

namespace korvane {

namespace {

void ShowRunError(int number, const QString& description)
{
    MsgBox(QStringLiteral("Error ") + QString::number(number) + QLatin1Char(' ') + description +
           QStringLiteral(" in function 'SavePtypeToPadsLib'."));
}

} // namespace

QString SavePtypeTempFile() { return JoinPathOrUrl(GetTempFolder(), QStringLiteral("$$$korvanetmp.p")); }

bool SavePtypeToPadsLib(const QString& ptypeName, IPadsApplication& app, const QString& libraryName)
{
    if (!IsLibInLogic(app, libraryName)) {
        MsgBox(QStringLiteral("Library ") + libraryName +
                   QStringLiteral(" is not found or it might be Read Only. Please check and retry."),
               MsgButtons::OK, QStringLiteral("kRV "));
        return false;
    }
    const std::shared_ptr<IPadsLibraries> libraries = app.Libraries();
    const std::shared_ptr<IPadsLibrary> library = libraries ? libraries->Item(libraryName) : nullptr;
    if (!library) {
        ShowRunError(PadsStatus::NotFound, QStringLiteral("Library not found: ") + libraryName);
        return false;
    }
    // One instant for the library item and the row; PADS keeps whole seconds.
    QDateTime moment = Now();
    moment.setTime(QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));

    QString exportedLibrary = libraryName;
    DbError err;
    const QStringList lines =
        ExpPtypeFromQXToAscii(true, ptypeName, exportedLibrary, QString(), true, moment, &err);
    if (lines.size() < 3) {
        MsgBox(QStringLiteral("Problem in exporting part '") + ptypeName + QStringLiteral("' from Database for PADS."),
               MsgButtons::OK, QStringLiteral("Error:"));
        return false;
    }

    const QString file = SavePtypeTempFile();
    if (!DeleteFileIfExists(file)) {
        ShowRunError(PadsStatus::PermissionDenied, QStringLiteral("The file cannot be replaced: ") + file);
        return false;
    }
    if (!WriteArrayToFile(lines, file)) {
        ShowRunError(PadsStatus::PermissionDenied, QStringLiteral("The file cannot be written: ") + file);
        return false;
    }
    const PadsResult<QStringList> imported = library->Import(file, 1);
    if (!imported) {
        // The file stays until the next call replaces it.
        ShowRunError(imported.status.number, imported.status.description);
        return false;
    }
    DeleteFileIfExists(file);

    // The row exported is the one stamped: the name under this library, not the first of its name.
    if (!RunStatement(adoConn(),
                      QStringLiteral("UPDATE Parttypes SET QX_TimeStamp = :t WHERE QX_PTypeName = :n "
                                     "AND `QX_LIBRARY NAME` = :l"),
                      {{QStringLiteral(":t"), DateToDbText(moment)},
                       {QStringLiteral(":n"), ptypeName},
                       {QStringLiteral(":l"), libraryName}},
                      &err)) {
        ShowRunError(err.number, err.description);
        return false;
    }
    return true;
}

} // namespace korvane
