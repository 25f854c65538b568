// Steps of Save to Logic on the simulated PADS Logic: the table names and sheets, the temporary
// library check, the sheet names of the update records, and the old table removed with its
// position recorded while a user's own part type sharing the prefix stays.

#include "VisibilityFixture.h"

#include "common/Clock.h"
#include "common/RunState.h"
#include "common/VariantTexts.h"
#include "support/VariantBuilders.h"
#include "variants/output/logic/SaveToLogicSteps.h"
#include "variants/output/table/VarTableNames.h"

#include <QDateTime>

namespace korvane::test {
namespace {

TEST(VarTableNamesTest, StampsOfDifferentMomentsDiffer)
{
    QString first;
    {
        ScopedNow now(QDateTime(QDate(2026, 1, 11), QTime(1, 57, 9)));
        first = MakeTableNameStamp();
    }
    EXPECT_EQ(first, QStringLiteral("0111015709"));
    {
        ScopedNow now(QDateTime(QDate(2026, 11, 1), QTime(15, 7, 9)));
        EXPECT_NE(MakeTableNameStamp(), first);
    }
    EXPECT_EQ(TableNameBase(QStringLiteral("vt"), first), QStringLiteral("VT0111015709_0"));
    EXPECT_EQ(TableNameBase(QStringLiteral("vt"), first, 10), QStringLiteral("VT0111015709_010"));
    EXPECT_TRUE(IsGeneratedTableName(TableNameBase(QStringLiteral("vt"), first, 2) + QStringLiteral("1"), QStringLiteral("vt")));
}

TEST(VarTableNamesTest, SheetsOfThePartsEachOnce)
{
    const QList<VariantRec> v{MakeVariant(QStringLiteral("A"))};
    QList<PartVarUpdate> parts{MakeUpdate(QStringLiteral("R1"), v, {}), MakeUpdate(QStringLiteral("R2"), v, {}),
                               MakeUpdate(QStringLiteral("R3"), v, {})};
    parts[0].SheetNames = {QStringLiteral("S2"), QStringLiteral("S1")};
    parts[2].SheetNames = {QStringLiteral("S1"), QStringLiteral("s1")};
    EXPECT_EQ(CollectVarPartSheets(parts), (QStringList{"S2", "S1", "s1"}));
    EXPECT_TRUE(CollectVarPartSheets({}).isEmpty());

    DesignPartRec r1;
    r1.RefDes = QStringLiteral("R1");
    r1.SheetNames = {QStringLiteral("Main")};
    CopySheetNamesToUpdates({r1}, parts);
    EXPECT_EQ(parts[0].SheetNames, QStringList{QStringLiteral("Main")});
    EXPECT_EQ(parts[2].SheetNames, (QStringList{"S1", "s1"})) << "no part: the list stays";
}

class SaveToLogicStepsTest : public VisibilityTest {
protected:
    void WriteLibraryList(const QString& folder)
    {
        writeFile(path(QStringLiteral("pads/powerlogic.ini")),
                  ("[Library_List]\r\nLib1=\"QXTMP\" \"" + folder + "/\" YYY\r\n").toUtf8());
    }
};

TEST_F(SaveToLogicStepsTest, TheTemporaryLibraryCheck)
{
    OpenSchematic();
    CurrentRun().strLibExtension.clear();
    const QString folder = path(QStringLiteral("lib"));
    WriteLibraryList(folder);
    for (const char* ext : {".pt9", ".pd9", ".ld9", ".ln9"})
        WriteBytes(folder + QStringLiteral("/QXTMP") + QLatin1String(ext), "*END*\r\n");
    EXPECT_TRUE(CheckVarTempLib(*App(), QStringLiteral("qxtmp"))) << "the name ignoring case";
    EXPECT_EQ(CurrentRun().strLibExtension, QStringLiteral("9"));

    boxes.Expect(MsgAnswer::OK, QStringLiteral("Temp library 'OTHER' not included in Logic Library path. Please fix and retry."));
    EXPECT_FALSE(CheckVarTempLib(*App(), QStringLiteral("OTHER")));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No temp lib..."));

    QFile ld(folder + QStringLiteral("/QXTMP.ld9"));
    ASSERT_TRUE(ld.setPermissions(QFileDevice::ReadOwner));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("'") + folder + QStringLiteral("/QXTMP.ld9' temp library is read-only. Please allow write and retry."));
    EXPECT_FALSE(CheckVarTempLib(*App(), QStringLiteral("QXTMP")));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Could not write to temp lib..."));
    ASSERT_TRUE(ld.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    QFile::remove(folder + QStringLiteral("/QXTMP.pt9"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to check library existence 'qxtmp.pt9'."));
    EXPECT_FALSE(CheckVarTempLib(*App(), QStringLiteral("qxtmp")));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV:"));
}

TEST_F(SaveToLogicStepsTest, TheOldTableGoesAndAUsersOwnPartTypeIsAskedAbout)
{
    OpenSchematic({QStringLiteral("VT0101010101_00"), QStringLiteral("VTX-1000")});
    EXPECT_EQ(ListOtherTableParts(*App(), QStringLiteral("vt")), QStringList{QStringLiteral("VTX-1000: T2")});
    boxes.Expect(MsgAnswer::No, QStringLiteral("VTX-1000: T2"));
    const bool removeOthers = AskRemoveOtherTableParts(QStringLiteral("vt"), ListOtherTableParts(*App(), QStringLiteral("vt")));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Variant table parts?"));

    QList<DesignPartRec> removed{DesignPartRec{}, DesignPartRec{}};
    EXPECT_TRUE(RemoveVariantTableParts(*App(), QStringLiteral("vt"), removeOthers, removed));
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0].RefDes, QStringLiteral("T1"));
    EXPECT_EQ(removed[0].Xloc, 1000);
    EXPECT_EQ(removed[0].Yloc, 3000);
    EXPECT_EQ(removed[0].SheetCount, 1);
    EXPECT_EQ(removed[0].SheetNames.size(), 1);
    EXPECT_FALSE(Part(QStringLiteral("T1")));
    EXPECT_TRUE(Part(QStringLiteral("T2"))) << "No keeps the user's part";

    // Nothing of the prefix left: the list stays as it was; an empty prefix removes nothing.
    const QList<DesignPartRec> before = removed;
    EXPECT_TRUE(RemoveVariantTableParts(*App(), QStringLiteral("vt"), false, removed));
    EXPECT_EQ(removed.size(), before.size());
    EXPECT_TRUE(RemoveVariantTableParts(*App(), QString(), true, removed));
    EXPECT_TRUE(Part(QStringLiteral("T2")));
}

} // namespace
} // namespace korvane::test
