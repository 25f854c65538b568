/*
 * Gives the rest of the program one set of calls for what a SQLite file and a PostgreSQL server
 * say differently: declarations, comparisons, catalogue lookups, number checks and upkeep.
 * EngineOf decides the engine from the connection each time, so no state is kept here. The
 * expression builders return SQL text with their arguments pasted in, so these must be expressions
 * or placeholders, not raw values. The lookups go through RunCatalogueQuery, mostly by way of
 * CatalogueScalar or FirstColumn. For a number written to a server column the order is
 * StrictNumberColumns for the kind, NumberColumnValue for the value to bind, and NumberPlace for
 * the placeholder around it.
 */
#include "database/SqlDialect.h"

#include "database/Backend.h"
#include "database/WriteWait.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include <sqlite3.h>

namespace korvane {

namespace {

bool OnServer(const QSqlDatabase& db)
{
    return EngineOf(db) == BackendEngine::PostgreSql;
}

// Runs a lookup of the schema catalogue. On a server it is sent as written: its names (table_name,
// tablename, indexname, ...) are the catalogue's own, never names of the back end's tables and
// columns, with which RunQuery matches a statement's names (a back end's "TableName" column would
// otherwise take the place of pg_indexes.tablename). On a file, as RunQuery.
bool RunCatalogueQuery(const QSqlDatabase& db, QSqlQuery& q, const QString& sql, const QVariantMap& values = {},
                       DbError* err = nullptr)
{
    if (!OnServer(db))
        return RunQuery(q, sql, values, err);
    return RunAsWritten(q, sql, values, err);
}

// The first column of the catalogue lookup's first row; `found` false when there is none.
QVariant CatalogueScalar(const QSqlDatabase& db, const QString& sql, const QVariantMap& values = {},
                         bool* found = nullptr, DbError* err = nullptr)
{
    // Cleared before the query runs, so a failed lookup and an empty result both leave it false;
    // only `err` tells the two apart.
    if (found)
        *found = false;
    QSqlQuery q(db);
    if (!RunCatalogueQuery(db, q, sql, values, err) || !q.next())
        return QVariant();
    // A row whose first column is NULL still counts as found, though the answer is then a null
    // QVariant.
    if (found)
        *found = true;
    return q.value(0);
}

// The first column of all rows, in the order the engine returns them. A failed lookup gives the
// same empty list as one without rows, and no error is passed on.
QStringList FirstColumn(const QSqlDatabase& db, const QString& sql, const QVariantMap& values = {})
{
    QStringList out;
    QSqlQuery q(db);
    if (!RunCatalogueQuery(db, q, sql, values))
        return out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

// The driver's own answer about its database comes first, so a driver registered under another
// name is still known as PostgreSQL. The driver name is the fallback, and whatever matches neither
// counts as Sqlite.
BackendEngine EngineOf(const QSqlDatabase& db)
{
    const QSqlDriver* driver = db.driver();
    if (driver && driver->dbmsType() == QSqlDriver::PostgreSQL)
        return BackendEngine::PostgreSql;
    return db.driverName() == QLatin1String("QPSQL") ? BackendEngine::PostgreSql : BackendEngine::Sqlite;
}

// --- declarations ---------------------------------------------------------------------------

// The declarations are written in the file engine's words on both engines: a server connection
// turns them into its own types (ServerStatements) and keeps them as the columns' comments, so
// that DeclaredColumnType answers the same on both.
QString CounterKeyDeclaration(const QSqlDatabase& /*db*/)
{
    return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}

// A size of 40 gives VARCHAR(40) COLLATE NOCASE; zero or a negative size means no limit and gives
// TEXT. SQLite itself does not enforce the length.
QString CaseBlindTextDeclaration(const QSqlDatabase& /*db*/, int size)
{
    return size > 0 ? QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(size) : QStringLiteral("TEXT COLLATE NOCASE");
}

QString DoubleDeclaration(const QSqlDatabase& /*db*/)
{
    return QStringLiteral("DOUBLE");
}

// --- expressions ----------------------------------------------------------------------------

QString CaseBlindEquals(const QSqlDatabase& db, const QString& lhs, const QString& rhs)
{
    // CITEXT comes from an extension that the server's database must have. It folds letters by the
    // database's locale, whereas NOCASE on a file folds A to Z alone, so the two engines may
    // differ on a letter such as "Ö".
    if (OnServer(db))
        return QStringLiteral("CAST(%1 AS CITEXT) = CAST(%2 AS CITEXT)").arg(lhs, rhs);
    // One explicit COLLATE governs the whole comparison in SQLite, whatever collation the left
    // side was declared with.
    return QStringLiteral("%1 = %2 COLLATE NOCASE").arg(lhs, rhs);
}

// Equality of names with A to Z folded and nothing else, on both engines: "Name" meets "NAME", but
// "Höhe" and "HÖHE" stay apart because "ö" and "Ö" are compared as they stand.
QString SameNameEquals(const QSqlDatabase& db, const QString& lhs, const QString& rhs)
{
    if (!OnServer(db))
        return QStringLiteral("%1 = %2 COLLATE NOCASE").arg(lhs, rhs);
    return SameNameKey(db, lhs) + QStringLiteral(" = ") + SameNameKey(db, rhs);
}

// An expression under which two spellings of one name meet. On the server it is a folded text:
// translate() swaps letters by position and, unlike lower(), takes no notice of the locale, so
// "HÖHE" becomes "hÖhe". On a file the value keeps its spelling and only its comparison is case
// blind, so the result must not be read as lower case text.
QString SameNameKey(const QSqlDatabase& db, const QString& expr)
{
    if (!OnServer(db))
        return QStringLiteral("(%1 COLLATE NOCASE)").arg(expr);
    return QStringLiteral("translate(CAST(%1 AS TEXT), 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')")
        .arg(expr);
}

// SameNameEquals for a column that is looked up by key. The answer on a server depends on the
// column's own comparison, since both conditions must hold: a plain text column finds equal
// spellings only.
QString SameNameKeyEquals(const QSqlDatabase& db, const QString& column, const QString& rhs)
{
    if (!OnServer(db))
        return SameNameEquals(db, column, rhs);
    // The bare comparison can be served by an index on the column, which the translate()
    // expression cannot use. The second part then drops what a case-blind column matched too
    // widely, such as "Höhe" for "HÖHE". `rhs` appears twice in the text, so it must give the same
    // value both times.
    return QStringLiteral("(%1 = %2 AND %3)").arg(column, rhs, SameNameEquals(db, column, rhs));
}

// The cast to TEXT takes a CITEXT operand out of its case-blind comparison; BINARY does the same
// for a column declared NOCASE.
QString CaseExactEquals(const QSqlDatabase& db, const QString& lhs, const QString& rhs)
{
    if (OnServer(db))
        return QStringLiteral("CAST(%1 AS TEXT) = CAST(%2 AS TEXT)").arg(lhs, rhs);
    return QStringLiteral("%1 = %2 COLLATE BINARY").arg(lhs, rhs);
}

QString CaseBlindOrder(const QSqlDatabase& db, const QString& expr)
{
    if (OnServer(db))
        return QStringLiteral("CAST(%1 AS CITEXT)").arg(expr);
    return expr + QStringLiteral(" COLLATE NOCASE");
}

// --- the schema catalogue -------------------------------------------------------------------

QStringList SchemaObjectNames(const QSqlDatabase& db, const QString& type)
{
    if (!db.isOpen())
        return {};
    QStringList names;
    if (OnServer(db)) {
        // The server tells "view" from everything else: any other type lists the base tables,
        // while the file branch looks for the type exactly as given.
        names = FirstColumn(db,
                            QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                           "current_schema() AND table_type = :type"),
                            {{QStringLiteral(":type"), type == QLatin1String("view") ? QStringLiteral("VIEW")
                                                                                      : QStringLiteral("BASE TABLE")}});
    } else {
        // Names beginning with sqlite_ belong to the engine, for example the sqlite_sequence table
        // that AUTOINCREMENT brings with it. The prefix is cut out with substr because an
        // underscore in LIKE would match any character.
        names = FirstColumn(db,
                            QStringLiteral("SELECT name FROM sqlite_master WHERE type = :type "
                                           "AND lower(substr(name, 1, 7)) <> 'sqlite_'"),
                            {{QStringLiteral(":type"), type}});
    }
    // Names that differ only in case fall back to the exact comparison, so the order does not
    // depend on how the engine returned them: "a", "B", "A" becomes "A", "a", "B".
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

// The name must match in its exact spelling, unlike the table name in IndexNamesOf. A failed
// lookup also answers false.
bool IndexExists(const QSqlDatabase& db, const QString& name)
{
    bool found = false;
    DbError err;
    if (OnServer(db))
        CatalogueScalar(db, QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND indexname = :n"),
                    {{QStringLiteral(":n"), name}}, &found, &err);
    else
        CatalogueScalar(db, QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = :n"),
                    {{QStringLiteral(":n"), name}}, &found, &err);
    return found && !err.IsSet();
}

// On a file the indexes SQLite makes for its own constraints (sqlite_autoindex_...) are left out;
// on a server those behind primary keys and unique constraints are in the list. The table name is
// matched without case.
QStringList IndexNamesOf(const QSqlDatabase& db, const QString& table)
{
    QStringList names =
        OnServer(db) ? FirstColumn(db,
                                   QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
                                                  "AND lower(tablename) = lower(:t)"),
                                   {{QStringLiteral(":t"), table}})
                     : FirstColumn(db,
                                   QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = :t "
                                                  "COLLATE NOCASE AND lower(substr(name, 1, 7)) <> 'sqlite_'"),
                                   {{QStringLiteral(":t"), table}});
    names.sort();
    return names;
}

// The two engines answer with different texts: a file gives the whole CREATE VIEW statement, a
// server only the query behind the view.
QString ViewDefinition(const QSqlDatabase& db, const QString& name, bool* ok)
{
    DbError err;
    const QVariant sql =
        OnServer(db) ? CatalogueScalar(db,
                                   QStringLiteral("SELECT view_definition FROM information_schema.views WHERE "
                                                  "table_schema = current_schema() AND lower(table_name) = lower(:name)"),
                                   {{QStringLiteral(":name"), name}}, nullptr, &err)
                     : CatalogueScalar(db,
                                   QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'view' AND name = :name "
                                                  "COLLATE NOCASE"),
                                   {{QStringLiteral(":name"), name}}, nullptr, &err);
    // An empty text alone does not say why it is empty. With `ok` true the lookup ran and gave no
    // definition; with `ok` false it failed.
    if (ok)
        *ok = !err.IsSet();
    return sql.toString();
}

