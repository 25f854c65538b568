// Loading with attribute side tables: the list table, one table per attribute name, replaced part
// types, and the removal operations library management calls.

#include "library/formats/AttrSideTables.h"

#include "database/SqlDialect.h"

#include "library/formats/LoadTestSupport.h"
#include "library/formats/PartTypeSideTableWriter.h"
#include "library/formats/PartTypeTables.h"
#include "support/RefusingTrigger.h"
#include "support/RoundTripCount.h"

#include "common/TextFiles.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <iostream>

namespace korvane {
namespace {

using test::Dashes;
using test::One;
using test::Rows;

// Runs the shared load tests with attribute side tables switched on, so that imports put attribute
// values into tables of their own and not into Parttypes or QX_Attributes.
class SideTableLoad : public test::LoadTest {
protected:
    void SetUp() override
    {
        test::LoadTest::SetUp();
        // Set after the base set-up and before the first import, which decides by this flag where
        // the attributes go.
        CurrentRun().blnAttrTables = true;
    }

    QString SideValue(const QString& table, const QString& ptId)
    {
        return One(QStringLiteral("SELECT AttrVal FROM `%1` WHERE ptID = %2").arg(table, ptId));
    }
};

TEST_F(SideTableLoad, AttributesGoToTheirOwnTables)
{
    const test::LoadRun run = Import(QStringLiteral("sidetables.p"), QStringLiteral("Lib1"));
    ASSERT_TRUE(run.read);
    // A dot becomes two underscores and a space one, so "Tol. Class" gives tbl_Tol___Class with
    // three. "COST" is a separate attribute from "Cost", but table names that differ only in case
    // would clash, so it gets the suffix _2.
    EXPECT_EQ(Rows(QStringLiteral("SELECT AttrNm, tblNm FROM tblAttrList ORDER BY aID")),
              (QStringList{QStringLiteral("Tol. Class|tbl_Tol___Class"), QStringLiteral("Cost|tbl_Cost"),
                           QStringLiteral("COST|tbl_COST_2"), QStringLiteral("A-B|tbl_A-B"),
                           QStringLiteral("Long300|tbl_Long300"), QStringLiteral("Long2500|tbl_Long2500"),
                           QStringLiteral("PtypeName|tbl_PtypeName")}));
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_Attributes")), "0");
    // The part type's own value columns stay empty, as no attribute may be stored in both places.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Value, Manufacturer FROM Parttypes")),
              (QStringList{QStringLiteral("<null>|<null>"), QStringLiteral("<null>|<null>")}));

    const QString side1 = Id(QStringLiteral("SIDE1"));
    const QString side2 = Id(QStringLiteral("SIDE2"));
    EXPECT_EQ(SideValue(QStringLiteral("tbl_Tol___Class"), side1), "1%");
    EXPECT_EQ(SideValue(QStringLiteral("tbl_Cost"), side1), "0.10");
    EXPECT_EQ(SideValue(QStringLiteral("tbl_COST_2"), side1), "0.12");
    EXPECT_EQ(SideValue(QStringLiteral("tbl_Cost"), side2), "0.20");
    EXPECT_EQ(SideValue(QStringLiteral("tbl_A-B"), side1), "ab-value");
    // 300 characters are stored whole. The longer value is cut to 2000, and the messages below
    // name the attribute and its part type.
    EXPECT_EQ(SideValue(QStringLiteral("tbl_Long300"), side1).size(), 300);
    EXPECT_EQ(SideValue(QStringLiteral("tbl_Long2500"), side1).size(), 2000);
    // A listed attribute can have a table without any value rows.
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM tbl_PtypeName")), "0");
    // Each value row carries its list entry.
    EXPECT_EQ(One(QStringLiteral("SELECT aID FROM tbl_COST_2")), One(QStringLiteral("SELECT aID FROM tblAttrList WHERE tblNm = 'tbl_COST_2'")));

