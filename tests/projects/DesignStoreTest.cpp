/*
 * Checks how a design version is written to the back end (header, parts, variants, deviation rows
 * and property values) and what remains there when a save is refused or breaks off. The tests
 * enter the store at three levels: the header row alone, the parts and variants under a design ID
 * the caller supplies, and a whole version in one call. They then read the tables back with plain
 * SQL and compare the rows as joined text. Each test starts on a fresh back end from the fixture.
 * Tests about round trips or a lost session skip themselves unless that back end is on a server.
 */
#include "projects/DesignStore.h"

#include "DesignStoreFixture.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "database/SchemaCheck.h"
#include "database/SchemaPrimitives.h"
#include "database/SqlDialect.h"
#include "projects/DesignLoad.h"
#include "database/ServerAddress.h"
#include "support/CommandSteps.h"
#include "support/DelayingRelay.h"
#include "support/RefusingTrigger.h"
#include "support/ScriptedMessageBox.h"
#include "support/ServerPasses.h"
#include "support/SessionEndingTrigger.h"

#include <QSet>

#include <iostream>

namespace korvane {
namespace {

using test::One;
using test::Rows;

// Adds the helpers several tests share: shortcuts that save a header or a full set and fail the
// test when the save does not succeed, and text snapshots of rows and of the schema, which are
// taken before and after an action and compared as lists.
class DesignStoreTest : public test::DesignStoreFixture {
protected:
    // Saves the header by name and version; the ID it gave.
    qint32 SaveHeader(ProjectHeaderRec header, bool overwrite = false)
    {
        // The header comes by value, so the ID the save writes into it stays in the copy and the
        // caller gets it as the return value. Finding an existing version without overwrite makes
        // the save return false, which fails the check here; tests of that case call
        // SaveDesignDataToDB directly.
        qint32 id = 0;
        bool exists = false;
        EXPECT_TRUE(SaveDesignDataToDB(header, id, overwrite, exists));
        return id;
    }
    // The set comes by reference because the save writes the new row IDs into its parts, and tests
    // look rows up by those PartIDs. Overwrite is on, so a version that exists already is replaced
    // instead of being reported.
    qint32 SaveSet(test::DesignSet& set, const QString& version = QStringLiteral("1.0"))
    {
        ProjectHeaderRec header = Header(QStringLiteral("CTRL"), version);
        qint32 id = 0;
        EXPECT_EQ(SaveDesignVersion(header, set.parts, set.variants, true, id), VersionSave::Saved);
        return id;
    }
    // Every row of every design-store table.
    static QStringList Everything()
    {
        // Each table's name goes in ahead of its rows, so a row cannot move to a neighbouring
        // table without changing the list. rowid tells apart equal rows of a table without an ID
        // column of its own, such as QX_MG_AV_tbl.
        QStringList all;
        for (const char* table : {"QX_MG_design_table", "QX_MG_parts_table", "QX_MG_AVnames", "QX_MG_AV_tbl",
                                  "tblVarAttrs", "tblVarAttrNms", "QX_MG_Project_files_tbl"})
            all << QLatin1String(table) << Rows(QStringLiteral("SELECT rowid, * FROM ") + QLatin1String(table));
        // A file's counters go back with a rolled-back transaction; a server's sequences move on
        // whatever becomes of the transaction that drew from them, so there they are no part of it.
        if (EngineOf(adoConn()) == BackendEngine::Sqlite)
            all << Rows(QStringLiteral("SELECT name, seq FROM sqlite_sequence ORDER BY name"));
        return all;
    }
    // `count` parts U1, U2, ... of a design, in the three attribute columns' shapes the load of a
    // real design gives (Value, Value and Pkg.Type, none), every fifth deviating in V1.
    static QList<DesignPartRec> ManyParts(int count)
    {
        // n % 3 picks the attributes and n % 5 the deviation: U1 has no attribute, U2 has Value v2
        // and Pkg.Type k2, U3 has Value v3 alone, and U5 has both and is substituted by S5 in V1.
        // Neighbouring parts therefore need different columns, and 600 parts give 600 / 5 = 120
        // deviations.
        QList<DesignPartRec> parts;
        for (int n = 1; n <= count; ++n) {
            DesignPartRec part = test::Part(QStringLiteral("U%1").arg(n), QStringLiteral("PT%1").arg(n % 97), n, -n);
            if (n % 3 != 1)
                part.Attributes << test::Attr(QStringLiteral("Value"), QStringLiteral("v%1").arg(n));
            if (n % 3 == 2)
                part.Attributes << test::Attr(QStringLiteral("Pkg.Type"), QStringLiteral("k%1").arg(n));
            if (n % 5 == 0)
                part.Variants << test::Entry(QStringLiteral("V1"), QStringLiteral("A"), true, QStringLiteral("S%1").arg(n));
            parts << part;
        }
        return parts;
    }
    // Every table with its columns, their declared types and its indexes, and every view with its
    // definition, as the back end's catalogue gives them.
    static QStringList Schema()
    {
        const QSqlDatabase db = adoConn();
        QStringList all;
        for (const QString& table : SchemaObjectNames(db, QStringLiteral("table"))) {
            QStringList columns;
            EXPECT_TRUE(ColumnNames(db, table, columns)) << table.toStdString();
            // column is a reference into the list, so its type has to be looked up with the bare
            // name before the text is appended to it.
            for (QString& column : columns)
                column += u' ' + DeclaredColumnType(db, table, column);
            all << QStringLiteral("table ") + table + u'(' + columns.join(QStringLiteral(", ")) + QStringLiteral(") ")
                       + IndexNamesOf(db, table).join(u' ');
        }
        for (const QString& view : SchemaObjectNames(db, QStringLiteral("view")))
            all << QStringLiteral("view ") + view + u' ' + ViewDefinition(db, view);
        return all;
    }
};

// The order of the columns counts as well as their names, since each table's list is joined and
// compared as one text. A column added, dropped or moved in the schema script has to be changed
// here too.
TEST_F(DesignStoreTest, TablesHoldTheirFormsAndDefaults)
{
    const struct {
        const char* table;
        const char* columns;
    } forms[] = {
        {"QX_MG_design_table", "ID|DesignProject_name|DesignVersion|DesignFileName|DesignPath|DesignFilePath|FileDate|"
                               "ImportDate|Author|ActiveDesign|ImportApp|Description|Active|Released"},
        {"QX_MG_AVnames", "avID|projID|AVname|avRev|avReleased|Order"},
        {"QX_MG_AV_tbl", "PartId|avnID|Substitute|Installed|DesID"},
        {"tblVarAttrNms", "nmID|AttrName|Attrtype|LOrder|AttrTitleHeader"},
        {"tblVarAttrs", "atID|VarID|nmID|Attrcontent|Attrname|Attrtype|LOrder"},
        {"QX_MG_Project_files_tbl", "DesignID|FileName|Date|ByWhom|CheckedOut|Description|FolderName|ProjectID"},
        {"QX_MG_Project_log_table", "ID|ProjectID|who|Date|FieldName|log|status"},
        {"QX_MG_Inventory", "Part_Code|Qty|Unit_Price"},
    };
    for (const auto& f : forms) {
        QStringList columns;
        ASSERT_TRUE(ColumnNames(adoConn(), QLatin1String(f.table), columns)) << f.table;
        EXPECT_EQ(columns.join(u'|'), QLatin1String(f.columns)) << f.table;
    }
    // The types the schema gate checks stay as it declares them, so its first check changes nothing.
    EXPECT_EQ(DeclaredColumnType(adoConn(), QStringLiteral("QX_MG_AV_tbl"), QStringLiteral("DesID")), QStringLiteral("INTEGER"));
    EXPECT_EQ(DeclaredColumnType(adoConn(), QStringLiteral("QX_MG_design_table"), QStringLiteral("DesignPath")),
              QStringLiteral("VARCHAR(255)"));

    // Both inserts name just a few columns, so the flags read back are the schema's defaults: 0
    // for NonCAD, SMT, Active and Released. ActiveDesign has no default and stays Null, which is a
    // third state beside the 0 and 1 a save writes.
    backend.Exec(QStringLiteral("INSERT INTO QX_MG_parts_table (DesignProjectID, RefDes) VALUES (1, 'R1')"));
    backend.Exec(QStringLiteral("INSERT INTO QX_MG_design_table (DesignProject_name) VALUES ('P')"));
    EXPECT_EQ(One(QStringLiteral("SELECT NonCAD, SMT FROM QX_MG_parts_table")), QStringLiteral("0|0"));
    EXPECT_EQ(One(QStringLiteral("SELECT Active, Released, ActiveDesign FROM QX_MG_design_table")), QStringLiteral("0|0|<null>"));
}

TEST_F(DesignStoreTest, FirstCheckOfAFreshBackEndChangesNoTable)
{
    const QStringList before = Schema();
    // Guards the comparison at the end: two snapshots that both came back empty or without types
    // would be equal as well. The trailing blank belongs to the form Schema() builds, where the
    // index names follow the closing bracket.
    ASSERT_TRUE(before.join(u'\n').contains(QStringLiteral("table QX_MG_AV_tbl(PartId INTEGER, avnID INTEGER, Substitute "
                                                          "VARCHAR(255), Installed INTEGER, DesID INTEGER) ")))
        << before.join(u'\n').toStdString();
    // No answer is scripted for any box; the count of 0 below shows that the check neither asked
    // nor reported anything.
    test::ScriptedMessageBox boxes;
    bool daoOpened = false;
    bool upkeep = false;
    ASSERT_TRUE(checkDB(backend.Path(), daoOpened, upkeep));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(Schema(), before);
}

TEST_F(DesignStoreTest, QuantityViewsRunOnTheDesignStore)
{
    test::DesignSet set;
    const qint32 id = SaveSet(set);
    // The project is to be built 5 times and its variant V2 3 times. Each part type occurs once in
    // the set, so each one sums to 1 x 5 = 5 in the first view.
    backend.Exec(QStringLiteral("INSERT INTO tblProjQtys (projID, Qty) VALUES (:p, 5)"), {{QStringLiteral(":p"), id}});
    backend.Exec(QStringLiteral("INSERT INTO tblProjVarQtys (projID, avID, vQty) SELECT :p, avID, 3 FROM QX_MG_AVnames "
                                "WHERE AVname = 'V2'"),
                 {{QStringLiteral(":p"), id}});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Parttype, SumOfQty FROM qryQtyProj ORDER BY Parttype")),
              (QStringList{QStringLiteral("CAP-100N|5"), QStringLiteral("RES-10K|5"), QStringLiteral("RES-1K|5")}));
    // Of the entries for V2, R1's has a substitute, so RES-12K sums to 1 x 3 = 3. C1's entry names
    // none and gives no row, and the entry for the unlisted V9 has no variant row that a quantity
    // could belong to.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Substitute, SumOfvQty FROM qryQtyVsubst")), QStringList{QStringLiteral("RES-12K|3")});
}

TEST_F(DesignStoreTest, FirstSaveWritesTheHeaderRowAndRecordsTheDesignFile)
{
    // Two spellings of one folder must give the same rows: DesignPath is stored without the
    // trailing separator, while the file row keeps the file name with a leading one, /ctrl.sch.
    // The quotes in O'Neil and 1'0 would break a statement that joined the values into its text
    // unescaped.
    for (const QString& folder : {jobs, jobs + QStringLiteral("/")}) {
        // Both rounds save the same project and version, so the row of the first round has to go;
        // otherwise the second save would find it and return false.
        backend.Exec(QStringLiteral("DELETE FROM QX_MG_design_table"));
        backend.Exec(QStringLiteral("DELETE FROM QX_MG_Project_files_tbl"));
        ProjectHeaderRec header = Header(QStringLiteral("O'Neil"), QStringLiteral("1'0"));
        header.DesignPath = folder;
        qint32 id = -1;
        bool exists = false;
        ASSERT_TRUE(SaveDesignDataToDB(header, id, false, exists)) << folder.toStdString();
        EXPECT_FALSE(exists);
        EXPECT_GT(id, 0);
        EXPECT_EQ(header.ID, id);
        EXPECT_EQ(One(QStringLiteral("SELECT ID, DesignProject_name, DesignVersion, DesignFileName, DesignPath, DesignFilePath, "
                                     "FileDate, ImportDate, Author, ActiveDesign, ImportApp FROM QX_MG_design_table")),
                  QStringList({QString::number(id), QStringLiteral("O'Neil"), QStringLiteral("1'0"), QStringLiteral("ctrl.sch"),
                               jobs, designFile, QStringLiteral("2024-03-05T14:30:15"), QStringLiteral("2024-03-06T09:00:00"),
                               GetEnvUserName(), QStringLiteral("1"), QStringLiteral("Logic")})
                      .join(u'|'));
        // The two user names come from different places: Author in the header row is what
        // GetEnvUserName() gives, ByWhom in the file row is UserState::strCurUser, which the
        // fixture set to alice.
        EXPECT_EQ(Rows(QStringLiteral("SELECT DesignID, FileName, Date, ByWhom FROM QX_MG_Project_files_tbl")),
                  QStringList{QString::number(id) + QStringLiteral("|/ctrl.sch|2024-03-05T14:30:15|alice")});
    }
    // The header's Active flag lands in the column ActiveDesign, although the table also has a
    // column named Active. False is written as 0 and not left Null.
    ProjectHeaderRec inactive = Header(QStringLiteral("P2"));
    inactive.Active = false;
    const qint32 id = SaveHeader(inactive);
    EXPECT_EQ(One(QStringLiteral("SELECT ActiveDesign FROM QX_MG_design_table WHERE ID = ") + QString::number(id)),
              QStringLiteral("0"));
}

TEST_F(DesignStoreTest, ExistingVersionIsFoundThenOverwritten)
{
    const qint32 first = SaveHeader(Header());
    const QStringList headerRow = Rows(QStringLiteral("SELECT * FROM QX_MG_design_table"));

    // Found without overwrite: nothing of the header written, the design file recorded again.
    UserState::strCurUser = QStringLiteral("bob");
    // The file on disk moves to 2024-03-06 while the header still carries 2024-03-05 as its
    // FileDate. The file row is expected to show the 6th, so its date is taken from the file
    // itself and not from the header.
    WriteFile(designFile, fileTime.addDays(1));
    ProjectHeaderRec changed = Header();
    changed.DesignName = QStringLiteral("other.sch");
    qint32 id = 0;
    bool exists = false;
    // False together with exists means found but not written. The ID of the found row is still
    // handed out, so that the caller can decide and save again, but the header's own ID stays 0.
    EXPECT_FALSE(SaveDesignDataToDB(changed, id, false, exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(id, first);
    EXPECT_EQ(changed.ID, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM QX_MG_design_table")), headerRow);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Date, ByWhom FROM QX_MG_Project_files_tbl")),
              QStringList{QStringLiteral("2024-03-06T14:30:15|bob")});

    // Overwrite: the same row rewritten.
    exists = false;
    // exists stays false when the row is overwritten, so it says that the save stopped at an
    // existing version, not that the version was there before.
    EXPECT_TRUE(SaveDesignDataToDB(changed, id, true, exists));
    EXPECT_FALSE(exists);
    EXPECT_EQ(id, first);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID, DesignFileName FROM QX_MG_design_table")),
              QStringList{QString::number(first) + QStringLiteral("|other.sch")});
}