QString SchemaObjectType(const QSqlDatabase& db, const QString& name)
{
    if (name.isEmpty())
        return QString();
    // The server's other kinds of table, such as foreign tables, answer "table" too. An empty
    // result means that no such object was found or that the lookup failed.
    if (OnServer(db)) {
        return CatalogueScalar(db,
                           QStringLiteral("SELECT CASE WHEN table_type = 'VIEW' THEN 'view' ELSE 'table' END FROM "
                                          "information_schema.tables WHERE table_schema = current_schema() AND "
                                          "lower(table_name) = lower(:name)"),
                           {{QStringLiteral(":name"), name}})
            .toString();
    }
    const QVariant type = CatalogueScalar(
        db,
        QStringLiteral("SELECT type FROM sqlite_master WHERE type IN ('table', 'view') "
                       "AND name = :name COLLATE NOCASE"),
        {{QStringLiteral(":name"), name}});
    return type.toString();
}

QString DeclaredColumnType(const QSqlDatabase& db, const QString& table, const QString& column, bool* found)
{
    if (found)
        *found = false;
    QSqlQuery q(db);
    if (OnServer(db)) {
        // The declaration as the schema script wrote it is kept as the column's comment; a column
        // without one answers its engine type.
        if (!RunCatalogueQuery(db, q,
                               QStringLiteral("SELECT coalesce(col_description(c.attrelid, c.attnum), "
                                              "format_type(c.atttypid, c.atttypmod)) FROM pg_attribute c JOIN pg_class t ON "
                                              "t.oid = c.attrelid WHERE t.relnamespace = (SELECT oid FROM pg_namespace WHERE "
                                              "nspname = current_schema()) AND "
                                              "lower(t.relname) = lower(:table) AND lower(c.attname) = lower(:column) AND "
                                              "c.attnum > 0 AND NOT c.attisdropped"),
                               {{QStringLiteral(":table"), table}, {QStringLiteral(":column"), column}}))
            return QString();
    } else if (!RunQuery(q, QStringLiteral("SELECT type FROM pragma_table_info(:table) WHERE name = :column COLLATE NOCASE"),
                         {{QStringLiteral(":table"), table}, {QStringLiteral(":column"), column}})) {
        return QString();
    }
    if (!q.next())
        return QString();
    // Reached only with a row in hand, so an empty answer with `found` true is a column declared
    // without a type, which a file allows. A failed lookup and an unknown column both leave it
    // false.
    if (found)
        *found = true;
    return q.value(0).toString();
}

