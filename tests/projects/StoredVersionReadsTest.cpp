// The reads of stored versions that the reports use, over a small back end of their own.

#include "projects/StoredVersionReads.h"

#include "support/TempBackend.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// The rows are written with fixed IDs, so the tests can name versions, parts and variants by
// number. Each test gets a back end of its own, which is why the last one may drop a table.
class StoredVersionReadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        // The rows are built to catch specific mistakes. Versions 1 and 3 share a project name and
        // 3 has a NULL revision; "Value" is a column added to the parts table; variant IDs run
        // against their "Order"; "LITE" and "lite" differ only in case; part 5 has two rows under
        // variant 1; and only two of the three log rows have status 4.
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "ALTER TABLE QX_MG_parts_table ADD COLUMN Value VARCHAR(255) COLLATE NOCASE;\n"
            "INSERT INTO QX_MG_design_table (ID, DesignProject_name, DesignVersion) VALUES (1, 'O''Board', 'A');\n"
            "INSERT INTO QX_MG_design_table (ID, DesignProject_name, DesignVersion) VALUES (2, 'Other', 'A');\n"
            "INSERT INTO QX_MG_design_table (ID, DesignProject_name, DesignVersion) VALUES (3, 'O''Board', NULL);\n"
            "INSERT INTO QX_MG_parts_table (ID, DesignProjectID, RefDes, Parttype, Decal, Xloc, Yloc, Rotation, "
            "Layer, SMT, Value) VALUES (5, 1, 'R10', 'R-1', 'R0603', 1.5, 2, 90, 2, 1, '10k');\n"
            "INSERT INTO QX_MG_parts_table (ID, DesignProjectID, RefDes, Parttype, Value) VALUES (6, 1, 'r2', NULL, NULL);\n"
            "INSERT INTO QX_MG_parts_table (ID, DesignProjectID, RefDes, Parttype) VALUES (7, 1, 'C1', 'C-1');\n"
            "INSERT INTO QX_MG_parts_table (ID, DesignProjectID, RefDes, Parttype) VALUES (8, 2, 'X1', 'X');\n"
            "INSERT INTO QX_MG_AVnames (avID, projID, AVname, avRev, \"Order\") VALUES (1, 1, 'LITE', NULL, 2);\n"
            "INSERT INTO QX_MG_AVnames (avID, projID, AVname, avRev, \"Order\") VALUES (2, 1, 'STD', '2', 1);\n"
            "INSERT INTO QX_MG_AVnames (avID, projID, AVname, avRev, \"Order\") VALUES (3, 1, 'lite', '9', 3);\n"
            "INSERT INTO QX_MG_AV_tbl (PartId, avnID, Substitute, Installed) VALUES (5, 1, 'R-2', 1);\n"
            "INSERT INTO QX_MG_AV_tbl (PartId, avnID, Substitute, Installed) VALUES (5, 1, 'R-3', 1);\n"
            "INSERT INTO QX_MG_AV_tbl (PartId, avnID, Substitute, Installed) VALUES (6, 1, NULL, 0);\n"
            "INSERT INTO QX_MG_AV_tbl (PartId, avnID, Substitute, Installed) VALUES (7, 3, 'C-2', 1);\n"
            "INSERT INTO QX_MG_Project_log_table (ProjectID, who, \"Date\", log, status) VALUES (1, 'ann', "
            "'2026-01-02T03:04:05', 'released', '4');\n"
            "INSERT INTO QX_MG_Project_log_table (ProjectID, who, \"Date\", log, status) VALUES (1, 'ann', NULL, 'x', '1');\n"
            "INSERT INTO QX_MG_Project_log_table (ProjectID, who, \"Date\", log, status) VALUES (1, NULL, NULL, NULL, 4);\n")));
    }

    test::TempBackend backend;
};

TEST_F(StoredVersionReadsTest, VersionsShareTheProjectNameInRowOrder)
{
    QList<StoredVersionRec> versions;
    // The argument is the ID of one version, not a project name: 3 leads to the name O'Board and
    // so to versions 1 and 3. Version 2 also has revision "A" but belongs to another project.
    ASSERT_TRUE(ReadProjectVersions(3, versions));
    ASSERT_EQ(versions.size(), 2);
    EXPECT_EQ(versions[0].ID, 1);
    EXPECT_EQ(versions[0].Version, QStringLiteral("A"));
    EXPECT_FALSE(versions[0].VersionIsNull);
    EXPECT_EQ(versions[1].ID, 3);
    // The flag tells a NULL revision from an empty one, which the text alone would not show.
    EXPECT_TRUE(versions[1].VersionIsNull);
    // An unknown ID is a success with no rows, not an error. Reusing the filled list also shows
    // that the read clears it first.
    ASSERT_TRUE(ReadProjectVersions(99, versions));
    EXPECT_TRUE(versions.isEmpty());
}