    EXPECT_EQ(run.messages, (QStringList{QStringLiteral("Library 'Lib1' processed."), Dashes(47),
                                         QStringLiteral("2 new parts added"),
                                         QStringLiteral("Following attributes were too long"), Dashes(98),
                                         QStringLiteral("Attribute Long2500 in part SIDE1"), Dashes(97),
                                         QStringLiteral("Surplus data is removed"), QString()}));
}

TEST_F(SideTableLoad, ReplacedPartTypeKeepsNoOldSideRows)
{
    ASSERT_TRUE(Import(QStringLiteral("sidetables.p"), QStringLiteral("Lib1")).read);
    // Taken before the reload, because a replaced part type gets a new ID. Asking again afterwards
    // would return the new one and hide rows left under the old.
    const QString oldId = Id(QStringLiteral("SIDE1"));
    const test::LoadRun again = Import(QStringLiteral("sidetables.p"), QStringLiteral("Lib1"));
    EXPECT_EQ(again.messages.value(2), QStringLiteral("2 parts updated"));
    // Still seven: the reload finds the existing entries and makes no second set of tables.
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM tblAttrList")), "7");
    QStringList tables;
    ASSERT_TRUE(GetAttrTableNames(tables));
    for (const QString& table : tables) {
        // Two checks for each table: no row under the replaced ID, and then no row under an ID
        // that Parttypes doesn't have.
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM `%1` WHERE ptID = %2").arg(table, oldId)), "0");
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM `%1` WHERE ptID NOT IN (SELECT QX_ID FROM Parttypes)").arg(table)),
                  "0");
    }
    EXPECT_EQ(SideValue(QStringLiteral("tbl_Cost"), Id(QStringLiteral("SIDE1"))), "0.10");

    // Unchanged with update-only-changed: nothing written.
    const QStringList before = test::DumpAllTables();
    // The third argument asks for changed part types only. As nothing has changed, the report
    // names neither added nor updated parts.
    EXPECT_EQ(Import(QStringLiteral("sidetables.p"), QStringLiteral("Lib1"), true).messages,
              (QStringList{QStringLiteral("Library 'Lib1' processed."), Dashes(47), QString()}));
    EXPECT_EQ(test::DumpAllTables(), before);
}

// A list that names one attribute twice (kept from an older back end) writes its values to the
// first entry's table; the later entry's table stays empty.
TEST_F(SideTableLoad, AnAttributeListedTwiceGoesToItsFirstEntry)
{
    ASSERT_TRUE(Import(QStringLiteral("sidetables.p"), QStringLiteral("Lib1")).read);
    PendingBoxes failures;
    // Builds the double entry by hand, as the loader itself makes just one entry for a name: first
    // the value table, then the list row that points to it.
    ASSERT_TRUE(CreateAttrValueTable(QStringLiteral("tbl_Cost_9"), failures));
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO tblAttrList (AttrNm, tblNm) VALUES ('Cost', 'tbl_Cost_9')")));

    const test::LoadRun again = Import(QStringLiteral("sidetables.p"), QStringLiteral("Lib1"));
    ASSERT_TRUE(again.read);
    EXPECT_EQ(again.messages.value(2), QStringLiteral("2 parts updated"));
    EXPECT_EQ(SideValue(QStringLiteral("tbl_Cost"), Id(QStringLiteral("SIDE1"))), "0.10");
    EXPECT_EQ(SideValue(QStringLiteral("tbl_Cost"), Id(QStringLiteral("SIDE2"))), "0.20");
    // "COST" still goes to its own table. Only the identical spelling "Cost" counts as listed
    // twice.
    EXPECT_EQ(SideValue(QStringLiteral("tbl_COST_2"), Id(QStringLiteral("SIDE1"))), "0.12");
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM tbl_Cost_9")), "0");
    // The seven entries of the first load and the one added by hand: the load neither removes the
    // double entry nor adds another.
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM tblAttrList")), "8");
}

