#include "library/formats/PartTypeColumns.h"

#include "common/StringArrays.h"
#include "common/UiServices.h"
#include "database/RowLists.h"
#include "database/SchemaPrimitives.h"
#include "database/WriteLocks.h"
#include "library/formats/PtypeRecords.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

namespace korvane {

namespace {

const QString kParttypes = QStringLiteral("Parttypes");
const QString kName = QStringLiteral(":name");

const QString kSelectAttrValues = QStringLiteral(
    "SELECT ID_Parttype, AttributeValue, ID, AttributeName FROM QX_Attributes WHERE AttributeName = :name ORDER BY ID");
// The moved values of a column, a chunk of part types per statement: a statement per part type is
// a round trip each on a server.
QString UpdateColumnRows(const QString& column)
{
    return QStringLiteral("WITH v (id, txt) AS (VALUES %1) UPDATE Parttypes SET ") + column
           + QStringLiteral(" = v.txt FROM v WHERE Parttypes.QX_ID = v.id");
}
const QString kDeleteAttrRowsById = QStringLiteral("DELETE FROM QX_Attributes WHERE ID IN (%1)");
const QString kFillColumn = QStringLiteral("UPDATE Parttypes SET %1 = :fill");
const QString kDeleteAttrRows = QStringLiteral("DELETE FROM QX_Attributes WHERE AttributeName = :name");
// The rows of every named column in one statement, in the order a row at a time made them: by part
// type, and within one part type in the order of the names. "%1" is one SELECT per column.
const QString kInsertAttrRows = QStringLiteral(
    "WITH m (id, place, name, value) AS (%1) INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
    "SELECT m.id, m.name, m.value FROM m WHERE m.value IS NOT NULL AND m.value <> '---' ORDER BY m.id, m.place");
const QString kColumnRows = QStringLiteral("SELECT QX_ID, %1, CAST(:n%1 AS TEXT), CAST(%2 AS TEXT) FROM Parttypes");
const QString kAddColumn = QStringLiteral("ALTER TABLE Parttypes ADD COLUMN %1 %2");
const QString kDropColumn = QStringLiteral("ALTER TABLE %1 DROP COLUMN %2");
const QString kCountParttypes = QStringLiteral("SELECT COUNT(*) FROM Parttypes");

ColumnChangeResult Failed(const DbError& err, const QString& message = QString(), const QString& title = QString())
{
    return {false, err, message, title};
}

QString ErrorText(const DbError& err)
{
    return QStringLiteral("Error ") + QString::number(err.number) + u' ' + err.description;
}

// A long-text column of Parttypes for the attribute, unless the back end holds one of that name
// (A to Z in any case, every other letter as it stands: a "Höhe" is no column "HÖHE").
bool AddAttrColumn(const QSqlDatabase& db, const QString& name, DbError& err)
{
    if (name.isEmpty())
        return true;
    QStringList columns;
    if (!ColumnNames(db, kParttypes, columns, &err))
        return false;
    for (const QString& column : columns)
        if (BackEndNameKey(column) == BackEndNameKey(name))
            return true;
    const QString quoted = QuoteIdent(name);
    if (quoted.isEmpty()) {
        err = DbError{1, QStringLiteral("invalid table or column name")};
        return false;
    }
    return RunStatement(db, kAddColumn.arg(quoted, ColumnDeclarationForDaoType(dbMemo, 0)), {}, &err);
}

} // namespace

const QStringList& FixedParttypesColumns()
{
    static const QStringList columns = {
        QStringLiteral("QX_ID"),          QStringLiteral("QX_PTypeName"),  QStringLiteral("QX_DECAL"),
        QStringLiteral("QX_LogicFamily"), QStringLiteral("QX_ELECTFIELD"), QStringLiteral("QX_LIBRARY NAME"),
        QStringLiteral("QX_Abs_value"),   QStringLiteral("QX_TimeStamp"),  QStringLiteral("qxObsolete"),
    };
    return columns;
}

MainTableChanges PlanMainTableChanges(const QStringList& wanted, const QStringList& present)
{
    // The elements of `a` that name no column of `b`, as the back end tells column names apart.
    const auto minus = [](const QStringList& a, const QStringList& b) {
        QSet<QString> keys;
        for (const QString& name : b)
            keys.insert(BackEndNameKey(name));
        QStringList left;
        for (const QString& name : a)
            if (!keys.contains(BackEndNameKey(name)))
                left << name;
        return left;
    };
    MainTableChanges changes;
    changes.toAdd = minus(wanted, present);
    changes.toRemove = minus(present, wanted);
    for (const QString& fixed : FixedParttypesColumns())
        for (qsizetype i = changes.toAdd.size() - 1; i >= 0; --i)
            if (BackEndNameKey(changes.toAdd[i]) == BackEndNameKey(fixed))
                changes.refused.prepend(changes.toAdd.takeAt(i));
    return changes;
}

ColumnChangeResult MoveAttrsToMainTable(const QSqlDatabase& db, const QStringList& names, IProgress* progress,
                                        const MainTableMoveOptions& options)
{
    if (progress)
        progress->SetValue(0);
    if (names.isEmpty())
        return {};
    // One transaction (a savepoint inside a caller's): the column is made and filled whole or not
    // at all, and the chunked writes below never commit by themselves.
    SqlTransaction tx(db, WriteScope::EveryLibrary(QStringLiteral("changing the columns of Parttypes")));
    if (!tx.IsActive())
        return Failed(tx.Error());
    const auto columnOf = [&options](QString name) {
        return options.dotsAsUnderscores ? name.replace(u'.', QStringLiteral("__")) : name;
    };
    for (const QString& name : names) {
        const QString column = columnOf(name);
        DbError err;
        if (!AddAttrColumn(db, column, err))
            return Failed(DbError::Refused(QStringLiteral("Could not add the column '") + column +
                                           QStringLiteral("' to 'Parttypes'.")),
                          ErrorText(err) + QStringLiteral(" in function 'AddMemoFieldToTable'."));
        if (!options.fill.isEmpty() && !column.isEmpty() &&
            !RunStatement(db, kFillColumn.arg(QuoteIdent(column)), {{QStringLiteral(":fill"), options.fill}}, &err))
            return Failed(err);
    }
    if (progress)
        progress->SetMax(static_cast<int>(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        DbError err;
        const QString& name = names[i];
        QVariantList rows; // part type, value, part type, value, ...
        // A part type's row of the name moves: the one spelt as the name, else the first in another
        // spelling. A part type that holds the attribute under a second spelling ("Value" and
        // "VALUE") keeps that row, so neither value is lost; so do rows a server's wider fold
        // found beside them.
        QVariantList moved;
        bool anyKept = false;
        {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (!RunQuery(query, kSelectAttrValues, {{kName, columnOf(name)}}, &err))
                return Failed(err);
            QHash<qint64, qsizetype> pickOf; // part type -> its place in `moved`
            QList<bool> spelt;
            while (query.next()) {
                const QString held = query.value(3).toString();
                if (!SameAttrName(held, name)) {
                    anyKept = true;
                    continue;
                }
                const qint64 ptype = query.value(0).toLongLong();
                const bool exact = SameAttrSpelling(held, name);
                const auto pick = pickOf.constFind(ptype);
                if (pick == pickOf.cend()) {
                    pickOf.insert(ptype, moved.size());
                    rows << query.value(0) << query.value(1);
                    moved.append(query.value(2));
                    spelt.append(exact);
                    continue;
                }
                anyKept = true;
                if (exact && !spelt.at(*pick)) {
                    rows[2 * *pick + 1] = query.value(1);
                    moved[*pick] = query.value(2);
                    spelt[*pick] = true;
                }
            }
        }
        if (!rows.isEmpty()) {
            RowListStatement update(db);
            if (!update.Prepare(UpdateColumnRows(QuoteIdent(columnOf(name))), QStringLiteral("(CAST(%2 AS BIGINT), %3)"),
                                2, rows.size() / 2, &err)
                || !update.RunAll(rows, {}, {}, &err))
                return Failed(err);
        }
        // Every row of the name went to the column but where a part type keeps one: then the
        // moved rows alone are deleted.
        if (!anyKept && !RunStatement(db, kDeleteAttrRows, {{kName, columnOf(name)}}, &err))
            return Failed(err);
        if (anyKept && !RunOverValues(db, kDeleteAttrRowsById, moved, {}, {}, &err))
            return Failed(err);
        if (progress)
            progress->SetValue(static_cast<int>(i) + 1);
    }
    DbError err;
    if (!tx.Commit(&err))
        return Failed(err);
    if (progress)
        progress->SetValue(0);
    return {};
}

ColumnChangeResult MoveAttrsFromMainTable(const QSqlDatabase& db, const QStringList& names, IProgress* progress)
{
    if (!names.isEmpty()) {
        QStringList selects;
        QVariantMap values;
        for (qsizetype c = 0; c < names.size(); ++c) {
            selects << kColumnRows.arg(c).arg(QuoteIdent(names[c]));
            values.insert(QStringLiteral(":n%1").arg(c), names[c]);
        }
        if (progress)
            progress->SetMax(static_cast<int>(names.size()));
        DbError err;
        if (!RunStatement(db, kInsertAttrRows.arg(selects.join(QStringLiteral(" UNION ALL "))), values, &err))
            return Failed(err);
        if (progress)
            progress->SetValue(static_cast<int>(names.size()));
    }
    ColumnChangeResult removed = RemoveFieldsFrTable(db, kParttypes, names);
    if (progress)
        progress->SetValue(0);
    return removed;
}

ColumnChangeResult RemoveFieldsFrTable(const QSqlDatabase& db, const QString& table, const QStringList& names)
{
    for (const QString& name : names) {
        DbError err;
        if (!RunStatement(db, kDropColumn.arg(QuoteIdent(table), QuoteIdent(name)), {}, &err))
            return Failed(err, QStringLiteral("Failed to remove a column in table '") + table + QStringLiteral("'."),
                          QStringLiteral("Problem in removing column"));
    }
    return {};
}

ColumnChangeResult RearrangeMainTable(const QSqlDatabase& db, const QStringList& toAdd, const QStringList& toRemove,
                                      IProgress* progress)
{
    // The transaction ends (committed or rolled back) before the result reaches the caller.
    SqlTransaction tx(db, WriteScope::EveryLibrary(QStringLiteral("changing the columns of Parttypes")));
    if (!tx.IsActive())
        return Failed(tx.Error());
    if (!toAdd.isEmpty()) {
        ColumnChangeResult added = MoveAttrsToMainTable(db, toAdd, progress);
        if (!added.ok)
            return added;
    }
    if (!toRemove.isEmpty()) {
        ColumnChangeResult removed = MoveAttrsFromMainTable(db, toRemove, progress);
        if (!removed.ok)
            return removed;
    }
    DbError err;
    if (!tx.Commit(&err))
        return Failed(err);
    return {};
}

qint64 CountParttypes(const QSqlDatabase& db, DbError* err)
{
    return QueryScalar(db, kCountParttypes, {}, nullptr, err).toLongLong();
}

} // namespace korvane