TEST_F(DesignStoreTest, SaveByIdRewritesThatRowOrWritesNothing)
{
    const qint32 first = SaveHeader(Header());
    // The first save recorded the design file. With that row gone, the empty table below shows
    // that a save by ID records none.
    backend.Exec(QStringLiteral("DELETE FROM QX_MG_Project_files_tbl"));
    ProjectHeaderRec header = Header(QStringLiteral("Renamed"), QStringLiteral("2.0"));
    qint32 id = 0;
    bool exists = false;
    // Here the row is chosen by its ID alone. Name and version are plain data to write, so CTRL
    // 1.0 becomes Renamed 2.0, and the row is rewritten even though overwrite is false.
    ASSERT_TRUE(SaveDesignDataToDB(header, id, false, exists, true, first));
    EXPECT_EQ(id, first);
    EXPECT_EQ(One(QStringLiteral("SELECT ID, DesignProject_name, DesignVersion FROM QX_MG_design_table")),
              QString::number(first) + QStringLiteral("|Renamed|2.0"));
    EXPECT_TRUE(Rows(QStringLiteral("SELECT * FROM QX_MG_Project_files_tbl")).isEmpty()) << "no file recorded by ID";

    const QStringList before = Everything();
    test::ScriptedMessageBox boxes;
    // No row has the ID first + 40. The save must report this in one box and return false without
    // inserting a row in place of the missing one, and id and exists keep the values they had
    // before the call.
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in function 'SaveDesignDataToDB'."));
    id = 0;
    EXPECT_FALSE(SaveDesignDataToDB(header, id, false, exists, true, first + 40));
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error 3021 ")));
    EXPECT_FALSE(exists);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(Everything(), before);
}

