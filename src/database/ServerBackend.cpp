/*
 * Creates server back ends from the schema script and copies a back-end file onto a server. The
 * copy reads the file's stored CREATE statements, makes the tables, fills them in rowid order,
 * sets the identity counters, adds indexes and views, and then compares a hash of each table on
 * both sides. All of that runs in one transaction on the server, committed only when every table
 * passes the comparison. Planner statistics are gathered afterwards, outside it. The helpers
 * report through a DbError, which CopyBackEndToServer prefixes with the place where the copy
 * stopped.
 */
#include "database/ServerBackend.h"

#include "database/Backend.h"
#include "database/SqlScript.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>

namespace korvane {

QString SchemaScriptResource()
{
    return QStringLiteral(":/korvane/schema/qxdb.sql");
}

bool CreateServerBackEnd(const QString& address, DbError* err)
{
    QSqlDatabase db = CreateBackendFile(address, err);
    if (!db.isOpen())
        return false;
    DbError e;
    const bool ok = RunSqlScriptFile(db, SchemaScriptResource(), &e);
    CloseDBConn(db);
    if (!ok) {
        e.description = BackendName(address) + QStringLiteral(": ") + e.description;
        SetDbError(err, e);
    }
    return ok;
}

namespace {

struct SchemaObject {
    QString type;
    QString name;
    QString sql;
};

// The file's own tables, indexes and views in the order they were made (a view after what it
// reads); the engine's own tables and the indexes it makes for keys are left out.
bool FileSchema(const QSqlDatabase& src, QList<SchemaObject>& objects, DbError* err)
{
    QSqlQuery q(src);
    // SQLite stores no text for the indexes it makes for keys, so the NULL test drops those, while
    // the name test drops tables such as sqlite_sequence.
    if (!RunQuery(q,
                  QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND "
                                 "lower(substr(name, 1, 7)) <> 'sqlite_' ORDER BY rowid"),
                  {}, err))
        return false;
    while (q.next())
        objects.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return true;
}

// True when the file's rowid of `table` is its integer key (the server then derives its rowid
// from that key).
bool RowidIsKey(const QSqlDatabase& src, const QString& table)
{
    QSqlQuery q(src);
    // No error is passed on: a failed query counts as "not the key", and CopyRows then carries the
    // rowid as a column of its own.
    if (!RunQuery(q, QStringLiteral("SELECT type, pk FROM pragma_table_info(:t)"), {{QStringLiteral(":t"), table}}))
        return false;
    int keys = 0;
    bool integer = false;
    while (q.next()) {
        if (q.value(1).toInt() > 0) {
            ++keys;
            integer = q.value(0).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        }
    }
    // In SQLite the rowid is an alias only of a single-column key declared INTEGER. A composite
    // key leaves `keys` at 2 or more, and a type such as "INT" fails the comparison.
    return keys == 1 && integer;
}

QString ColumnList(const QStringList& columns)
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << QuoteIdent(c);
    return quoted.join(QStringLiteral(", "));
}

