#include "database/SavedQueries.h"

#include "common/MessageBox.h"
#include "database/UpkeepSql.h"

#include <QSqlQuery>

namespace korvane {

namespace {

// TODO(merge): use the back end's identifier quoting once it lands.
QString Ident(const QString& name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

bool IsUsableName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QChar(u'\0'));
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
    return QStringLiteral("CREATE VIEW ") + Ident(name) + QStringLiteral(" AS ") + selectSql;
}

// The stored CREATE text of a view, empty when there is none of that name.
QString StoredViewSql(const QSqlDatabase& db, const QString& name, bool* ok)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'view' AND name = :name COLLATE NOCASE"));
    q.bindValue(QStringLiteral(":name"), name);
    *ok = q.exec();
    return (*ok && q.next()) ? q.value(0).toString() : QString();
}

} // namespace

QString AttrsCrosstabSql(const QStringList& attributeNames)
{
    QString sql = QStringLiteral(
        "WITH LastAttrs AS (SELECT ID_Parttype, AttributeName, AttributeValue, "
        "ROW_NUMBER() OVER (PARTITION BY ID_Parttype, AttributeName ORDER BY rowid DESC) AS RowNo "
        "FROM QX_Attributes) SELECT ID_Parttype");
    for (const QString& name : attributeNames) {
        if (!IsUsableName(name))
            continue;
        sql += QStringLiteral(", MAX(CASE WHEN AttributeName = ") + TextLiteral(name) +
               QStringLiteral(" THEN AttributeValue END) AS ") + Ident(name);
    }
    sql += QStringLiteral(" FROM LastAttrs WHERE RowNo = 1 GROUP BY ID_Parttype");
    return sql;
}

bool ReadCrosstabNames(const QSqlDatabase& db, QStringList* names)
{
    names->clear();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT DISTINCT AttributeName FROM QX_Attributes "
                               "WHERE AttributeName IS NOT NULL AND AttributeName <> '' ORDER BY AttributeName")))
        return false;
    while (q.next())
        names->append(q.value(0).toString());
    return true;
}

bool IsQueryPresent(const QSqlDatabase& db, const QString& name)
{
    if (!IsUsableName(name))
        return false;
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT * FROM ") + Ident(name) + QStringLiteral(" LIMIT 0"));
}

bool AddQuery(const QSqlDatabase& db, const QString& name, const QString& selectSql)
{
    SqlFailure f;
    if (IsUsableName(name) && ExecUpkeepSql(db, CreateViewSql(name, selectSql), &f))
        return true;
    if (!f.failed) {
        f.number = QStringLiteral("0");
        f.description = QStringLiteral("invalid query name");
    }
    MsgBox(QStringLiteral("Function AddQuery, ") + f.NumberAndText());
    return false;
}

bool AddQtyQueries(const QSqlDatabase& db)
{
    if (!db.isOpen()) {
        MsgBox(QStringLiteral("Failed to add queries to BE database. 0 the back end is not open"));
        return false;
    }
    if (!IsQueryPresent(db, QStringLiteral("qryQtyVsubst")))
        AddQuery(db, QStringLiteral("qryQtyVsubst"), QString::fromLatin1(kQryQtyVsubstSql));
    if (!IsQueryPresent(db, QStringLiteral("qryQtyProj")))
        AddQuery(db, QStringLiteral("qryQtyProj"), QString::fromLatin1(kQryQtyProjSql));
    return true;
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
    const QString name = QString::fromLatin1(kQryAttrsCrosstab);
    const QString wanted = CreateViewSql(name, AttrsCrosstabSql(names));
    bool ok = false;
    const QString stored = StoredViewSql(db, name, &ok);
    if (!ok)
        return false;
    if (stored == wanted)
        return true;
    UpkeepSavepoint sp(db);
    if (!sp.IsOpen())
        return false;
    if (!ExecUpkeepSql(db, QStringLiteral("DROP VIEW IF EXISTS ") + Ident(name)))
        return false;
    if (!ExecUpkeepSql(db, wanted))
        return false;
    return sp.Commit();
}

bool DeleteQueryDef(const QSqlDatabase& db, const QString& name)
{
    if (!IsQueryPresent(db, name))
        return true;
    return ExecUpkeepSql(db, QStringLiteral("DROP VIEW ") + Ident(name));
}

} // namespace korvane