TEST_F(DesignStoreTest, OfSeveralRowsOfOneVersionTheLowestIdIsUsed)
{
    // Row 7 goes in ahead of row 5, so the lowest ID is not that of the row inserted first. The
    // overwrite fills row 5 and leaves row 7 alone, whose file name stays Null.
    backend.Exec(QStringLiteral("INSERT INTO QX_MG_design_table (ID, DesignProject_name, DesignVersion) VALUES "
                                "(7, 'ctrl', '1.0'), (5, 'CTRL', '1.0')"));
    ProjectHeaderRec header = Header();
    qint32 id = 0;
    bool exists = false;
    EXPECT_FALSE(SaveDesignDataToDB(header, id, false, exists));
    EXPECT_EQ(id, 5);
    EXPECT_TRUE(SaveDesignDataToDB(header, id, true, exists));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID, DesignFileName FROM QX_MG_design_table ORDER BY ID")),
              (QStringList{QStringLiteral("5|ctrl.sch"), QStringLiteral("7|<null>")}));
    // Ctrl finds the row stored as CTRL, so this lookup ignores the letter case of the project
    // name.
    EXPECT_EQ(GetDesignIDFrNameVer(QStringLiteral("Ctrl"), QStringLiteral("1.0")), 5);
}

TEST_F(DesignStoreTest, IdsOfDeletedVersionsAreNotGivenAgain)
{
    // With the table empty, an ID derived from the highest one present would start over and equal
    // first. Rows of the deleted version left in other tables, such as parts with its
    // DesignProjectID, would then belong to the next design.
    const qint32 first = SaveHeader(Header());
    backend.Exec(QStringLiteral("DELETE FROM QX_MG_design_table"));
    EXPECT_GT(SaveHeader(Header(QStringLiteral("NEXT"))), first);
}

