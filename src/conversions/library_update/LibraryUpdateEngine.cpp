#include "conversions/library_update/LibraryUpdateEngine.h"

#include "common/MessageBox.h"
#include "common/StringArrays.h"
#include "conversions/library_update/SheetLoad.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/ProgramTables.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"
#include "library/formats/PtypeRecords.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace korvane {

namespace {

// A stored value as the sheet would show it: Null reads as "", a number as its text.
QString TextOf(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

struct Match {
    qint64 id = 0;
    QString name;
    QString library;
    QList<QVariant> values; // the attribute columns, in column order
};

class EngineError {
public:
    DbError error;
};

void Check(bool ok, const DbError& err)
{
    if (!ok)
        throw EngineError{err};
}

// Each sheet row looks its key up in the index column, which is any attribute column. An index
// made for the run keeps those lookups off a scan of Parttypes; it is made inside the run's
// transaction and gone at its end (a column that holds an index could not be dropped later).
const QString kRunIndex = QStringLiteral("Parttypes_update_run_key");

bool CreateRunIndex(const QSqlDatabase& db, const QString& column)
{
    // The index only speeds the run up: a back end that refuses it (a member who does not own the
    // table on a server) runs without it, in a savepoint of its own so the run's transaction goes on.
    return TryStatement(db, QStringLiteral("CREATE INDEX ") + QuoteIdent(kRunIndex) + QStringLiteral(" ON Parttypes (")
                                + QuoteIdent(column) + QLatin1Char(')'));
}

// A row may name one attribute in several spellings (a column per spelling, as Library to Excel
// writes a library that spells it both ways); it gives a value in one of them and "no value" in the
// others. The first row that gives one attribute a value under two names, as the refusal says it
// ("The row of index 'C1' gives one attribute a value in two columns: 'Value' and 'value'"); empty
// when there is none.
QString RowValuedTwice(const QList<AtonPartRec>& rows, const QStringList& noValue)
{
    for (const AtonPartRec& row : rows) {
        QHash<QString, QStringList> valued;
        QStringList order;
        const qsizetype count = std::min<qsizetype>(row.AttrCount, row.Attributes.size());
        for (qsizetype k = 0; k < count; ++k) {
            const NameValueRec& attr = row.Attributes.at(k);
            if (noValue.contains(attr.Value))
                continue;
            const QString key = AttrNameKey(attr.Name);
            if (!valued.contains(key))
                order << key;
            valued[key] << QStringLiteral("'%1'").arg(DecodeAttrName(attr.Name));
        }
        for (const QString& key : order)
            if (valued.value(key).size() > 1)
                return QStringLiteral("The row of index '%1' gives one attribute a value in two columns: %2")
                    .arg(row.ItemCode, valued.value(key).join(QStringLiteral(" and ")));
    }
    return QString();
}

// A cell that says "no value": the "---" of a part type without the attribute, or the content the
// run takes for one.
bool IsNoValue(const QString& value, const QString& ignoredContent)
{
    return value == QLatin1String("---") || value == ignoredContent;
}

// A part type's QX_Attributes row of an attribute.
struct StoredAttr {
    qint64 id = 0;
    QString name;
    QString value;
};

} // namespace

LibraryUpdateResult RunCompareUpdate(const QString& indexAttr, QList<AtonPartRec>& rows, bool update,
                                     const QString& ignoredContent, IProgress* progress, const ProgressText& label)
{
    LibraryUpdateResult result;
    if (rows.isEmpty()) {
        MsgBox(QStringLiteral("No data loaded. Please load and retry."));
        return result;
    }
    DbError err;
    const QStringList columns = GetPtypeAttrColumns(&err);
    if (err.IsSet()) {
        MsgBox(QStringLiteral("Error ") + QString::number(err.number) + QLatin1Char(' ') + err.description
               + QStringLiteral(" in function 'RunCompareUpdate'."));
        return result;
    }
    // A row that gives one attribute two values would have one undo the other: refused before
    // anything is compared (the sheet load refuses such rows already).
    if (const QString twice = RowValuedTwice(rows, {QStringLiteral("---"), ignoredContent}); !twice.isEmpty()) {
        MsgBox(RowValuedTwiceMessage(twice));
        return result;
    }
    // The index attribute is the column of that name as the back end compares names.
    if (const qsizetype c = IndexOfAttrName(columns, indexAttr); c >= 0) {
        result.ran = CompareUpdateByMainTblN(columns.at(c), rows, columns, update, ignoredContent, result, progress, label);
        return result;
    }
    QStringList names;
    int count = 0;
    if (GetDistinctAttrNamesUnsorted(names, count) && IsStrInArrNoCase(indexAttr, names))
        MsgBox(QStringLiteral("Index attribute is not in the main table. Please fix and retry."));
    else
        MsgBox(QStringLiteral("No index attribute '") + indexAttr + QStringLiteral("' found in loaded library."));
    return result;
}

bool CompareUpdateByMainTblN(const QString& indexAttr, QList<AtonPartRec>& rows, const QStringList& columns,
                             bool update, const QString& ignoredContent, LibraryUpdateResult& result,
                             IProgress* progress, const ProgressText& label)
{
    const QSqlDatabase db = adoConn();
    if (label)
        label(QString());
    if (progress) {
        progress->SetMax(static_cast<int>(rows.size()));
        progress->SetVisible(true);
    }
    QStringList selectList{QStringLiteral("QX_ID"), QStringLiteral("QX_PTypeName"), QuoteIdent(QStringLiteral("QX_LIBRARY NAME"))};
    for (const QString& column : columns)
        selectList << QuoteIdent(column);
    const QString matchSql = QStringLiteral("SELECT ") + selectList.join(QStringLiteral(", "))
                           + QStringLiteral(" FROM Parttypes WHERE ") + QuoteIdent(indexAttr)
                           + QStringLiteral(" = :key ORDER BY QX_ID");

    QList<StrictNumbers> numberColumns;
    for (const QString& column : columns)
        numberColumns.append(update ? StrictNumberColumn(db, QStringLiteral("Parttypes"), column) : StrictNumbers::No);
    // A sheet value meets the main-table column of its name as the back end compares names: "value"
    // is the column Value (and a server's column is named in its own spelling).
    QHash<QString, qsizetype> columnOf;
    for (qsizetype c = 0; c < columns.size(); ++c)
        columnOf.insert(AttrNameKey(columns[c]), c);
    std::optional<SqlTransaction> transaction;
    std::optional<SqlTransaction> indexOnly; // a compare: holds the run's index alone, never committed
    bool runIndex = false;
    const qsizetype linesBefore = result.lines.size();
    const qsizetype changedBefore = result.changed.size();
    try {
        if (update) {
            // Part types of every library: the loads and saves wait for the run, and it for them.
            transaction.emplace(db, WriteScope::EveryLibrary(QStringLiteral("updating part types from a sheet")));
            Check(transaction->IsActive(), transaction->Error());
            runIndex = CreateRunIndex(db, indexAttr);
        } else {
            indexOnly.emplace(db, WriteScope::EveryLibrary(QStringLiteral("comparing part types with a sheet")));
            if (indexOnly->IsActive())
                CreateRunIndex(db, indexAttr);
            else if (indexOnly->Error().alreadySaid)
                return false; // the user cancelled the wait (or the back end was lost): the compare ends here
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (progress)
                progress->SetValue(static_cast<int>(i));
            AtonPartRec& row = rows[i];
            DbError err;
            QList<Match> matches;
            {
                QSqlQuery query(db);
                query.setForwardOnly(true);
                Check(RunQuery(query, matchSql, {{QStringLiteral(":key"), row.ItemCode}}, &err), err);
                while (query.next()) {
                    Match m;
                    m.id = query.value(0).toLongLong();
                    m.name = TextOf(query.value(1));
                    m.library = TextOf(query.value(2));
                    for (int c = 0; c < columns.size(); ++c)
                        m.values << query.value(3 + c);
                    matches << m;
                }
            }
            for (const Match& match : matches) {
                row.PtypeID = match.id;
                row.PtypeName = match.name;
                row.LibraryName = match.library;
                row.Found = true;
                bool reported = false;
                const auto report = [&](const QString& attr, const QString& oldValue, const QString& newValue) {
                    result.lines << match.name + QLatin1Char('\t') + attr + QLatin1Char('\t') + oldValue + QLatin1Char('\t') + newValue;
                    result.fields << QStringList{match.name, attr, oldValue, newValue};
                    row.Changed = true;
                    reported = true;
                };
                const qsizetype count = std::min<qsizetype>(row.AttrCount, row.Attributes.size());
                // The attributes the row gives a value under one of their names: "no value" under
                // another spelling says nothing of them (the part type holds the spelling that has
                // the value). A main-table column is compared once.
                QSet<QString> valuedKeys;
                for (qsizetype k = 0; k < count; ++k)
                    if (!IsNoValue(row.Attributes[k].Value, ignoredContent))
                        valuedKeys.insert(AttrNameKey(row.Attributes[k].Name));
                QSet<qsizetype> columnsDone;
                for (qsizetype k = 0; k < count; ++k) {
                    const QString& name = row.Attributes[k].Name;
                    const QString& value = row.Attributes[k].Value;
                    if (IsNoValue(value, ignoredContent) && valuedKeys.contains(AttrNameKey(name)))
                        continue;
                    const qsizetype column = columnOf.value(AttrNameKey(name), -1);
                    if (column >= 0 && columnsDone.contains(column))
                        continue;
                    if (column >= 0) {
                        columnsDone.insert(column);
                        const QString& columnName = columns[column];
                        const QString old = TextOf(match.values[column]);
                        if (old == value)
                            continue;
                        report(name, old, value);
                        if (update) {
                            // A number column of a server takes Null for a blank text and refuses
                            // a text that is no number.
                            QVariant bound = value;
                            if (numberColumns.at(column) != StrictNumbers::No)
                                Check(NumberColumnValue(QStringLiteral("Parttypes"), columnName, numberColumns.at(column),
                                                        value, &bound, &err),
                                      err);
                            Check(RunStatement(db, QStringLiteral("UPDATE Parttypes SET ") + QuoteIdent(columnName)
                                                       + QStringLiteral(" = :v WHERE QX_ID = :id"),
                                               {{QStringLiteral(":v"), bound}, {QStringLiteral(":id"), match.id}}, &err),
                                  err);
                        }
                        continue;
                    }
                    // The part type's rows of the attribute in any letter case (the back end's
                    // comparison), the one spelt as the title first.
                    QList<StoredAttr> stored;
                    {
                        QSqlQuery attr(db);
                        attr.setForwardOnly(true);
                        Check(RunQuery(attr,
                                       QStringLiteral("SELECT ID, AttributeName, AttributeValue FROM QX_Attributes"
                                                      " WHERE ID_Parttype = :id AND AttributeName = :n ORDER BY ID"),
                                       {{QStringLiteral(":id"), match.id}, {QStringLiteral(":n"), name}}, &err),
                              err);
                        // A server's comparison may fold more letters than a file's: only the
                        // rows of this attribute by the one rule.
                        while (attr.next())
                            if (SameAttrName(TextOf(attr.value(1)), name))
                                stored << StoredAttr{attr.value(0).toLongLong(), TextOf(attr.value(1)), TextOf(attr.value(2))};
                    }
                    const auto spelt = std::find_if(stored.cbegin(), stored.cend(),
                                                    [&](const StoredAttr& held) { return SameAttrSpelling(held.name, name); });
                    if (stored.isEmpty()) {
                        if (update && value != ignoredContent) {
                            Check(RunStatement(db,
                                               QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue)"
                                                              " VALUES (:id, :n, :v)"),
                                               {{QStringLiteral(":id"), match.id}, {QStringLiteral(":n"), name},
                                                {QStringLiteral(":v"), value}},
                                               &err),
                                  err);
                            report(name, QString(), value);
                        }
                        continue;
                    }
                    const StoredAttr& held = spelt != stored.cend() ? *spelt : stored.first();
                    if (held.value == value)
                        continue;
                    // The ignored content says that the part type has no attribute spelt as the
                    // title: it never removes a value held under another spelling.
                    if (value == ignoredContent && spelt == stored.cend())
                        continue;
                    report(name, held.value, value);
                    if (!update)
                        continue;
                    if (value != ignoredContent) {
                        Check(RunStatement(db, QStringLiteral("UPDATE QX_Attributes SET AttributeValue = :v WHERE ID = :aid"),
                                           {{QStringLiteral(":v"), value}, {QStringLiteral(":aid"), held.id}}, &err),
                              err);
                        continue;
                    }
                    for (const StoredAttr& gone : stored) {
                        if (SameAttrSpelling(gone.name, name))
                            Check(RunStatement(db, QStringLiteral("DELETE FROM QX_Attributes WHERE ID = :aid"),
                                               {{QStringLiteral(":aid"), gone.id}}, &err),
                                  err);
                    }
                }
                if (reported) {
                    if (!row.PtypeIDs.contains(match.id))
                        row.PtypeIDs << match.id;
                    const ChangedPtype changed{match.id, match.name, match.library};
                    if (!result.changed.contains(changed))
                        result.changed << changed;
                }
            }
            if (label && (i + 1) % 10 == 0)
                label(QString::number(i + 1) + QStringLiteral(" of ") + QString::number(rows.size()) + QStringLiteral(" processed."));
        }
        if (transaction) {
            DbError err;
            if (runIndex)
                Check(RunStatement(db, QStringLiteral("DROP INDEX ") + QuoteIdent(kRunIndex), {}, &err), err);
            Check(transaction->Commit(&err), err);
        }
        if (indexOnly && indexOnly->IsActive())
            indexOnly->Rollback();
    } catch (const EngineError& e) {
        if (transaction)
            transaction->Rollback();
        transaction.reset();
        if (indexOnly && indexOnly->IsActive())
            indexOnly->Rollback();
        indexOnly.reset();
        // A wait the user cancelled (or a lost connection) has said so in its own box.
        if (!e.error.alreadySaid)
            MsgBox(BoxTextOf(e.error, QStringLiteral("Error ") + QString::number(e.error.number) + QLatin1Char(' ')
                                          + e.error.description + QStringLiteral(" in function 'CompareUpdateByMainTblN'.")));
        if (update || e.error.alreadySaid) {
            // Nothing was written: no line and no part type stands for a change.
            result.lines.resize(linesBefore);
            result.fields.resize(linesBefore);
            result.changed.resize(changedBefore);
            return false;
        }
        return true;
    }
    if (label)
        label(QString::number(rows.size()) + QStringLiteral(" processed."));
    return true;
}

bool LinkedTableRowCount(const QString& table, qint64& count)
{
    const QSqlDatabase db = adoConn();
    if (table.isEmpty() || SchemaObjectType(db, table) != QStringLiteral("table"))
        return false;
    bool found = false;
    const QVariant n = QueryScalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + QuoteIdent(table), {}, &found);
    if (!found)
        return false;
    count = n.toLongLong();
    return true;
}

} // namespace korvane
