/*
 * Records which code page a back end's stored text is in and moves that text to another page when
 * the user asks for it. OfferCodePageChange compares the recorded page with the user's setting
 * and, on Yes, hands both to RedecodeStoredText. That function opens one transaction under every
 * library's lock, passes the tables one by one to RedecodeTable, and has RecordCodePage write the
 * new page before it commits. Stored text and recorded page therefore change together or not at
 * all. A refused or failed re-decoding sets the user's page back to the recorded one.
 */
#include "database/BackendCodePage.h"

#include "common/CodePage.h"
#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/RowLists.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace korvane {

namespace {

const QString kTitle = QStringLiteral("ANSI code page");

// The tables of the file, the engine's own left out.
QStringList UserTables(const QSqlDatabase& db, DbError* err)
{
    if (!db.isOpen()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back-end connection is not open.")));
        return {};
    }
    return SchemaObjectNames(db, QStringLiteral("table"));
}

// The text in the new page: its bytes in the old page decoded in the new one; the text itself when
// the old page cannot hold it.
QString Redecoded(const QString& text, const QString& fromPage, const QString& toPage)
{
    QByteArray bytes;
    // With Windows-1252 as the old page and Windows-1251 as the new, "é" goes back to the byte E9,
    // which then reads as "й".
    if (!EncodeCodePage(text, fromPage, bytes))
        return text;
    return DecodeCodePage(bytes, toPage);
}

// Reads the whole table first and holds the changed values in memory, then writes them column by
// column. It opens no transaction of its own: the caller's must cover both halves, or a value
// changed in between would be overwritten.
bool RedecodeTable(const QSqlDatabase& db, const QString& table, const QString& fromPage, const QString& toPage,
                   qint64& changed, DbError* err)
{
    QStringList columns;
    if (!ColumnNames(db, table, columns, err))
        return false;
    // The rowid identifies a row whatever key the table declares. It takes result position 0, so
    // columns[i] is read from position i + 1 below.
    QString select = QStringLiteral("SELECT rowid");
    for (const QString& c : columns)
        select += QStringLiteral(", ") + QuoteIdent(c);
    select += QStringLiteral(" FROM ") + QuoteIdent(table);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!RunQuery(q, select, {}, err))
        return false;
    struct Change {
        QVariant rowid;
        // Index into `columns`, counted from 0 without the rowid.
        int column;
        QString value;
    };
    QList<Change> changes;
    while (q.next()) {
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = q.value(i + 1);
            // Only values that arrive as strings are re-decoded; nulls, numbers and binary data
            // stay as they are.
            if (v.isNull() || v.typeId() != QMetaType::QString)
                continue;
            const QString text = v.toString();
            // ASCII characters have the same bytes in the ANSI code pages, so such text would come
            // back unchanged.
            if (IsAsciiText(text))
                continue;
            const QString next = Redecoded(text, fromPage, toPage);
            if (next != text)
                changes.append({q.value(0), i, next});
        }
    }
    // Ends the read before the same table is updated.
    q.finish();
    // The changed values of each column in one statement per chunk of rows: a statement per value
    // is a round trip each on a server.
    for (int column = 0; column < columns.size(); ++column) {
        QVariantList rows; // rowid, value, rowid, value, ...
        for (const Change& c : changes)
            if (c.column == column)
                rows << c.rowid << c.value;
        if (rows.isEmpty())
            continue;
        // The join on rowid gives each row its own new value. A row with changes in two columns is
        // updated by two statements, one per column.
        RowListStatement update(db);
        if (!update.Prepare(QStringLiteral("WITH v (id, txt) AS (VALUES %1) UPDATE ") + QuoteIdent(table)
                                + QStringLiteral(" SET ") + QuoteIdent(columns[column])
                                + QStringLiteral(" = v.txt FROM v WHERE ") + QuoteIdent(table)
                                + QStringLiteral(".rowid = v.id"),
                            QStringLiteral("(CAST(%2 AS BIGINT), %3)"), 2, rows.size() / 2, err)
            || !update.RunAll(rows, {}, {}, err))
            return false;
        // Counts values, not rows: 6 list entries are 3 values, and a row changed in two columns
        // adds 2 in all.
        changed += rows.size() / 2;
    }
    return true;
}

} // namespace

