/*
 * Reads the part type, decal and library counts and the latest loaded design, handing results over
 * only once the reading has succeeded.
 */
#include "database/BackendSummary.h"

#include "database/Backend.h"
#include "database/RecordsetHelpers.h"

#include <QSqlQuery>

namespace korvane {

namespace {
// DISTINCT inside the subquery keeps Null as a row, which COUNT(*) then counts: the names A, A, B
// and Null give 3, where COUNT(DISTINCT) would give 2.
const QString kLibraryCount = QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT %1 FROM Parttypes) AS libraries");
// The statement has no LIMIT; GetLatestLoadedDesign fetches the first row alone.
const QString kLatestDesign =
    QStringLiteral("SELECT DesignFileName, FileDate FROM QX_MG_design_table ORDER BY ImportDate DESC");
} // namespace

bool ReadBackendCounts(BackendCounts& counts, DbError* err)
{
    const qint32 parttypes = CountParttypes();
    const qint32 decals = CountDecals();
    QSqlQuery libs(adoConn());
    if (!RunQuery(libs, kLibraryCount.arg(QuoteIdent(QStringLiteral("QX_LIBRARY NAME"))), {}, err) || !libs.next())
        return false;
    counts.parttypes = parttypes;
    counts.decals = decals;
    counts.libraries = libs.value(0).toInt();
    return true;
}

bool GetLatestLoadedDesign(QString& designFile, QDateTime& fileDate)
{
    QSqlQuery q(adoConn());
    q.setForwardOnly(true);
    if (!RunQuery(q, kLatestDesign) || !q.next())
        return false;
    designFile = q.value(0).toString();
    fileDate = DateFromDbValue(q.value(1));
    return true;
}

} // namespace korvane
