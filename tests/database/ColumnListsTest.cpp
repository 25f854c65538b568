// Column lists of Parttypes and QX_MG_parts_table, and name lists read from the data.

#include "database/ColumnLists.h"
#include "database/DbFixture.h"
#include "database/ProgramTables.h"
#include "database/SavedQueries.h"
#include "database/ServerSql.h"
#include "database/SqlDialect.h"

#include "support/AttrNamePairs.h"
#include "support/RoundTripCount.h"
#include "support/ScriptedMessageBox.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

class ColumnLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        ASSERT_TRUE(LoadDbFixture(be));
    }
    TempBackend be;
};

// The stored form of an attribute name: a full stop as "__".
QString Stored(QString name)
{
    return name.replace(u'.', QStringLiteral("__"));
}

QStringList L(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out << QString::fromUtf8(i);
    return out;
}

} // namespace

TEST_F(ColumnLists, FieldNamesOfAnyTable)
{
    EXPECT_EQ(GetFieldNamesFrTbl(QStringLiteral("tblDates"), QStringLiteral("dID")), L({"dteNm", "dte"}));
    EXPECT_EQ(GetFieldNamesFrTbl(QStringLiteral("tblDates"), QStringLiteral("did")), L({"dID", "dteNm", "dte"}));
    EXPECT_EQ(GetFieldNamesFrTbl(QStringLiteral("tblDates"), QStringLiteral("Nope")), L({"dID", "dteNm", "dte"}));
    ScriptedMessageBox box;
    // The engine's own words name the table; the function follows them.
    box.Expect(MsgAnswer::OK, QStringLiteral(" in function 'GetFieldNamesFrTbl'."));
    EXPECT_TRUE(GetFieldNamesFrTbl(QStringLiteral("Missing"), QString()).isEmpty());
    EXPECT_TRUE(box.Last().text.startsWith(QStringLiteral("Error 1 ")));
    EXPECT_TRUE(box.Last().text.contains(QStringLiteral("Missing"))) << box.Last().text.toStdString();
}

TEST_F(ColumnLists, PartTypeAttributeColumns)
{
    ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN `Part Number` TEXT")));
    EXPECT_EQ(GetPtypeAttrColumns(), L({"Tol__pct", "Part Number"}));
    QStringList names{QStringLiteral("old")};
    EXPECT_TRUE(GetParttypesUserFields(names, false));
    EXPECT_EQ(names, L({"Tol__pct", "Part Number"}));
    EXPECT_TRUE(GetParttypesUserFields(names, true));
    EXPECT_EQ(names, L({"Tol.pct", "Part Number"}));
}

// Column names ignore case, so the lower-case decal column is the template's renamed (through
// another name: a rename to the same name in other case is a duplicate on a file). The renames are
// sent as written: a server's statements would otherwise name the column as its catalogue spells
// "QX_DECAL" elsewhere.
TEST(ColumnListsVariant, FixedColumnsInOtherCase)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    for (const char* rename : {"ALTER TABLE \"Parttypes\" RENAME COLUMN \"QX_DECAL\" TO \"decal_renamed\"",
                               "ALTER TABLE \"Parttypes\" RENAME COLUMN \"decal_renamed\" TO \"qx_decal\""}) {
        QSqlQuery q(be.Db());
        ASSERT_TRUE(q.exec(QString::fromLatin1(rename))) << q.lastError().text().toStdString();
    }
    ForgetServerCatalogue(be.Db().driver());
    EXPECT_EQ(GetPtypeAttrColumns(), L({"qx_decal"}));
    QStringList names{QStringLiteral("kept")};
    EXPECT_FALSE(GetParttypesUserFields(names, true));
    EXPECT_EQ(names, L({"kept"}));

    ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE Parttypes DROP COLUMN qx_decal")));
    EXPECT_TRUE(GetPtypeAttrColumns().isEmpty());
    ReleaseSharedConnection();
    EXPECT_FALSE(GetParttypesUserFields(names, false));
    DbError err;
    EXPECT_TRUE(GetPtypeAttrColumns(&err).isEmpty());
    EXPECT_TRUE(err.IsSet());
}

TEST_F(ColumnLists, DesignPartsFields)
{
    int count = -1;
    EXPECT_EQ(GetDesignPartsFields(count),
              L({"RefDes", "Parttype", "Part Version", "Decal", "Decal Version", "Xloc", "Yloc", "Rotation", "Layer", "SMT",
                 "NonCAD", "Part__Version", "Supplier"}));
    EXPECT_EQ(count, 13);
    EXPECT_EQ(GetDesignPartsUserFields(count, true), L({"Part Version", "Decal Version", "Part.Version", "Supplier"}));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(GetDesignPartsUserFields(count, false), L({"Part Version", "Decal Version", "Part__Version", "Supplier"}));

    // A fixed column missing: the names found, and exactly as many.
    ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table DROP COLUMN NonCAD")));
    EXPECT_EQ(GetDesignPartsUserFields(count, false), L({"Part Version", "Decal Version", "Part__Version", "Supplier"}));
    EXPECT_EQ(count, 4);
}