bool RecordCodePage(const QSqlDatabase& db, const QString& codePage, DbError* err)
{
    // An unrecognised page name is stored as the default page, which is also how RecordedCodePage
    // reads one.
    const QString page = CanonicalCodePage(codePage).isEmpty() ? DefaultCodePage() : CanonicalCodePage(codePage);
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    bool found = false;
    // Should the setting have several rows, the one with the lowest ID is updated, the same row
    // RecordedCodePage reads.
    const QVariant id = QueryScalar(db, QStringLiteral("SELECT ID FROM QX_Preferences WHERE Setting = :s ORDER BY ID LIMIT 1"),
                                    {{QStringLiteral(":s"), kTextCodePageSetting}}, &found, err);
    if (err && err->IsSet())
        return false;
    const bool ok = found ? RunStatement(db, QStringLiteral("UPDATE QX_Preferences SET Value = :v WHERE ID = :id"),
                                         {{QStringLiteral(":v"), page}, {QStringLiteral(":id"), id}}, err)
                          : RunStatement(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES (:s, :v)"),
                                         {{QStringLiteral(":s"), kTextCodePageSetting}, {QStringLiteral(":v"), page}}, err);
    return ok && tx.Commit(err);
}

bool RecordTextCodePageStep(const QSqlDatabase& db, DbError* err)
{
    bool found = false;
    QueryScalar(db, QStringLiteral("SELECT ID FROM QX_Preferences WHERE Setting = :s"),
                {{QStringLiteral(":s"), kTextCodePageSetting}}, &found, err);
    // A value already there is kept, whatever page it names, so the step can run again without
    // effect.
    if (found || (err && err->IsSet()))
        return !(err && err->IsSet());
    bool anyPart = false;
    QueryScalar(db, QStringLiteral("SELECT 1 FROM Parttypes LIMIT 1"), {}, &anyPart, err);
    if (err && err->IsSet())
        return false;
    // RecordedCodePage already reads a missing value as the default page, so writing it down
    // changes nothing for a back end that holds parts.
    return RecordCodePage(db, anyPart ? DefaultCodePage() : UserAnsiCodePage(), err);
}

bool RedecodeStoredText(const QSqlDatabase& db, const QString& fromPage, const QString& toPage, qint64* changed,
                        DbError* err)
{
    qint64 count = 0;
    // Every row of every table is read and then written: no load, save or setting may change one
    // in between (its change would be overwritten, or a load's rows left in the old page).
    SqlTransaction tx(db, WriteScope::EveryLibrary(QStringLiteral("re-decoding the stored text")));
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    const QStringList tables = UserTables(db, err);
    if (err && err->IsSet())
        return false;
    for (const QString& table : tables) {
        if (table.compare(QLatin1String("QX_Preferences"), Qt::CaseInsensitive) == 0)
            continue; // settings are typed, never read from a file
        if (!RedecodeTable(db, table, fromPage, toPage, count, err))
            return false;
    }
    // The page must be recorded in the same transaction as the texts. If the texts alone were
    // committed, the next offer would re-decode them a second time from a page they are no longer
    // in.
    if (!RecordCodePage(db, toPage, err) || !tx.Commit(err))
        return false;
    // Set only after the commit; on failure the caller's value is left untouched.
    if (changed)
        *changed = count;
    return true;
}

bool OfferCodePageChange()
{
    const QSqlDatabase db = adoConn();
    if (!db.isOpen())
        return true;
    const QString recorded = RecordedCodePage(db);
    const QString user = UserAnsiCodePage();
    if (recorded == user)
        return true;
    // Re-decoding rewrites what every user of the back end sees: it is never the answer of a
    // reflex Enter.
    const MsgAnswer answer =
        MsgBox(QStringLiteral("The text of this back end was read with code page %1; your ANSI code page is %2.\n\n"
                              "Yes: re-decode the text stored in this back end in %2 (each text taken back to its %1 "
                              "bytes and read in %2; one transaction). This changes the text of the whole team: every "
                              "user of this back end sees the re-decoded text, and a user whose ANSI code page stays %1 "
                              "can no longer store text read from files in it.\n"
                              "No: keep %1, which becomes your ANSI code page again.")
                   .arg(recorded, user),
               MsgButtons::YesNoDefaultNo, kTitle, MsgIcon::Question);
    if (answer != MsgAnswer::Yes) {
        // Brings the two pages into agreement, so the next call returns before asking again.
        SetUserAnsiCodePage(recorded);
        return true;
    }
    qint64 changed = 0;
    DbError err;
    if (!RedecodeStoredText(db, recorded, user, &changed, &err)) {
        MsgBox(QStringLiteral("The stored text could not be re-decoded; nothing was changed: Error %1 %2")
                   .arg(err.number)
                   .arg(err.description),
               MsgButtons::OK, kTitle);
        // The stored text is still in the recorded page, so the user's setting returns to it here
        // as well.
        SetUserAnsiCodePage(recorded);
        return false;
    }
    MsgBox(QStringLiteral("%1 stored texts were re-decoded in code page %2.").arg(changed).arg(user), MsgButtons::OK,
           kTitle);
    return true;
}

// Ties the text to the shared connection, so only transactions on that connection check its page.
FileTextScope::FileTextScope(FileTextPage text)
    : FileTextScope(adoConn(), std::move(text))
{
}

} // namespace korvane