// Within one load, names that meet once stored keep the first, as without side tables.
TEST_F(SideTableLoad, NamesThatMeetWhenStoredKeepTheFirstAndNameTheRest)
{
    QList<PtypeItemRec> items(3);
    // "abc" and "ABC" are the same name once case is ignored, so the second is dropped. "Q_/_1"
    // collides with nothing and is stored as it stands.
    const char* names[] = {"Q_/_1", "abc", "ABC"};
    for (int i = 0; i < 3; ++i) {
        items[i].Name = QLatin1String(names[i]);
        items[i].LibraryName = QStringLiteral("Lib1");
    }
    // Both attributes have the stored name Sim__Model. The first also has its name from the
    // library, Sim.Model, and the message uses that. The second has none and is reported by its
    // stored name.
    items[1].Attributes = {{QStringLiteral("Sim.Model"), QStringLiteral("Sim__Model"), QStringLiteral("kept")},
                           {QString(), QStringLiteral("Sim__Model"), QStringLiteral("dropped")}};
    items[1].AttrCount = 2;
    QStringList notInLib, messages;
    bool duplicates = false;
    // Dropping duplicates doesn't make the write fail. It returns true and reports them through
    // the flag and the messages.
    ASSERT_TRUE(WritePtypeItemsToParttypeTableS(items, {}, false, QStringLiteral("Lib1"), notInLib, messages, duplicates,
                                                nullptr));
    EXPECT_TRUE(duplicates);
    EXPECT_EQ(Rows(QStringLiteral("SELECT QX_PTypeName FROM Parttypes ORDER BY QX_ID")),
              (QStringList{QStringLiteral("Q_/_1"), QStringLiteral("abc")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT AttrVal FROM tbl_Sim__Model")), QStringList{QStringLiteral("kept")});
    // Only the last seven lines are compared, from the rule above the dropped part types to the
    // closing empty line.
    EXPECT_EQ(messages.mid(messages.size() - 7).join(u'\n').toStdString(),
              (QStringList{Dashes(47), QStringLiteral("Dropped duplicate Ptypes:"),
                           QStringLiteral("Lib1: ABC (same stored name as abc, which is kept)"), Dashes(47),
                           QStringLiteral("Dropped duplicate attributes:"),
                           QStringLiteral("Attribute Sim__Model in part abc (same stored name as Sim.Model, which is kept)"),
                           QString()})
                  .join(u'\n')
                  .toStdString());
}

TEST_F(SideTableLoad, DuplicatesByEqualityIgnoringCase)
{
    QList<PtypeItemRec> libA(2);
    // Paired with "A_1" in the second library. As a pattern, the underscore would match the hyphen
    // and "A_1" would be dropped. Compared for equality, they are two part types and both stay.
    libA[0].Name = QStringLiteral("A-1");
    libA[1].Name = QStringLiteral("Cap1");
    for (PtypeItemRec& item : libA)
        item.LibraryName = QStringLiteral("LibA");
    QStringList notInLib, messages;
    bool duplicates = false;
    ASSERT_TRUE(WritePtypeItemsToParttypeTableS(libA, {}, false, QStringLiteral("LibA"), notInLib, messages, duplicates,
                                                nullptr));
    QList<PtypeItemRec> libB(2);
    libB[0].Name = QStringLiteral("A_1");
    // Equal to "Cap1" of LibA but for case, so it is dropped although it comes from another
    // library, and the message names both libraries.
    libB[1].Name = QStringLiteral("CAP1");
    for (PtypeItemRec& item : libB)
        item.LibraryName = QStringLiteral("LibB");
    ASSERT_TRUE(WritePtypeItemsToParttypeTableS(libB, {}, false, QStringLiteral("LibB"), notInLib, messages, duplicates,
                                                nullptr));
    EXPECT_TRUE(duplicates);
    EXPECT_EQ(Rows(QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE \"QX_LIBRARY NAME\" = 'LibB'")),
              QStringList{QStringLiteral("A_1")});
    EXPECT_EQ(messages.mid(messages.size() - 4),
              (QStringList{Dashes(47), QStringLiteral("Dropped duplicate Ptypes:"), QStringLiteral("LibA and LibB: CAP1"),
                           QString()}));
}

TEST_F(SideTableLoad, SuppressedPartTypeKeepsItsRow)
{
    QList<PtypeItemRec> items(1);
    items[0].Name = QStringLiteral("U1");
    items[0].LogicFamily = QStringLiteral("UND");
    items[0].LibraryName = QStringLiteral("Lib1");
    QStringList notInLib, messages;
    bool duplicates = false;
    ASSERT_TRUE(WritePtypeItemsToParttypeTableS(items, {}, false, QStringLiteral("Lib1"), notInLib, messages, duplicates,
                                                nullptr));
    // Read before the suppression is set, to compare with the row after the second write.
    const QString row = One(QStringLiteral("SELECT * FROM Parttypes"));
    // The 7 only links the two rows: the setting's ID here and ID_Setting in the next statement,
    // which names the logic family UND.
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_IgnoredSettings (ID, SettingName) VALUES (7, 'SuppressedLF')")));
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_IgnoredAttributes (ID_Setting, IgnoredAttr) VALUES (7, 'UND')")));
    ASSERT_TRUE(WritePtypeItemsToParttypeTableS(items, {}, false, QStringLiteral("Lib1"), notInLib, messages, duplicates,
                                                nullptr));
    EXPECT_EQ(One(QStringLiteral("SELECT * FROM Parttypes")), row);
    // The report of the second write has its heading and nothing else, so the part type was
    // neither added nor updated. Nothing from the first write is left in the list either.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Library 'Lib1' processed."), Dashes(47), QString()}));
}

TEST_F(SideTableLoad, FailureInTheMiddleLeavesEveryTableAsItWas)
{
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    // The back end refuses the third part type, after the marking and two replaced part types.
    ASSERT_TRUE(test::AddRefusingTrigger(backend.Db(), {"refuse", "INSERT", "Parttypes", "refused", "QX_PTypeName",
                                                        QStringLiteral("LED-RED")}));
    // Taken after the trigger is in place, so that the load is the only thing that could make a
    // difference.
    const QStringList before = test::DumpAllTables();
    // The last argument is a message that is already there before the load, to show what happens
    // to earlier messages.
    const test::LoadRun run = Import(QStringLiteral("small-v2.p"), QStringLiteral("Lib1"), false, {"kept"});
    // The marking and the two part types already replaced must be undone as well, which takes a
    // single transaction around the whole write.
    EXPECT_EQ(test::DumpAllTables(), before);
    EXPECT_TRUE(run.notInLib.isEmpty());
    // The messages go back as the data does: the earlier one is still there and nothing about the
    // failed load was added.
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("kept")});
    EXPECT_EQ(run.result.status, LibraryLoadStatus::Failed);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV "));
    // The error number differs between back ends, so it is asked for and not written out.
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Error %1 refused in function 'WritePtypeItemsToParttypeTableS'.")
                                     .arg(test::RefusalErrorNumber(adoConn())));
}