TEST_F(DesignStoreTest, SecondSaveReplacesPartsAndKeepsNonCadRows)
{
    test::DesignSet set;
    const qint32 id = SaveSet(set);
    backend.Exec(QStringLiteral("INSERT INTO QX_MG_parts_table (DesignProjectID, RefDes, Parttype, NonCAD) VALUES (:p, 'LBL1', 'LABEL', 1)"),
                 {{QStringLiteral(":p"), id}});
    const QString nonCad = One(QStringLiteral("SELECT * FROM QX_MG_parts_table WHERE NonCAD = 1"));
    const QList<qint32> firstIds{set.parts[0].PartID, set.parts[1].PartID, set.parts[2].PartID};

    // The version loaded back carries its NonCAD part; saving it again stores it once.
    QList<DesignPartRec> parts;
    QList<VariantRec> variants;
    ASSERT_TRUE(LoadDesignDataFrDB(id, parts, variants));
    ASSERT_EQ(parts.size(), 4);
    // The loaded parts come in the order of the set with LBL1 last, so the first three line up
    // with set.parts by index. Their attributes are put back from the set, so that the second save
    // has values for the attribute columns.
    for (qsizetype i = 0; i < 3; ++i)
        parts[i].Attributes = set.parts[i].Attributes;
    ASSERT_TRUE(SaveDesignPartsAndVariants(parts, variants, id));

    // The NonCAD row survives with its ID and every column unchanged, and its copy in the loaded
    // list must not add another: 3 replaced rows and 1 kept row make 4.
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM QX_MG_parts_table WHERE NonCAD = 1")), QStringList{nonCad});
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_MG_parts_table")), QStringLiteral("4"));
    for (qsizetype i = 0; i < 3; ++i) {
        // The other rows are replaced under new IDs, which the save writes back into the list. A
        // PartID remembered from before a save therefore no longer points at a row.
        EXPECT_FALSE(firstIds.contains(parts[i].PartID)) << i;
        EXPECT_EQ(One(QStringLiteral("SELECT RefDes FROM QX_MG_parts_table WHERE ID = ") + QString::number(parts[i].PartID)),
                  set.parts[i].RefDes);
    }
    // Deviation rows refer to parts by ID, so they have to be replaced together with them or they
    // would point at rows that are gone. The 4 are R1's three entries and C1's one, as many as
    // after the first save.
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_MG_AV_tbl WHERE PartId NOT IN (SELECT ID FROM QX_MG_parts_table)")),
              QStringLiteral("0"));
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_MG_AV_tbl")), QStringLiteral("4"));
}

TEST_F(DesignStoreTest, AttributeColumnsAreFilledFromMatchingAttributes)
{
    test::DesignSet set;
    SaveSet(set);
    // An attribute matches a column when its name, with the dot written as a double underscore,
    // equals the column name regardless of letter case: Pkg.Type fills Pkg__Type, and R1's
    // lower-case value fills Value. Where a part has no matching attribute the column stays Null,
    // as Part Version does for all three.
    EXPECT_EQ(Rows(QStringLiteral("SELECT RefDes, Pkg__Type, Value, \"Part Version\" FROM QX_MG_parts_table ORDER BY ID")),
              (QStringList{QStringLiteral("R1|0603|10k|<null>"), QStringLiteral("R2|<null>|<null>|<null>"),
                           QStringLiteral("C1|<null>|100n|<null>")}));
    qsizetype index = -1;
    EXPECT_TRUE(FindAttrForColumn(QStringLiteral("PKG__TYPE"), set.parts[0].Attributes, index));
    EXPECT_EQ(index, 0);
    // The argument has to be a column name. Asked for Pkg.Type the search finds nothing, although
    // an attribute of exactly that name is in the list.
    EXPECT_FALSE(FindAttrForColumn(QStringLiteral("Pkg.Type"), set.parts[0].Attributes, index));
}

TEST_F(DesignStoreTest, RemappedIsWrittenOnlyWhileInUseAndPresent)
{
    const struct {
        bool useRemapping;
        bool column;
        const char* stored;
    } cases[] = {
        {true, true, "1"},
        {false, true, "<null>"},
        {true, false, "<no column>"},
    };
    for (const auto& c : cases) {
        // One() returns the first row, so the part of the previous case has to go. The column
        // carries over between the cases: the first adds it, the second finds it there and the
        // third drops it.
        backend.Exec(QStringLiteral("DELETE FROM QX_MG_parts_table"));
        if (c.column && !FieldExistsOnConn(adoConn(), QStringLiteral("QX_MG_parts_table"), QStringLiteral("Remapped")))
            backend.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table ADD COLUMN Remapped INTEGER"));
        if (!c.column && FieldExistsOnConn(adoConn(), QStringLiteral("QX_MG_parts_table"), QStringLiteral("Remapped")))
            backend.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table DROP COLUMN Remapped"));
        CurrentRun().blnUseRemapping = c.useRemapping;
        QList<DesignPartRec> parts{test::Part(QStringLiteral("R1"), QStringLiteral("RES"), 0, 0)};
        parts[0].Remapped = true;
        // The design table holds no row with ID 1; this call takes the ID as given and leaves the
        // header to its caller. Where the column is missing the save must still succeed, so the
        // column's presence has to be looked up and not assumed.
        ASSERT_TRUE(SaveDesignPartsAndVariants(parts, {}, 1)) << c.stored;
        const QString stored = c.column ? One(QStringLiteral("SELECT Remapped FROM QX_MG_parts_table"))
                                        : QStringLiteral("<no column>");
        EXPECT_EQ(stored, QLatin1String(c.stored));
    }
}

