// The preferences store on QX_Preferences.

#include "database/Backend.h"
#include "database/Preferences.h"

#include "support/TempBackend.h"
#include "support/RefusingTrigger.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::TempBackend;

namespace {

// Runs the preference calls against a real back end and checks what each one stores in
// QX_Preferences, returns and reports. Each test gets a new fixture object, whose SetUp seeds rows
// with duplicate, Null and odd values; the calls under test find the table through the shared
// connection, not through an argument. Most checks write with a setter, then read back with a
// getter or with plain SQL where the getter would hide a detail. The last parts cover failure: a
// refused write must leave the earlier rows as they were, and a missing connection must show in
// the result and the error.
class Preferences : public ::testing::Test {
protected:
    // Runs before each TEST_F body. A fatal failure in here makes GoogleTest skip the body, so no
    // test runs on a back end that did not open or on half the seed rows.
    void SetUp() override
    {
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        // The order of the two Dup rows matters, since tests below expect the one inserted first
        // to be read and changed. Their keys differ only in case, so they also show that keys are
        // matched without regard to case.
        ASSERT_TRUE(be.ExecScript(QStringLiteral(
            "INSERT INTO QX_Preferences (Setting, Value) VALUES ('Dup', 'first');"
            "INSERT INTO QX_Preferences (Setting, Value) VALUES ('dup', 'second');"
            "INSERT INTO QX_Preferences (Setting, Value) VALUES ('NullValue', NULL);"
            "INSERT INTO QX_Preferences (Setting, Value) VALUES ('Minus', '-1');"
            "INSERT INTO QX_Preferences (Setting, Value) VALUES ('One', '1');"
            "INSERT INTO QX_Preferences (Setting, Value) VALUES ('Zero', '0');"
            "INSERT INTO QX_Preferences (Setting, Value) VALUES ('TrueText', 'True');"
            "INSERT INTO QX_Preferences (Setting, Value) VALUES ('Spaced', ' 1');"
            "INSERT INTO QX_Preferences (Setting, Value) VALUES ('Yes', 'yes');"
            "INSERT INTO QX_Preferences (Setting, Value) VALUES ('Two', '2');"
            "INSERT INTO QX_Preferences (Setting, Value) VALUES ('Setting', 'stored');")));
    }

    // Counts the rows of a key with the column's own comparison, which ignores case: a second row
    // added as "new's key" would be counted under "New's key" too.
    int Rows(const QString& key)
    {
        return QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM QX_Preferences WHERE Setting = :k"), {{QStringLiteral(":k"), key}}).toInt();
    }

    TempBackend be;
};

} // namespace

