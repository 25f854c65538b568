/*
 * Checks the settings store: plain texts saved under a key, and the typed getters and setters that
 * turn them into booleans, whole numbers, doubles and check box states. The setters write text and
 * the getters interpret it, so many tests store a raw text first and then read it through a typed
 * getter. Text that cannot be read gives false or zero instead of a failure. The fixture empties
 * the shared store around each of its tests; the user name test changes environment variables
 * instead and restores them itself.
 */
#include "common/RegistrySettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Every test starts from an empty store (the test main points it at a private folder).
class RegistrySettings : public ::testing::Test {
protected:
    // Clearing before as well as after keeps values left by an interrupted run out of the first
    // test.
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        // These two names select the store and must match those used by the functions under test,
        // or the wrong store would be emptied.
        QSettings settings(QStringLiteral("Varnholt"), QStringLiteral("Korvane"));
        settings.clear();
        // Writes the removal out at once, so that it is not left pending.
        settings.sync();
    }
};

// Keys are stored in lower case, so saving "DEFAULTDB" replaces the value saved as "DefaultDB" and
// does not add a second one.
TEST_F(RegistrySettings, KeysIgnoreCaseAndLiveUnderTheProgramsGroup)
{
    ASSERT_TRUE(SaveRegSetting(QStringLiteral("DefaultDB"), QStringLiteral("/db/parts.mdb")));
    EXPECT_EQ(GetRegSetting(QStringLiteral("defaultdb")), QStringLiteral("/db/parts.mdb"));
    ASSERT_TRUE(SaveRegSetting(QStringLiteral("DEFAULTDB"), QStringLiteral("/db/other.mdb")));
    EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDb")), QStringLiteral("/db/other.mdb"));

    // Looks at the store directly, past the functions under test, to pin the group and the single
    // lower-case key.
    QSettings raw(QStringLiteral("Varnholt"), QStringLiteral("Korvane"));
    raw.beginGroup(QStringLiteral("Korvane"));
    EXPECT_EQ(raw.childKeys(), QStringList{QStringLiteral("defaultdb")});
}

