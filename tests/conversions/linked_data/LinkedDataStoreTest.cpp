// The statements of the linked-data window: listing, registrations, the part-browser root query.

#include "conversions/linked_data/LinkedDataStore.h"
#include "database/SqlDialect.h"

#include "LinkedDataFixture.h"

namespace korvane {
namespace {

using LinkedDataStoreTest = test::LinkedDataFixture;

// Cap, "My ]Table" and Res come in name order and the view follows them, while the program's own
// tables are left out. Res and Cap are registered, so only the other two count as new. "res" is
// recognised as Res because case is ignored.
TEST_F(LinkedDataStoreTest, ListsUserTablesFirstThenViewsAndTheUnregisteredOnes)
{
    const QStringList all = ListUserTablesAndViews();
    EXPECT_EQ(Ours(all), (QStringList{"Cap", "My ]Table", "Res", "ResView"}));
    EXPECT_EQ(all.last(), QStringLiteral("ResView"));
    EXPECT_FALSE(all.contains(QStringLiteral("Parttypes")) || all.contains(QStringLiteral("tblLinkedData")));
    EXPECT_EQ(Ours(ListNewTables()), (QStringList{"My ]Table", "ResView"}));
    EXPECT_FALSE(ListNewTables().contains(QStringLiteral("Res")));
    EXPECT_TRUE(IsLinkedTable(QStringLiteral("res")));
}

// The script adds one registration with a NULL name and one with an empty name; both must go. Res
// before Cap is the order of registration, not of the alphabet.
TEST_F(LinkedDataStoreTest, NamelessRegistrationsGoAndTheRestKeepTheirOrder)
{
    ASSERT_TRUE(DeleteNamelessLinks());
    QStringList names;
    ASSERT_TRUE(ReadCurrentTables(names));
    EXPECT_EQ(names, (QStringList{"Res", "Cap"}));
}

// bPB was never given for Cap and must read as false. The two crosslinks counted are the rows X1
// and X2 under number 2, and a table without a registration counts 0 instead of failing.
TEST_F(LinkedDataStoreTest, ReadsRegistrationAndCountsItsCrosslinks)
{
    const LinkedTableReg cap = ReadLinkedTable(QStringLiteral("Cap"));
    EXPECT_TRUE(cap.found && cap.bCL && cap.bUpd && !cap.bPB);
    EXPECT_EQ(cap.UpdDate, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(CountCrosslinks(QStringLiteral("Cap")), 2);
    EXPECT_EQ(CountCrosslinks(QStringLiteral("My ]Table")), 0);
    EXPECT_EQ(TableColumns(QStringLiteral("Res")), (QStringList{"exID", "PN", "Ohm"}));
}

// The second save differs in index column, flag and user, so the values read back show which call
// they came from, while both row counts stay at 1.
TEST_F(LinkedDataStoreTest, SaveAddsOneRegistrationAndOneWorkbookRowThenRewritesThem)
{
    const QString t = QStringLiteral("My ]Table");
    ASSERT_TRUE(SaveLinkedTable(t, QStringLiteral("PN"), QStringLiteral("Code"), true, QStringLiteral("ann")));
    ASSERT_TRUE(SaveLinkedTable(t, QStringLiteral("exID"), QStringLiteral("Code"), false, QStringLiteral("bob")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblLinkedData WHERE TableNm = 'My ]Table'")).toInt(), 1);
    // In SQL, joining text with a NULL gives NULL, so this comparison also proves that none of the
    // five fields was left NULL. "000" is the three flags in a row.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT IdxFld || '/' || IdxFldPads || '/' || bCL || bPB || bUpd FROM tblLinkedData "
                                    "WHERE TableNm = 'My ]Table'"))
                  .toString(),
              QStringLiteral("exID/Code/000"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM QX_DataOfLoadedExcelfiles WHERE TableName = 'My ]Table'")).toInt(), 1);
    // "exIDCodebob" is the two link columns and the user name joined together. By is a keyword in
    // SQL and has to be quoted as a column name.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT lnkMyLink || lnkInPtyp || \"By\" FROM QX_DataOfLoadedExcelfiles WHERE TableName = 'My ]Table'"))
                  .toString(),
              QStringLiteral("exIDCodebob"));
}

// Both calls name the same unregistered table, and the order matters: the part-browser flag has to
// be refused before the update flag creates the registration that would let it succeed.
TEST_F(LinkedDataStoreTest, PartBrowserFlagNeedsARegistrationAndUpdateFlagAddsOne)
{
    DbError err;
    EXPECT_FALSE(StorePartBrowserFlag(QStringLiteral("My ]Table"), true, &err));
    EXPECT_TRUE(err.IsSet());
    EXPECT_TRUE(StoreUpdateFlag(QStringLiteral("My ]Table"), true));
    EXPECT_TRUE(ReadLinkedTable(QStringLiteral("My ]Table")).bUpd);
}

TEST_F(LinkedDataStoreTest, RootQueryJoinsEveryPartBrowserTableInOrder)
{
    // The script sets the flag of Res to 1 and this sets that of Cap to -1; both must count as
    // set, so any test of the flag has to be for non-zero and not for 1.
    ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE tblLinkedData SET bPB = -1 WHERE TableNm = 'Cap'")));
    QList<PartBrowserTable> tables;
    ASSERT_TRUE(ReadPartBrowserTables(tables));
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(PtypesQuerySql(tables.mid(0, 1)),
              QStringLiteral("SELECT Parttypes.*, `Res`.* FROM (Parttypes LEFT JOIN `Res` ON Parttypes.`Code`=`Res`.`PN`)"));
    // Each further table wraps the joins so far in another pair of parentheses, and the tables
    // follow in order of registration.
    EXPECT_EQ(PtypesQuerySql(tables), QStringLiteral("SELECT Parttypes.*, `Res`.*, `Cap`.* FROM ((Parttypes LEFT JOIN `Res` ON "
                                                     "Parttypes.`Code`=`Res`.`PN`) LEFT JOIN `Cap` ON Parttypes.`Code`=`Cap`.`PN`)"));
    ASSERT_TRUE(BuildPtypesQuery(tables));
    // All three part types remain, U-OP included, whose code PN9 is in neither table: the left
    // joins fill its columns with NULL. R-10K has the code PN1 and so gets the 10k of Res.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM qryPtypes")).toInt(), 3);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Ohm FROM qryPtypes WHERE QX_PTypeName = 'R-10K'")).toString(), QStringLiteral("10k"));
}

TEST_F(LinkedDataStoreTest, RootQueryWithAnUnknownColumnIsNotBuiltAndTheOldViewStays)
{
    QList<PartBrowserTable> tables;
    ASSERT_TRUE(ReadPartBrowserTables(tables));
    ASSERT_TRUE(BuildPtypesQuery(tables));
    const QString before = ViewDefinition(backend.Db(), QStringLiteral("qryPtypes"));
    // Without this, two empty definitions would compare equal at the end and prove nothing.
    EXPECT_FALSE(before.isEmpty());
    QString error;
    // The entries are the table, its column and the Parttypes column. The unknown name is tried
    // first as the table's column, where no statement is made, and then as the Parttypes column,
    // where the build fails and leaves the view as it was.
    EXPECT_TRUE(PtypesQuerySql({{QStringLiteral("Res"), QStringLiteral("Nope"), QStringLiteral("Code")}}, &error).isEmpty());
    EXPECT_FALSE(BuildPtypesQuery({{QStringLiteral("Res"), QStringLiteral("PN"), QStringLiteral("Nope")}}));
    EXPECT_EQ(ViewDefinition(backend.Db(), QStringLiteral("qryPtypes")), before);
}

// The three crosslinks belong to two registrations, so a single distinct name shows that the call
// rewrites all rows and not those of one table.
TEST_F(LinkedDataStoreTest, ListNewOverwritesEveryCrosslinkTableName)
{
    ASSERT_TRUE(SetCrosslinkTableNames(QStringLiteral("Korvane2026")));
    EXPECT_EQ(Column(QStringLiteral("SELECT DISTINCT TableName FROM tblIdxes")), QStringList{"Korvane2026"});
}

} // namespace
} // namespace korvane
