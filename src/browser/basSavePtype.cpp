#include "browser/basSavePtype.h"

#include "common/Clock.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/TextFiles.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/RowLists.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"
#include "library/formats/PtypeExport.h"
#include "pads/DesignOperations.h"

#include <QDateTime>
#include <QSqlQuery>

#include <optional>

namespace korvane {

namespace {

void ShowRunError(int number, const QString& description)
{
    MsgBox(QStringLiteral("Error ") + QString::number(number) + QLatin1Char(' ') + description +
           QStringLiteral(" in function 'SavePtypeToPadsLib'."));
}

// What became of the row `rowId` exported as `ptypeName` of `libraryName`, which the time stamp no
// longer finds so, read in the stamp's transaction: moved into another library or renamed (by a
// member's edit), replaced by a row of its name in the library (a load of it), or removed.
QString WhatBecameOfRow(qint64 rowId, const QString& ptypeName, const QString& libraryName)
{
    QSqlQuery row(adoConn());
    if (RunQuery(row, QStringLiteral("SELECT QX_PTypeName, `QX_LIBRARY NAME` FROM Parttypes WHERE QX_ID = :id"),
                 {{QStringLiteral(":id"), rowId}})
        && row.next()) {
        const QString name = row.value(0).toString();
        const QString library = row.value(1).toString();
        const bool renamed = name.compare(ptypeName, Qt::CaseInsensitive) != 0;
        const bool moved = library.compare(libraryName, Qt::CaseInsensitive) != 0;
        if (renamed && moved)
            return QStringLiteral("it was renamed '%1' and moved into the library '%2' in the back end meanwhile.")
                .arg(name, library);
        if (renamed)
            return QStringLiteral("it was renamed '%1' in the back end meanwhile.").arg(name);
        if (moved)
            return QStringLiteral("it was moved into the library '%1' in the back end meanwhile.").arg(library);
    }
    bool replaced = false;
    QueryScalar(adoConn(),
                QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = :n AND `QX_LIBRARY NAME` = :l LIMIT 1"),
                {{QStringLiteral(":n"), ptypeName}, {QStringLiteral(":l"), libraryName}}, &replaced);
    return replaced ? QStringLiteral("a load of the library replaced it in the back end meanwhile.")
                    : QStringLiteral("it was removed from the back end meanwhile.");
}

// Stores `moment` as the time stamp of the row `rowId` exported, in the part type's turn: a load of
// its library or another user's save of it is waited for (with the notice). True when it is
// stored. Otherwise one box, shown once the transaction has ended (no box waits on the user while
// a transaction holds the part type's locks), says what was written and what was not: the
// library holds the part type, the back end's row has not its time stamp, and why (a load that
// replaced or removed the row meanwhile, a member who moved or renamed it, a wait the user
// cancelled, an error).
bool StampExportedRow(qint64 rowId, const QString& ptypeName, const QString& libraryName, const QDateTime& moment)
{
    DbError err;
    bool rowGone = false;
    QString rowBecame;
    bool stored = false;
    {
        SqlTransaction tx(adoConn(), WriteScope::PartTypeEdit(rowId));
        QSqlQuery update(adoConn());
        if (!tx.IsActive())
            err = tx.Error();
        else if (RunQuery(update,
                          QStringLiteral("UPDATE Parttypes SET QX_TimeStamp = :t WHERE QX_ID = :id AND "
                                         "QX_PTypeName = :n AND `QX_LIBRARY NAME` = :l"),
                          {{QStringLiteral(":t"), DateToDbText(moment)},
                           {QStringLiteral(":id"), rowId},
                           {QStringLiteral(":n"), ptypeName},
                           {QStringLiteral(":l"), libraryName}},
                          &err))
            rowGone = update.numRowsAffected() < 1;
        if (rowGone)
            rowBecame = WhatBecameOfRow(rowId, ptypeName, libraryName);
        if (tx.IsActive() && !err.IsSet() && !rowGone)
            stored = tx.Commit(&err);
        // Anything else is rolled back here.
    }
    if (stored)
        return true;
    QString reason;
    if (rowGone)
        reason = rowBecame;
    else if (err.cancelled)
        reason = QStringLiteral("its wait for another user's write to the back end was cancelled.");
    else
        reason = QStringLiteral("Error %1 %2.").arg(err.number).arg(err.description);
    MsgBox(QStringLiteral("The part type '%1' was written to the PADS library '%2', but its time stamp was not stored: %3")
               .arg(ptypeName, libraryName, reason),
           MsgButtons::OK, QStringLiteral("kRV "));
    return false;
}

} // namespace

QString SavePtypeTempFile() { return JoinPathOrUrl(GetTempFolder(), QStringLiteral("$$$korvanetmp.p")); }

namespace {

// One part type written into its library: its file lines exported from what was read of it
// (`item`, none when the back end has no row of it), imported by the library, and its row
// (`rowId`) stamped with the instant of the write.
PadsLibWrite WriteReadPtype(const QString& ptypeName, IPadsApplication& app, const QString& libraryName,
                            const std::optional<PtypeItemRec>& item, qint64 rowId, bool read)
{
    if (!IsLibInLogic(app, libraryName)) {
        MsgBox(QStringLiteral("Library ") + libraryName +
                   QStringLiteral(" is not found or it might be Read Only. Please check and retry."),
               MsgButtons::OK, QStringLiteral("kRV "));
        return PadsLibWrite::NotWritten;
    }
    const std::shared_ptr<IPadsLibraries> libraries = app.Libraries();
    const std::shared_ptr<IPadsLibrary> library = libraries ? libraries->Item(libraryName) : nullptr;
    if (!library) {
        ShowRunError(PadsStatus::NotFound, QStringLiteral("Library not found: ") + libraryName);
        return PadsLibWrite::NotWritten;
    }
    // One instant for the library item and the row; PADS keeps whole seconds.
    QDateTime moment = Now();
    moment.setTime(QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));

