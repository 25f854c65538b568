/*
 * Exercises the project window's queries and changes: name and revision lists, search, information
 * record, part lists, removal of one or all versions, and part volumes. The fixture stores five
 * versions of three projects, P1, P2 and ab's, and keeps their IDs under "project/revision". Tests
 * that change data take counts or rows beforehand and compare them afterwards, which shows what
 * was removed and also what had to stay. Failures are provoked by a trigger that refuses one kind
 * of statement on one table.
 */
#include "projects/ProjectQueries.h"

#include "ProjectStoreFixture.h"
#include "database/Backend.h"
#include "projects/DesignStore.h"
#include "support/RefusingTrigger.h"

namespace korvane {
namespace {

using test::One;
using test::Rows;

// Takes one column as text, the first by default. A column index beyond the row gives an empty
// string.
QStringList Column(const QueryTable& table, int column = 0)
{
    QStringList out;
    for (const QVariantList& row : table.rows)
        out << row.value(column).toString();
    return out;
}

class ProjectQueriesTest : public test::ProjectStoreFixture {};

TEST_F(ProjectQueriesTest, ProjectListsAndSearch)
{
    QueryTable t;
    ASSERT_TRUE(ProjectNameList(t));
    EXPECT_EQ(t.columns, QStringList{"Project"});
    // The order ignores case: by character code "ab's" would come after "P1" and "P2".
    EXPECT_EQ(Column(t), (QStringList{"ab's", "P1", "P2"}));

    // The search finds the text anywhere in the name and ignores case. An empty search lists every
    // project, and an apostrophe must not break the statement.
    const struct {
        QString search;
        QStringList names;
    } cases[] = {
        {"", {"ab's", "P1", "P2"}},
        {"AB", {"ab's"}},
        {"b'", {"ab's"}},
        {"p_", {"P1", "P2"}},   // "_" keeps its wildcard meaning
        {"x", {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SearchProjectNames(c.search, t));
        EXPECT_EQ(t.columns, QStringList{"Project"}) << "headed as the list before a search";
        EXPECT_EQ(Column(t), c.names) << c.search.toStdString();
    }
}

// Revisions are compared as text, character by character: "9" is above "1a", and "1a" is above
// "10" because 'a' follows '0'. A numeric order would put 10 first.
TEST_F(ProjectQueriesTest, RevisionsInDescendingTextOrder)
{
    QueryTable t;
    ASSERT_TRUE(ProjectRevisionList("P1", t));
    EXPECT_EQ(t.columns, (QStringList{"DesignVersion", "ID"}));
    EXPECT_EQ(Column(t), (QStringList{"9", "1a", "10"}));
    // The second column carries the ID of the revision in the same row.
    EXPECT_EQ(Column(t, 1).first().toInt(), ids["P1/9"]);

    ASSERT_TRUE(ProjectRevisionList("ab's", t));
    EXPECT_EQ(Column(t), QStringList{"1"});
    ASSERT_TRUE(RevisionListById(ids["P2/A"], t));
    EXPECT_EQ(Column(t), QStringList{"A"});
    // ID 0 matches no version; the call still succeeds and empties the table filled by the call
    // before.
    ASSERT_TRUE(RevisionListById(0, t));
    EXPECT_TRUE(t.rows.isEmpty());

    QString project, version;
    EXPECT_TRUE(VersionNameById(ids["P1/10"], project, version));
    EXPECT_EQ(project + "/" + version, "P1/10");
    // An unknown ID is a failure here, whereas the list query above reports it as an empty result.
    EXPECT_FALSE(VersionNameById(999, project, version));
}

// Removes P1/10 and checks three things: its own rows go, its file and log rows remain, and the
// rows of the other versions stay the same. The snapshots have to be taken before the removal.
TEST_F(ProjectQueriesTest, RemovingOneVersionLeavesTheOthersAndKeepsFilesAndLog)
{
    const qint32 gone = ids["P1/10"];
    ASSERT_EQ(CountsOf(gone), "1|3|2|4|3|1|2|1|1") << "the fixture stores every kind of row";
    ASSERT_EQ(One("SELECT COUNT(*) FROM QX_MG_AV_tbl WHERE avnID = 0 AND DesID = " + QString::number(gone)), "1")
        << "an entry naming no listed variant is reached by its DesID alone";
    const QString keptBefore = CountsOf(ids["P1/9"]);
    // Holds the deviations of the other versions only. After the removal it is compared with the
    // whole table, so a leftover row of the removed version and a lost row of another one would
    // both fail.
    const QStringList deviationsBefore = Rows("SELECT PartId, avnID, DesID FROM QX_MG_AV_tbl WHERE DesID <> " +
                                              QString::number(gone) + " ORDER BY rowid");
    // Property values are tied to a version only through its variant names. Once the removal has
    // deleted those names this subquery could no longer tell which values belonged to the version,
    // so it must run first.
    const QStringList valuesBefore = Rows("SELECT * FROM tblVarAttrs WHERE VarID NOT IN "
                                          "(SELECT avID FROM QX_MG_AVnames WHERE projID = " + QString::number(gone) +
                                          ") ORDER BY atID");
    // Counted through the same link, so the total afterwards can be checked as all values less
    // these.
    const int valuesOfGone = One("SELECT COUNT(*) FROM tblVarAttrs WHERE VarID IN (SELECT avID FROM QX_MG_AVnames "
                                 "WHERE projID = " + QString::number(gone) + ")").toInt();
    const int allValues = One("SELECT COUNT(*) FROM tblVarAttrs").toInt();

    DbError err;
    ASSERT_TRUE(RemoveProjectVersion(gone, &err)) << err.description.toStdString();
    EXPECT_EQ(CountsOf(gone), "0|0|0|0|0|0|0|1|1") << "file and log rows stay";
    EXPECT_EQ(One("SELECT COUNT(*) FROM QX_MG_AV_tbl WHERE DesID = " + QString::number(gone)), "0");
    EXPECT_EQ(CountsOf(ids["P1/9"]), keptBefore);
    EXPECT_EQ(Rows("SELECT PartId, avnID, DesID FROM QX_MG_AV_tbl ORDER BY rowid"), deviationsBefore);
    EXPECT_EQ(Rows("SELECT * FROM tblVarAttrs ORDER BY atID"), valuesBefore);
    EXPECT_EQ(One("SELECT COUNT(*) FROM tblVarAttrs").toInt(), allValues - valuesOfGone)
        << "the removed variants' property values go with them";
}

// The project list follows from the stored versions: P2 has the single revision A, and once that
// is removed the name is no longer listed.
TEST_F(ProjectQueriesTest, RemovingTheOnlyVersionRemovesTheProject)
{
    ASSERT_TRUE(RemoveProjectVersion(ids["P2/A"]));
    QueryTable t;
    ASSERT_TRUE(ProjectNameList(t));
    EXPECT_EQ(Column(t), (QStringList{"ab's", "P1"}));
}

// The trigger refuses the delete of the version's header row, and the counts must then equal those
// from before. Deletes already made in other tables therefore have to be undone.
TEST_F(ProjectQueriesTest, AFailingRemovalLeavesEveryTable)
{
    test::AddRefusingTrigger(adoConn(), {QStringLiteral("no_header_delete"), QStringLiteral("DELETE"),
                                         QStringLiteral("QX_MG_design_table"), QStringLiteral("kept"), {}});
    const qint32 id = ids["P1/9"];
    const QString before = CountsOf(id);
    DbError err;
    EXPECT_FALSE(RemoveProjectVersion(id, &err));
    // The refusal text of the trigger must reach the caller through the error record.
    EXPECT_TRUE(err.description.contains("kept")) << err.description.toStdString();
    EXPECT_EQ(CountsOf(id), before);
    EXPECT_EQ(FunctionErrorText(DbError{19, "kept"}, "cmdRemoveProject_Click"),
              "Error 19 kept in function 'cmdRemoveProject_Click'.");
}

TEST_F(ProjectQueriesTest, UnloadAllWithVariantRows)
{
    // No stored variant has the ID 9999, so this value shows that unloading deletes the values of
    // stored variants and does not clear the whole table.
    backend.Exec("INSERT INTO tblVarAttrs (VarID, Attrcontent) VALUES (9999, 'not a stored variant')");
    ASSERT_TRUE(UnloadAllProjects());
    for (const char* table : {"QX_MG_design_table", "QX_MG_parts_table", "QX_MG_AVnames", "QX_MG_AV_tbl",
                              "tblProjQtys", "tblProjVarQtys"})
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM ") + table), "0") << table;
    EXPECT_EQ(Rows("SELECT VarID FROM tblVarAttrs"), QStringList{"9999"});
    // The log outlives the versions: five entries remain, as many as there were versions.
    EXPECT_EQ(One("SELECT COUNT(*) FROM QX_MG_Project_log_table"), "5");
}

// With no variant names stored, unloading skips the variant tables. Deviations and variant volumes
// stay even though their versions are gone, while headers, parts and main volumes are emptied as
// usual.
TEST_F(ProjectQueriesTest, UnloadAllWithoutVariantRowsKeepsTheVariantTables)
{
    // Only the names are deleted, which leaves deviations and variant volumes in place to be
    // compared.
    backend.Exec("DELETE FROM QX_MG_AVnames");
    const QStringList deviations = Rows("SELECT * FROM QX_MG_AV_tbl ORDER BY rowid");
    const QStringList volumes = Rows("SELECT * FROM tblProjVarQtys ORDER BY qtyvID");
    // Guards the comparison below, which two empty lists would pass without proving anything.
    ASSERT_FALSE(volumes.isEmpty());
    ASSERT_TRUE(UnloadAllProjects());
    EXPECT_EQ(Rows("SELECT * FROM QX_MG_AV_tbl ORDER BY rowid"), deviations);
    EXPECT_EQ(Rows("SELECT * FROM tblProjVarQtys ORDER BY qtyvID"), volumes);
    for (const char* table : {"QX_MG_design_table", "QX_MG_parts_table", "tblProjQtys"})
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM ") + table), "0") << table;
}

// As with a single version, a refused header delete must leave parts, deviations and property
// values at their earlier counts.
TEST_F(ProjectQueriesTest, AFailingUnloadAllDeletesNothing)
{
    test::AddRefusingTrigger(adoConn(), {QStringLiteral("no_header_delete"), QStringLiteral("DELETE"),
                                         QStringLiteral("QX_MG_design_table"), QStringLiteral("kept"), {}});
    // Three counts joined into one string, so a single comparison covers the three tables.
    const QString before = One("SELECT (SELECT COUNT(*) FROM QX_MG_parts_table) || '|' || "
                               "(SELECT COUNT(*) FROM QX_MG_AV_tbl) || '|' || (SELECT COUNT(*) FROM tblVarAttrs)");
    DbError err;
    EXPECT_FALSE(UnloadAllProjects(&err));
    EXPECT_TRUE(err.IsSet());
    EXPECT_EQ(One("SELECT (SELECT COUNT(*) FROM QX_MG_parts_table) || '|' || "
                  "(SELECT COUNT(*) FROM QX_MG_AV_tbl) || '|' || (SELECT COUNT(*) FROM tblVarAttrs)"),
              before);
}

TEST_F(ProjectQueriesTest, InformationRecordLogAndFiles)
{
    const qint32 id = ids["P1/9"];
    backend.Exec("UPDATE QX_MG_design_table SET Released = 1, Active = 1 WHERE ID = " + QString::number(id));
    ProjectInfoRecord r;
    ASSERT_TRUE(ReadProjectInfoRecord(id, r));
    EXPECT_EQ(r.projectName.value_or("<null>"), "P1");
    EXPECT_EQ(r.revision.value_or("<null>"), "9");
    EXPECT_EQ(r.homeFolder.value_or("<null>"), jobs);
    EXPECT_EQ(r.bomOrigin.value_or("<null>"), "ctrl.sch");
    EXPECT_EQ(r.released, std::optional<bool>(true));
    EXPECT_EQ(r.active, std::optional<bool>(true));

    // The same record is read again after the file name becomes null, so the call must clear the
    // "ctrl.sch" left from the first read.
    backend.Exec("UPDATE QX_MG_design_table SET DesignFilename = NULL WHERE ID = " + QString::number(id));
    ASSERT_TRUE(ReadProjectInfoRecord(id, r));
    EXPECT_FALSE(r.bomOrigin.has_value());
    // An ID without a row fails here, while the file table for the same ID below succeeds with no
    // rows.
    EXPECT_FALSE(ReadProjectInfoRecord(999, r));

    QueryTable t;
    ASSERT_TRUE(ProjectLogTable(adoConn(), id, t));
    EXPECT_EQ(t.columns, (QStringList{"who", "Date", "Field", "Contents"}));
    EXPECT_EQ(Column(t, 3), QStringList{"entry"});
    ASSERT_TRUE(ProjectFileTable(adoConn(), id, t));
    EXPECT_EQ(t.columns, (QStringList{"FileName", "Description", "Date", "In Use", "Who"}));
    EXPECT_EQ(Column(t), QStringList{"/ctrl.sch"});
    ASSERT_TRUE(ProjectFileTable(adoConn(), 999, t));
    EXPECT_TRUE(t.rows.isEmpty());
}

// The last argument tells which value is written: true stores the flag, false stores the string.
// The flag is ignored in the DesignPath call, and the apostrophe in its text must be stored as it
// is.
TEST_F(ProjectQueriesTest, SetColumnValueById)
{
    const qint32 id = ids["P2/A"];
    ASSERT_TRUE(SetColumnValueById(id, true, {}, "QX_MG_design_table", "Released", true));
    ASSERT_TRUE(SetColumnValueById(id, false, {}, "QX_MG_design_table", "Active", true));
    ASSERT_TRUE(SetColumnValueById(id, false, "it's", "QX_MG_design_table", "DesignPath", false));
    EXPECT_EQ(One("SELECT Released || '|' || Active || '|' || DesignPath FROM QX_MG_design_table WHERE ID = " +
                  QString::number(id)),
              "1|0|it's");
    // Updating no row counts as success, so a true result does not prove that the ID exists. An
    // unknown column does fail and sets the error.
    EXPECT_TRUE(SetColumnValueById(999, true, {}, "QX_MG_design_table", "Released", true)) << "a missing row";
    DbError err;
    EXPECT_FALSE(SetColumnValueById(id, true, {}, "QX_MG_design_table", "NoSuchColumn", true, &err));
    EXPECT_TRUE(err.IsSet());
}

TEST_F(ProjectQueriesTest, PartListColumnsAndPartTypes)
{
    // A column added at run time must appear in the part list, so the headings have to come from
    // the table itself and not from a fixed list.
    backend.Exec("ALTER TABLE QX_MG_parts_table ADD COLUMN `Added Attr` VARCHAR(255)");
    const qint32 id = ids["P2/A"];
    QueryTable t;
    ASSERT_TRUE(ProjectPartTable(id, false, t));
    // Built from the table's current columns, less the two IDs, and compared in order.
    QStringList expected;
    ASSERT_TRUE(ColumnNames(adoConn(), "QX_MG_parts_table", expected));
    expected.removeAll("ID");
    expected.removeAll("DesignProjectID");
    EXPECT_EQ(t.columns, expected);
    EXPECT_TRUE(t.columns.contains("Added Attr"));
    EXPECT_EQ(Column(t), (QStringList{"R1", "R2", "C1"}));

    // RES-10K is now placed twice in this version but must be listed once. CAP-100N stays last, so
    // the part types are not sorted by name.
    backend.Exec("INSERT INTO QX_MG_parts_table (DesignProjectID, RefDes, Parttype) VALUES (" + QString::number(id) +
                 ", 'R3', 'RES-10K')");
    ASSERT_TRUE(ProjectPartTable(id, true, t));
    EXPECT_EQ(t.columns, QStringList{"Parttype"});
    EXPECT_EQ(Column(t), (QStringList{"RES-10K", "RES-1K", "CAP-100N"}));
    ASSERT_TRUE(ProjectPartTable(999, true, t));
    EXPECT_TRUE(t.rows.isEmpty());
}

} // namespace
} // namespace korvane

#include "projects/PartVolumes.h"

namespace korvane {
namespace {

// Both unnamed namespace blocks belong to one translation unit and are the same namespace, so the
// fixture class declared in the first is usable here.
TEST_F(ProjectQueriesTest, UpdatePartVolsWritesTheMainVolumesAndKeepsTheOthers)
{
    // GONE'S is placed in no version, so it is not counted among the three updates and keeps its
    // 3. The start value 1 of RES-1K is replaced by 5 x 5 = 25.
    backend.Exec("INSERT INTO tblPartQtys (pTyp, Qty) VALUES ('RES-1K', 1), ('GONE''S', 3)");
    EXPECT_EQ(UpdatePartVols2(), "3 part quantities updated.");
    // Five versions of volume 5 place each of the three part types.
    EXPECT_EQ(Rows("SELECT pTyp, Qty FROM tblPartQtys ORDER BY pTyp"),
              (QStringList{"CAP-100N|25", "GONE'S|3", "RES-10K|25", "RES-1K|25"}));

    // With all main volumes at 0 no row is written, so the quantities stay at 25 instead of
    // falling to 0.
    backend.Exec("UPDATE tblProjQtys SET Qty = 0");
    EXPECT_EQ(UpdatePartVols2(), "0 part quantities updated.");
    test::AddRefusingTrigger(adoConn(), {QStringLiteral("no_qty"), QStringLiteral("UPDATE"),
                                         QStringLiteral("tblPartQtys"), QStringLiteral("kept"), {}});
    // The volumes must be above 0 again, or no update would reach the trigger. Without the refusal
    // RES-1K would become 5 x 1 = 5; the 25 checked at the end shows that nothing was written.
    backend.Exec("UPDATE tblProjQtys SET Qty = 1");
    const QString text = UpdatePartVols2();
    EXPECT_TRUE(text.startsWith("Error ") && text.endsWith(" kept in function 'UpdatePartVols2'.")) << text.toStdString();
    EXPECT_EQ(One("SELECT Qty FROM tblPartQtys WHERE pTyp = 'RES-1K'"), "25");
}

} // namespace
} // namespace korvane