// True when another table has a foreign key to this one. A table that refers only to itself
// answers false, and so does a failed lookup.
bool IsReferencedByForeignKey(const QSqlDatabase& db, const QString& table)
{
    bool found = false;
    if (OnServer(db)) {
        // In pg_constraint, confrelid is the table referred to and conrelid the one that holds the
        // key.
        CatalogueScalar(db,
                    QStringLiteral("SELECT 1 FROM pg_constraint k JOIN pg_class p ON p.oid = k.confrelid JOIN pg_class c "
                                   "ON c.oid = k.conrelid WHERE k.contype = 'f' AND lower(p.relname) = lower(:table) "
                                   "AND lower(c.relname) <> lower(:table) LIMIT 1"),
                    {{QStringLiteral(":table"), table}}, &found);
        return found;
    }
    CatalogueScalar(db,
                QStringLiteral("SELECT 1 FROM sqlite_master AS m, pragma_foreign_key_list(m.name) AS f "
                               "WHERE m.type = 'table' AND m.name <> :table COLLATE NOCASE "
                               "AND f.\"table\" = :table COLLATE NOCASE LIMIT 1"),
                {{QStringLiteral(":table"), table}}, &found);
    return found;
}

// --- the engine's own upkeep ----------------------------------------------------------------

void CheckpointAfterLargeWrite(const QSqlDatabase& db)
{
    // A server keeps its own log.
    if (!db.isOpen() || OnServer(db))
        return;
    // SqliteLogBytes answers 0 when there is no log to measure, so such a connection stops here as
    // well.
    if (SqliteLogBytes(db) <= Backend::kWalCheckpointBytes)
        return;
    QSqlQuery q(db);
    // The checkpoint has to wait for other connections, and this bounds the wait. The setting
    // belongs to the connection and outlasts the query, so the usual timeout is put back below
    // whether or not the checkpoint succeeded.
    q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(Backend::kCheckpointWaitMs));
    // The result is not looked at: a checkpoint that others hold up leaves the log in place, and
    // the data in it stays readable.
    q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    q.finish();
    q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(Backend::kBusyTimeoutMs));
}