TEST_F(StoredVersionReadsTest, PartsCarryFixedFieldsAndEveryFurtherColumn)
{
    QList<DesignPartRec> parts;
    // Without sorting, the parts are expected in ID order, 5 before 6, and the indexes below rely
    // on that.
    ASSERT_TRUE(ReadStoredVersionParts(1, false, parts));
    ASSERT_EQ(parts.size(), 3);
    const DesignPartRec& r10 = parts[0];
    EXPECT_EQ(r10.PartID, 5);
    EXPECT_EQ(r10.RefDes, QStringLiteral("R10"));
    EXPECT_EQ(r10.Parttype, QStringLiteral("R-1"));
    EXPECT_EQ(r10.Decal, QStringLiteral("R0603"));
    EXPECT_EQ(r10.Xloc, 1.5);
    EXPECT_EQ(r10.Yloc, 2.0);
    EXPECT_EQ(r10.Rotation, 90.0);
    EXPECT_EQ(r10.Layer, 2);
    EXPECT_TRUE(r10.SMT);
    EXPECT_EQ(r10.ProjectID, 1);
    EXPECT_EQ(r10.SourceKind, 3);
    QStringList names;
    for (const NameValueRec& a : r10.Attributes)
        names << a.Name;
    // Columns beyond the fixed fields become attributes in table order. "Value" was added last, so
    // it sits at index 3, which the later checks use.
    EXPECT_EQ(names, (QStringList{"Part Version", "Decal Version", "NonCAD", "Value"}));
    EXPECT_EQ(r10.AttrCount, 4);
    EXPECT_EQ(r10.Attributes[3].Value, QStringLiteral("10k"));
    // Nulls read "" and 0.
    EXPECT_EQ(parts[1].Parttype, QString());
    EXPECT_EQ(parts[1].Attributes[3].Value, QString());
    EXPECT_EQ(parts[1].Xloc, 0.0);

    // With true the parts are sorted by designator as text: "R10" comes before "r2" because "1"
    // sorts before "2", where a numeric order would turn them round.
    ASSERT_TRUE(ReadStoredVersionParts(1, true, parts));
    QStringList order;
    for (const DesignPartRec& p : parts)
        order << p.RefDes;
    EXPECT_EQ(order, (QStringList{"C1", "R10", "r2"}));
}

TEST_F(StoredVersionReadsTest, VariantsInTheirOrderAndThePartCount)
{
    QList<VariantRec> variants;
    ASSERT_TRUE(ReadStoredVersionVariants(1, variants));
    ASSERT_EQ(variants.size(), 3);
    // The "Order" column decides, not the ID: STD has avID 2 but order 1, so it precedes LITE with
    // avID 1 and order 2.
    EXPECT_EQ(variants[0].Name, QStringLiteral("STD"));
    EXPECT_EQ(variants[0].Rev, QStringLiteral("2"));
    EXPECT_EQ(variants[1].Name, QStringLiteral("LITE"));
    EXPECT_EQ(variants[1].Rev, QString());
    // Starting at -1 exposes a call that reports success without writing the count; 0 is a valid
    // answer, as for version 42 below.
    int count = -1;
    ASSERT_TRUE(CountStoredVersionParts(1, count));
    EXPECT_EQ(count, 3);
    ASSERT_TRUE(CountStoredVersionParts(42, count));
    EXPECT_EQ(count, 0);
}

TEST_F(StoredVersionReadsTest, DeviationsOfTheFirstVariantOfThatName)
{
    bool found = false;
    QHash<qint32, StoredDeviationRec> rows;
    // "lite" fits variants 1 and 3 when case is ignored. Only the rows of variant 1 may come back,
    // so part 7, which deviates under variant 3, must be absent.
    ASSERT_TRUE(ReadVariantDeviations(1, QStringLiteral("lite"), found, rows));
    EXPECT_TRUE(found);
    // Variant 1 has three rows, but the hash is keyed by part ID, so the two for part 5 become one
    // entry. The first of them counts: "R-2", not "R-3". The size is checked first because
    // operator[] would insert a default entry for a missing key.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[5].Installed);
    EXPECT_EQ(rows[5].Substitute, QStringLiteral("R-2"));
    EXPECT_FALSE(rows[6].Installed);
    EXPECT_EQ(rows[6].Substitute, QString());

    // Version 2 has no variants. The call still succeeds, and it must reset both the flag and the
    // rows left from the call before.
    ASSERT_TRUE(ReadVariantDeviations(2, QStringLiteral("LITE"), found, rows));
    EXPECT_FALSE(found);
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(StoredVersionReadsTest, LogRowsOfStatusFour)
{
    QList<StoredLogRec> rows;
    // The row with status '1' is left out; the other two come in insertion order, and the NULLs of
    // the second read as empty texts.
    ASSERT_TRUE(ReadVersionLogRows(1, rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Log, QStringLiteral("released"));
    EXPECT_EQ(rows[0].Who, QStringLiteral("ann"));
    EXPECT_EQ(rows[0].Date, QStringLiteral("2026-01-02T03:04:05"));
    EXPECT_EQ(rows[1].Log, QString());
    EXPECT_EQ(rows[1].Date, QString());
}

TEST_F(StoredVersionReadsTest, AFailingStatementIsReported)
{
    // Dropping the table makes the statement itself fail, which must give false and a filled
    // error, unlike an unknown ID, which succeeds with no rows.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DROP TABLE QX_MG_Project_log_table")));
    QList<StoredLogRec> rows;
    DbError err;
    EXPECT_FALSE(ReadVersionLogRows(1, rows, &err));
    EXPECT_TRUE(err.IsSet());
}

} // namespace
} // namespace korvane
