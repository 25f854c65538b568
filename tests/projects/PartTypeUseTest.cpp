/*
 * Runs the part-type usage queries against five stored versions, P1 to P5, and compares headings
 * and cells as text. The fixture saves the versions before each test and keeps the ID of each
 * under its project name in ids, which the calls needing one version read. The expected lists
 * depend on how each version carries a part type: as a part, as a substitute, installed or not.
 */
#include "projects/PartTypeUse.h"

#include "PartUseFixture.h"

namespace korvane {
namespace {

class PartTypeUseTest : public test::PartUseFixture {
protected:
    // Takes one column of a result as text. QList::value gives a default QVariant when the index
    // is out of range, so a row that is too short yields an empty string and a failed comparison,
    // not a crash.
    static QStringList Column(const QueryTable& table, int column)
    {
        QStringList out;
        for (const QVariantList& row : table.rows)
            out << row.value(column).toString();
        return out;
    }
};

TEST_F(PartTypeUseTest, MissingPartTypesAreEachListedOnce)
{
    QueryTable table;
    ASSERT_TRUE(MissingPartTypes(table));
    EXPECT_EQ(table.columns, QStringList{"Ptype"});
    // Not res-10k (case only), not SUB-NI (not installed), no empty substitute.
    EXPECT_EQ(Column(table, 0), (QStringList{"MISS-A", "SUB-X"}));
}

TEST_F(PartTypeUseTest, VersionsUsingAPartTypeAsPartOrSubstitute)
{
    QueryTable table;
    ASSERT_TRUE(VersionsUsingPartType("MISS-A", table));
    EXPECT_EQ(table.columns, (QStringList{"Project Name", "Rev", "ProjID"}));
    EXPECT_EQ(Column(table, 0), (QStringList{"P1", "P2", "P3"})) << "P1 places it twice and is listed once";
    ASSERT_TRUE(VersionsUsingPartType("SUB-NI", table));
    EXPECT_EQ(Column(table, 0), QStringList{"P1"}) << "Installed is not tested";
    ASSERT_TRUE(VersionsUsingPartType("NOBODY", table));
    EXPECT_TRUE(table.rows.isEmpty());
}

TEST_F(PartTypeUseTest, DesignatorsOwnAndSubstituted)
{
    QStringList own;
    QStringList substituted;
    // The lower-case "px" must find PX. R3 appears in both lists because it is drawn as PX and
    // also has PX as its substitute.
    ASSERT_TRUE(PartTypeRefDes("px", ids["P4"], own, substituted));
    EXPECT_EQ(own, (QStringList{"R1", "R3"}));
    EXPECT_EQ(substituted, (QStringList{"R2", "R3"}));
    // R3 is found among the own entries and marked in place; R2 is not, so it is appended with its
    // mark.
    EXPECT_EQ(MergeRefDes(own, substituted), (QStringList{"R1", "R3 =V", "R2 =V"}));
    // The merge compares exactly and searches only the own entries.
    EXPECT_EQ(MergeRefDes({"r1", "R2"}, {"R1", "R2", "R2"}), (QStringList{"r1", "R2 =V =V", "R1 =V"}));
}

TEST_F(PartTypeUseTest, WhereUsedRows)
{
    QueryTable table;
    ASSERT_TRUE(SubstituteEntriesOfPartType("SUBZ", table));
    EXPECT_EQ(table.columns, (QStringList{"Project", "Revision", "Variant", "projID", "Substitute"}));
    EXPECT_EQ(Column(table, 2), (QStringList{"V1", "V2", "V1", "V1"})) << "one row per entry, installed or not";
    // The flag chooses substitute entries over placed parts. R1 comes twice because both V1 and V2
    // substitute SUBZ for it.
    ASSERT_TRUE(ProjPartsOfPartType(true, "SUBZ", ids["P5"], table));
    EXPECT_EQ(Column(table, 0), (QStringList{"R1", "R1", "R2", "R3"}));

    ASSERT_TRUE(VersionsPlacingPartType("MISS-A", table));
    EXPECT_EQ(table.columns, (QStringList{"Project", "Revision", "ID"}));
    // P3 is absent here, since it carries MISS-A only as a substitute.
    EXPECT_EQ(Column(table, 0), (QStringList{"P1", "P2"}));
    ASSERT_TRUE(ProjPartsOfPartType(false, "MISS-A", ids["P1"], table));
    EXPECT_EQ(Column(table, 0), (QStringList{"R1", "R2"}));
}

TEST_F(PartTypeUseTest, CompanionFileByEnding)
{
    const QString id = QString::number(ids["P2"]);
    backend.Exec("INSERT INTO QX_MG_Project_files_tbl (DesignID, FileName) VALUES (" + id + ", '/board.PCB')");
    EXPECT_EQ(GetProjFileByExt(true, ids["P2"]), "/ctrl.sch");
    EXPECT_EQ(GetProjFileByExt(false, ids["P2"]), "/board.PCB");
    EXPECT_EQ(GetProjFileByExt(false, ids["P1"]), "");
}

} // namespace
} // namespace korvane
