/*
 * Looks up, in the Parttypes table, which part type holds a given index value in a column chosen
 * at run time. The column name is first checked against the table, then the values go to the back
 * end in chunks, and the answers are keyed by place in the caller's list. The single-value lookup
 * passes a list of one through the same path.
 */
#include "conversions/remap/RemapQueries.h"

#include "database/Backend.h"
#include "database/RecordsetHelpers.h"
#include "database/RowLists.h"

#include <QSqlQuery>

namespace korvane {

bool IsRemapIndexColumn(const QString& name)
{
    return !name.isEmpty() && IsFieldInTable(QStringLiteral("Parttypes"), name);
}

bool FindPtypesByIndexValues(const QString& indexColumn, const QStringList& values, QHash<qsizetype, QString>& parttypes,
                             DbError* err, QHash<qsizetype, QStringList>* several)
{
    parttypes.clear();
    if (several)
        several->clear();
    // Refused before the column name becomes part of the query. Both result maps are already empty
    // here, so a refusal leaves no answers of an earlier call.
    if (!IsRemapIndexColumn(indexColumn)) {
        SetDbError(err, DbError::Refused(QStringLiteral("No column '%1' in Parttypes.").arg(indexColumn)));
        return false;
    }
    return ReadRowsOfTexts(adoConn(),
                           {QStringLiteral("Parttypes"), indexColumn, QStringLiteral("Parttypes.QX_PTypeName"), QString(),
                            QStringLiteral("Parttypes.QX_ID")},
                           values,
                           [&](qsizetype first, qsizetype, const QHash<qsizetype, QList<QVariantList>>& found) {
                               for (auto rows = found.cbegin(); rows != found.cend(); ++rows) {
                                   // Keys count from the start of the chunk: with `first` 200, key
                                   // 3 is place 203 in `values`.
                                   parttypes.insert(first + rows.key(), rows->first().value(0).toString());
                                   if (!several || rows->size() < 2)
                                       continue;
                                   QStringList names;
                                   for (const QVariantList& row : *rows)
                                       names << row.value(0).toString();
                                   several->insert(first + rows.key(), names);
                               }
                               return true;
                           },
                           err);
}

bool FindPtypeByIndexValue(const QString& indexColumn, const QString& value, QString& parttype, bool& found, DbError* err)
{
    QHash<qsizetype, QString> parttypes;
    found = false;
    parttype.clear();
    if (!FindPtypesByIndexValues(indexColumn, {value}, parttypes, err))
        return false;
    // The one value has place 0; without an entry there `found` is false and `parttype` empty.
    found = parttypes.contains(0);
    parttype = parttypes.value(0);
    return true;
}

} // namespace korvane