    // The row exported is the one stamped afterwards: the name under this library, not the first of
    // its name.
    const QStringList lines = read ? PtypeItemToAscii(item, true, true, moment) : QStringList();
    if (lines.size() < 3) {
        MsgBox(QStringLiteral("Problem in exporting part '") + ptypeName + QStringLiteral("' from Database for PADS."),
               MsgButtons::OK, QStringLiteral("Error:"));
        return PadsLibWrite::NotWritten;
    }

    const QString file = SavePtypeTempFile();
    if (!DeleteFileIfExists(file)) {
        ShowRunError(PadsStatus::PermissionDenied, QStringLiteral("The file cannot be replaced: ") + file);
        return PadsLibWrite::NotWritten;
    }
    if (!WriteArrayToFile(lines, file)) {
        ShowRunError(PadsStatus::PermissionDenied, QStringLiteral("The file cannot be written: ") + file);
        return PadsLibWrite::NotWritten;
    }
    const PadsResult<QStringList> imported = library->Import(file, 1);
    if (!imported) {
        // The file stays until the next call replaces it.
        ShowRunError(imported.status.number, imported.status.description);
        return PadsLibWrite::NotWritten;
    }
    DeleteFileIfExists(file);

    return StampExportedRow(rowId, ptypeName, libraryName, moment) ? PadsLibWrite::Written
                                                                   : PadsLibWrite::WrittenNotStamped;
}

} // namespace

PadsLibWrite SavePtypeToPadsLib(const QString& ptypeName, IPadsApplication& app, const QString& libraryName)
{
    return SavePtypesToPadsLib({{ptypeName, libraryName}}, app).first();
}

QList<PadsLibWrite> SavePtypesToPadsLib(const QList<std::pair<QString, QString>>& ptypes, IPadsApplication& app,
                                        const std::function<void(qsizetype)>& written)
{
    QList<PadsLibWrite> results;
    results.reserve(ptypes.size());
    // The part types are read a chunk at a time, each chunk a few statements whatever its size (a
    // statement per part type and table was a round trip each on a server), and written one after
    // the other as they were read.
    for (qsizetype from = 0; from < ptypes.size(); from += kRowsPerStatement) {
        const QList<std::pair<QString, QString>> chunk = ptypes.mid(from, kRowsPerStatement);
        DbError err;
        const QStringList columns = GetPtypeAttrColumns(&err);
        QList<qint64> rowIds;
        QList<std::optional<PtypeItemRec>> items;
        if (!err.IsSet())
            items = GetPtypeItemsFromQX(chunk, columns, rowIds, &err);
        const bool read = !err.IsSet();
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            results << WriteReadPtype(chunk[i].first, app, chunk[i].second, read ? items.at(i) : std::nullopt,
                                      read ? rowIds.at(i) : 0, read);
            if (written)
                written(from + i);
        }
    }
    return results;
}

} // namespace korvane