TEST_F(ColumnLists, AttributeNamesSortedWithoutNulls)
{
    QStringList names{QStringLiteral("old")};
    EXPECT_EQ(GetAttrNamesList(names, false), 3);
    EXPECT_EQ(names, L({"Description", "Mfr__PN", "Value"}));
    EXPECT_EQ(GetAttrNamesList(names, true), 3);
    EXPECT_EQ(names, L({"Description", "Mfr.PN", "Value"}));

    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM QX_Attributes WHERE AttributeName IS NOT NULL")));
    names = L({"kept"});
    EXPECT_EQ(GetAttrNamesList(names, true), -1);
    EXPECT_EQ(names, L({"kept"}));
}

// Every list of distinct attribute names tells names apart as the back end does, on both engines:
// the letter case of A to Z aside one name, in the spelling first stored, every other letter as
// it stands (a server's citext DISTINCT listed "Höhe" beside "HÖHE" never); and the crosstab gives
// each its own rows.
TEST_F(ColumnLists, ListsOfAttributeNamesTellNamesApartAsTheBackEnd)
{
    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM QX_Attributes")));
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName) VALUES (901, 'P901'), (902, 'P902')")));
    for (const AttrNamePair& pair : AttrNamePairs())
        for (const auto& [id, name] : {std::pair{901, pair.stored}, std::pair{902, Stored(pair.given)}})
            ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                               "VALUES (:id, :n, :v)"),
                                {{QStringLiteral(":id"), id}, {QStringLiteral(":n"), name}, {QStringLiteral(":v"), name}}));
    QStringList listed;
    ASSERT_EQ(GetAttrNamesList(listed, false), 6);
    QStringList firstStored;
    int count = 0;
    ASSERT_TRUE(GetDistinctAttrNamesUnsorted(firstStored, count));
    QStringList crosstab;
    ASSERT_TRUE(ReadCrosstabNames(be.Db(), &crosstab));
    for (const AttrNamePair& pair : AttrNamePairs()) {
        SCOPED_TRACE(pair.what);
        const QString given = Stored(pair.given);
        for (const QStringList* list : {&listed, &firstStored, &crosstab}) {
            EXPECT_EQ(list->count(pair.stored), 1) << list->join(u',').toStdString();
            EXPECT_EQ(list->count(given), pair.same ? 0 : 1) << list->join(u',').toStdString();
        }
        const QString select = AttrsCrosstabSql(be.Db(), {pair.stored, given});
        const QString cell = QStringLiteral("SELECT %1 FROM (%2) x WHERE ID_Parttype = :id");
        EXPECT_EQ(QueryScalar(be.Db(), cell.arg(QuoteIdent(pair.stored), select), {{QStringLiteral(":id"), 901}}).toString(),
                  pair.stored);
        if (!pair.same)
            EXPECT_TRUE(QueryScalar(be.Db(), cell.arg(QuoteIdent(pair.stored), select), {{QStringLiteral(":id"), 902}}).isNull());
    }
    EXPECT_EQ(firstStored.size(), 6);
    EXPECT_EQ(crosstab.size(), 6);
}

// What a column of a server takes is found by the back end's rule for names: of "Höhe" (text) and
// "HÖHE" (a number) each keeps its own kind; a file's columns take any text.
TEST_F(ColumnLists, EachColumnKeepsItsOwnKindAsTheBackEndTellsNamesApart)
{
    ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN \"Höhe\" TEXT")));
    ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN \"HÖHE\" DOUBLE")));
    const StrictNumbers number = CurrentBackEndOnServer() ? StrictNumbers::Any : StrictNumbers::No;
    EXPECT_EQ(StrictNumberColumns(be.Db(), QStringLiteral("parttypes"),
                                  {QStringLiteral("Höhe"), QStringLiteral("HÖHE"), QStringLiteral("hÖhe"), QStringLiteral("HöHE")}),
              (QList<StrictNumbers>{StrictNumbers::No, number, number, StrictNumbers::No}));
}

TEST_F(ColumnLists, BrowserPrefLogicFamilies)
{
    QStringList families{QStringLiteral("old")};
    EXPECT_EQ(GetBrowserPrefLogicFamilies(families), 2);
    ASSERT_EQ(families.size(), 2);
    EXPECT_EQ(families[0], QStringLiteral("CMOS"));
    EXPECT_EQ(families[1].toUpper(), QStringLiteral("TTL"));   // "ttl" and "TTL" are one family

    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM tblBrowserPrefs WHERE LogicFamily <> 'Default'")));
    families = L({"kept"});
    EXPECT_EQ(GetBrowserPrefLogicFamilies(families), 0);
    EXPECT_EQ(families, L({"kept"}));
}

TEST_F(ColumnLists, LogicFamiliesNotInLeavesOutExactMatchesOnly)
{
    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM Parttypes WHERE QX_LogicFamily = 'TTL' AND QX_PTypeName = 'U1'")));
    EXPECT_EQ(GetLogicFamiliesNotIn(L({"TTL"})), L({"CMOS", "ttl"}));
    EXPECT_EQ(GetLogicFamiliesNotIn(L({"ttl", "CMOS"})), QStringList());
    EXPECT_EQ(GetLogicFamiliesNotIn({}), L({"CMOS", "ttl"}));
}