bool CopyRows(const QSqlDatabase& src, const QSqlDatabase& dst, const QString& table, DbError* err)
{
    QStringList columns;
    if (!ColumnNames(src, table, columns, err))
        return false;
    // A rowid that is separate from the key is copied too, so that ORDER BY rowid gives the same
    // sequence on both sides in TableContentHash.
    const bool withRowid = !RowidIsKey(src, table);
    QStringList targets = columns;
    if (withRowid)
        targets.prepend(QStringLiteral("rowid"));
    QSqlQuery read(src);
    if (!RunQuery(read,
                  QStringLiteral("SELECT %1%2 FROM %3 ORDER BY rowid")
                      .arg(withRowid ? QStringLiteral("rowid, ") : QString(), ColumnList(columns), QuoteIdent(table)),
                  {}, err))
        return false;
    QStringList marks;
    for (qsizetype i = 0; i < targets.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery write(dst);
    // Prepared once and run for each row. The columns stand in the order of the SELECT, rowid
    // first when it is carried, so value i of a row belongs to mark i: columns a and b give
    // (rowid, a, b) VALUES (?, ?, ?).
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(QuoteIdent(table), withRowid ? QStringLiteral("rowid, ") + ColumnList(columns)
                                                                 : ColumnList(columns),
                                    marks.join(QStringLiteral(", ")));
    if (!PrepareQuery(write, insert, err))
        return false;
    while (read.next()) {
        for (int i = 0; i < targets.size(); ++i)
            write.bindValue(i, read.value(i));
        if (!write.exec()) {
            SetDbError(err, DbError::From(write.lastError()));
            return false;
        }
    }
    return true;
}

// Puts the server's counters of `table` where the file's stand: past every key stored and past
// the file's AUTOINCREMENT counter, so that no ID is used twice.
bool CarryCounters(const QSqlDatabase& src, const QSqlDatabase& dst, const QString& table, DbError* err)
{
    qint64 fileCounter = 0;
    // SQLite makes sqlite_sequence only once a table with AUTOINCREMENT has been created, so its
    // presence is checked before it is read.
    if (SchemaObjectType(src, QStringLiteral("sqlite_sequence")) == QLatin1String("table"))
        fileCounter = QueryScalar(src, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = :t"),
                                  {{QStringLiteral(":t"), table}})
                          .toLongLong();
    QSqlQuery ids(dst);
    if (!RunQuery(ids,
                  QStringLiteral("SELECT a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid WHERE "
                                 "c.relname = :t AND c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = "
                                 "current_schema()) AND a.attidentity <> '' AND a.attnum > 0"),
                  {{QStringLiteral(":t"), table}}, err))
        return false;
    QStringList columns;
    while (ids.next())
        columns << ids.value(0).toString();
    for (const QString& column : columns) {
        const qint64 stored = QueryScalar(dst, QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(QuoteIdent(column), QuoteIdent(table)))
                                  .toLongLong();
        // The file's counter applies to the key column, not to a separate rowid, whose counter
        // follows its largest stored value. With a largest key of 40 and a file counter of 57,
        // setval gets 57 and the next ID is 58.
        const qint64 next = std::max(stored, column == QLatin1String("rowid") ? 0 : fileCounter);
        // An empty table without a counter keeps its sequence as created, since setval refuses 0
        // where the sequence's minimum is 1.
        if (next <= 0)
            continue;
        // pg_get_serial_sequence parses its first argument as an identifier and folds unquoted
        // capitals to lower case, so the name goes in double quotes with inner quotes doubled. The
        // column argument is taken literally and stays unquoted.
        QString quotedTable = table;
        quotedTable.replace(QLatin1Char('"'), QLatin1String("\"\""));
        if (!RunStatement(dst, QStringLiteral("SELECT setval(pg_get_serial_sequence(:t, :c), :n)"),
                          {{QStringLiteral(":t"), QLatin1Char('"') + quotedTable + QLatin1Char('"')},
                           {QStringLiteral(":c"), column},
                           {QStringLiteral(":n"), next}},
                          err))
            return false;
    }
    return true;
}

void HashValue(QCryptographicHash& hash, const QVariant& v)
{
    // NULL has a mark of its own, so it hashes differently from an empty text, which is a "t" with
    // nothing after it.
    if (!v.isValid() || v.isNull()) {
        hash.addData(QByteArrayView("N\x1f"));
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        // Numbers all go through double, so a value that one driver returns as an integer and the
        // other as a floating-point number hashes alike: 5 and 5.0 both give "n5".
        hash.addData(QByteArray("n") + QByteArray::number(v.toDouble(), 'g', 17));
        break;
    case QMetaType::QByteArray:
        hash.addData(QByteArray("b") + v.toByteArray().toHex());
        break;
    default:
        hash.addData(QByteArray("t") + v.toString().toUtf8());
    }
    hash.addData(QByteArrayView("\x1f"));
}

} // namespace

QByteArray TableContentHash(const QSqlDatabase& db, const QString& table, qint64* rows, DbError* err)
{
    QStringList columns;
    if (!ColumnNames(db, table, columns, err))
        return QByteArray();
    QSqlQuery q(db);
    // The hash depends on the order of the rows as well as their content, so two copies agree only
    // if their rowids sort alike. An empty table still yields a hash; an empty result means that a
    // query failed.
    if (!RunQuery(q, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(ColumnList(columns), QuoteIdent(table)), {}, err))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 n = 0;
    while (q.next()) {
        for (int i = 0; i < columns.size(); ++i)
            HashValue(hash, q.value(i));
        hash.addData(QByteArrayView("\x1e"));
        ++n;
    }
    if (rows)
        *rows = n;
    return hash.result().toHex();
}