TEST_F(SideTableLoad, TablesThatCannotBePreparedLoadNothing)
{
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    // A view of the side table's name keeps the table from being made.
    ASSERT_TRUE(backend.Exec(QStringLiteral("CREATE VIEW tbl_Cost AS SELECT 1 AS x")));
    // The view is part of the starting state, so it is made before this dump.
    const QStringList before = test::DumpAllTables();
    const test::LoadRun run = Import(QStringLiteral("sidetables.p"), QStringLiteral("Lib1"), false, {"kept"});
    // The dump is unchanged although other attributes in the library could have had their tables
    // made: either all side tables are ready or nothing is loaded.
    EXPECT_EQ(test::DumpAllTables(), before);
    EXPECT_TRUE(run.notInLib.isEmpty());
    // Unlike a failure during the write, this one adds a line of its own after the earlier
    // message.
    EXPECT_EQ(run.messages, (QStringList{QStringLiteral("kept"),
                                         QStringLiteral("Library 'Lib1': attribute tables could not be prepared. Nothing loaded.")}));
    // Only the beginning is compared. What follows the comma is left open.
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error in creating table 'tbl_Cost', ")));
}

TEST_F(SideTableLoad, ListThinAndEmptyTheSideTables)
{
    QStringList names;
    // Before the first load there are no side tables to name, and the call says so with false.
    EXPECT_FALSE(GetAttrTableNames(names));
    ASSERT_TRUE(Import(QStringLiteral("sidetables.p"), QStringLiteral("Lib1")).read);
    ASSERT_TRUE(GetAttrTableNames(names));
    EXPECT_EQ(names.size(), 7);
    // The names come in list order, so the third is the table made for "COST".
    EXPECT_EQ(names.value(2), QStringLiteral("tbl_COST_2"));

    const QString side1 = Id(QStringLiteral("SIDE1"));
    const QString side2 = Id(QStringLiteral("SIDE2"));
    // Only the two tables named here lose their rows, and only those of SIDE1. The checks below
    // look at a table that wasn't named and at the other part type.
    EXPECT_TRUE(DeletePtypeFromAttrTbls(side1.toLongLong(), {QStringLiteral("tbl_Cost"), QStringLiteral("tbl_A-B")}));
    EXPECT_EQ(SideValue(QStringLiteral("tbl_Cost"), side1), "<none>");
    EXPECT_EQ(SideValue(QStringLiteral("tbl_COST_2"), side1), "0.12");
    EXPECT_EQ(SideValue(QStringLiteral("tbl_Cost"), side2), "0.20");
    // Only listed side tables are touched.
    EXPECT_FALSE(DeletePtypeFromAttrTbls(side1.toLongLong(), {QStringLiteral("Parttypes")}));
    // Parttypes has a QX_ID and no side rows, and the refused call has left both part types in it.
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM Parttypes")), "2");

    // Empties the value tables but keeps them and their list entries, so a later load can go on
    // using them.
    ClearAttrTbls();
    for (const QString& table : names)
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM `%1`").arg(table)), "0");
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM tblAttrList")), "7");
}

