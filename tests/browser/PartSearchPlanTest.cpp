// The plans SQLite makes for the part browser's searches that keep a large share of a library, on a
// back end whose statistics are those of 100,000 part types (twelve families, six attribute rows
// each): the rows are reached through the search's own index or in the table's order, never by
// walking every part type in name order.

#include "browser/PartSearchQuery.h"
#include "browser/basPartFinderData.h"

#include "support/QueryPlan.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Checks how SQLite would reach the rows, not which rows it finds. The tables hold two part types
// and three attribute rows; the planner decides by the loaded statistics, so the plans are those
// of a large library.
class PartSearchPlan : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        // The first ANALYZE creates sqlite_stat1, which cannot be created by hand; its true
        // figures are then replaced, and the last ANALYZE makes the open connection load the new
        // ones. A stat gives the rows of the index, then the average rows for one value of its
        // first column, then of its first two. 100,000 part types in twelve families give 8334
        // rows a family, rounded up; '600000 6 1' means six rows for a part type and one for a
        // part type and name.
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "INSERT INTO tblBrowserPrefs (LogicFamily, TableNm, FieldNm, \"Order\") VALUES"
            " ('RES', 'Parttypes', 'Parttype', 0), ('RES', 'QX_Attributes', 'Tolerance', 1),"
            " ('RES', 'QX_Attributes', 'Power', 2), ('default', 'Parttypes', 'Parttype', 0),"
            " ('default', 'Parttypes', 'Decal', 1);"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_LogicFamily) VALUES (1, 'R10K', 'RES'), (2, 'C1N', 'CAP');"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES"
            " (1, 'Tolerance', '5%'), (1, 'Power', '0.1W'), (2, 'Tolerance', '10%');"
            // The statistics ANALYZE gives a library of 100,000 part types, loaded by the planner.
            "ANALYZE;"
            "DELETE FROM sqlite_stat1;"
            "INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES"
            " ('Parttypes', 'Parttypes_QX_PTypeName', '100000 1'),"
            " ('Parttypes', 'Parttypes_QX_LogicFamily', '100000 8334'),"
            " ('Parttypes', 'Parttypes_QX_Abs_value', '100000 261'),"
            " ('Parttypes', 'Parttypes_QX_LIBRARY NAME', '100000 2500'),"
            " ('QX_Attributes', 'QX_Attributes_ID_Parttype', '600000 6'),"
            " ('QX_Attributes', 'QX_Attributes_AttributeName', '600000 100000'),"
            " ('QX_Attributes', 'QX_Attributes_ID_Parttype_AttributeName', '600000 6 1');"
            "ANALYZE sqlite_schema;")));
    }

    // Builds the statement without previous columns and joins the plan's steps into one text, so a
    // single search covers them all. The family is copied because BuildSearchStatement takes it by
    // reference and can change it. Only the SQL is passed on, without source.values.
    QString Plan(const PartSearchInputs& inputs, const QString& family = QStringLiteral("default"))
    {
        QString f = family;
        PartColumnSet columns;
        RecordSource source;
        SearchRefusal refusal;
        EXPECT_TRUE(BuildSearchStatement(backend.Db(), inputs, {}, f, columns, source, refusal));
        QString error;
        const QString plan = test::QueryPlan(backend.Db(), source.sql, &error).join(u'\n');
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return plan;
    }

    test::TempBackend backend;
};

