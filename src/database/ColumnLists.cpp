/*
 * Builds the lists of columns and names that come from the shared connection. Column lists start
 * from ColumnNames and lose the columns that are fixed or excluded; name lists run a SELECT
 * through ReadNames into a local list, so that a caller's own list is replaced only when there is
 * something to give. Names are compared and sorted as stored, and DisplayFieldName turns them into
 * the shown form last.
 */
#include "database/ColumnLists.h"

#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"

namespace korvane {

namespace {

// Built on first use and shared from then on. GetPtypeAttrColumns and GetParttypesUserFields both
// subtract it, so a new fixed column of Parttypes must be added here, or both would list it as an
// attribute.
const QStringList& PtypeFixedColumns()
{
    static const QStringList names = {
        QStringLiteral("QX_ID"),         QStringLiteral("QX_PTypeName"),    QStringLiteral("QX_DECAL"),
        QStringLiteral("QX_LogicFamily"), QStringLiteral("QX_ELECTFIELD"),  QStringLiteral("QX_LIBRARY NAME"),
        QStringLiteral("QX_Abs_value"),  QStringLiteral("QX_TimeStamp"),    QStringLiteral("qxObsolete"),
    };
    return names;
}

const QStringList& DesignPartsFixedColumns()
{
    static const QStringList names = {
        QStringLiteral("ID"),       QStringLiteral("DesignProjectID"), QStringLiteral("Decal"),
        QStringLiteral("SMT"),      QStringLiteral("Parttype"),        QStringLiteral("Xloc"),
        QStringLiteral("Yloc"),     QStringLiteral("Rotation"),        QStringLiteral("Layer"),
        QStringLiteral("RefDes"),   QStringLiteral("NonCAD"),
    };
    return names;
}

// The first column of every row, Nulls left out.
bool ReadNames(const QString& sql, QStringList& out, DbError* err)
{
    out.clear();
    QSqlDatabase db = adoConn();
    QSqlQuery q(db);
    if (!db.isOpen() || !RunQuery(q, sql, {}, err))
        return false;
    while (q.next()) {
        if (!q.value(0).isNull())
            out << q.value(0).toString();
    }
    return true;
}

} // namespace

QString DisplayFieldName(const QString& storedName, bool dotNames)
{
    if (!dotNames)
        return storedName;
    QString name = storedName;
    // Pairs are taken from the left: "Part__No" becomes "Part.No", "A___B" becomes "A._B", and a
    // single underscore stays.
    return name.replace(QLatin1String("__"), QLatin1String("."));
}

QStringList GetFieldNamesFrTbl(const QString& table, const QString& excluded)
{
    QStringList names;
    DbError err;
    if (!ColumnNames(adoConn(), table, names, &err)) {
        MsgBox(QStringLiteral("Error ") + QString::number(err.number) + QLatin1Char(' ') + err.description
               + QStringLiteral(" in function 'GetFieldNamesFrTbl'."));
        return QStringList();
    }
    names.removeAll(excluded);
    return names;
}

QStringList GetPtypeAttrColumns(DbError* err)
{
    QStringList names;
    QStringList out;
    if (!ColumnNames(adoConn(), QStringLiteral("Parttypes"), names, err))
        return out;
    for (const QString& n : names) {
        // Letter case counts here, unlike in GetParttypesUserFields: a column stored as QXOBSOLETE
        // would be listed.
        if (!n.isEmpty() && !PtypeFixedColumns().contains(n, Qt::CaseSensitive))
            out << n;
    }
    return out;
}

bool IsNoAttrInColumn(const QVariant& value)
{
    return value.isNull() || value.toString() == kNoAttrInColumn;
}

bool GetParttypesUserFields(QStringList& names, bool dotNames)
{
    QStringList columns;
    if (!ColumnNames(adoConn(), QStringLiteral("Parttypes"), columns))
        return false;
    QStringList out;
    for (const QString& n : columns) {
        // Upper-case forms, so that a fixed column in other letter case is left out too.
        if (!n.isEmpty() && !PtypeFixedColumns().contains(n, Qt::CaseInsensitive))
            out << DisplayFieldName(n, dotNames);
    }
    if (out.isEmpty())
        return false;
    names = out;
    return true;
}

QStringList GetDesignPartsFields(int& count, DbError* err)
{
    QStringList names;
    ColumnNames(adoConn(), QStringLiteral("QX_MG_parts_table"), names, err);
    names.removeAll(QStringLiteral("ID"));
    names.removeAll(QStringLiteral("DesignProjectID"));
    count = int(names.size());
    return names;
}

QStringList GetDesignPartsUserFields(int& count, bool dotNames, DbError* err)
{
    QStringList columns;
    QStringList out;
    ColumnNames(adoConn(), QStringLiteral("QX_MG_parts_table"), columns, err);
    for (const QString& n : columns) {
        if (!DesignPartsFixedColumns().contains(n, Qt::CaseSensitive))
            out << DisplayFieldName(n, dotNames);
    }
    count = int(out.size());
    return out;
}

// min(rowid) picks the first stored row of each group: with Rating, RATING and Value in rows 1, 2
// and 3, the rows kept are 1 and 3. The condition stands inside the subquery, so the spelling is
// the first among the rows it keeps. It goes in as written, so the caller passes it without the
// word WHERE and with its values already quoted. The three texts are put in at one pass, so a %2
// within the condition is not replaced.
QString DistinctAttrNamesSql(const QSqlDatabase& db, const QString& where, bool byName)
{
    return QStringLiteral("SELECT AttributeName FROM QX_Attributes WHERE rowid IN (SELECT min(rowid) FROM QX_Attributes%1 "
                          "GROUP BY %2) ORDER BY %3")
        .arg(where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, SameNameKey(db, QStringLiteral("AttributeName")),
             byName ? QStringLiteral("AttributeName") : QStringLiteral("rowid"));
}

int GetAttrNamesList(QStringList& names, bool dotNames, DbError* err)
{
    QStringList read;
    // A failed read and an empty list both give -1.
    if (!ReadNames(DistinctAttrNamesSql(adoConn()), read, err) || read.isEmpty())
        return -1;
    // Converted after the sort, so the order is that of the stored names. A__B and A.B, two names
    // in the back end, would both show as A.B.
    for (QString& n : read)
        n = DisplayFieldName(n, dotNames);
    names = read;
    return int(names.size());
}

int GetBrowserPrefLogicFamilies(QStringList& families)
{
    QStringList read;
    // A Null family is dropped by the statement already, since its comparison with 'Default' is
    // not true.
    if (!ReadNames(QStringLiteral("SELECT DISTINCT LogicFamily FROM tblBrowserPrefs WHERE LogicFamily <> 'Default' "
                                  "ORDER BY LogicFamily"),
                   read, nullptr)
        || read.isEmpty())
        return 0;
    families = read;
    return int(families.size());
}

QStringList GetLogicFamiliesNotIn(const QStringList& leaveOut, DbError* err)
{
    QStringList read;
    QStringList out;
    if (!ReadNames(QStringLiteral("SELECT DISTINCT QX_LogicFamily FROM Parttypes ORDER BY QX_LogicFamily"), read, err))
        return out;
    for (const QString& family : read) {
        // Compared in code, so letter case counts whatever the back end's own comparison does.
        if (!leaveOut.contains(family, Qt::CaseSensitive))
            out << family;
    }
    return out;
}

} // namespace korvane