TEST_F(DesignStoreTest, VariantsAcrossTwoSaves)
{
    const auto named = [](const char* name, const char* rev, int order, bool released) {
        return test::Variant(QLatin1String(name), QLatin1String(rev), order, released);
    };
    // A variant is recognised by its name and revision, compared exactly. V1 A saved again with
    // order 5 and released set keeps its row, and that row keeps the order 1 and released 0 of the
    // first save. Revision B, or v1 for V1, counts as another variant: the old row goes and the
    // new one gets its own avID.
    const struct {
        const char* name;
        QList<VariantRec> second;
        const char* stored;   // AVname|avRev|Order|avReleased of the version's rows after the second save
        bool keepsFirstId;
    } cases[] = {
        {"revision changed", {named("V1", "B", 1, false)}, "V1|B|1|0", false},
        {"order and released changed", {named("V1", "A", 5, true)}, "V1|A|1|0", true},
        {"letter case changed", {named("v1", "A", 1, false)}, "v1|A|1|0", false},
        {"dropped", {named("V2", "", 2, false)}, "V2||2|0", false},
        {"empty list", {}, "", false},
    };
    for (const auto& c : cases) {
        // All cases save under design ID 3, so the rows of the previous case are removed first.
        // The one avID read after the first save is then that of V1 A.
        backend.ExecScript(QStringLiteral("DELETE FROM QX_MG_AVnames; DELETE FROM QX_MG_AV_tbl; DELETE FROM tblVarAttrs;"));
        QList<VariantRec> first{named("V1", "A", 1, false)};
        first[0].Properties = {test::Property(QStringLiteral("Customer"), QStringLiteral("ACME"), 0)};
        QList<DesignPartRec> parts{test::Part(QStringLiteral("R1"), QStringLiteral("RES"), 0, 0)};
        parts[0].Variants = {test::Entry(QStringLiteral("V1"), QStringLiteral("A"), false)};
        ASSERT_TRUE(SaveDesignPartsAndVariants(parts, first, 3)) << c.name;
        const QString firstId = One(QStringLiteral("SELECT avID FROM QX_MG_AVnames"));

        // This part has no variant entries, so the last check of the loop holds even where V1
        // keeps its row: the deviation rows of the first save have to go with the parts they
        // belonged to, whether or not the variant stays.
        QList<DesignPartRec> again{test::Part(QStringLiteral("R1"), QStringLiteral("RES"), 0, 0)};
        ASSERT_TRUE(SaveDesignPartsAndVariants(again, c.second, 3)) << c.name;
        EXPECT_EQ(Rows(QStringLiteral("SELECT AVname, avRev, \"Order\", avReleased FROM QX_MG_AVnames WHERE projID = 3")).join(u';'),
                  QLatin1String(c.stored))
            << c.name;
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_MG_AVnames WHERE avID = ") + firstId),
                  c.keepsFirstId ? QStringLiteral("1") : QStringLiteral("0"))
            << c.name;
        // Nothing of a dropped variant remains.
        EXPECT_EQ(Rows(QStringLiteral("SELECT VarID FROM tblVarAttrs WHERE VarID NOT IN (SELECT avID FROM QX_MG_AVnames)")),
                  QStringList())
            << c.name;
        EXPECT_EQ(Rows(QStringLiteral("SELECT avnID FROM QX_MG_AV_tbl WHERE avnID = ") + firstId), QStringList()) << c.name;
    }
}

TEST_F(DesignStoreTest, DeviationRowsAndPropertyValuesOfOneSave)
{
    test::DesignSet set;
    const qint32 id = SaveSet(set);
    const QString v1 = One(QStringLiteral("SELECT avID FROM QX_MG_AVnames WHERE AVname = 'V1'"));
    const QString v2 = One(QStringLiteral("SELECT avID FROM QX_MG_AVnames WHERE AVname = 'V2'"));
    // The rows follow the order of R1's entries: not installed in V1, substituted in V2, and the
    // entry for V9. V9 is not among the variants of the set, yet its entry is stored and not
    // dropped, with avnID 0.
    EXPECT_EQ(Rows(QStringLiteral("SELECT avnID, Substitute, Installed, DesID FROM QX_MG_AV_tbl WHERE PartId = ") +
                   QString::number(set.parts[0].PartID) + QStringLiteral(" ORDER BY rowid")),
              (QStringList{v1 + QStringLiteral("||0|") + QString::number(id),
                           v2 + QStringLiteral("|RES-12K|1|") + QString::number(id),
                           QStringLiteral("0||1|") + QString::number(id)}));
    // nmID points at the definitions the fixture inserted, Customer as 1 and Assembly as 2. The
    // property assembly finds its definition despite the letter case but is stored as it was
    // spelled. Note has no definition and is kept with nmID Null. LOrder is the property's own 0
    // or 7, not the 2 or 1 of the definition.
    EXPECT_EQ(Rows(QStringLiteral("SELECT VarID, nmID, Attrcontent, Attrname, Attrtype, LOrder FROM tblVarAttrs ORDER BY atID")),
              (QStringList{v1 + QStringLiteral("|1|ACME|Customer|Y|0"), v1 + QStringLiteral("|<null>|no definition|Note|Y|7"),
                           v2 + QStringLiteral("|2|B|assembly|Y|0")}));
    // The IDs run parallel to set.variants: V2 is at index 1, which gives 12. The name is compared
    // exactly, so v2 gives 0, and so does a list of IDs too short to hold an entry for index 1.
    QList<qint32> ids{11, 12};
    EXPECT_EQ(GetAvIDForPartVariant(test::Entry(QStringLiteral("V2"), QString(), true), set.variants, ids), 12);
    EXPECT_EQ(GetAvIDForPartVariant(test::Entry(QStringLiteral("v2"), QString(), true), set.variants, ids), 0);
    EXPECT_EQ(GetAvIDForPartVariant(test::Entry(QStringLiteral("V2"), QString(), true), set.variants, {11}), 0);
}