// An attribute that PrepareAttrTables did not index has no side table, whatever the list holds.
TEST_F(SideTableLoad, AnUnindexedAttributeIsRefused)
{
    ASSERT_TRUE(Import(QStringLiteral("sidetables.p"), QStringLiteral("Lib1")).read);
    // The list as the loader holds it in memory. It is filled from the database, so the refusal
    // below can't come from an empty list.
    QList<AttrTableRec> tables;
    QSqlQuery q(adoConn());
    ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT aID, AttrNm, tblNm FROM tblAttrList ORDER BY aID")));
    while (q.next())
        tables.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    ASSERT_FALSE(tables.isEmpty());
    const QStringList before = test::DumpAllTables();

    NameValueRec attr;
    attr.Name = QStringLiteral("Unlisted");
    attr.Value = QStringLiteral("x");
    // A fresh record has the index -1, meaning no side table chosen. Rows can be added only after
    // each attribute has been given its place in the list.
    EXPECT_EQ(attr.AttrTableIdx, -1);
    QStringList tooLong;
    DbError err;
    SideTableRows rows(adoConn(), nullptr);
    // The attribute is refused as it is added, with an error that names it, and the dump below
    // shows that nothing reached the database.
    EXPECT_FALSE(rows.Add(1, {attr}, tables, tooLong, &err));
    EXPECT_EQ(err.description, QStringLiteral("The attribute 'Unlisted' has no side table."));
    EXPECT_EQ(test::DumpAllTables(), before);
}

TEST_F(SideTableLoad, MissingListTableIsCreatedInTheOneForm)
{
    // The loader must be able to start without the list table and build it itself, with the same
    // column type and comparison as otherwise.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DROP TABLE tblAttrList")));
    ASSERT_TRUE(Import(QStringLiteral("sidetables.p"), QStringLiteral("Lib1")).read);
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM tblAttrList")), "7");
    EXPECT_EQ(DeclaredColumnType(adoConn(), QStringLiteral("tblAttrList"), QStringLiteral("AttrNm")),
              QStringLiteral("VARCHAR(64)"));
    // The names compare without case.
    EXPECT_EQ(One(QStringLiteral("SELECT AttrNm FROM tblAttrList WHERE AttrNm = 'COST'")), "Cost");
}

TEST_F(SideTableLoad, EmptyLibraryTakesItsSideRowsAlong)
{
    ASSERT_TRUE(Import(QStringLiteral("sidetables.p"), QStringLiteral("Lib1")).read);
    const test::LoadRun run = Import(QStringLiteral("empty.p"), QStringLiteral("Lib1"));
    // An empty library file is not an error. It clears the library, and its part types take their
    // side rows with them.
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("Library Lib1: Empty")});
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM Parttypes")), "0");
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM tbl_Cost")), "0");
}

