#include "browser/basSavePtype.h"

#include "common/Clock.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/TextFiles.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"
#include "library/formats/PtypeExport.h"
#include "pads/DesignOperations.h"

#include <QDateTime>
#include <QSqlQuery>

namespace korvane {

namespace {

void ShowRunError(int number, const QString& description)
{
    MsgBox(QStringLiteral("Error ") + QString::number(number) + QLatin1Char(' ') + description +
           QStringLiteral(" in function 'SavePtypeToPadsLib'."));
}

// Stores `moment` as the time stamp of the row `rowId` exported, in the part type's turn: a load of
// its library or another user's save of it is waited for (with the notice). A load that replaced or
// removed the row meanwhile leaves nothing to stamp, which is said.
bool StampExportedRow(qint64 rowId, const QString& ptypeName, const QString& libraryName, const QDateTime& moment)
{
    DbError err;
    SqlTransaction tx(adoConn(), WriteScope::PartTypeEdit(rowId));
    QSqlQuery update(adoConn());
    const bool ran = tx.IsActive()
                     && RunQuery(update,
                                 QStringLiteral("UPDATE Parttypes SET QX_TimeStamp = :t WHERE QX_ID = :id AND "
                                                "QX_PTypeName = :n AND `QX_LIBRARY NAME` = :l"),
                                 {{QStringLiteral(":t"), DateToDbText(moment)},
                                  {QStringLiteral(":id"), rowId},
                                  {QStringLiteral(":n"), ptypeName},
                                  {QStringLiteral(":l"), libraryName}},
                                 &err);
    if (!tx.IsActive())
        err = tx.Error();
    if (ran && update.numRowsAffected() < 1) {
        tx.Rollback();
        MsgBox(QStringLiteral("The part type '%1' was written to the PADS library '%2', but its time stamp was not stored: "
                              "a load of the library replaced or removed it in the back end meanwhile.")
                   .arg(ptypeName, libraryName),
               MsgButtons::OK, QStringLiteral("kRV "));
        return false;
    }
    if (ran && tx.Commit(&err))
        return true;
    // A wait the user cancelled (or a loss its box has told) is said already.
    if (!err.alreadySaid)
        ShowRunError(err.number, err.description);
    return false;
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

    // The row exported is the one stamped afterwards: the name under this library, not the first of
    // its name.
    DbError err;
    bool found = false;
    const qint64 rowId = QueryScalar(adoConn(),
                                     QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = :n AND "
                                                    "`QX_LIBRARY NAME` = :l ORDER BY QX_ID LIMIT 1"),
                                     {{QStringLiteral(":n"), ptypeName}, {QStringLiteral(":l"), libraryName}}, &found, &err)
                             .toLongLong();
    QString exportedLibrary = libraryName;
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

    return StampExportedRow(found ? rowId : 0, ptypeName, libraryName, moment);
}

} // namespace korvane
