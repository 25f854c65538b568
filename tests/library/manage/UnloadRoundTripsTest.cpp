// The unload of a library on a server in a few statements, whatever the number of its part types
// or decals: its round trips counted through a relay at two sizes of the library are the same,
// where a statement per row made them grow with it (3,000 part types took minutes through a slow
// network path and kept the library locked the whole time). The rows of the library go, with
// their side-table rows; another library's stay.

#include "library/formats/AttrSideTables.h"
#include "library/manage/LibLoad.h"

#include "common/UiServices.h"
#include "library/formats/PendingBoxes.h"
#include "support/GeneratedPartTypes.h"
#include "support/RoundTripCount.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

class UnloadRoundTrips : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        if (!test::CurrentBackEndOnServer())
            GTEST_SKIP() << "the round trips of a server";
        // A side table of the attribute "Cost", as a load with side tables makes it.
        PendingBoxes failures;
        ASSERT_TRUE(CreateAttrValueTable(QStringLiteral("tbl_Cost"), failures));
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO tblAttrList (AttrNm, tblNm) VALUES ('Cost', 'tbl_Cost')")));
    }
    static qint64 Count(const QString& sql)
    {
        return QueryScalar(adoConn(), sql).toLongLong();
    }
    // A library of `count` part types with attribute rows, gate lines and side-table rows.
    static void AddLibrary(const QString& library, int count)
    {
        ASSERT_TRUE(test::AddPartTypes(library, library + QStringLiteral("-"), count,
                                       {QStringLiteral("Value"), QStringLiteral("Tol")}));
        ASSERT_TRUE(RunStatement(adoConn(),
                                 QStringLiteral("INSERT INTO tbl_Cost (aID, ptID, AttrVal) SELECT 1, QX_ID, 'c' FROM Parttypes "
                                                "WHERE \"QX_LIBRARY NAME\" = :lib ORDER BY QX_ID"),
                                 {{QStringLiteral(":lib"), library}}));
    }
    // A decal library of `count` decals with an attribute row each; their decal keys follow the
    // keys of the decals before.
    static void AddDecals(const QString& library, int count)
    {
        const QString numbers =
            QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(count);
        ASSERT_TRUE(RunStatement(adoConn(),
                                 numbers + QStringLiteral("INSERT INTO Decals (QX_DECAL, \"QX_LIBRARY NAME\", Decal_ID) "
                                                          "SELECT :lib || CAST(i AS TEXT), :lib, i + :offset FROM n ORDER BY i"),
                                 {{QStringLiteral(":lib"), library},
                                  {QStringLiteral(":offset"), Count(QStringLiteral("SELECT count(*) FROM Decals"))}}));
        ASSERT_TRUE(RunStatement(adoConn(),
                                 QStringLiteral("INSERT INTO QX_PCB_Decals_Attributes (ID_Decal, Name, Value) "
                                                "SELECT Decal_ID, 'A', 'v' FROM Decals WHERE \"QX_LIBRARY NAME\" = :lib"),
                                 {{QStringLiteral(":lib"), library}}));
    }

    test::TempBackend backend;
    test::ScriptedMessageBox boxes;
};

TEST_F(UnloadRoundTrips, AnUnloadOfPartTypesMakesTheSameRoundTripsForTenTimesTheRows)
{
    AddLibrary(QStringLiteral("KEPT"), 20);
    long long roundTrips[2] = {0, 0};
    const int sizes[2] = {100, 1000};
    for (int s = 0; s < 2; ++s) {
        const QString library = QStringLiteral("L%1").arg(sizes[s]);
        AddLibrary(library, sizes[s]);
        PartTypeTableServices parts;
        ProgressState progress;
        bool unloaded = false;
        roundTrips[s] = test::RoundTripsOf([&] { unloaded = UnloadLibrary(library, 0, parts, &progress); });
        ASSERT_TRUE(unloaded);
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes WHERE \"QX_LIBRARY NAME\" = '%1'").arg(library)), 0);
        EXPECT_EQ(progress.Max(), sizes[s]);
        EXPECT_EQ(progress.Value(), 0);
    }
    // Nothing of the other library went, and no child row stayed behind.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes")), 20);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Attributes")), 40);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Parttypes_Gates")), 20);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tbl_Cost")), 20);
    EXPECT_EQ(boxes.Count(), 0);
    std::cout << "[round trips] unload of part types: " << roundTrips[0] << " at " << sizes[0] << ", " << roundTrips[1]
              << " at " << sizes[1] << std::endl;
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
    EXPECT_LT(roundTrips[0], 60);
}

TEST_F(UnloadRoundTrips, AnUnloadOfDecalsMakesTheSameRoundTripsForTenTimesTheRows)
{
    AddDecals(QStringLiteral("KEPT"), 20);
    long long roundTrips[2] = {0, 0};
    const int sizes[2] = {100, 1000};
    for (int s = 0; s < 2; ++s) {
        const QString library = QStringLiteral("D%1").arg(sizes[s]);
        AddDecals(library, sizes[s]);
        PartTypeTableServices parts;
        bool unloaded = false;
        roundTrips[s] = test::RoundTripsOf([&] { unloaded = UnloadLibrary(library, 1, parts, nullptr); });
        ASSERT_TRUE(unloaded);
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Decals")), 20);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_PCB_Decals_Attributes")), 20);
    std::cout << "[round trips] unload of decals: " << roundTrips[0] << " at " << sizes[0] << ", " << roundTrips[1]
              << " at " << sizes[1] << std::endl;
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
}

} // namespace
} // namespace korvane