// On a file IMMEDIATE takes the write lock at the start, so a transaction that reads first and
// writes later cannot fail halfway because another writer got in between.
QString BeginTransactionStatement(const QSqlDatabase& db)
{
    // On a server every statement sees the rows committed before it (READ COMMITTED), readers
    // never block writers, and of two saves of one row the later one wins.
    return OnServer(db) ? QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED") : QStringLiteral("BEGIN IMMEDIATE");
}

StrictNumbers StrictNumberColumn(const QSqlDatabase& db, const QString& table, const QString& column)
{
    return StrictNumberColumns(db, table, {column}).value(0, StrictNumbers::No);
}

// The answer has one entry for each name in `columns`, at the same place. It stays No on a file,
// for a column that does not exist or is not of a number type, and when the lookup fails.
QList<StrictNumbers> StrictNumberColumns(const QSqlDatabase& db, const QString& table, const QStringList& columns)
{
    QList<StrictNumbers> kinds(columns.size(), StrictNumbers::No);
    if (!OnServer(db) || columns.isEmpty())
        return kinds;
    // Each column with its place, compared with the catalogue's names by the server itself, as
    // the back end tells names apart (SameNameEquals): of the columns "Höhe" and "HÖHE" each
    // answers for its own name alone.
    QVariantMap values{{QStringLiteral(":t"), table}};
    // Two columns give the rows (0, CAST(:c0 AS TEXT)) and (1, CAST(:c1 AS TEXT)). The names
    // travel as bound values, so a quote in one does no harm, and the cast tells the server the
    // type of a placeholder that has no column to take it from.
    QStringList rows;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString place = QStringLiteral(":c%1").arg(i);
        rows << QStringLiteral("(%1, CAST(%2 AS TEXT))").arg(i).arg(place);
        values.insert(place, columns.at(i));
    }
    QSqlQuery q(db);
    if (!RunCatalogueQuery(
            db, q,
            QStringLiteral("WITH w (place, name) AS (VALUES ") + rows.join(QStringLiteral(", "))
                + QStringLiteral(") SELECT w.place, t.typname IN ('int2', 'int4', 'int8') FROM w JOIN pg_attribute a ON ")
                + SameNameEquals(db, QStringLiteral("a.attname"), QStringLiteral("w.name"))
                + QStringLiteral(" JOIN pg_class c ON c.oid = a.attrelid JOIN pg_type t ON t.oid = a.atttypid "
                                 "WHERE c.relnamespace = current_schema()::regnamespace AND ")
                + SameNameEquals(db, QStringLiteral("c.relname"), QStringLiteral(":t"))
                + QStringLiteral(" AND a.attnum > 0 AND NOT a.attisdropped AND t.typcategory = 'N'"),
            values))
        return kinds;
    // The join promises no order and leaves out names without a match, so each row is put where
    // its place number says. The int2, int4 and int8 columns become Whole, other number types such
    // as numeric or float8 become Any.
    while (q.next()) {
        const qsizetype place = q.value(0).toLongLong();
        if (place >= 0 && place < kinds.size())
            kinds[place] = q.value(1).toBool() ? StrictNumbers::Whole : StrictNumbers::Any;
    }
    return kinds;
}