// A design of thousands of parts, whose parts fill different attribute columns (on a server they go
// in batches of rows of the same columns, more rows than one statement holds): every part's row
// carries its own values under the ID it was given, in the order of the parts, and every deviation
// row points at its own part.
TEST_F(DesignStoreTest, EveryPartOfALargeDesignIsStoredUnderItsOwnId)
{
    // The remainders make rows of different shape follow each other: U0 has Value v0 and a
    // substitute installed in V1, U1 has no attribute, U2 has both attributes, and U5 has a
    // substitute that is not installed.
    QList<DesignPartRec> parts;
    for (int n = 0; n < 2600; ++n) {
        DesignPartRec part = test::Part(QStringLiteral("U%1").arg(n), QStringLiteral("PT%1").arg(n % 97), n * 0.5, -n);
        part.Layer = n % 3;
        part.SMT = n % 2 == 0;
        if (n % 3 != 1)
            part.Attributes << test::Attr(QStringLiteral("Value"), QStringLiteral("v%1").arg(n));
        if (n % 3 == 2)
            part.Attributes << test::Attr(QStringLiteral("Pkg.Type"), QStringLiteral("k%1").arg(n));
        if (n % 5 == 0)
            part.Variants << test::Entry(QStringLiteral("V1"), QStringLiteral("A"), n % 10 == 0,
                                         QStringLiteral("S%1").arg(n));
        parts << part;
    }
    QList<VariantRec> variants{test::Variant(QStringLiteral("V1"), QStringLiteral("A"), 1)};
    ProjectHeaderRec header = Header(QStringLiteral("BIG"), QStringLiteral("1.0"));
    qint32 id = 0;
    ASSERT_EQ(SaveDesignVersion(header, parts, variants, true, id), VersionSave::Saved);

    QStringList expected;
    QStringList ids;
    for (int n = 0; n < parts.size(); ++n) {
        // The text has to equal what Rows() makes of the stored values. QString::number writes up
        // to six significant digits by default, enough for the largest Xloc, 2599 * 0.5 = 1299.5.
        // As the query sorts by ID, the comparison also requires the IDs to rise in the order of
        // the list.
        expected << QStringLiteral("%1|U%2|PT%3|%4|%5|%6|%7|%8")
                        .arg(parts[n].PartID)
                        .arg(n)
                        .arg(n % 97)
                        .arg(n % 3)
                        .arg(n % 2 == 0 ? 1 : 0)
                        .arg(n % 3 != 1 ? QStringLiteral("v%1").arg(n) : QStringLiteral("<null>"),
                             n % 3 == 2 ? QStringLiteral("k%1").arg(n) : QStringLiteral("<null>"),
                             QString::number(n * 0.5));
        ids << QString::number(parts[n].PartID);
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID, RefDes, Parttype, Layer, SMT, Value, Pkg__Type, Xloc FROM "
                                  "QX_MG_parts_table WHERE DesignProjectID = :p ORDER BY ID")
                       .replace(QStringLiteral(":p"), QString::number(id))),
              expected);
    EXPECT_EQ(ids.size(), QSet<QString>(ids.cbegin(), ids.cend()).size());
    // The query selects the wrong rows, so an empty result is the pass: U15 must carry S15 and, as
    // 15 % 10 is not 0, Installed 0. The count after it, 2600 / 5 = 520, keeps this check from
    // passing merely because no deviation was stored.
    EXPECT_EQ(Rows(QStringLiteral("SELECT p.RefDes, a.Substitute, a.Installed FROM QX_MG_AV_tbl a JOIN QX_MG_parts_table p "
                                  "ON p.ID = a.PartId WHERE substr(a.Substitute, 2) <> substr(p.RefDes, 2) "
                                  "OR a.Installed <> CASE WHEN CAST(substr(p.RefDes, 2) AS INTEGER) % 10 = 0 "
                                  "THEN 1 ELSE 0 END")),
              QStringList());
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_MG_AV_tbl")), QStringLiteral("520"));
}

TEST_F(DesignStoreTest, FailingSaveLeavesEveryTableAsItWas)
{
    test::DesignSet set;
    qint32 id = SaveSet(set);
    // The back end refuses the second new part row of a save.
    ASSERT_TRUE(test::AddRefusingTrigger(adoConn(), {QStringLiteral("refuse_second_part"), QStringLiteral("INSERT"),
                                                     QStringLiteral("QX_MG_parts_table"), QStringLiteral("refused"),
                                                     QStringLiteral("RefDes"), QStringLiteral("R2")}));
    const QStringList before = Everything();
    const QList<qint32> partIds{set.parts[0].PartID, set.parts[1].PartID, set.parts[2].PartID};

    test::DesignSet changed;
    // The changed set swaps V2 for V3, and the header below names another design file. A rollback
    // that missed the header, the variants, the parts or their deviation rows would therefore show
    // when Everything() is compared.
    changed.variants.removeLast();
    changed.variants << test::Variant(QStringLiteral("V3"), QStringLiteral("C"), 3);
    ProjectHeaderRec header = Header();
    header.DesignName = QStringLiteral("changed.sch");
    DbError err;
    EXPECT_EQ(SaveDesignVersion(header, changed.parts, changed.variants, true, id, &err), VersionSave::Failed);
    EXPECT_TRUE(err.description.contains(QStringLiteral("refused"))) << err.description.toStdString();
    EXPECT_EQ(Everything(), before);
    // IDs may stay in the caller's records only if the rows exist. A PartID or header ID left over
    // from a save that was undone would point at nothing, or later at a row of something else.
    EXPECT_EQ(changed.parts[0].PartID, 0) << "no part keeps the ID of a row that was rolled back";
    EXPECT_EQ(header.ID, 0);

    // A new version fails the same way: no header row stays behind.
    ProjectHeaderRec fresh = Header(QStringLiteral("NEW"));
    qint32 freshId = 0;
    // This save would insert a header row where the one above rewrote an existing row, so it
    // checks the other way a header could be left without its parts. The trigger refuses R2 here
    // too.
    EXPECT_EQ(SaveDesignVersion(fresh, changed.parts, changed.variants, false, freshId), VersionSave::Failed);
    EXPECT_EQ(freshId, 0);
    EXPECT_EQ(Everything(), before);
    EXPECT_EQ(partIds, (QList<qint32>{set.parts[0].PartID, set.parts[1].PartID, set.parts[2].PartID}));
}

