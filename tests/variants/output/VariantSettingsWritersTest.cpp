// Two users adding the same entry to a list of the Variant Settings at once on a server back end:
// the duplicate check and the add are one transaction, so the later one finds the other's row.

#include "VariantSettingsFixture.h"

#include <functional>

#include "database/ServerWriterRace.h"
#include "database/SqlDialect.h"
#include "variants/output/settings/VariantOutputSettings.h"
#include "variants/output/settings/VariantSettingsLists.h"

namespace korvane::test {
namespace {

// The other writer connects on its own, reads and inserts the entry and holds its lock while this
// test calls the add. The add has to wait for that insert and then see it, so it reports a
// duplicate instead of storing a second row.
TEST_F(VariantSettingsTest, AnEntryAnotherUserIsAddingAtTheSameTimeIsADuplicate)
{
    if (EngineOf(adoConn()) != BackendEngine::PostgreSql)
        GTEST_SKIP() << "writers on a file wait for one another in SQLite itself";
    // The texts read and write belong to the other writer, add is the call under test, and count
    // runs afterwards on this test's connection. The first two quote their identifiers because
    // PostgreSQL folds unquoted names to lower case.
    struct Case {
        const char* name;
        QString read;
        QString write;
        std::function<bool(bool*, DbError*)> add;
        QString count;
    };
    const QString merge = VarKey::VarMergeAttr;
    const QString split = SplitSettingName(1);
    // Each entry is spelled in different letter case on the two sides, such as 'Weight' in the
    // other's insert and WEIGHT in the add, so the duplicate check must ignore case as well as
    // wait.
    const QList<Case> cases{
        {"merged attribute",
         QStringLiteral("SELECT \"ID\" FROM \"QX_Preferences\" WHERE \"Setting\" = '%1' AND \"Value\" = 'Weight'").arg(merge),
         QStringLiteral("INSERT INTO \"QX_Preferences\" (\"Setting\", \"Value\", \"MOrder\") VALUES ('%1', 'Weight', 1)").arg(merge),
         [&](bool* dup, DbError* err) { return AddPrefListEntryIfNew(merge, QStringLiteral("WEIGHT"), dup, nullptr, err); },
         QStringLiteral("SELECT count(*) FROM QX_Preferences WHERE Setting = '%1' AND Value = 'weight'").arg(merge)},
        {"split string",
         QStringLiteral("SELECT \"ID\" FROM \"QX_Preferences\" WHERE \"Value\" = '_DNP'"),
         QStringLiteral("INSERT INTO \"QX_Preferences\" (\"Setting\", \"Value\", \"MOrder\") VALUES ('%1', '_DNP', 1)").arg(split),
         [&](bool* dup, DbError* err) {
             QString message;
             return AddSplitStringIfNew(split, QStringLiteral("_dnp"), dup, message, nullptr, err);
         },
         QStringLiteral("SELECT count(*) FROM QX_Preferences WHERE Value = '_dnp'")},
        {"variant property",
         QStringLiteral("SELECT \"nmID\" FROM \"tblVarAttrNms\" WHERE \"AttrName\" = 'Fitted'"),
         QStringLiteral("INSERT INTO \"tblVarAttrNms\" (\"AttrName\", \"Attrtype\", \"LOrder\") VALUES ('Fitted', 'Y', 1)"),
         [&](bool* dup, DbError* err) { return AddVarPropertyDefIfNew(QStringLiteral("fitted"), QString(), dup, nullptr, err); },
         QStringLiteral("SELECT count(*) FROM tblVarAttrNms WHERE AttrName = 'fitted'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerWriterRace other(be.Path(), {c.read}, {c.write});
        // Without this wait the add could run first, find nothing and insert its own row, and the
        // race would not be tested.
        ASSERT_TRUE(other.WaitUntilItHoldsTheLock()) << other.Join().toStdString();
        bool duplicate = false;
        DbError err;
        // A duplicate is no failure: the add returns true and reports the entry through the flag
        // alone.
        EXPECT_TRUE(c.add(&duplicate, &err)) << err.description.toStdString();
        EXPECT_TRUE(duplicate);
        // Join has to come before the count, so that the other writer has ended. Its empty text
        // means it met no error, and the one row counted next is then its own.
        EXPECT_EQ(other.Join(), QString());
        EXPECT_EQ(QueryScalar(adoConn(), c.count).toInt(), 1);
    }
}

} // namespace
} // namespace korvane::test
