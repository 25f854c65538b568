// The statements that commands run once per part, part type, row, version or variant keep SQLite on
// an index of the template back end: one that reads its whole table makes its command grow with the
// square of the data.

#include "support/QueryPlan.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

struct PerRowStatement {
    const char* where; // the command that runs it per row
    const char* sql;
};

// The statements as their commands write them.
const PerRowStatement kStatements[] = {
    // The design verification, per gate decal, decal, part type and attribute of the design.
    {"FindMissingGateDecals", "SELECT ID FROM QX_Parttypes_Gates WHERE GateLine = :decal LIMIT 1"},
    {"FindMissingPcbDecals", "SELECT QX_DECAL FROM Decals WHERE QX_DECAL = :decal LIMIT 1"},
    {"IsPtypeStored", "SELECT QX_PTypeName FROM Parttypes WHERE QX_PTypeName = :name LIMIT 1"},
    {"AttrInQXAttributes", "SELECT ID FROM QX_Attributes WHERE ID_Parttype = :id AND AttributeName = :name "
                           "COLLATE NOCASE LIMIT 1"},
    // The crosslinks of a linked table, per pair.
    {"LoadCrosslinks", "SELECT * FROM tblIdxes WHERE idnmID = :t"},
    {"SavePair", "SELECT ID FROM tblIdxes WHERE idnmID = :t AND ptypFld = :p COLLATE NOCASE "
                 "AND exIDstr = :c COLLATE NOCASE ORDER BY ID LIMIT 1"},
    {"Unpair", "DELETE FROM tblIdxes WHERE ID = (SELECT ID FROM tblIdxes WHERE idnmID = :t AND "
               "exIDstr = :c COLLATE NOCASE AND ptypFld = :p COLLATE NOCASE ORDER BY ID LIMIT 1)"},
    {"CountCrosslinks", "SELECT count(*) FROM tblIdxes WHERE idnmID = :id"},
    // The stored versions of a project, per version.
    {"ProjectLogTable", "SELECT who, \"Date\", FieldName AS Field, log AS Contents "
                        "FROM QX_MG_Project_log_table WHERE ProjectID = :id ORDER BY ID"},
    {"ReadVersionLogRows", "SELECT \"Date\", log, who FROM QX_MG_Project_log_table WHERE ProjectID = :p AND "
                           "status = :status ORDER BY ID"},
    {"RemoveProjectVersion",
     "DELETE FROM tblProjVarQtys WHERE avID IN (SELECT avID FROM QX_MG_AVnames WHERE projID = :id)"},
    {"RemoveProjectVersion",
     "DELETE FROM QX_MG_AV_tbl WHERE avnID IN (SELECT avID FROM QX_MG_AVnames WHERE projID = :id)"},
    {"RemoveProjectVersion", "DELETE FROM QX_MG_AV_tbl WHERE DesID = :id"},
    {"RemoveProjectVersion",
     "DELETE FROM tblVarAttrs WHERE VarID IN (SELECT avID FROM QX_MG_AVnames WHERE projID = :id)"},
    {"RemoveProjectVersion", "DELETE FROM QX_MG_parts_table WHERE DesignProjectID = :id"},
    {"RemoveProjectVersion", "DELETE FROM tblProjQtys WHERE projID = :id"},
    {"VariantVolumeTable", "SELECT n.AVname AS Variant, n.avRev AS Revision, v.vQty AS Qty, v.qtyvID AS qtyvID, "
                           "n.avID AS avID FROM QX_MG_AVnames n LEFT JOIN tblProjVarQtys v ON n.avID = v.avID "
                           "WHERE n.projID = :pid ORDER BY n.\"Order\", n.avID"},
    // The library load and unload, per library.
    {"RefusedForCase", "SELECT \"QX_LIBRARY NAME\" FROM Decals WHERE \"QX_LIBRARY NAME\" = :library "
                       "AND \"QX_LIBRARY NAME\" <> :spelling COLLATE BINARY LIMIT 1"},
    {"RefusedForCase", "SELECT \"QX_LIBRARY NAME\" FROM Parttypes WHERE \"QX_LIBRARY NAME\" = :library "
                       "AND \"QX_LIBRARY NAME\" <> :spelling COLLATE BINARY LIMIT 1"},
    {"LibraryHeldInDb", "SELECT 1 FROM Decals WHERE \"QX_LIBRARY NAME\" = :library LIMIT 1"},
    {"LibraryHeldInDb", "SELECT 1 FROM Parttypes WHERE \"QX_LIBRARY NAME\" = :library LIMIT 1"},
    {"UnloadDecals", "DELETE FROM QX_PCB_Decals_Attributes WHERE ID_Decal IN "
                           "(SELECT Decal_ID FROM Decals WHERE \"QX_LIBRARY NAME\" = :library AND Decal_ID IS NOT NULL)"},
    {"UnloadDecals", "DELETE FROM Decals WHERE \"QX_LIBRARY NAME\" = :library"},
    // The part editor, per attribute of its side tables.
    {"ReadPtypeEntries", "SELECT aID FROM tblAttrList WHERE AttrNm = :name AND AttrNm = :exact "
                         "COLLATE BINARY ORDER BY aID LIMIT 1"},
    // The batch load, per design file found.
    {"the batch load's stored-file check", "SELECT ID, FileDate FROM QX_MG_design_table WHERE DesignFilePath = :path "
                                           "AND DesignFilePath = :exact COLLATE BINARY ORDER BY ID LIMIT 1"},
    {"the batch load's stored-file check",
     "SELECT 1 FROM QX_MG_Project_files_tbl WHERE FileName LIKE :ending AND DesignID = :id"},
    // The part-type export, per part type.
    {"GetPtypeItemFromQX", "SELECT * FROM Parttypes WHERE QX_PTypeName = :name AND +`QX_LIBRARY NAME` = :library"},
    {"GetGateLinesFromQX", "SELECT GateLine FROM QX_Parttypes_Gates WHERE ID_Parttype = :id ORDER BY ID"},
    {"GetSigPinsFromQX", "SELECT SigLine FROM QX_Parttypes_SigPins WHERE ID_Parttype = :id ORDER BY ID"},
    {"GetAlphaPinsFromQX", "SELECT AlphaLine FROM QX_Parttypes_AlphaPins WHERE ID_Parttype = :id ORDER BY rowid"},
    {"GetUnusedPinsFromQX", "SELECT UnusedPin FROM QX_Parttypes_Unusedpins WHERE ID_Parttype = :id ORDER BY ID"},
    {"the part-type export's attributes",
     "SELECT AttributeName, AttributeValue FROM QX_Attributes WHERE ID_Parttype = :id ORDER BY ID"},
};

