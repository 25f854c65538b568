/*
 * Checks which folders the program picks for temporary files, user data and its own executable,
 * with the process environment as the main input. The temporary folder comes from TEMP, then TMP,
 * and with both unset it is a private folder below the system's temporary directory. Tests that
 * change variables create their guards first, so each guard holds the value from before the test
 * and puts it back at the end of the scope. Permissions are read from the file system and not
 * taken from the returned path.
 */
#include "common/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace korvane {
namespace {

// Sets or clears an environment variable for one test and restores it afterwards.
class EnvGuard {
public:
    // qgetenv returns an empty array both for an unset and for an empty variable, so m_had keeps
    // the two apart for the destructor. Only the pointer to the name is kept; the text must
    // outlive the guard, as a literal does.
    explicit EnvGuard(const char* name) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {}
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    void Set(const QString& value) { qputenv(m_name, value.toLocal8Bit()); }
    void Clear() { qunsetenv(m_name); }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// lstat does not follow a link, so a link in place of the folder shows up as a link and fails
// S_ISDIR. If the call fails, the zeroed structure gives mode 0 and the test goes on.
mode_t ModeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode;
}

TEST(Folders, TempFolderPrefersTempThenTmp)
{
    EnvGuard temp("TEMP");
    EnvGuard tmp("TMP");
    temp.Set(QStringLiteral("/t/one"));
    tmp.Set(QStringLiteral("/t/two"));
    EXPECT_EQ(GetTempFolder(), QStringLiteral("/t/one"));
    temp.Clear();
    EXPECT_EQ(GetTempFolder(), QStringLiteral("/t/two"));
}

TEST(Folders, TempFolderWithoutEnvironmentIsPrivate)
{
    QTemporaryDir system;
    ASSERT_TRUE(system.isValid());
    EnvGuard temp("TEMP");
    EnvGuard tmp("TMP");
    EnvGuard tmpdir("TMPDIR");
    temp.Clear();
    tmp.Clear();
    // Qt takes the system's temporary directory from TMPDIR on Unix, which keeps the fallback
    // inside this test's own directory.
    tmpdir.Set(system.path());

    const QString folder = GetTempFolder();
    EXPECT_TRUE(folder.startsWith(system.path()));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    const mode_t mode = ModeOf(folder);
    EXPECT_TRUE(S_ISDIR(mode));
    EXPECT_EQ(mode & 0777, 0700u);
    // The second call finds the folder already there and must accept it as the user's own, not
    // choose another.
    EXPECT_EQ(GetTempFolder(), folder);
}

TEST(Folders, TempFolderRefusesAFolderPlantedByOthers)
{
    QTemporaryDir system;
    ASSERT_TRUE(system.isValid());
    EnvGuard temp("TEMP");
    EnvGuard tmp("TMP");
    EnvGuard tmpdir("TMPDIR");
    temp.Clear();
    tmp.Clear();
    tmpdir.Set(system.path());

    // A link in the shared temporary folder under the name the program would use.
    const QString elsewhere = QDir(system.path()).filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // For a user with the effective id 1000 the name is "korvane-1000". It has to match the name
    // the program forms, or the link would not stand in its way.
    const QString planted = QDir(system.path()).filePath(QStringLiteral("korvane-%1").arg(::geteuid()));
    ASSERT_TRUE(QFile::link(elsewhere, planted));

    const QString folder = GetTempFolder();
    EXPECT_NE(folder, planted);
    EXPECT_FALSE(folder.startsWith(elsewhere));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
}

TEST(Folders, UserDataFolderIsCreatedInTheUsersDataHome)
{
    const QString folder = UserDataFolder();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(folder.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    EXPECT_EQ(UserDataFile(QStringLiteral("krvfilelist.txt")), folder + QStringLiteral("/krvfilelist.txt"));
}

TEST(Folders, ProgramFolderIsBesideTheExecutableInTheBuildTree)
{
    // Canonical paths resolve links and dots, so two spellings of the same folder compare equal.
    EXPECT_EQ(QFileInfo(ProgramFolder()).canonicalFilePath(), QFileInfo(QStringLiteral(KORVANE_BIN_DIR)).canonicalFilePath());
}

} // namespace
} // namespace korvane