TEST_F(DesignStoreTest, OtherConnectionsSeeNoHalfSavedVersion)
{
    test::DesignSet set;
    const qint32 id = SaveSet(set);
    const QString parts = QStringLiteral("SELECT ID, RefDes FROM QX_MG_parts_table ORDER BY ID");
    // A second connection sees committed rows only, which makes it the witness for what other
    // users of the back end would read during the save.
    QSqlDatabase other = OpenBackendFile(backend.Path());
    ASSERT_TRUE(other.isOpen());
    const QStringList seen = Rows(parts, other);
    {
        // The save runs inside a caller's transaction that has not ended yet.
        SqlTransaction outer(adoConn());
        ASSERT_TRUE(outer.IsActive());
        test::DesignSet again;
        // The save has to join the transaction that is already open. If it committed on its own,
        // the other connection would see the new parts before outer.Commit() and the caller could
        // no longer undo them.
        ASSERT_TRUE(SaveDesignPartsAndVariants(again.parts, again.variants, id));
        // Both sets hold the same reference designators, so what differs from the earlier rows is
        // the new part IDs.
        EXPECT_NE(Rows(parts), seen);
        EXPECT_EQ(Rows(parts, other), seen);
        outer.Commit();
    }
    EXPECT_EQ(Rows(parts, other), Rows(parts));
    CloseDBConn(other);
}

TEST_F(DesignStoreTest, ExistingVersionCommitsItsFileRowBeforeTheQuestion)
{
    test::DesignSet set;
    const qint32 first = SaveSet(set);
    const QStringList partRows = Rows(QStringLiteral("SELECT * FROM QX_MG_parts_table"));
    UserState::strCurUser = QStringLiteral("carol");
    ProjectHeaderRec header = Header();
    test::DesignSet other;
    qint32 id = 0;
    // Without overwrite an existing version is reported with its ID, and the caller can ask and
    // call again with overwrite set. By then the file row is committed and no transaction is open,
    // so nothing stays locked while an answer is awaited. The parts in the table and in the list
    // are untouched.
    ASSERT_EQ(SaveDesignVersion(header, other.parts, other.variants, false, id), VersionSave::Exists);
    EXPECT_EQ(id, first);
    EXPECT_FALSE(SqlTransaction::InTransaction(adoConn()));
    EXPECT_EQ(One(QStringLiteral("SELECT ByWhom FROM QX_MG_Project_files_tbl")), QStringLiteral("carol"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM QX_MG_parts_table")), partRows);
    EXPECT_EQ(other.parts[0].PartID, 0);
}

TEST_F(DesignStoreTest, ExtraPartFieldsInTableOrder)
{
    // On success the list is replaced and not extended, so the old entry is gone. The fixture
    // added Pkg__Type and Value with ALTER TABLE, which is why they come last.
    QStringList names{QStringLiteral("untouched")};
    ASSERT_TRUE(GetExtraMGPartFields(names));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Part Version"), QStringLiteral("Decal Version"), QStringLiteral("NonCAD"),
                                  QStringLiteral("Pkg__Type"), QStringLiteral("Value")}));

    // The new table has the fixed part columns and nothing beyond them, so the call returns false
    // and must leave the caller's list as it was. The view reads the part table and is dropped
    // ahead of it.
    backend.ExecScript(QStringLiteral("DROP VIEW qryQtyProj; DROP TABLE QX_MG_parts_table; CREATE TABLE QX_MG_parts_table (ID INTEGER PRIMARY KEY, "
                                      "DesignProjectID INTEGER, RefDes TEXT, Parttype TEXT, Decal TEXT, Xloc REAL, "
                                      "Yloc REAL, Rotation REAL, Layer INTEGER, SMT INTEGER);"));
    names = QStringList{QStringLiteral("untouched")};
    EXPECT_FALSE(GetExtraMGPartFields(names));
    EXPECT_EQ(names, QStringList{QStringLiteral("untouched")});
}

// Parts whose attributes fill different columns, as many of them, are two shapes of row: each
// part's values stay in its own columns (on a server the rows of one set of columns go together).
TEST_F(DesignStoreTest, PartsOfDifferentColumnsOfTheSameCountKeepTheirValuesInTheirOwnColumns)
{
    // U1 and U2 fill one attribute column each, but not the same one, so grouping rows by the
    // number of columns would put 0603 under Value. U3 has U1's columns with U2 in between, so a
    // group is not a run of neighbours in the list.
    QList<DesignPartRec> parts{test::Part(QStringLiteral("U1"), QStringLiteral("RES"), 0, 0),
                               test::Part(QStringLiteral("U2"), QStringLiteral("CAP"), 1, 1),
                               test::Part(QStringLiteral("U3"), QStringLiteral("RES"), 2, 2)};
    parts[0].Attributes << test::Attr(QStringLiteral("Value"), QStringLiteral("10k"));
    parts[1].Attributes << test::Attr(QStringLiteral("Pkg.Type"), QStringLiteral("0603"));
    parts[2].Attributes << test::Attr(QStringLiteral("Value"), QStringLiteral("1k"));
    ProjectHeaderRec header = Header();
    qint32 id = 0;
    ASSERT_EQ(SaveDesignVersion(header, parts, {}, true, id), VersionSave::Saved);
    EXPECT_EQ(Rows(QStringLiteral("SELECT RefDes, Value, Pkg__Type FROM QX_MG_parts_table ORDER BY RefDes")),
              (QStringList{QStringLiteral("U1|10k|<null>"), QStringLiteral("U2|<null>|0603"), QStringLiteral("U3|1k|<null>")}));
}

// Texts a part or an entry never set (a decal, an attribute's value, the substitute of an entry that
// substitutes nothing) are stored as empty texts on both engines, the form the readers take for "none".
TEST_F(DesignStoreTest, TextsNeverSetAreStoredAsEmptyTextsOnBothEngines)
{
    QList<DesignPartRec> parts{test::Part(QStringLiteral("U1"), QStringLiteral("RES"), 0, 0)};
    // Part() fills the decal with RES-DEC, so it is reset here to a text that was never set.
    parts[0].Decal = QString();
    parts[0].Attributes << test::Attr(QStringLiteral("Value"), QString());
    parts[0].Variants << test::Entry(QStringLiteral("V1"), QStringLiteral("A"), true);
    QList<VariantRec> variants{test::Variant(QStringLiteral("V1"), QStringLiteral("A"), 1)};
    ProjectHeaderRec header = Header();
    qint32 id = 0;
    ASSERT_EQ(SaveDesignVersion(header, parts, variants, true, id), VersionSave::Saved);
    // The part has an attribute Value with an unset text, so that column holds an empty text. It
    // has no attribute Pkg.Type at all, so that column is Null. The two cases stay distinguishable
    // in the table.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Decal, Value, Pkg__Type FROM QX_MG_parts_table")), QStringList{QStringLiteral("||<null>")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Substitute FROM QX_MG_AV_tbl")), QStringList{QString()});
}