TEST_F(RegistrySettings, MissingKeysReadEmptyFalseAndZero)
{
    EXPECT_EQ(GetRegSetting(QStringLiteral("Nothing")), QString());
    // A missing key counts as a readable false, so ok must be turned to true.
    bool ok = false;
    EXPECT_FALSE(GetRegBool(QStringLiteral("Nothing"), &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(GetRegDouble(QStringLiteral("Nothing")), 0.0);
    EXPECT_EQ(GetVariantMgW(), 0);
    EXPECT_EQ(GetCandidateDGWidth(), 0);
    EXPECT_EQ(GetExportDirPath(), QString());
    EXPECT_FALSE(GetDFIgnoreLocal());
    // The exception among the boolean getters here: a missing key means true.
    EXPECT_TRUE(GetUpdateOnlyChanged());
}

// True and false are read in any case, and the numbers -1, 1 and 0 as well. Empty text is a valid
// false; "yes" and "1x" are also false, but with ok false, so only the flag tells them apart.
TEST_F(RegistrySettings, BooleanTexts)
{
    const struct {
        const char* stored;
        bool value;
        bool ok;
    } cases[] = {
        {"True", true, true},   {"TRUE", true, true}, {"false", false, true}, {"False", false, true},
        {"-1", true, true},     {"1", true, true},    {"0", false, true},     {"", false, true},
        {"yes", false, false},  {"1x", false, false},
    };
    for (const auto& c : cases) {
        SaveRegSetting(QStringLiteral("Flag"), QString::fromLatin1(c.stored));
        // Starts as the opposite of what is expected, so a call that leaves the flag unwritten
        // fails.
        bool ok = !c.ok;
        EXPECT_EQ(GetRegBool(QStringLiteral("Flag"), &ok), c.value) << c.stored;
        EXPECT_EQ(ok, c.ok) << c.stored;
    }
}

TEST_F(RegistrySettings, SaveRegBoolWritesTrueAndFalse)
{
    SaveRegBool(QStringLiteral("MakeBackup"), true);
    EXPECT_EQ(GetRegSetting(QStringLiteral("MakeBackup")), QStringLiteral("True"));
    SaveRegBool(QStringLiteral("MakeBackup"), false);
    EXPECT_EQ(GetRegSetting(QStringLiteral("MakeBackup")), QStringLiteral("False"));
}

TEST_F(RegistrySettings, TypedBooleanGettersAnswerFalseForUnreadableText)
{
    SaveRegSetting(QStringLiteral("DebugMode"), QStringLiteral("yes"));
    EXPECT_FALSE(GetDebugMode());
    SetDebugMode(true);
    EXPECT_TRUE(GetDebugMode());
    EXPECT_EQ(GetRegSetting(QStringLiteral("DebugMode")), QStringLiteral("True"));

    // The default of true holds only for a missing key: once a text is stored, an unreadable one
    // such as "maybe" reads false.
    SaveRegSetting(QStringLiteral("Update_Only_Changed"), QStringLiteral("False"));
    EXPECT_FALSE(GetUpdateOnlyChanged());
    SaveRegSetting(QStringLiteral("Update_Only_Changed"), QStringLiteral("maybe"));
    EXPECT_FALSE(GetUpdateOnlyChanged());
    SaveRegSetting(QStringLiteral("Update_Only_Changed"), QStringLiteral("-1"));
    EXPECT_TRUE(GetUpdateOnlyChanged());
}

TEST_F(RegistrySettings, TypedBooleanPairsRoundTrip)
{
    const struct {
        bool (*set)(bool);
        bool (*get)();
        const char* key;
    } pairs[] = {
        {SetUseVarTable, GetUseVarTable, "UseVarTable"},
        {SetUseInstalledDispText, GetUseInstalledDispText, "UseInstalledDispText"},
        {SetShowCandParts, GetShowCandParts, "ShowCandParts"},
        {SetManualBomUpload, GetManualBomUpload, "ManualBomUpload"},
        {SetShowProjects, GetShowProjects, "ShowProjects"},
        {SetUpdVisibility, GetUpdVisibility, "UpdVisibility"},
        {SetCreateTable, GetCreateTable, "CreateTable"},
    };
    // The store fills up as the loop runs. A getter that by mistake read the key of an earlier
    // pair would find "True" there and fail the first check.
    for (const auto& p : pairs) {
        EXPECT_FALSE(p.get()) << p.key;
        ASSERT_TRUE(p.set(true)) << p.key;
        EXPECT_TRUE(p.get()) << p.key;
        EXPECT_EQ(GetRegSetting(QString::fromLatin1(p.key)), QStringLiteral("True")) << p.key;
    }
    SaveRegBool(QStringLiteral("MinimizeOnAdd"), true);
    EXPECT_TRUE(GetMinimizeOnAdd());
}

TEST_F(RegistrySettings, WholeNumbers)
{
    ASSERT_TRUE(SetVariantMgW(11415));
    EXPECT_EQ(GetRegSetting(QStringLiteral("VariantMgW")), QStringLiteral("11415"));
    EXPECT_EQ(GetVariantMgW(), 11415);
    SetVariantMgH(9105);
    SetVbGRatio(3);
    SetCandsLeftW(-20);
    SetVariantvBGWidth(5000);
    EXPECT_EQ(GetVariantMgH(), 9105);
    EXPECT_EQ(GetVbGRatio(), 3);
    EXPECT_EQ(GetCandsLeftW(), -20);
    EXPECT_EQ(GetVariantvBGWidth(), 5000);

    // Zero stands for a missing, a non-numeric and an overflowing value alike: 99999999999 is
    // beyond the 32-bit limit of 2147483647. Callers cannot tell these from a stored 0.
    SaveRegSetting(QStringLiteral("VariantMgW"), QStringLiteral("wide"));
    EXPECT_EQ(GetVariantMgW(), 0);
    SaveRegSetting(QStringLiteral("VariantMgW"), QStringLiteral("99999999999"));
    EXPECT_EQ(GetVariantMgW(), 0);

    SetCandidateDGWidth(32767);
    EXPECT_EQ(GetCandidateDGWidth(), 32767);
    // The setter stores any number, but this getter accepts nothing above 32767, so 40000 is kept
    // as text and still reads as 0.
    SetCandidateDGWidth(40000);
    EXPECT_EQ(GetRegSetting(QStringLiteral("CandidateDGWidth")), QStringLiteral("40000"));
    EXPECT_EQ(GetCandidateDGWidth(), 0);

    SetCandidateDGSplit(-5);
    EXPECT_EQ(GetRegSetting(QStringLiteral("CandidateDGSplit")), QStringLiteral("-5"));
}

TEST_F(RegistrySettings, DoublesRoundTripAndBadTextReadsZero)
{
    // 0.125 and 1234567.5 have exact binary forms, so any difference comes from the text written,
    // not from the numbers chosen.
    SaveRegDouble(QStringLiteral("FindTolerance"), 0.125);
    EXPECT_DOUBLE_EQ(GetRegDouble(QStringLiteral("FindTolerance")), 0.125);
    SaveRegDouble(QStringLiteral("DesignVerifyNewX"), -1234567.5);
    EXPECT_DOUBLE_EQ(GetRegDouble(QStringLiteral("designverifynewx")), -1234567.5);
    SaveRegSetting(QStringLiteral("FindTolerance"), QStringLiteral("tight"));
    EXPECT_EQ(GetRegDouble(QStringLiteral("FindTolerance")), 0.0);
}

TEST_F(RegistrySettings, CheckBoxBindings)
{
    // Starts checked, so the missing key must actively clear the box and not just leave it alone.
    CheckValue box = CheckValue::Checked;
    SetCheckFromRegBool(box, QStringLiteral("TrackLibPaths"));
    EXPECT_EQ(box, CheckValue::Unchecked);

    SaveRegBool(QStringLiteral("TrackLibPaths"), true);
    SetCheckFromRegBool(box, QStringLiteral("TrackLibPaths"));
    EXPECT_EQ(box, CheckValue::Checked);

    // The box is checked at this point; unreadable text clears it, and the flag reports why.
    SaveRegSetting(QStringLiteral("TrackLibPaths"), QStringLiteral("yes"));
    bool ok = true;
    SetCheckFromRegBool(box, QStringLiteral("TrackLibPaths"), &ok);
    EXPECT_EQ(box, CheckValue::Unchecked);
    EXPECT_FALSE(ok);

    SetCheckFromBool(box, true);
    EXPECT_EQ(box, CheckValue::Checked);
    SetCheckFromBool(box, false);
    EXPECT_EQ(box, CheckValue::Unchecked);
}

// Each step removes the variable that answered before, so the next source has to answer.
TEST(GetEnvUserName, FollowsTheEnvironmentThenTheAccount)
{
    // Taken before anything is changed; qgetenv gives a null array for a variable that is not set.
    const QByteArray saved[] = {qgetenv("USERNAME"), qgetenv("USER"), qgetenv("LOGNAME")};
    const char* names[] = {"USERNAME", "USER", "LOGNAME"};

    qputenv("USERNAME", "winuser");
    qputenv("USER", "unixuser");
    EXPECT_EQ(GetEnvUserName(), QStringLiteral("winuser"));
    qunsetenv("USERNAME");
    EXPECT_EQ(GetEnvUserName(), QStringLiteral("unixuser"));
    qunsetenv("USER");
    qputenv("LOGNAME", "loginuser");
    EXPECT_EQ(GetEnvUserName(), QStringLiteral("loginuser"));
    qunsetenv("LOGNAME");
    // With no variable left the name comes from the account and differs by machine, so only its
    // presence can be checked.
    EXPECT_FALSE(GetEnvUserName().isEmpty());

    for (int i = 0; i < 3; ++i) {
        // Null means the variable was not set, which differs from set but empty; writing it back
        // would create it. The checks above do not end the test when they fail, so this loop is
        // still reached.
        if (saved[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
    }
}

TEST_F(RegistrySettings, SaveReportsAStoreThatCannotBeWritten)
{
    // Put a folder where the settings file must go: the write fails and says so.
    QSettings probe(QStringLiteral("Varnholt"), QStringLiteral("Korvane"));
    const QString file = probe.fileName();
    // The file must go first, since a folder cannot be created under a name that a file holds.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    EXPECT_FALSE(SaveRegSetting(QStringLiteral("DefaultDB"), QStringLiteral("x")));
    EXPECT_FALSE(SaveRegBool(QStringLiteral("MakeBackup"), true));
    SaveRegDouble(QStringLiteral("FindTolerance"), 1.5); // ignored, no failure
    // The folder has to go before TearDown, or clearing the store there and saving in later tests
    // would fail as well.
    ASSERT_TRUE(QDir(file).removeRecursively());
}

} // namespace
} // namespace korvane
