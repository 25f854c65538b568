#include "database/UpkeepTables.h"

#include "SchemaTestFiles.h"
#include "support/ScriptedMessageBox.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::Exec;
using test::Scalar;
using test::TableSchema;

using Creator = bool (*)(const QSqlDatabase&);

struct CreatorCase {
    const char* table;
    Creator create;
};

const CreatorCase kCreators[] = {
    {"tblLinkedData", AddtblLinkedData}, {"tblBrowserPrefs", AddtblBrowserPrefs},
    {"tblGroups", AddtblGroups},         {"tblPartQtys", AddtblPartQtys},
    {"tblProjQtys", AddtblProjQtys},     {"tblProjVarQtys", AddtblProjVarQtys},
    {"tblUsers", AddtblUsers},           {"tblMenuGroups", AddtblMenuGroups},
    {"tblLogs", AddtblLogs},             {"tblAttrList", AddtblAttrListSQ},
};

class UpkeepTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        templ = files.CopyOfTemplate(QStringLiteral("template.mdb"));
        ASSERT_FALSE(templ.isEmpty()) << "template back end missing";
        reference = files.Open(templ);
        // A fresh SQLite file without any table: the creators make theirs from nothing.
        empty = files.Open(files.PathOf(QStringLiteral("empty.mdb")));
    }

    test::SchemaFiles files;
    QString templ;
    QSqlDatabase reference;
    QSqlDatabase empty;
};

TEST_F(UpkeepTablesTest, CreatorsMakeTheTablesAsTheTemplateDeclaresThem)
{
    for (const CreatorCase& c : kCreators) {
        const QString table = QString::fromLatin1(c.table);
        ASSERT_TRUE(c.create(empty)) << c.table;
        EXPECT_FALSE(TableSchema(empty, table).isEmpty()) << c.table;
        EXPECT_EQ(TableSchema(empty, table).toStdString(), TableSchema(reference, table).toStdString()) << c.table;
    }
    // tblPartQtys brings the two quantity views, in the template's own words.
    for (const char* view : {"qryQtyVsubst", "qryQtyProj"}) {
        EXPECT_EQ(TableSchema(empty, QString::fromLatin1(view)).toStdString(),
                  TableSchema(reference, QString::fromLatin1(view)).toStdString());
    }
}

TEST_F(UpkeepTablesTest, CreatorLeavesAnExistingTableAndItsRowsAlone)
{
    Exec(reference, QStringLiteral("INSERT INTO tblGroups (GroupName) VALUES ('Admins')"));
    const QString before = test::SchemaDump(reference);
    for (const CreatorCase& c : kCreators) {
        if (c.create == AddtblAttrListSQ)
            continue; // its caller looks for the table first
        EXPECT_TRUE(c.create(reference)) << c.table;
    }
    EXPECT_EQ(test::SchemaDump(reference), before);
    EXPECT_EQ(Scalar(reference, QStringLiteral("SELECT GroupName FROM tblGroups")).toString(), QStringLiteral("Admins"));
}

TEST_F(UpkeepTablesTest, NewRowsGetTheVolumeDefaults)
{
    ASSERT_TRUE(AddtblPartQtys(empty));
    ASSERT_TRUE(AddtblProjQtys(empty));
    ASSERT_TRUE(AddtblProjVarQtys(empty));
    Exec(empty, QStringLiteral("INSERT INTO tblPartQtys (pTyp) VALUES ('R1K')"));
    Exec(empty, QStringLiteral("INSERT INTO tblProjQtys (projID) VALUES (4)"));
    Exec(empty, QStringLiteral("INSERT INTO tblProjVarQtys (projID, avID) VALUES (4, 2)"));
    EXPECT_EQ(Scalar(empty, QStringLiteral("SELECT Qty FROM tblPartQtys")).toInt(), 0);
    EXPECT_EQ(Scalar(empty, QStringLiteral("SELECT Qty FROM tblProjQtys")).toInt(), 1);
    EXPECT_EQ(Scalar(empty, QStringLiteral("SELECT vQty FROM tblProjVarQtys")).toInt(), 1);
}

TEST_F(UpkeepTablesTest, FailingCreatorShowsItsProblemAndLeavesNothing)
{
    // A view holding the name keeps the table from being made.
    Exec(empty, QStringLiteral("CREATE VIEW tblMenuGroups AS SELECT 1 AS x"));
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Problem in adding table 'tblMenuGroups', error "));
    EXPECT_FALSE(AddtblMenuGroups(empty));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Error..."));
    EXPECT_EQ(Scalar(empty, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name LIKE 'tblMenuGroups%'")).toInt(), 1);

    Exec(empty, QStringLiteral("CREATE VIEW tblAttrList AS SELECT 1 AS x"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in Function 'AddtblAttrListSQ'."));
    EXPECT_FALSE(AddtblAttrListSQ(empty));
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error 1, ")));
}

// The table of part quantities lands with its views or not at all: a view that cannot be made (an
// index holds its name) leaves neither the table nor the other view behind, so the next upkeep
// does not find the table and never add the view; once the name is free it makes all three.
TEST_F(UpkeepTablesTest, ThePartQuantitiesTableLandsWithItsViewsOrNotAtAll)
{
    Exec(empty, QStringLiteral("CREATE TABLE Holder (x INTEGER)"));
    Exec(empty, QStringLiteral("CREATE INDEX qryQtyProj ON Holder (x)"));
    const auto present = [this](const char* name) {
        return Scalar(empty, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type IN ('table', 'view') AND name = '%1'")
                                 .arg(QLatin1String(name)))
                   .toInt()
               == 1;
    };
    {
        test::ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Function AddQuery, "));
        EXPECT_FALSE(AddtblPartQtys(empty));
        EXPECT_EQ(boxes.Count(), 1);
    }
    for (const char* name : {"tblPartQtys", "qryQtyVsubst", "qryQtyProj"})
        EXPECT_FALSE(present(name)) << name;

    Exec(empty, QStringLiteral("DROP INDEX qryQtyProj"));
    EXPECT_TRUE(AddtblPartQtys(empty));
    for (const char* name : {"tblPartQtys", "qryQtyVsubst", "qryQtyProj"})
        EXPECT_TRUE(present(name)) << name;
}

} // namespace
} // namespace korvane