// A NUL character in a part's text is damage, which neither engine stores: the save is refused
// naming the part and the attribute, and every design-store table stays as it was.
TEST_F(DesignStoreTest, ANulInAPartIsRefusedNamingThePartAndNothingIsStored)
{
    // The attribute needs a column of its name to be one that the save would write.
    backend.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table ADD COLUMN Note VARCHAR(255) COLLATE NOCASE"));
    test::DesignSet set;
    qint32 id = SaveSet(set);
    const QStringList before = Everything();
    QList<DesignPartRec> parts = ManyParts(30);
    // Names count from 1, so index 20 is U21, the part the message must name. A QString keeps its
    // length apart from its characters, so the NUL sits in the middle of the value and ken still
    // follows it.
    parts[20].Attributes << test::Attr(QStringLiteral("Note"), QStringLiteral("bro") + QChar(0) + QStringLiteral("ken"));
    ProjectHeaderRec header = Header();
    DbError err;
    EXPECT_EQ(SaveDesignVersion(header, parts, {}, true, id, &err), VersionSave::Failed);
    EXPECT_EQ(err.description, QStringLiteral("The part 'U21' of the design holds a NUL character in its attribute 'Note', "
                                              "which a PADS design never holds; the design file is damaged. Nothing was "
                                              "saved."));
    EXPECT_TRUE(err.whole);
    EXPECT_EQ(Everything(), before);
}

// A design store through a relay that counts the round trips on a server: the parts' keys come in
// one block and the rows of each set of columns in one COPY, so ten times the parts take about as
// many round trips (a key or a statement per part took 1,841 round trips for 600 parts).
TEST_F(DesignStoreTest, AStoreOfManyPartsMakesItsRoundTripsPerBatchNotPerPart)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "the round trips of a server";
    ServerAddress server;
    ASSERT_TRUE(ParseServerAddress(backend.Path(), server));
    // With a delay of 0 the relay merely counts. 5432 is used when the address gives no port above
    // 0.
    test::DelayingRelay relay(server.host, server.port > 0 ? server.port : 5432, std::chrono::microseconds(0));
    ASSERT_NE(relay.Port(), 0);
    const QString direct = Backend::strCurDBPath;
    ASSERT_TRUE(SetCurrentBackEnd(relay.AddressThrough(backend.Path())));
    QList<VariantRec> variants{test::Variant(QStringLiteral("V1"), QStringLiteral("A"), 1)};
    const auto store = [&](int count) {
        QList<DesignPartRec> parts = ManyParts(count);
        // The count serves as the version too, so the two stores make two versions of BIG and the
        // second replaces nothing of the first. That gives 600 + 6000 = 6600 parts and 120 + 1200
        // = 1320 deviation rows at the end.
        ProjectHeaderRec header = Header(QStringLiteral("BIG"), QString::number(count));
        qint32 id = 0;
        const long long before = relay.RoundTrips();
        EXPECT_EQ(SaveDesignVersion(header, parts, variants, true, id), VersionSave::Saved);
        return relay.RoundTrips() - before;
    };
    const long long once = store(600);
    const long long tenfold = store(6000);
    // The direct connection has to be back before the row counts below, and before the relay, a
    // local object, ends with the test body.
    ASSERT_TRUE(SetCurrentBackEnd(direct));
    std::cout << "[ round trips ] design store: " << once << " for 600 parts, " << tenfold << " for 6000 parts" << std::endl;
    EXPECT_LT(once, 100) << "round trips of a store of 600 parts";
    // The store of 6000 parts may take 5 more round trips than the one of 600. A single statement
    // per part would add 5400.
    EXPECT_LE(tenfold, once + 5) << "round trips of a store of 6000 parts";
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_MG_parts_table")), QStringLiteral("6600"));
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_MG_AV_tbl")), QStringLiteral("1320"));
}

// The server ends the session while the parts of a large design are being copied (more than one
// slice of the COPY on its way): the loss is the command's one box, nothing of the store is kept,
// and the next store lands whole.
TEST_F(DesignStoreTest, ASessionEndedWhileThePartsAreCopiedIsOneLossAndKeepsNothing)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "a server that ends the session";
    test::DesignSet set;
    SaveSet(set);
    const test::SessionEnding ending{QStringLiteral("end_at_part"), QStringLiteral("QX_MG_parts_table"),
                                     QStringLiteral("RefDes"), QStringLiteral("U18000")};
    ASSERT_TRUE(test::AddSessionEndingTrigger(adoConn(), ending));
    const QStringList before = Everything();
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);

    QList<DesignPartRec> parts = ManyParts(20000);
    ProjectHeaderRec header = Header(QStringLiteral("BIG"));
    qint32 id = 0;
    DbError err;
    EXPECT_EQ(SaveDesignVersion(header, parts, {}, false, id, &err), VersionSave::Failed);
    // alreadySaid tells the caller that the loss has been reported, so it must not show err in a
    // box of its own.
    EXPECT_TRUE(err.alreadySaid) << err.description.toStdString();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: connection lost"));
    EXPECT_EQ(parts[0].PartID, 0);

    // The command that lost its session is ended first; after that the tables can be read again,
    // and they must equal the snapshot taken before the store.
    test::EndTheCommand();
    EXPECT_EQ(Everything(), before);
    // Left in place, the trigger would end the session again when the next store reaches U18000.
    ASSERT_TRUE(test::DropSessionEndingTrigger(adoConn(), ending));
    // The same parts go in a second time, which works because the failed store left no row IDs in
    // them.
    EXPECT_EQ(SaveDesignVersion(header, parts, {}, false, id, &err), VersionSave::Saved) << err.description.toStdString();
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_MG_parts_table WHERE DesignProjectID = ") + QString::number(id)),
              QStringLiteral("20000"));
    // Still the one box of the lost session: the second store had nothing to report.
    EXPECT_EQ(boxes.Count(), 1);
}

} // namespace
} // namespace korvane