bool IsStrictNumberColumn(const QSqlDatabase& db, const QString& table, const QString& column)
{
    return StrictNumberColumn(db, table, column) != StrictNumbers::No;
}

namespace {

// What a decimal text ("12", "-7.0", "1e3", "92233720368547758070e-1") is as a whole number, read
// digit by digit: a double holds 53 bits, so neither the range's ends nor a large value survive a
// detour through one (2^63 - 1 reads as 2^63, -2^63 - 1 as -2^63).
enum class WholeText { Whole, Fraction, Beyond, NoNumber };

// Works on the digits as text and converts them only once they are known to fit. `value` has a
// meaning only when the answer is Whole.
WholeText ReadWholeNumber(const QString& text, qlonglong* value)
{
    static const QRegularExpression form(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?)([0-9]+))?$"));
    const QRegularExpressionMatch m = form.match(text);
    // The pattern lets both digit groups be empty, so "-", "." and "e5" match it; a number needs a
    // digit on at least one side of the point.
    if (!m.hasMatch() || m.capturedLength(2) + m.capturedLength(3) == 0)
        return WholeText::NoNumber;
    const bool negative = m.captured(1) == QLatin1String("-");
    // The value is `digits` times ten to the power `shift`.
    QString digits = m.captured(2) + m.captured(3);
    // "-7.0" starts as digits "70" with shift -1, and the trailing zero then makes it "7" with
    // shift 0, a whole number. "12.50" ends as "125" with shift -1, a fraction.
    qint64 shift = -m.capturedLength(3);
    const QString exponent = m.captured(5);
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    // Zero is settled before the exponent is looked at, so "0e99999999999" is 0 and not beyond the
    // range.
    if (digits.isEmpty()) {
        *value = 0;
        return WholeText::Whole;
    }
    // Each zero taken off the end is paid back in `shift`. Without this "7.0" would keep a
    // negative shift and pass for a fraction.
    while (digits.endsWith(u'0')) {
        digits.chop(1);
        ++shift;
    }
    // An exponent of more digits than these is beyond every whole number either way.
    QString exponentDigits = exponent;
    // Leading zeros would make a small exponent look long: "1e0000000003" is 1000.
    while (exponentDigits.startsWith(u'0'))
        exponentDigits.remove(0, 1);
    if (exponentDigits.size() > 9)
        return m.captured(4) == QLatin1String("-") ? WholeText::Fraction : WholeText::Beyond;
    shift += (m.captured(4) == QLatin1String("-") ? -1 : 1) * exponentDigits.toLongLong();
    if (shift < 0)
        return WholeText::Fraction;   // the last digit is no zero, so the point falls before it
    // The largest magnitudes of the column's type: 2^63 - 1, and 2^63 below zero.
    static const QString kMost = QStringLiteral("9223372036854775807");
    static const QString kLeast = QStringLiteral("9223372036854775808");
    // The range reaches one further below zero, so 9223372036854775808 is beyond it while
    // -9223372036854775808 is whole.
    const QString& limit = negative ? kLeast : kMost;
    // Checked before the zeros are written out; otherwise "1e999999999" would build a text of a
    // billion characters only to refuse it.
    if (digits.size() + shift > limit.size())
        return WholeText::Beyond;
    const QString whole = digits + QString(static_cast<qsizetype>(shift), u'0');
    // Texts of equal length without leading zeros compare as their numbers do.
    // "92233720368547758070e-1" arrives here as 9223372036854775807, equal to the limit, and is
    // accepted.
    if (whole.size() == limit.size() && whole > limit)
        return WholeText::Beyond;
    bool ok = false;
    *value = (negative ? QStringLiteral("-") + whole : whole).toLongLong(&ok);
    return ok ? WholeText::Whole : WholeText::Beyond;
}

} // namespace