TEST_F(Preferences, ReadsValuesAndBooleans)
{
    // Stored as 'Setting' and asked for as "setting", so the lookup must ignore case.
    EXPECT_EQ(GetPrefValue(QStringLiteral("setting")), QStringLiteral("stored"));
    // A Null value and a missing key both read as empty text. QString's == treats null and empty
    // strings as equal, so these checks do not tell the two apart.
    EXPECT_EQ(GetPrefValue(QStringLiteral("NullValue")), QString());
    EXPECT_EQ(GetPrefValue(QStringLiteral("Missing")), QString());
    EXPECT_EQ(GetPrefValue(QStringLiteral("Dup")), QStringLiteral("first"));

    // Only the exact texts "1" and "-1" count as true. " 1" is false because nothing is trimmed,
    // and "2" is false because this is not a test for nonzero.
    struct Case { const char* key; bool expected; } cases[] = {
        {"One", true}, {"Minus", true}, {"Zero", false}, {"TrueText", false}, {"Spaced", false},
        {"Yes", false}, {"Two", false}, {"NullValue", false}, {"Missing", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrefBool(QString::fromLatin1(c.key)), c.expected) << c.key;
}

// A read that fails answers "" as a setting not set does, and says so in the error: a caller that
// passes one tells the two apart, so a setting it could not read is never taken for one unset.
TEST_F(Preferences, AFailedReadIsToldApartFromASettingNotSet)
{
    // The first three rows must leave the error unset, even where the value is empty. The last
    // asks for a key that exists while its table is renamed, so the empty answer can only come
    // from the failed read.
    const struct {
        const char* key;
        bool tableAway;
        QString value;
        bool failed;
    } cases[] = {
        {"Setting", false, QStringLiteral("stored"), false},
        {"Missing", false, QString(), false},
        {"NullValue", false, QString(), false},
        {"Setting", true, QString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.tableAway)
            ASSERT_TRUE(be.ExecScript(QStringLiteral("ALTER TABLE QX_Preferences RENAME TO QX_Preferences_away;")));
        // A new error for each case, so one set by an earlier read cannot be taken for this one's.
        DbError err;
        EXPECT_EQ(GetPrefValue(QString::fromLatin1(c.key), &err), c.value);
        EXPECT_EQ(err.IsSet(), c.failed) << err.description.toStdString();
        if (c.tableAway)
            ASSERT_TRUE(be.ExecScript(QStringLiteral("ALTER TABLE QX_Preferences_away RENAME TO QX_Preferences;")));
    }
    // With the table back under its name the same key reads normally, so the failed read left
    // nothing behind that spoils later ones.
    EXPECT_EQ(GetPrefValue(QStringLiteral("Setting")), QStringLiteral("stored"));
}

TEST_F(Preferences, SetValueUpdatesOneRowOrAddsOne)
{
    // The apostrophe in the key and the quotes, % and _ in the value must be stored as plain
    // characters; pasted unescaped into the SQL text, the apostrophe would end the literal.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("New's key"), QStringLiteral("it's \"quoted\" 100%_")));
    EXPECT_EQ(Rows(QStringLiteral("New's key")), 1);
    EXPECT_EQ(GetPrefValue(QStringLiteral("NEW'S KEY")), QStringLiteral("it's \"quoted\" 100%_"));
    // The key in another case must find the existing row. The count stays 1 and the value becomes
    // "again", so this was an update and not an insert.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("new's key"), QStringLiteral("again")));
    EXPECT_EQ(Rows(QStringLiteral("New's key")), 1);
    EXPECT_EQ(GetPrefValue(QStringLiteral("New's key")), QStringLiteral("again"));

    // With two rows for a key, the first stored one changes and is the one read.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("DUP"), QStringLiteral("changed")));
    EXPECT_EQ(GetPrefValue(QStringLiteral("Dup")), QStringLiteral("changed"));
    // Reads both rows in ID order, because GetPrefValue shows only the first. "changed,second"
    // proves that the update touched one row and left its duplicate alone.
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT group_concat(Value) FROM "
                                                    "(SELECT Value FROM QX_Preferences WHERE Setting = 'Dup' ORDER BY ID) AS dups"))
                  .toString(),
              QStringLiteral("changed,second"));

    // Booleans are stored as the texts "1" and "0", which GetPrefBool reads back as true and
    // false.
    ASSERT_TRUE(SetPrefBool(QStringLiteral("Flag"), true));
    EXPECT_TRUE(GetPrefBool(QStringLiteral("Flag")));
    EXPECT_EQ(GetPrefValue(QStringLiteral("Flag")), QStringLiteral("1"));
    ASSERT_TRUE(SetPrefBool(QStringLiteral("Flag"), false));
    EXPECT_FALSE(GetPrefBool(QStringLiteral("Flag")));
    EXPECT_EQ(GetPrefValue(QStringLiteral("Flag")), QStringLiteral("0"));
}

TEST_F(Preferences, ValuesOverTheColumnWidthAreRefused)
{
    // The two sides of the limit: 255 characters are accepted and 256 refused. The refusal must
    // set the error and keep the 255 x's, neither cutting the new text short nor clearing the old.
    const QString max(255, QLatin1Char('x'));
    const QString over(256, QLatin1Char('y'));
    EXPECT_TRUE(SetPrefValue(QStringLiteral("Wide"), max));
    DbError err;
    EXPECT_FALSE(SetPrefValue(QStringLiteral("Wide"), over, &err));
    EXPECT_TRUE(err.IsSet());
    EXPECT_EQ(GetPrefValue(QStringLiteral("Wide")), max);
}

