#include "library/formats/PartTypeColumns.h"

#include "common/StringArrays.h"
#include "common/UiServices.h"
#include "database/SchemaPrimitives.h"
#include "database/WriteLocks.h"
#include "library/formats/PtypeRecords.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QVariant>

#include <utility>

namespace korvane {

namespace {

const QString kParttypes = QStringLiteral("Parttypes");
const QString kName = QStringLiteral(":name");

const QString kSelectAttrValues = QStringLiteral(
    "SELECT ID_Parttype, AttributeValue, ID, AttributeName FROM QX_Attributes WHERE AttributeName = :name ORDER BY ID");
const QString kDeleteAttrRow = QStringLiteral("DELETE FROM QX_Attributes WHERE ID = :id");
const QString kUpdateColumn = QStringLiteral("UPDATE Parttypes SET %1 = :value WHERE QX_ID = :id");
const QString kFillColumn = QStringLiteral("UPDATE Parttypes SET %1 = :fill");
const QString kDeleteAttrRows = QStringLiteral("DELETE FROM QX_Attributes WHERE AttributeName = :name");
const QString kSelectColumns = QStringLiteral("SELECT %1, QX_ID FROM Parttypes ORDER BY QX_ID");
const QString kInsertAttrRow = QStringLiteral(
    "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (:id, :name, :value)");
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

// A long-text column of Parttypes for the attribute, unless one of that name exists in any case.
bool AddAttrColumn(const QSqlDatabase& db, const QString& name, DbError& err)
{
    if (name.isEmpty())
        return true;
    QStringList columns;
    if (!ColumnNames(db, kParttypes, columns, &err))
        return false;
    for (const QString& column : columns)
        if (column.compare(name, Qt::CaseInsensitive) == 0)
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
    MainTableChanges changes;
    bool anyLeft = false;
    changes.toAdd = ArrayAMinusArrayBNoCase(wanted, present, anyLeft);
    changes.toRemove = ArrayAMinusArrayBNoCase(present, wanted, anyLeft);
    for (const QString& fixed : FixedParttypesColumns())
        for (qsizetype i = changes.toAdd.size() - 1; i >= 0; --i)
            if (changes.toAdd[i].compare(fixed, Qt::CaseInsensitive) == 0)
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
    for (const QString& name : names) {
        DbError err;
        QList<std::pair<QVariant, QVariant>> rows; // part type, value
        // A part type's row of the name moves: the one spelt as the name, else the first in another
        // spelling. A part type that holds the attribute under a second spelling ("Value" and
        // "VALUE") keeps that row, so neither value is lost; so do rows a server's wider fold
        // found beside them.
        QVariantList moved;
        bool anyKept = false;
        {
            QSqlQuery query(db);
            if (!RunQuery(query, kSelectAttrValues, {{kName, name}}, &err))
                return Failed(err);
            QHash<qint64, qsizetype> pickOf; // part type -> its row in `rows`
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
                    pickOf.insert(ptype, rows.size());
                    rows.append({query.value(0), query.value(1)});
                    moved.append(query.value(2));
                    spelt.append(exact);
                    continue;
                }
                anyKept = true;
                if (exact && !spelt.at(*pick)) {
                    rows[*pick].second = query.value(1);
                    moved[*pick] = query.value(2);
                    spelt[*pick] = true;
                }
            }
        }
        if (progress)
            progress->SetMax(static_cast<int>(rows.size()) + 1);
        const QString update = kUpdateColumn.arg(QuoteIdent(columnOf(name)));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (progress)
                progress->SetValue(static_cast<int>(i) + 1);
            if (!RunStatement(db, update, {{QStringLiteral(":value"), rows[i].second}, {QStringLiteral(":id"), rows[i].first}},
                              &err))
                return Failed(err);
        }
        // Every row of the name went to the column but where a part type keeps one: then the
        // moved rows alone are deleted.
        if (!anyKept && !RunStatement(db, kDeleteAttrRows, {{kName, name}}, &err))
            return Failed(err);
        for (qsizetype i = 0; anyKept && i < moved.size(); ++i)
            if (!RunStatement(db, kDeleteAttrRow, {{QStringLiteral(":id"), moved.at(i)}}, &err))
                return Failed(err);
    }
    if (progress)
        progress->SetValue(0);
    return {};
}

ColumnChangeResult MoveAttrsFromMainTable(const QSqlDatabase& db, const QStringList& names, IProgress* progress)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(QuoteIdent(name));
    DbError err;
    QList<QList<QVariant>> rows; // the named columns, then QX_ID
    {
        QSqlQuery query(db);
        if (!RunQuery(query, kSelectColumns.arg(quoted.join(u',')), {}, &err))
            return Failed(err);
        while (query.next()) {
            QList<QVariant> row;
            for (int c = 0; c <= names.size(); ++c)
                row.append(query.value(c));
            rows.append(row);
        }
    }
    if (!rows.isEmpty()) {
        if (progress)
            progress->SetMax(static_cast<int>(rows.size()));
        for (qsizetype r = 0; r < rows.size(); ++r) {
            if (progress)
                progress->SetValue(static_cast<int>(r) + 1);
            const QList<QVariant>& row = rows[r];
            for (qsizetype c = 0; c < names.size(); ++c) {
                if (row[c].isNull() || row[c].toString() == QLatin1String("---"))
                    continue;
                if (!RunStatement(db, kInsertAttrRow,
                                  {{QStringLiteral(":id"), row.last()},
                                   {kName, names[c]},
                                   {QStringLiteral(":value"), row[c].toString()}},
                                  &err))
                    return Failed(err);
            }
        }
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
