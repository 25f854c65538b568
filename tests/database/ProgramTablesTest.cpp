// The program's own tables and the attribute-name lists.

#include "database/Backend.h"
#include "database/DbFixture.h"
#include "database/ProgramTables.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"

#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

// Checks how the program tells its own tables from the user's, and how it finds the attribute
// names of parts. The name tests need no database, while the template test runs every table and
// view of a new back end through IsUserTable. The attribute tests cover two sources: the rows of
// QX_Attributes, and the columns of the part table left after the fixed ones are taken out. Both
// pickers fill a list and a count and return whether they found names, so the tests preset these
// outputs to see what a false result leaves in them.
TEST(ProgramTables, OwnNames)
{
    const QStringList& names = ProgramObjectNames();
    EXPECT_EQ(names.size(), 129);
    // A set drops repeats, so an equal size means that no name is listed twice. The set is
    // case-sensitive; two spellings of one name count as two.
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), 129);

    // Listed names match by exact case, so "Parttypes" is the program's and "parttypes" the
    // user's. The qry prefix matches in any case but only at the start, and "~sq_" matches
    // anywhere but only in lower case.
    struct Case { const char* name; bool user; } cases[] = {
        {"Parttypes", false}, {"MSysObjects", false}, {"QRYx", false}, {"qryA", false}, {"Qry", false},
        {"a~sq_b", false}, {"~sq_cfrmMain", false}, {"tblLFamAttrsList", false}, {"tblLfamAttrsList", false},
        {"parttypes", true}, {"MSysOther", true}, {"Suppliers", true}, {"aqry", true}, {"a~SQ_b", true}, {"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUserTable(QString::fromLatin1(c.name)), c.user) << c.name;
}

TEST(ProgramTables, NoTableOrViewOfTheTemplateIsAUserTable)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    const QStringList names =
        SchemaObjectNames(adoConn(), QStringLiteral("table")) + SchemaObjectNames(adoConn(), QStringLiteral("view"));
    for (const QString& name : names)
        EXPECT_FALSE(IsUserTable(name)) << name.toStdString();
    // Guards the loop above, which would pass without checking anything if the schema came back
    // empty.
    EXPECT_GT(names.size(), 50);
}

TEST(ProgramTables, DistinctAttributeNamesInStoredOrder)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    QStringList names{QStringLiteral("kept")};
    int count = 5;
    // Before the fixture is loaded there are no names: the count is set to 0 but the list keeps
    // its old content.
    EXPECT_FALSE(GetDistinctAttrNamesUnsorted(names, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names, QStringList{QStringLiteral("kept")});

    ASSERT_TRUE(LoadDbFixture(be));
    // Adds a name that differs from "Value" only in case. It must not appear below, so names are
    // compared without case and the first spelling stays.
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName) VALUES (4, 'VALUE')")));
    EXPECT_TRUE(GetDistinctAttrNamesUnsorted(names, count));
    // The old "kept" item is gone, and the empty name is a distinct name of its own, which makes
    // the count 4.
    EXPECT_EQ(names, QStringList({QStringLiteral("Value"), QStringLiteral("Mfr__PN"), QString(), QStringLiteral("Description")}));
    EXPECT_EQ(count, 4);
}

TEST(ProgramTables, PickPtypeAttrColumns)
{
    // Seven fixed names. A result needs at least eight columns in all, so these alone give false,
    // while six of them with two attributes give true.
    const QStringList fixed = {QStringLiteral("QX_PTypeName"), QStringLiteral("QX_DECAL"), QStringLiteral("QX_LogicFamily"),
                               QStringLiteral("QX_LIBRARY NAME"), QStringLiteral("QX_Abs_value"), QStringLiteral("QX_TimeStamp"),
                               QStringLiteral("qxObsolete")};
    QStringList noDecal = fixed;
    noDecal.removeAll(QStringLiteral("QX_DECAL"));
    QStringList twoMissing = noDecal;
    twoMissing.removeAll(QStringLiteral("qxObsolete"));
    const QStringList two = {QStringLiteral("Tol__pct"), QStringLiteral("Value")};

    struct Case { const char* what; QStringList columns; bool result; QStringList names; } cases[] = {
        {"only the standard columns", fixed, false, {QStringLiteral("untouched")}},
        {"two attribute columns", fixed + two, true, two},
        {"QX_DECAL missing", noDecal + two, true, two},
        {"two fixed columns missing", twoMissing + two + QStringList{QStringLiteral("Third")}, true, two + QStringList{QStringLiteral("Third")}},
        {"a lower-case fixed name is an attribute", noDecal + QStringList{QStringLiteral("qx_decal"), QStringLiteral("Value")}, true,
         {QStringLiteral("qx_decal"), QStringLiteral("Value")}},
        {"fewer than eight names", noDecal + QStringList{QStringLiteral("Value")}, false, {QStringLiteral("untouched")}},
        {"no columns", {}, false, {QStringLiteral("untouched")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePartTables parts;
        parts.useFieldNames = true;
        parts.fieldNames = c.columns;
        QStringList names{QStringLiteral("untouched")};
        // A value no count can have, so a call that returns false is seen to leave the count
        // alone, as "untouched" does for the list.
        int count = -7;
        EXPECT_EQ(PickPtypeAttrColumns(parts, names, count), c.result);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(count, c.result ? int(c.names.size()) : -7);
    }
}

// On a back end: the fixture's Parttypes has one attribute column.
TEST(ProgramTables, PickPtypeAttrColumnsOnABackend)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    ASSERT_TRUE(LoadDbFixture(be));
    FakePartTables parts;
    QStringList names;
    int count = 0;
    EXPECT_TRUE(PickPtypeAttrColumns(parts, names, count));
    EXPECT_EQ(names, QStringList{QStringLiteral("Tol__pct")});
    EXPECT_EQ(count, 1);
}
