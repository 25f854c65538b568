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
                             DbError* err)
{
    parttypes.clear();
    if (!IsRemapIndexColumn(indexColumn)) {
        SetDbError(err, DbError::Refused(QStringLiteral("No column '%1' in Parttypes.").arg(indexColumn)));
        return false;
    }
    return ReadFirstRowsOfTexts(adoConn(),
                                {QStringLiteral("Parttypes"), indexColumn, QStringLiteral("Parttypes.QX_PTypeName"), QString(),
                                 QStringLiteral("Parttypes.QX_ID")},
                                values,
                                [&](qsizetype first, qsizetype, const QHash<qsizetype, QVariantList>& found) {
                                    for (auto row = found.cbegin(); row != found.cend(); ++row)
                                        parttypes.insert(first + row.key(), row.value().value(0).toString());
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
    found = parttypes.contains(0);
    parttype = parttypes.value(0);
    return true;
}

} // namespace korvane
