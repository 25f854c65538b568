/*
 * Makes the time-stamped names of the generated tables and lists the distinct sheets that the
 * variant parts name.
 */
#include "variants/output/table/VarTableNames.h"

#include "common/Clock.h"

#include <QDateTime>
#include <QSet>

namespace korvane {

QString MakeTableNameStamp() { return Now().toString(QStringLiteral("MMddHHmmss")); }

QString TableNameBase(const QString& prefix, const QString& stamp, int sheetIndex)
{
    QString base = prefix.toUpper() + stamp + QStringLiteral("_0");
    // The index follows "_0" without a separator, so index 12 ends the name in "_012".
    if (sheetIndex >= 0)
        base += QString::number(sheetIndex);
    return base;
}

QStringList CollectVarPartSheets(const QList<PartVarUpdate>& parts)
{
    QStringList sheets;
    // The set answers the lookup while the list keeps the order: "A", "B", "A" gives "A", "B".
    QSet<QString> seen;
    for (const PartVarUpdate& part : parts)
        for (const QString& sheet : part.SheetNames)
            if (!seen.contains(sheet)) {
                seen.insert(sheet);
                sheets << sheet;
            }
    return sheets;
}

} // namespace korvane
