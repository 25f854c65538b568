#include "database/SavedQueries.h"

#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/SqlDialect.h"
#include "database/ServerSql.h"
#include "database/SqlHelpers.h"
#include "database/WriteWait.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace korvane {

namespace {

bool IsUsableName(const QString& name)
{
    return !QuoteIdent(name).isEmpty();
}

// A view's text cannot carry bound values, so the crosstab's attribute names are written into it
// as SQL string literals, with their quotes doubled. Nothing else is ever written this way.
QString TextLiteral(const QString& value)
{
    QString s = value;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString CreateViewSql(const QString& name, const QString& selectSql)
{
    return QStringLiteral("CREATE VIEW ") + QuoteIdent(name) + QStringLiteral(" AS ") + selectSql;
}

// The stored CREATE text of a view, empty when there is none of that name.
QString StoredViewSql(const QSqlDatabase& db, const QString& name, bool* ok)
{
    return ViewDefinition(db, name, ok);
}

// A server keeps a view's text in a form of its own, and shows it to the view's owner only; so the
// crosstab made here carries, as its comment, a stamp of the text it was made from, which any login
// can read and which changes only when that text does.
QString ViewStamp(const QString& createSql)
{
    return QStringLiteral("korvane view ") +
           QString::fromLatin1(QCryptographicHash::hash(createSql.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The crosstab of a server as this connection's login finds it: the back end's own view, and a
// temporary one of this session that stands in front of it for a login who may not replace it.
struct ServerViews {
    QString sharedStamp;      // empty: no stamp, or no view
    bool shared = false;
    QString temporaryStamp;
    bool temporary = false;
    bool mayReplaceShared = false;   // a member of the role that owns it (or may make it), with CREATE
};

// Sent as written, with the name bound: the catalogue's own names.
bool ReadServerViews(const QSqlDatabase& db, const QString& name, ServerViews& views)
{
    QSqlQuery q(db);
    if (!RunAsWritten(q,
                      QStringLiteral("SELECT c.relnamespace = pg_my_temp_schema(), coalesce(obj_description(c.oid, "
                                     "'pg_class'), ''), pg_has_role(c.relowner, 'USAGE') "
                                     "FROM pg_class c WHERE c.relkind = 'v' AND lower(c.relname) = lower(:name) AND "
                                     "(c.relnamespace = pg_my_temp_schema() OR c.relnamespace = (SELECT oid FROM "
                                     "pg_namespace WHERE nspname = current_schema())) "
                                     "UNION ALL SELECT false, NULL, has_schema_privilege(current_schema(), 'CREATE')"),
                      {{QStringLiteral(":name"), name}}))
        return false;
    bool mayCreate = false;
    bool ownsShared = true;
    while (q.next()) {
        if (q.value(1).isNull()) {
            mayCreate = q.value(2).toBool();
        } else if (q.value(0).toBool()) {
            views.temporary = true;
            views.temporaryStamp = q.value(1).toString();
        } else {
            views.shared = true;
            views.sharedStamp = q.value(1).toString();
            ownsShared = q.value(2).toBool();
        }
    }
    views.mayReplaceShared = mayCreate && ownsShared;
    return true;
}

// A server statement sent as written: its names are quoted from the catalogue, its text holds no
// value from outside.
bool RunViewStatement(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    return RunAsWritten(q, sql);
}

// Makes the crosstab follow `wanted` on a server. The role that owns the back end's view replaces
// it; a member, who may not, gets a temporary view of the same name for this session, which
// changes nothing of the back end and stands in front of the back end's view until the session
// ends. Nothing is written when the view the login reads is the wanted one already.
bool RefreshServerView(const QSqlDatabase& db, const QString& name, const QString& wanted, const QString& select)
{
    ServerViews views;
    if (!ReadServerViews(db, name, views))
        return false;
    const QString stamp = ViewStamp(wanted);
    const bool sharedCurrent = views.shared && views.sharedStamp == stamp;
    const bool seenCurrent = views.temporary ? views.temporaryStamp == stamp : sharedCurrent;
    if (views.mayReplaceShared ? sharedCurrent && !views.temporary : seenCurrent)
        return true;
    SqlTransaction tx(db);
    if (!tx.IsActive())
        return false;
    const QString quoted = ServerQuotedName(db.driver(), name);
    const QString temporary = QStringLiteral("pg_temp.") + quoted;
    if (views.temporary && !RunViewStatement(db, QStringLiteral("DROP VIEW ") + temporary))
        return false;
    if (views.mayReplaceShared) {
        if (!sharedCurrent
            && (!RunStatement(db, QStringLiteral("DROP VIEW IF EXISTS ") + QuoteIdent(name)) || !RunStatement(db, wanted)
                || !RunViewStatement(db, QStringLiteral("COMMENT ON VIEW %1 IS '%2'").arg(ServerQuotedName(db.driver(), name), stamp))))
            return false;
    } else if (!RunStatement(db, QStringLiteral("CREATE TEMP VIEW ") + QuoteIdent(name) + QStringLiteral(" AS ") + select)
               || !RunViewStatement(db, QStringLiteral("COMMENT ON VIEW %1 IS '%2'").arg(temporary, stamp))) {
        return false;
    }
    return tx.Commit();
}

// Shows a box about the crosstab once per run, back end and `what`; never while a transaction is
// open, so a refresh inside one leaves it to the next refresh.
void TellAboutCrosstabOnce(const QSqlDatabase& db, const QString& what, const QString& text)
{
    static QSet<QString> told;
    const QString key = db.databaseName() + QLatin1Char('|') + what;
    if (told.contains(key) || SqlTransaction::InTransaction(db))
        return;
    told.insert(key);
    MsgBox(text, MsgButtons::OK, QStringLiteral("Korvane: attribute crosstab"));
}

// Says once per run and back end (and count) that the crosstab cannot hold every attribute name.
void TellCrosstabIsShort(const QSqlDatabase& db, int total, int limit)
{
    TellAboutCrosstabOnce(db, QStringLiteral("count|") + QString::number(total),
                          QStringLiteral("The back end holds %1 attribute names, more than the %2 columns the attribute "
                                         "crosstab 'qryAttrsCrosstab' can hold. It holds the first %2 names in "
                                         "alphabetical order; the others are missing from it. Windows that show chosen "
                                         "columns build their own crosstab and are not affected.")
                              .arg(total)
                              .arg(limit));
}

// Says once per run and back end that names too long for a server's column are not in the crosstab.
void TellCrosstabLeavesOutLongNames(const QSqlDatabase& db, const QStringList& names)
{
    TellAboutCrosstabOnce(db, QStringLiteral("long|") + names.join(QLatin1Char('|')),
                          QStringLiteral("%1 attribute names are longer than the %2 bytes a column name may have on a "
                                         "server back end and are missing from the attribute crosstab "
                                         "'qryAttrsCrosstab'; the first is '%3'.")
                              .arg(names.size())
                              .arg(kServerNameBytes)
                              .arg(names.first()));
}

} // namespace

QString SchemaViewSql(const QString& viewName)
{
    static const QString script = [] {
        QFile f(QStringLiteral(":/korvane/schema/qxdb.sql"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    // Each view of the script is one statement: CREATE VIEW `name` AS <select>; to the end of its line.
    const QRegularExpression view(QStringLiteral("^CREATE VIEW\\s+`?") + QRegularExpression::escape(viewName) +
                                      QStringLiteral("`?\\s+AS\\s+(.+?);\\s*$"),
                                  QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = view.match(script);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString AttrsCrosstabSql(const QSqlDatabase& db, const QStringList& attributeNames)
{
    // Each column holds its own name's rows, as the back end tells names apart: a column "Höhe"
    // never shows the value of a row "HÖHE" on a server either.
    QString sql = QStringLiteral(
        "WITH LastAttrs AS (SELECT ID_Parttype, AttributeName, AttributeValue, "
        "ROW_NUMBER() OVER (PARTITION BY ID_Parttype, %1 ORDER BY rowid DESC) AS RowNo "
        "FROM QX_Attributes) SELECT ID_Parttype").arg(SameNameKey(db, QStringLiteral("AttributeName")));
    for (const QString& name : attributeNames) {
        if (!IsUsableName(name))
            continue;
        sql += QStringLiteral(", MAX(CASE WHEN ") + SameNameEquals(db, QStringLiteral("AttributeName"), TextLiteral(name))
               + QStringLiteral(" THEN AttributeValue END) AS ") + QuoteIdent(name);
    }
    sql += QStringLiteral(" FROM LastAttrs WHERE RowNo = 1 GROUP BY ID_Parttype");
    return sql;
}

bool ReadCrosstabNames(const QSqlDatabase& db, QStringList* names)
{
    names->clear();
    QSqlQuery q(db);
    if (!RunQuery(q, DistinctAttrNamesSql(db, QStringLiteral("AttributeName IS NOT NULL AND AttributeName <> ''"))))
        return false;
    while (q.next())
        names->append(q.value(0).toString());
    return true;
}

int MaxCrosstabNames(const QSqlDatabase& db)
{
    return EngineOf(db) == BackendEngine::PostgreSql ? kServerMaxColumns - 1 : kMaxCrosstabNames;
}

bool IsQueryPresent(const QSqlDatabase& db, const QString& name)
{
    if (!IsUsableName(name))
        return false;
    return TryStatement(db, QStringLiteral("SELECT * FROM ") + QuoteIdent(name) + QStringLiteral(" LIMIT 0"));
}

bool AddQuery(const QSqlDatabase& db, const QString& name, const QString& selectSql)
{
    DbError err;
    // In a savepoint inside a transaction: AddQtyQueries goes on after a failure.
    if (TryStatement(db, CreateViewSql(name, selectSql), {}, &err))
        return true;
    MsgBox(QStringLiteral("Function AddQuery, ") + QString::number(err.number) + QLatin1Char(' ') + err.description);
    return false;
}

bool AddQtyQueries(const QSqlDatabase& db)
{
    if (!db.isOpen()) {
        MsgBox(QStringLiteral("Failed to add queries to BE database. 0 The back-end connection is not open."));
        return false;
    }
    bool added = true;
    for (const QString& view : {QStringLiteral("qryQtyVsubst"), QStringLiteral("qryQtyProj")})
        if (!IsQueryPresent(db, view) && !AddQuery(db, view, SchemaViewSql(view)))
            added = false;
    return added;
}

bool AddAttrsCrosstabQuery(const QSqlDatabase& db)
{
    return RefreshAttrsCrosstab(db);
}

bool RefreshAttrsCrosstab(const QSqlDatabase& db)
{
    QStringList names;
    if (!ReadCrosstabNames(db, &names))
        return false;
    // A server cuts a longer name, and two cut names could become one column.
    QStringList tooLong;
    if (EngineOf(db) == BackendEngine::PostgreSql) {
        for (qsizetype i = names.size() - 1; i >= 0; --i) {
            if (IsOverlongServerName(names.at(i)))
                tooLong.prepend(names.takeAt(i));
        }
    }
    // A view has at most so many columns; ID_Parttype takes one of them.
    const int limit = MaxCrosstabNames(db);
    const int total = static_cast<int>(names.size());
    const bool tooMany = total > limit;
    if (tooMany)
        names = names.mid(0, limit);
    const QString name = QString::fromLatin1(kQryAttrsCrosstab);
    const QString select = AttrsCrosstabSql(db, names);
    const QString wanted = CreateViewSql(name, select);
    if (EngineOf(db) == BackendEngine::PostgreSql) {
        if (!RefreshServerView(db, name, wanted, select))
            return false;
    } else {
        bool ok = false;
        const QString stored = StoredViewSql(db, name, &ok);
        if (!ok)
            return false;
        if (stored != wanted) {
            SqlTransaction tx(db);
            if (!tx.IsActive())
                return false;
            if (!RunStatement(db, QStringLiteral("DROP VIEW IF EXISTS ") + QuoteIdent(name)) || !RunStatement(db, wanted))
                return false;
            if (!tx.Commit())
                return false;
        }
    }
    if (tooMany)
        TellCrosstabIsShort(db, total, limit);
    if (!tooLong.isEmpty())
        TellCrosstabLeavesOutLongNames(db, tooLong);
    return true;
}

bool DeleteQueryDef(const QSqlDatabase& db, const QString& name)
{
    if (!IsQueryPresent(db, name))
        return true;
    return TryStatement(db, QStringLiteral("DROP VIEW ") + QuoteIdent(name));
}

bool AddQuery(const QString& name, const QString& selectSql) { return AddQuery(adoConn(), name, selectSql); }
bool AddQtyQueries() { return AddQtyQueries(adoConn()); }
bool AddAttrsCrosstabQuery() { return AddAttrsCrosstabQuery(adoConn()); }
bool RefreshAttrsCrosstab() { return RefreshAttrsCrosstab(adoConn()); }
bool DeleteQueryDef(const QString& name) { return DeleteQueryDef(adoConn(), name); }

bool CreateQueryOverwrite(const QString& name, const QString& selectSql)
{
    const QSqlDatabase db = adoConn();
    DbError err;
    bool ok = false;
    {
        SqlTransaction tx(db);
        err = tx.Error();
        ok = tx.IsActive();
        if (ok && SchemaObjectType(db, name) == QLatin1String("view"))
            ok = RunStatement(db, QStringLiteral("DROP VIEW ") + QuoteIdent(name), {}, &err);
        if (ok)
            ok = RunStatement(db, CreateViewSql(name, selectSql), {}, &err);
        if (ok)
            ok = tx.Commit(&err);
        if (!ok)
            tx.Rollback();
    }
    if (!ok)
        MsgBox(QStringLiteral("Error ") + QString::number(err.number) + QLatin1Char(' ') + err.description +
               QStringLiteral(" in function 'CreateQueryOverwrite'"));
    return ok;
}

bool CreateQueryDao(const QString& name, const QString& selectSql)
{
    DbError err;
    if (RunStatement(adoConn(), CreateViewSql(name, selectSql), {}, &err))
        return true;
    MsgBox(err.description + QLatin1Char(' ') + QString::number(err.number), MsgButtons::OK, QStringLiteral("kRV "));
    return false;
}

} // namespace korvane