// A library of `count` part types, each with four attributes, in the layout of a real export.
QString WriteSideLibrary(const QString& folder, int count)
{
    QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V9*"), QString()};
    // The size is part of each name, so "S100_7" and "S1000_7" are different part types and the
    // two libraries don't count as duplicates of each other. Makers repeat from M0 to M6.
    for (int p = 0; p < count; ++p)
        lines << QStringLiteral("S%1_%2 R0603 I RES 4 1 0 0 0").arg(count).arg(p) << QStringLiteral("TIMESTAMP 2024.01.02.03.04.05")
              << QStringLiteral("\"Cost\" 0.%1").arg(p) << QStringLiteral("\"Tol. Class\" 1%")
              << QStringLiteral("\"A-B\" value %1").arg(p) << QStringLiteral("\"Maker\" M%1").arg(p % 7)
              << QStringLiteral("GATE 1 2 0") << QStringLiteral("RES") << QStringLiteral("1 0 L A")
              << QStringLiteral("2 0 L B") << QString();
    lines << QStringLiteral("*END*");
    const QString path = folder + QStringLiteral("/side%1.p").arg(count);
    // An empty path tells the caller that the file couldn't be written.
    return WriteArrayToFile(lines, path) ? path : QString();
}

// A load into side tables, and its reload replacing every part type, send their rows a chunk at a
// time: on a server ten times the part types make the same round trips.
TEST_F(SideTableLoad, TenTimesThePartTypesMakeTheSameRoundTrips)
{
    // The side tables are made before either load is counted.
    ASSERT_TRUE(Import(WriteSideLibrary(backend.Folder(), 2), QStringLiteral("Warm")).read);
    const int sizes[2] = {100, 1000};
    long long loads[2] = {0, 0};
    long long reloads[2] = {0, 0};
    // Round trips exist only with a server. On a local back end the same loads run uncounted, and
    // just the stored rows are checked.
    const bool counted = test::CurrentBackEndOnServer();
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(sizes[s]);
        const QString path = WriteSideLibrary(backend.Folder(), sizes[s]);
        const QString library = QStringLiteral("Lib%1").arg(sizes[s]);
        // The first pass loads the library and the second loads the same file again, which
        // replaces every part type. Each pass writes its count into its own array.
        for (long long* count : {&loads[s], &reloads[s]}) {
            test::LoadRun run;
            const auto load = [&] { run = Import(path, library); };
            if (counted)
                *count = test::RoundTripsOf(load);
            else
                load();
            ASSERT_TRUE(run.read) << BoxTexts().join(u'\n').toStdString();
            // The side tables also hold the rows of the warm-up library and of the smaller size,
            // so only this library's part types may be counted.
            const QString inLibrary = QStringLiteral(" WHERE ptID IN (SELECT QX_ID FROM Parttypes WHERE `QX_LIBRARY NAME` = '%1')")
                                          .arg(library);
            EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM tbl_Cost") + inLibrary), QString::number(sizes[s]));
            EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM tbl_Maker") + inLibrary), QString::number(sizes[s]));
            // After the second pass this shows that the replaced part types left no rows behind.
            EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM tbl_Cost WHERE ptID NOT IN (SELECT QX_ID FROM Parttypes)")), "0");
        }
        // Part type number 7 was written with "value 7", so finding it here shows that values stay
        // with their own part types when rows are sent in chunks.
        EXPECT_EQ(SideValue(QStringLiteral("tbl_A-B"), Id(QStringLiteral("S%1_7").arg(sizes[s]))), QStringLiteral("value 7"));
    }
    if (!counted)
        return;
    std::cout << "[round trips] load into side tables: " << loads[0] << " at " << sizes[0] << ", " << loads[1] << " at "
              << sizes[1] << "; reload: " << reloads[0] << ", " << reloads[1] << std::endl;
    // The counts must be exactly equal. Even one extra statement for each part type would make a
    // difference of 900 between the two sizes.
    EXPECT_EQ(loads[1], loads[0]);
    EXPECT_EQ(reloads[1], reloads[0]);
}

} // namespace
} // namespace korvane
