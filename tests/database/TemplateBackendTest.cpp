/*
 * Opens a copy of the template back end and checks by query that the tables, the two quantity
 * views and the index on ID_Parttype are there. The upkeep tables are taken from UpkeepTableNames,
 * so a table added to that list is demanded of the template too.
 */
#include "SchemaTestFiles.h"

#include "database/SchemaPrimitives.h"
#include "database/UpkeepTables.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::Scalar;

TEST(TemplateBackend, HoldsTheWholeSchemaAndNoVersionMark)
{
    test::SchemaFiles files;
    // An empty path means no copy was made; the assert then ends the test, so that is reported by
    // itself and not as a row of missing tables.
    const QString path = files.CopyOfTemplate();
    ASSERT_FALSE(path.isEmpty()) << "template back end missing at " << test::TemplatePath().toStdString();
    QSqlDatabase db = files.Open(path);

    QStringList tables = UpkeepTableNames();
    tables << QStringLiteral("QX_Preferences") << QStringLiteral("QX_Attributes") << QStringLiteral("Parttypes")
           << QStringLiteral("tblVarAttrNms") << QStringLiteral("tblVarAttrs") << QStringLiteral("tblLfamsForAttrs")
           << QStringLiteral("tblIdxes") << QStringLiteral("QX_MG_AV_tbl") << QStringLiteral("QX_MG_AVnames")
           << QStringLiteral("QX_MG_design_table") << QStringLiteral("QX_MG_parts_table")
           << QStringLiteral("QX_RB_Excel_Prefs_tbl") << QStringLiteral("tblDates") << QStringLiteral("QX_IgnoredSettings")
           << QStringLiteral("QX_IgnoredAttributes") << QStringLiteral("QX_urlpaths");
    for (const QString& t : tables)
        EXPECT_TRUE(TableExistsInDaoDB(db, t)) << t.toStdString();
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'view' "
                                        "AND name IN ('qryQtyVsubst', 'qryQtyProj')")).toInt(), 2);
    // Counts index columns, not indexes by name: one index on ID_Parttype gives 1, and a second
    // one covering it would give 2 and fail just as none does.
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT count(*) FROM pragma_index_list('QX_Attributes') i "
                                        "JOIN pragma_index_info(i.name) c WHERE c.name = 'ID_Parttype'")).toInt(), 1);
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT count(*) FROM QX_Preferences")).toInt(), 0) << "the first check writes the mark";
    EXPECT_EQ(Scalar(db, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

} // namespace
} // namespace korvane