TEST_F(Preferences, Lists)
{
    // A list under a key that other windows also wrote per-item rows for.
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, Value, SetV, ValBln) VALUES ('Cols', 'x', 'TTL', 1)")));
    // The empty item in the middle must keep its place, so B is stored as number 3, not 2. The
    // per-item row inserted above has to go as well, though its SetV and ValBln are filled.
    ASSERT_TRUE(SetPrefList(QStringLiteral("Cols"), {QStringLiteral("A"), QString(), QStringLiteral("B")}));
    // Joins order and value in SQL to see the rows themselves. The empty item must be stored as ''
    // and not as Null: Null || text is Null, which group_concat leaves out, and "2=" would be
    // missing.
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT group_concat(MOrder || '=' || Value, ';') FROM "
                                                    "(SELECT MOrder, Value FROM QX_Preferences WHERE Setting = 'Cols' ORDER BY MOrder) AS cols")).toString(),
              QStringLiteral("1=A;2=;3=B"));
    // The two readers differ on purpose-made data: GetPrefList drops the empty item, while
    // GetPrefValueListOrdered keeps it, so only the latter preserves positions.
    EXPECT_EQ(GetPrefList(QStringLiteral("cols")), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    // Starts with an item to show that the call replaces the list it is given and does not append
    // to it.
    QStringList ordered{QStringLiteral("old")};
    EXPECT_TRUE(GetPrefValueListOrdered(QStringLiteral("Cols"), ordered));
    EXPECT_EQ(ordered, QStringList({QStringLiteral("A"), QString(), QStringLiteral("B")}));

    // A failing item leaves the old list whole.
    DbError err;
    EXPECT_FALSE(SetPrefList(QStringLiteral("Cols"), {QStringLiteral("C"), QString(300, QLatin1Char('z'))}, &err));
    EXPECT_EQ(GetPrefList(QStringLiteral("Cols")), QStringList({QStringLiteral("A"), QStringLiteral("B")}));

    // A later row the back end refuses takes the delete and the earlier rows back with it.
    const korvane::test::Refusal refuseBad{QStringLiteral("RefuseBad"), QStringLiteral("INSERT"), QStringLiteral("QX_Preferences"),
                                           QStringLiteral("refused by the back end"), QStringLiteral("Value"), QStringLiteral("bad")};
    // The trigger refuses an insert only where Value is 'bad'. C and D go in first and the third
    // row fails, so the failure comes after the old rows were deleted.
    ASSERT_TRUE(korvane::test::AddRefusingTrigger(be.Db(), refuseBad));
    // Cleared so that the text checked below comes from this call and not from the too-long item
    // before it.
    err = DbError();
    EXPECT_FALSE(SetPrefList(QStringLiteral("Cols"), {QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("bad")}, &err));
    EXPECT_TRUE(err.description.contains(QStringLiteral("refused by the back end"))) << err.description.toStdString();
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT group_concat(MOrder || '=' || Value, ';') FROM "
                                                    "(SELECT MOrder, Value FROM QX_Preferences WHERE Setting = 'Cols' ORDER BY MOrder) AS cols")).toString(),
              QStringLiteral("1=A;2=;3=B"));
    // The failed call must also end its transaction; one left open would take in the writes that
    // follow.
    EXPECT_FALSE(SqlTransaction::InTransaction(adoConn()));
    ASSERT_TRUE(korvane::test::DropRefusingTrigger(be.Db(), refuseBad));

    // An empty list removes every row of the key.
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, Value, SetV) VALUES ('Cols', 'y', 'CMOS')")));
    // The row inserted just above carries a SetV, so the count of 0 shows that emptying a list is
    // not limited to rows written by SetPrefList.
    EXPECT_TRUE(SetPrefList(QStringLiteral("Cols"), {}));
    EXPECT_EQ(Rows(QStringLiteral("Cols")), 0);
    EXPECT_TRUE(GetPrefList(QStringLiteral("Cols")).isEmpty());
    // No rows means false, and the three items left in the list from the earlier read must be
    // cleared.
    EXPECT_FALSE(GetPrefValueListOrdered(QStringLiteral("Cols"), ordered));
    EXPECT_TRUE(ordered.isEmpty());

    // A Null item cannot be read as an ordered list.
    EXPECT_FALSE(GetPrefValueListOrdered(QStringLiteral("NullValue"), ordered));
    EXPECT_TRUE(GetPrefList(QStringLiteral("NullValue")).isEmpty());
}