TEST(PerRowStatementPlanTest, EveryPerRowStatementSearchesAnIndexOfTheTemplateOnAFileBackEnd)
{
    test::TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    for (const PerRowStatement& s : kStatements) {
        QString error;
        const QStringList scans = test::TableScans(be.Db(), QString::fromLatin1(s.sql), &error);
        EXPECT_TRUE(error.isEmpty()) << s.where << ": " << error.toStdString();
        EXPECT_TRUE(scans.isEmpty()) << s.where << " reads a whole table: " << scans.join(QStringLiteral("; ")).toStdString()
                                     << "\n  " << s.sql;
    }
}

TEST(PerRowStatementPlanTest, TheCheckSeesAScanAndLetsASearchPassOnAFileBackEnd)
{
    test::TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    // A covering index read whole is a scan too.
    for (const char* sql : {"SELECT * FROM tblAttrList WHERE AttrNm = :n COLLATE BINARY",
                            "SELECT aID FROM tblAttrList WHERE AttrNm = :n COLLATE BINARY"}) {
        const QStringList scans = test::TableScans(be.Db(), QString::fromLatin1(sql));
        ASSERT_EQ(scans.size(), 1) << sql;
        EXPECT_TRUE(scans.first().startsWith(QLatin1String("SCAN tblAttrList"))) << scans.first().toStdString();
    }
    EXPECT_TRUE(test::TableScans(be.Db(), QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_ID = :id")).isEmpty());
    QString error;
    EXPECT_TRUE(test::TableScans(be.Db(), QStringLiteral("SELECT x FROM NoSuchTable WHERE x = :x"), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace korvane