// A whole number beyond the column's 64 bits (2^63 and more, below -2^63) is refused as such, never
// wrapped round to the range's other end.
bool NumberColumnValue(const QString& table, const QString& column, StrictNumbers kind, const QString& text,
                       QVariant* value, DbError* err)
{
    const QString trimmed = text.trimmed();
    // Blank text is no error: the value becomes a null QVariant, which is bound as NULL.
    if (trimmed.isEmpty()) {
        *value = QVariant();
        return true;
    }
    // Leaves `value` untouched and quotes the text as it was given, spaces included. The reason
    // gets its column and table first; the outer arg() then fills both places in one pass, so a
    // "%2" inside the text stays as it is.
    const auto refuse = [&](const QString& why) {
        SetDbError(err, DbError::Refused(QStringLiteral("The value '%1' %2").arg(text, why.arg(column, table))));
        return false;
    };
    const QString noNumber =
        QStringLiteral("is not a number; the column '%1' of table '%2' holds numbers only on a server back end.");
    if (kind != StrictNumbers::Whole) {
        bool number = false;
        const double parsed = trimmed.toDouble(&number);
        if (!number || !std::isfinite(parsed))
            return refuse(noNumber);
        *value = trimmed;   // the server reads the number from its text, for every number type
        return true;
    }
    qlonglong whole = 0;
    switch (ReadWholeNumber(trimmed, &whole)) {
    case WholeText::Whole:
        *value = whole;
        return true;
    case WholeText::Fraction:
        return refuse(QStringLiteral("is not a whole number; the column '%1' of table '%2' holds whole numbers only on "
                                     "a server back end."));
    case WholeText::Beyond:
        return refuse(QStringLiteral("is beyond the whole numbers the column '%1' of table '%2' holds on a server back "
                                     "end, from -9223372036854775808 to 9223372036854775807."));
    // Leaves the switch for the refusal below, which uses the same words as the branch for other
    // number types.
    case WholeText::NoNumber:
        break;
    }
    return refuse(noNumber);
}

// Wraps the placeholder so that the server takes the bound value as a number: ":v" becomes CAST(:v
// AS BIGINT) for Whole. With No it comes back unchanged, which is also what a file's columns get.
QString NumberPlace(StrictNumbers kind, const QString& place)
{
    switch (kind) {
    case StrictNumbers::Any:
        return QStringLiteral("CAST(%1 AS DOUBLE PRECISION)").arg(place);
    case StrictNumbers::Whole:
        return QStringLiteral("CAST(%1 AS BIGINT)").arg(place);
    case StrictNumbers::No:
        break;
    }
    return place;
}

// After a failed statement PostgreSQL refuses all further work in the transaction until it is
// rolled back, so this harmless SELECT fails in a broken one. The empty text for a file means
// there is nothing to run.
QString TransactionUsableProbe(const QSqlDatabase& db)
{
    return OnServer(db) ? QStringLiteral("SELECT 1") : QString();
}

// Must be called outside a transaction, since VACUUM is refused inside one on both engines.
bool CompactDatabase(const QSqlDatabase& db, DbError* err)
{
    if (OnServer(db))
        return RunStatement(db, QStringLiteral("VACUUM"), {}, err);
    // With a write-ahead log the compacted pages go to the log first, and the checkpoint brings
    // them into the file and empties the log. It runs only after a successful VACUUM, so `err`
    // holds the first failure.
    return RunStatement(db, QStringLiteral("VACUUM"), {}, err)
           && RunStatement(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), {}, err);
}

// The driver's own handle, borrowed: it must not be closed here and is good only while the
// connection stays open. Null for a driver that is not SQLite's.
sqlite3* SqliteHandleOf(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    // The variant holds the pointer itself, so the type name is checked before its data is read as
    // a sqlite3*; the cast below would misread another driver's handle.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

// The size of the log beside the main database, asked of SQLite's open file rather than by path.
// The file object belongs to SQLite, and its pMethods is null while no log is open. Each failure
// answers 0, which CheckpointAfterLargeWrite takes as nothing to do.
qint64 SqliteLogBytes(const QSqlDatabase& db)
{
    sqlite3* handle = SqliteHandleOf(db);
    sqlite3_file* log = nullptr;
    if (!handle || sqlite3_file_control(handle, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log
        || !log->pMethods)
        return 0;
    sqlite3_int64 size = 0;
    return log->pMethods->xFileSize(log, &size) == SQLITE_OK ? size : 0;
}

} // namespace korvane