// In a plan SEARCH means that an index narrows the rows, SCAN that a whole table or index is
// walked. The family index leaves about 8334 of 100,000 rows, so sorting those afterwards is
// accepted, while walking all names to save the sort is not.
TEST_F(PartSearchPlan, AFamilyIsReadThroughItsIndexAndSortedOnAFileBackEnd)
{
    const struct {
        const char* what;
        PartSearchInputs inputs;
    } cases[] = {
        {"the family alone, with attribute columns", {.cboFamilyfilter = "RES"}},
        {"sorted by a column of the part types", {.cboFamilyfilter = "RES", .strSelectedColumn = "Parttype", .blnSortAsc = false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString plan = Plan(c.inputs);
        EXPECT_TRUE(plan.contains(QLatin1String("SEARCH Parttypes USING INDEX Parttypes_QX_LogicFamily"))) << plan.toStdString();
        EXPECT_FALSE(plan.contains(QLatin1String("SCAN Parttypes"))) << plan.toStdString();
    }
}

// Here all rows are wanted, so walking the name index is right: it delivers them sorted. "TEMP
// B-TREE" is SQLite's separate sorting step and must not appear. The 'default' rows name columns
// of Parttypes only, so no attribute is read.
TEST_F(PartSearchPlan, EveryPartTypeWithoutAttributeColumnsIsReadInNameOrderOnAFileBackEnd)
{
    const QString plan = Plan({});
    EXPECT_TRUE(plan.contains(QLatin1String("USING INDEX Parttypes_QX_PTypeName"))) << plan.toStdString();
    EXPECT_FALSE(plan.contains(QLatin1String("TEMP B-TREE"))) << plan.toStdString();
}

TEST_F(PartSearchPlan, FindByAnyAttributeReadsTheAttributeRowsInTheirOrderOnAFileBackEnd)
{
    QString error;
    // The order by name could tempt the planner to walk the part types and look up attributes for
    // each. The plan must begin with the attribute rows instead and fetch each part type by its
    // primary key.
    const QString plan =
        test::QueryPlan(backend.Db(), BuildAttrValueQuery() + QStringLiteral(" ORDER BY Parttype"), &error).join(u'\n');
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(plan.startsWith(QLatin1String("SCAN QX_Attributes"))) << plan.toStdString();
    EXPECT_TRUE(plan.contains(QLatin1String("SEARCH Parttypes USING INTEGER PRIMARY KEY"))) << plan.toStdString();
    EXPECT_FALSE(plan.contains(QLatin1String("SCAN Parttypes"))) << plan.toStdString();
}

TEST_F(PartSearchPlan, EachAttributeColumnIsOneSeekOnThePartTypeAndTheNameOnAFileBackEnd)
{
    const struct {
        const char* what;
        PartSearchInputs inputs;
    } cases[] = {
        {"the family alone", {.cboFamilyfilter = "RES"}},
        {"sorted by an attribute column", {.cboFamilyfilter = "RES", .strSelectedColumn = "Tolerance"}},
        {"a filter on an attribute column", {.cboFamilyfilter = "RES", .arrColFilters = {{"Power", "0.1"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PartColumnSet previous;
        QString family = QStringLiteral("default");
        PartColumnSet columns;
        RecordSource source;
        SearchRefusal refusal;
        // The filter is taken from the columns the family showed last.
        ASSERT_TRUE(BuildSearchStatement(backend.Db(), {.cboFamilyfilter = "RES"}, {}, family, previous, source, refusal));
        // This second statement is the one whose plan is checked; the one before it only fills
        // `previous`, where the filter on Power finds its column.
        ASSERT_TRUE(BuildSearchStatement(backend.Db(), c.inputs, previous, family, columns, source, refusal))
            << refusal.text.toStdString();
        QString error;
        const QStringList plan = test::QueryPlan(backend.Db(), source.sql, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QString lookup = QStringLiteral(
            "SEARCH QX_Attributes USING INDEX QX_Attributes_ID_Parttype_AttributeName (ID_Parttype=? AND AttributeName=?)");
        // Every read of the attribute rows (two columns, a sort or filter may read one again).
        const QStringList reads = plan.filter(QStringLiteral("QX_Attributes"));
        // RES has two attribute columns, so fewer than two reads means the plan was not
        // understood. Without this check an empty list would let the loop below pass with nothing
        // compared.
        EXPECT_GE(reads.size(), 2) << plan.join(u'\n').toStdString();
        // The whole step is compared, not a part of it: an index on ID_Parttype alone would also
        // be a SEARCH, but would read six rows to find one.
        for (const QString& read : reads)
            EXPECT_EQ(read.toStdString(), lookup.toStdString());
    }
}

} // namespace
} // namespace korvane