TEST_F(Preferences, SetPrefFromControl)
{
    EXPECT_TRUE(SetPrefFromControl(QStringLiteral("  abc  "), QStringLiteral("Ctl")));
    EXPECT_EQ(GetPrefValue(QStringLiteral("Ctl")), QStringLiteral("abc"));
    EXPECT_TRUE(SetPrefFromControl(QStringLiteral("\tx\t"), QStringLiteral("Tabs")));   // only blanks are trimmed
    EXPECT_EQ(GetPrefValue(QStringLiteral("Tabs")), QStringLiteral("\tx\t"));
    // A control holding only blanks still stores a row, with empty text, as the count of 1 shows;
    // GetPrefValue alone could not tell that from a key never written.
    EXPECT_TRUE(SetPrefFromControl(QStringLiteral("    "), QStringLiteral("Blank")));
    EXPECT_EQ(GetPrefValue(QStringLiteral("Blank")), QString());
    EXPECT_EQ(Rows(QStringLiteral("Blank")), 1);

    // A failed store keeps the previous value.
    EXPECT_FALSE(SetPrefFromControl(QString(256, QLatin1Char('q')), QStringLiteral("Ctl")));
    EXPECT_EQ(GetPrefValue(QStringLiteral("Ctl")), QStringLiteral("abc"));
    // An invalid QVariant is refused like a text that is too long. It must not be stored as empty
    // text, which would wipe "abc".
    EXPECT_FALSE(SetPrefFromControl(QVariant(), QStringLiteral("Ctl")));
    EXPECT_EQ(GetPrefValue(QStringLiteral("Ctl")), QStringLiteral("abc"));
}

TEST(PreferencesWithoutBackend, FailTowardsTheCaller)
{
    // No fixture here, so no back end is opened; releasing the shared connection also drops one an
    // earlier test may have left.
    ReleaseSharedConnection();
    DbError err;
    EXPECT_FALSE(SetPrefValue(QStringLiteral("k"), QStringLiteral("v"), &err));
    EXPECT_TRUE(err.IsSet());
    EXPECT_EQ(GetPrefValue(QStringLiteral("k"), &err), QString());
    EXPECT_TRUE(err.IsSet());
    EXPECT_FALSE(GetPrefBool(QStringLiteral("k")));
}

TEST_F(Preferences, PadsFieldsAreReplacedWholeAndReadSortedWithoutEmptyOnes)
{
    // The names go in unsorted and with an empty one, and come back as Customer, Rev.
    ASSERT_TRUE(SavePadsFields({QStringLiteral("Rev"), QString(), QStringLiteral("Customer")}));
    EXPECT_EQ(ReadPadsFields(), (QStringList{"Customer", "Rev"}));
    ASSERT_TRUE(SavePadsFields({QStringLiteral("Project")}));
    EXPECT_EQ(ReadPadsFields(), QStringList{QStringLiteral("Project")});
    // Counts the rows directly, because the reader skips empty names and would not show one left
    // over from the first save.
    EXPECT_EQ(QueryScalar(be.Db(), QStringLiteral("SELECT COUNT(*) FROM QX_Preferences WHERE Setting = 'PadsField'")).toInt(), 1);

    // A refused row takes the whole list back with it.
    ASSERT_TRUE(korvane::test::AddRefusingTrigger(be.Db(), {QStringLiteral("refuseX"), QStringLiteral("INSERT"),
                                                             QStringLiteral("QX_Preferences"), QStringLiteral("refused"),
                                                             QStringLiteral("Value"), QStringLiteral("X")}));
    DbError err;
    // A is accepted before X is refused, so finding only Project afterwards shows that both the
    // delete and the insert of A were undone.
    EXPECT_FALSE(SavePadsFields({QStringLiteral("A"), QStringLiteral("X")}, &err));
    EXPECT_TRUE(err.description.contains(QStringLiteral("refused")));
    EXPECT_EQ(ReadPadsFields(), QStringList{QStringLiteral("Project")});
}