bool CopyBackEndToServer(const QString& file, const QString& address, const CopyProgress& progress,
                         QList<CopiedTable>* tables, DbError* err)
{
    DbError e;
    // Reads `e` at the moment of the call, so `e` must be set first; its false can be returned
    // directly.
    auto fail = [&](const QString& where) {
        e.description = where + QStringLiteral(": ") + e.description;
        SetDbError(err, e);
        return false;
    };
    if (IsServerAddress(file) || !IsServerAddress(address)) {
        e = DbError::Refused(QStringLiteral("The copy goes from a back-end file to a server address."));
        return fail(file);
    }
    QSqlDatabase src = OpenBackendFileForReading(file, &e);
    if (!src.isOpen())
        return fail(file);
    QList<SchemaObject> objects;
    if (!FileSchema(src, objects, &e)) {
        CloseDBConn(src);
        return fail(file);
    }
    // Checked before the server is contacted, so a file with a trigger is refused with nothing
    // made there.
    for (const SchemaObject& o : objects) {
        if (o.type == QLatin1String("trigger")) {
            e = DbError::Refused(QStringLiteral("the trigger '%1' cannot be copied to a server").arg(o.name));
            CloseDBConn(src);
            return fail(file);
        }
    }
    QSqlDatabase dst = CreateBackendFile(address, &e);
    if (!dst.isOpen()) {
        CloseDBConn(src);
        return fail(BackendName(address));
    }
    QList<CopiedTable> report;
    bool ok = true;
    QString where = BackendName(address);
    {
        // Every table of the back end is made and filled: the general lock and every library's.
        SqlTransaction tx(dst, WriteScope::EveryLibrary(QStringLiteral("copying a back end onto the server")));
        // A transaction that did not start only clears `ok`. Each later loop tests `ok`, so
        // control falls through to the closing of both connections instead of returning early.
        ok = tx.IsActive();
        if (!ok)
            e = tx.Error();
        QStringList names;
        for (const SchemaObject& o : objects) {
            if (!ok || o.type != QLatin1String("table"))
                continue;
            names << o.name;
            if (!RunStatement(dst, o.sql, {}, &e)) {
                where += QStringLiteral(", table ") + o.name;
                ok = false;
            }
        }
        for (int i = 0; ok && i < names.size(); ++i) {
            if (progress)
                progress(i, static_cast<int>(names.size()), names.at(i));
            if (!CopyRows(src, dst, names.at(i), &e) || !CarryCounters(src, dst, names.at(i), &e)) {
                where += QStringLiteral(", table ") + names.at(i);
                ok = false;
            }
        }
        // Indexes and views wait until the rows are in: an index is then built once over the full
        // table, and a view finds the tables it reads.
        for (const SchemaObject& o : objects) {
            if (ok && o.type != QLatin1String("table") && !RunStatement(dst, o.sql, {}, &e)) {
                where += QStringLiteral(", ") + o.type + QLatin1Char(' ') + o.name;
                ok = false;
            }
        }
        for (int i = 0; ok && i < names.size(); ++i) {
            CopiedTable t;
            t.name = names.at(i);
            t.fileHash = TableContentHash(src, t.name, &t.fileRows, &e);
            t.serverHash = TableContentHash(dst, t.name, &t.serverRows, &e);
            // The table enters the report before it is judged, so after a mismatch the caller
            // still gets the hashes and row counts of the table that differs.
            report << t;
            if (!t.Equal()) {
                e = DbError::Refused(QStringLiteral("the copy of table %1 differs from the file (%2 rows in the file, "
                                                    "%3 on the server)")
                                         .arg(t.name)
                                         .arg(t.fileRows)
                                         .arg(t.serverRows));
                ok = false;
            }
        }
        if (progress && ok)
            progress(static_cast<int>(names.size()), static_cast<int>(names.size()), QString());
        if (ok)
            ok = tx.Commit(&e);
    }
    // The server plans a search by its statistics of the tables, which a copy leaves empty until
    // its own upkeep runs (a search of a large library took seconds meanwhile). Statistics only
    // guide the plans: the rows are committed whether they are gathered or not. Only the copied
    // tables are named: ANALYZE of the whole database would also visit the server's own catalogue,
    // which only a superuser may analyse, with a warning for each of its tables.
    if (ok && !report.isEmpty()) {
        QStringList copied;
        for (const CopiedTable& t : report)
            copied << QuoteIdent(t.name);
        RunStatement(dst, QStringLiteral("ANALYZE ") + copied.join(QStringLiteral(", ")));
    }
    CloseDBConn(dst);
    CloseDBConn(src);
    if (tables)
        *tables = report;
    return ok || fail(where);
}

} // namespace korvane
