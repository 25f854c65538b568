#include "library/manage/PartTypeWriteBack.h"

#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/RowLists.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"
#include "library/formats/BackEndOnly.h"
#include "library/formats/LibraryTimeStamps.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

// The stamps of the rows a write-back wrote into their PADS libraries, and the follow of a
// library's own time stamp after the program's write into its file.

namespace korvane {

namespace {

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

// The part types whose stamps one box names at most; the rest are counted.
constexpr qsizetype kStampsNamed = 20;

} // namespace

// Stores each row's `moment` as the time stamp of the row exported, in one transaction for the
// list that holds each part type's locks: a load of its library or another user's save of it is
// waited for (with the notice). The places in `rows` of the rows stamped. A row is stamped only
// while it is still the part type exported (the same row under the same name and library, as the
// back end compares them) and holds the values exported: it carries no mark but the one read with
// them (a commit of newer values renewed the mark, and the row stays held in the back end only
// under it). The marks read go with the stamps. One statement stamps them all, and only when some
// row was not stamped do two more read which and why. Otherwise one box, shown once the
// transaction has ended (no box waits on the user while a transaction holds the part types'
// locks), says what was written and what was not: the library holds the part type, the back end's
// row has not its time stamp, and why (a load that replaced or removed the row meanwhile, a member
// who moved or renamed it, a wait the user cancelled, an error). `refused` is set when the back end
// refused the stamps (nothing of them stored); the box then says that the `notSent` part types
// after them were not written.
QSet<qsizetype> StampWrittenPartTypes(const QList<WrittenPartType>& rows, qsizetype notSent, bool& refused,
                                      QSet<qsizetype>* superseded)
{
    refused = false;
    QSet<qsizetype> stamped;
    QSet<qsizetype> newer;  // rows whose newer values keep their mark
    if (superseded)
        superseded->clear();
    if (rows.isEmpty())
        return stamped;
    const QSqlDatabase db = adoConn();
    QList<qint64> ids;
    for (const WrittenPartType& row : rows)
        ids << row.rowId;
    // Each row with its place in the list and the mark read with it; a row of Parttypes is the part
    // type exported while it has its key, name and library, and holds the values exported while no
    // other mark stands for newer ones.
    const QString list = QStringLiteral("WITH w (place, id, t, ptname, lib, mark) AS (VALUES %1) ");
    const QString item = QStringLiteral("(CAST(%2 AS BIGINT), CAST(%3 AS BIGINT), %4, %5, %6, CAST(%7 AS BIGINT))");
    const QString samePartType =
        QStringLiteral("Parttypes.QX_ID = w.id AND ")
        + CaseBlindEquals(db, QStringLiteral("Parttypes.QX_PTypeName"), QStringLiteral("w.ptname"))
        + QStringLiteral(" AND ")
        + CaseBlindEquals(db, QStringLiteral("Parttypes.`QX_LIBRARY NAME`"), QStringLiteral("w.lib"));
    const QString newerMark =
        QStringLiteral("EXISTS (SELECT 1 FROM QX_Parttypes_BackEndOnly b WHERE b.ID_Parttype = w.id AND b.ID <> w.mark)");
    const QString same = samePartType + QStringLiteral(" AND NOT ") + newerMark;
    const qsizetype chunkRows = std::min(rows.size(), kRowsPerStatement);
    QVariantList values;
    for (qsizetype i = 0; i < rows.size(); ++i)
        values << i << rows[i].rowId << DateToDbText(rows[i].moment) << rows[i].ptypeName << rows[i].libraryName
               << rows[i].mark;

    DbError err;
    QHash<qsizetype, QString> gone;   // place -> what became of the row, for the rows the box names
    qsizetype goneUnnamed = 0;
    bool stored = false;
    {
        SqlTransaction tx(db, WriteScope::PartTypeEdits(ids));
        if (!tx.IsActive())
            err = tx.Error();
        qsizetype updated = 0;
        RowListStatement update(db);
        if (!err.IsSet()
            && update.Prepare(list + QStringLiteral("UPDATE Parttypes SET QX_TimeStamp = w.t FROM w WHERE ") + same,
                              item, 6, chunkRows, &err))
            update.RunAll(values, {},
                          [&](qsizetype, QSqlQuery& q) {
                              updated += q.numRowsAffected();
                              return true;
                          },
                          &err);
        if (!err.IsSet() && updated >= rows.size()) {
            for (qsizetype i = 0; i < rows.size(); ++i)
                stamped.insert(i);
        } else if (!err.IsSet()) {
            // Which rows are still the part types exported (and so were stamped), and which of the
            // others hold newer values under a newer mark.
            RowListStatement read(db);
            if (read.Prepare(list + QStringLiteral("SELECT w.place, CASE WHEN ") + newerMark
                                 + QStringLiteral(" THEN 1 ELSE 0 END FROM w JOIN Parttypes ON ") + samePartType,
                             item, 6, chunkRows, &err))
                read.RunAll(values, {},
                            [&](qsizetype, QSqlQuery& q) {
                                while (q.next())
                                    (q.value(1).toInt() != 0 ? newer : stamped).insert(q.value(0).toLongLong());
                                return true;
                            },
                            &err);
            for (qsizetype i = 0; i < rows.size() && !err.IsSet(); ++i) {
                if (stamped.contains(i) || newer.contains(i))
                    continue;
                if (gone.size() < kStampsNamed)
                    gone.insert(i, WhatBecameOfRow(rows[i].rowId, rows[i].ptypeName, rows[i].libraryName));
                else
                    ++goneUnnamed;
            }
        }
        // A part type held in the back end only is in its library now: the mark read with its values
        // goes (a newer one would have kept the row from its stamp).
        if (!err.IsSet()) {
            QList<qint64> marks;
            for (qsizetype i : std::as_const(stamped))
                marks << rows[i].mark;
            DropMarks(db, marks, &err);
        }
        if (tx.IsActive() && !err.IsSet())
            stored = tx.Commit(&err);
        // Anything else is rolled back here.
    }
    if (!stored) {
        stamped.clear();
        newer.clear();
    }
    if (superseded)
        *superseded = newer;
    if (stamped.size() + newer.size() == rows.size())
        return stamped;
    refused = !stored;
    // The rest of the list is not sent to PADS once the back end refused the stamps before it.
    const QString rest = !stored && notSent == 1
                           ? QStringLiteral("\nThe part type after them in the list was not written to its PADS library.")
                         : !stored && notSent > 1
                           ? QStringLiteral("\nThe %1 part types after them in the list were not written to their PADS "
                                            "libraries.")
                                 .arg(notSent)
                           : QString();

    // Why nothing was stamped, after ": "; a server out of room for its locks says so in sentences
    // of its own, without its word that nothing was kept: the libraries hold the part types.
    const bool lockSpace = !stored && IsOutOfLockSpace(err);
    const QString joint = lockSpace ? QStringLiteral(". ") : QStringLiteral(": ");
    QString failure;
    if (lockSpace)
        failure = OutOfLockSpaceText(QString());
    else if (!stored)
        failure = err.cancelled ? QStringLiteral("its wait for another user's write to the back end was cancelled.")
                                : QStringLiteral("Error %1 %2.").arg(err.number).arg(err.description);
    const auto reasonOf = [&](qsizetype i) { return stored ? gone.value(i) : failure; };
    QList<qsizetype> notStamped;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!stamped.contains(i) && !newer.contains(i))
            notStamped << i;
    if (notStamped.size() == 1) {
        const WrittenPartType& row = rows[notStamped.first()];
        MsgBox(QStringLiteral("The part type '%1' was written to the PADS library '%2', but its time stamp was not stored")
                   .arg(row.ptypeName, row.libraryName)
                   + joint + reasonOf(notStamped.first()) + rest,
               MsgButtons::OK, QStringLiteral("kRV "));
        return stamped;
    }
    QString text;
    if (!stored) {
        text = QStringLiteral("%1 part types were written to their PADS libraries, but their time stamps were not "
                              "stored")
                   .arg(notStamped.size())
               + joint
               + (err.cancelled ? QStringLiteral("the wait for another user's write to the back end was cancelled.")
                                : failure);
        QStringList named;
        for (qsizetype i : std::as_const(notStamped))
            named << QStringLiteral("'%1' (library '%2')").arg(rows[i].ptypeName, rows[i].libraryName);
        text += NamedAtMost20(named, QStringLiteral("\n"));
    } else {
        text = QStringLiteral("%1 part types were written to their PADS libraries, but their time stamps were not "
                              "stored:")
                   .arg(notStamped.size());
        for (qsizetype i : notStamped)
            if (gone.contains(i))
                text += QStringLiteral("\nThe part type '%1' (library '%2'): %3")
                            .arg(rows[i].ptypeName, rows[i].libraryName, gone.value(i));
        if (goneUnnamed > 0)
            text += QStringLiteral("\n... and %1 more, whose rows changed in the back end meanwhile.").arg(goneUnnamed);
    }
    MsgBox(text + rest, MsgButtons::OK, QStringLiteral("kRV "));
    return stamped;
}

void FollowPartTypeLibraryWrite(const QString& libraryName, const QDateTime& fileBefore, const QDateTime& fileAfter)
{
    DbError err;
    if (!FollowOwnLibraryWrite(libraryName, kLibKindPartTypes, fileBefore, [&] { return fileAfter; }, &err))
        MsgBox(QStringLiteral("The time stamp of the library '%1' was not updated (error %2 %3): Library sync will show "
                              "it as changed.")
                   .arg(libraryName)
                   .arg(err.number)
                   .arg(err.description));
}

} // namespace korvane
