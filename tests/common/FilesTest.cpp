/*
 * Checks the file helpers on real files in a temporary folder that is rebuilt for each fixture
 * test. The helpers follow different rules: the existence tests and GetTimeStampOfFile see hidden
 * files, while the size, date and delete helpers work like a directory search that skips hidden
 * files and folders and accepts wildcards. Copying, the check before a replacement, listings and
 * folder creation are tested by what is left on disk as well as by the returned value.
 */
#include "common/Files.h"

#include "support/FileModesObeyed.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::ScriptedDesktop;
using test::ScriptedMessageBox;

// Both times are whole seconds, so they can be compared exactly after a trip through the file
// system.
const QDateTime kOld(QDate(2001, 2, 3), QTime(4, 5, 6));
const QDateTime kNew(QDate(2021, 4, 14), QTime(5, 57, 4));

// Returns void because ASSERT needs that. A failed ASSERT leaves this helper only; the calling
// test goes on.
void WriteFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = QDateTime())
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    // The bytes must be written out before the time is set. Data still buffered would be written
    // on close and would move the modification time to now.
    f.flush();
    if (modified.isValid()) {
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
}

// The marker makes an absent file differ from an empty one in a failed comparison.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A folder with a read-only file, a dot-file, A.XML, a.xmlx and a subfolder.
class FilesFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        WriteFile(P("ro.txt"), "read only", kOld);
        // Done after writing, because a read-only file could no longer be opened for writing.
        QFile::setPermissions(P("ro.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        WriteFile(P(".hidden"), "hidden!", kNew);
        WriteFile(P("A.XML"), "<a/>", kNew.addSecs(1));
        WriteFile(P("a.xmlx"), "<x/>", kNew.addSecs(2));
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    }
    QString P(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QString Dir() const { return m_dir.path(); }

    // Deletes the folder and its contents when the fixture is destroyed, after each test.
    QTemporaryDir m_dir;
};

TEST_F(FilesFolder, ExistenceTests)
{
    // "*.XML" is expected to be absent although A.XML is there: these two tests take the name
    // literally and do not expand wildcards.
    struct Case {
        QString path;
        bool file;
        bool folder;
    } const cases[] = {
        {P("ro.txt"), true, false},
        {P(".hidden"), true, false},
        {P("sub"), false, true},
        {P("missing.txt"), false, false},
        {P("*.XML"), false, false},
        {QString(), false, false},
        {QString(P("sub") + QStringLiteral("\\..\\A.XML")), true, false}, // "\" is a separator too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(c.path), c.file) << c.path.toStdString();
        EXPECT_EQ(FolderExists(c.path), c.folder) << c.path.toStdString();
    }
}

TEST_F(FilesFolder, DirectorySearchTreatsHiddenFilesAndFoldersAsAbsent)
{
    EXPECT_TRUE(FileExists(P(".hidden")));
    EXPECT_EQ(GetTimeStampOfFile(P(".hidden")), kNew);
    EXPECT_FALSE(GetFileDateFso(P(".hidden")).isValid());
    EXPECT_EQ(GetFileSizeIfExists(P(".hidden")), 0);
    // True here means that there was nothing to delete, not that the file has gone: the next line
    // finds it still on disk. The same holds for the subfolder below.
    EXPECT_TRUE(DeleteFileIfExists(P(".hidden")));
    EXPECT_TRUE(QFileInfo::exists(P(".hidden")));

    EXPECT_EQ(GetFileSizeIfExists(P("sub")), 0);
    EXPECT_FALSE(GetFileDateFso(P("sub")).isValid());
    EXPECT_TRUE(DeleteFileIfExists(P("sub")));
    EXPECT_TRUE(QFileInfo(P("sub")).isDir());

    EXPECT_EQ(GetFileDateFso(P("A.XML")), kNew.addSecs(1));
    EXPECT_EQ(GetFileSizeIfExists(P("A.XML")), 4);
    EXPECT_EQ(GetFileSizeIfExists(P("missing")), 0);
    EXPECT_EQ(GetFileSizeIfExists(QString()), 0);
}

TEST_F(FilesFolder, DirectorySearchAcceptsWildcards)
{
    EXPECT_EQ(GetFileSizeIfExists(P("*.XML")), 4);
    // The question mark stands for one character. The time proves which file was matched: A.XML is
    // one second after kNew, a.xmlx two.
    EXPECT_EQ(GetFileDateFso(P("A.X?L")), kNew.addSecs(1));
    EXPECT_EQ(GetFileSizeIfExists(P("*.none")), 0);
    EXPECT_EQ(GetFileSizeIfExists(P("*hidden")), 0); // only the dot-file matches
    // A pattern that matches cannot be deleted; one that matches nothing has nothing to delete.
    EXPECT_FALSE(DeleteFileIfExists(P("*.XML")));
    EXPECT_TRUE(QFileInfo::exists(P("A.XML")));
    EXPECT_TRUE(DeleteFileIfExists(P("*.none")));
}

TEST_F(FilesFolder, ReadOnlyFilesAreReportedAndDeleted)
{
    EXPECT_TRUE(IsFileReadOnly(P("ro.txt")));
    EXPECT_FALSE(IsFileReadOnly(P("A.XML")));
    // A missing file is reported as not read-only, so false does not show that a file exists.
    EXPECT_FALSE(IsFileReadOnly(P("missing.txt")));
    // Read-only mode does not stop the deletion. The repeated call further down succeeds too,
    // because by then nothing is there.
    EXPECT_TRUE(DeleteFileIfExists(P("ro.txt")));
    EXPECT_FALSE(QFileInfo::exists(P("ro.txt")));
    EXPECT_TRUE(DeleteFileIfExists(P("ro.txt")));
}

// The test before a file is replaced changes nothing: every file keeps its bytes and its mode,
// and the folder holds what it held. A file in a folder that takes no new file cannot be
// replaced; where nothing is there, nothing stands in the way.
TEST_F(FilesFolder, FileCanBeReplacedChangesNothing)
{
    // Hidden and system entries are included so that a temporary file left behind by the check
    // would show up in the comparison.
    const auto entries = [this] {
        return QDir(Dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList before = entries();
    // The answers match what a deletion would meet: a folder counts as absent, so "sub" is true,
    // while "*.XML" is false because it matches a file and a pattern cannot be deleted.
    const struct {
        QString path;
        bool replaceable;
    } cases[] = {
        {P("A.XML"), true}, {P("ro.txt"), true},  {P("missing.txt"), true},
        {P("sub"), true},   {P("*.XML"), false}, {P("*.none"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileCanBeReplaced(c.path), c.replaceable) << c.path.toStdString();
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(ReadFile(P("ro.txt")), QByteArray("read only"));
    EXPECT_TRUE(IsFileReadOnly(P("ro.txt")));

    // Without write permission on the folder no entry can be added or removed, whatever the mode
    // of the files in it.
    ASSERT_TRUE(QFile::setPermissions(Dir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        const test::FileModesObeyed modes;
        // Some accounts, such as root, may write despite the mode. If the probe file can be
        // created, the checks below would mean nothing, so the probe is removed, the mode restored
        // and the test skipped.
        if (QFile probe(P("probe")); probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(Dir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            GTEST_SKIP() << "file modes are not obeyed here";
        }
        EXPECT_FALSE(FileCanBeReplaced(P("A.XML")));
        EXPECT_TRUE(FileCanBeReplaced(P("missing.txt")));
    }
    // Write permission has to come back before the fixture ends, or the temporary folder could not
    // be emptied.
    ASSERT_TRUE(QFile::setPermissions(Dir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    EXPECT_EQ(ReadFile(P("A.XML")), QByteArray("<a/>"));
    EXPECT_EQ(entries(), before);
}

TEST_F(FilesFolder, SizesAreExactAboveTwoGibibytes)
{
    // 3 * 2^30 + 5 = 3221225477, more than a signed 32-bit integer can hold (2147483647). The cast
    // comes before the shift so that the shift itself is done in 64 bits.
    const qint64 size = (qint64(3) << 30) + 5;
    QFile big(P("big.mdb"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing sets the length without writing 3 GiB of data where the file system supports sparse
    // files.
    if (!big.resize(size))
        GTEST_SKIP() << "no room for a sparse file of 3 GiB";
    big.close();
    EXPECT_EQ(GetFileSizeFso(P("big.mdb")), size);
    EXPECT_EQ(GetFileSizeIfExists(P("big.mdb")), size);

    // Starts as true so that the check below proves the call cleared it. The flag is what tells a
    // failure from a file of size 0.
    bool ok = true;
    EXPECT_EQ(GetFileSizeFso(P("missing.mdb"), &ok), 0);
    EXPECT_FALSE(ok);
}

TEST_F(FilesFolder, TimeStampsOfLibraryAndDesignFiles)
{
    EXPECT_FALSE(GetTimeStampOfFile(QString()).isValid());
    EXPECT_FALSE(GetTimeStampOfFile(P("missing.pt9")).isValid());
    EXPECT_EQ(GetTimeStampOfFile(P("ro.txt")), kOld);

    EXPECT_EQ(GetDesignFileDate(P("ro.txt")), kOld);
    // A missing file, a missing folder and a folder in place of a file all give an invalid date;
    // no message box is scripted for them.
    EXPECT_FALSE(GetDesignFileDate(P("missing.sch")).isValid());
    EXPECT_FALSE(GetDesignFileDate(P("nofolder/missing.sch")).isValid());
    EXPECT_FALSE(GetDesignFileDate(P("sub")).isValid());
}

TEST_F(FilesFolder, DesignFileDateReportsOtherFailures)
{
    // Two links pointing at each other cannot be resolved.
    ASSERT_TRUE(QFile::link(P("loop2"), P("loop1")));
    // The first link may point to a name that does not exist yet; this second one closes the loop.
    ASSERT_TRUE(QFile::link(P("loop1"), P("loop2")));
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" 75"));
    // The entry exists but cannot be followed, so unlike a file that is simply missing it is
    // reported in a box before the invalid date is returned.
    EXPECT_FALSE(GetDesignFileDate(P("loop1")).isValid());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV "));
}

TEST_F(FilesFolder, CopyKeepsTheSourceTimeAndRefusesToOverwrite)
{
    // Names made of spaces alone are refused as source and as target, and nothing is created.
    EXPECT_FALSE(CopyFileByApi(QStringLiteral("   "), P("t.txt"), true));
    EXPECT_FALSE(CopyFileByApi(P("A.XML"), QStringLiteral(" "), true));
    EXPECT_FALSE(QFileInfo::exists(P("t.txt")));

    WriteFile(P("t.txt"), "older target");
    // With false as the last argument an existing target makes the copy fail and keeps its old
    // content.
    EXPECT_FALSE(CopyFileByApi(P("A.XML"), P("t.txt"), false));
    EXPECT_EQ(ReadFile(P("t.txt")), QByteArray("older target"));

    EXPECT_TRUE(CopyFileByApi(P("A.XML"), P("t.txt"), true));
    EXPECT_EQ(ReadFile(P("t.txt")), QByteArray("<a/>"));
    // The copy takes over the modification time of the source instead of the time of copying.
    EXPECT_EQ(QFileInfo(P("t.txt")).lastModified(), QFileInfo(P("A.XML")).lastModified());

    EXPECT_TRUE(CopyFileByApi(P("A.XML"), P("sub/copy.xml"), false));
    EXPECT_EQ(GetFileDateFso(P("sub/copy.xml")), kNew.addSecs(1));
    // The target folder is not created on demand, and a missing source fails as well, even where
    // overwriting is allowed.
    EXPECT_FALSE(CopyFileByApi(P("A.XML"), P("nofolder/copy.xml"), true));
    EXPECT_FALSE(CopyFileByApi(P("missing"), P("sub/m.xml"), true));
    // Nothing but the copies is left in the target folder.
    EXPECT_EQ(QDir(P("sub")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("copy.xml")});
    // No temporary file can be made beside a target whose name is that long: it is written in place.
    const QString longName = P(QString(250, u'c'));
    // The old content is longer than the four bytes copied, so writing in place has to cut the
    // file; otherwise the tail of the old text would remain.
    WriteFile(longName, "a longer older target");
    EXPECT_TRUE(CopyFileByApi(P("A.XML"), longName, true));
    EXPECT_EQ(ReadFile(longName), QByteArray("<a/>"));
}

TEST_F(FilesFolder, ShellOpenFileGoesThroughTheDesktopService)
{
    ScriptedDesktop desktop;
    // An empty path must not reach the desktop service at all.
    ShellOpenFile(QString());
    EXPECT_TRUE(desktop.Opened().isEmpty());

    desktop.Expect(QStringLiteral("A.XML"));
    ShellOpenFile(P("A.XML"));
    ASSERT_EQ(desktop.Opened().size(), 1);
    EXPECT_EQ(desktop.Opened().first(), P("A.XML"));
}

TEST_F(FilesFolder, FolderListingWithDates)
{
    // The old entry shows that the output list is replaced, not appended to.
    QStringList names{QStringLiteral("stale")};
    QStringList dates;
    QStringList keys;
    ASSERT_TRUE(GetFolderFilesWithDates(Dir(), names, QString(), dates, keys));
    // The dot-file is listed here, unlike in the directory search, and the subfolder is left out.
    // The three lists run in parallel: index 1 is A.XML, index 3 is ro.txt.
    EXPECT_EQ(names, (QStringList{QStringLiteral(".hidden"), QStringLiteral("A.XML"), QStringLiteral("a.xmlx"), QStringLiteral("ro.txt")}));
    EXPECT_EQ(dates.value(1), QStringLiteral("2021.04.14 05:57:05"));
    // The key is the same time as digits only, year first, so sorting keys as text sorts the files
    // by time.
    EXPECT_EQ(keys.value(1), QStringLiteral("20210414055705"));
    EXPECT_EQ(dates.value(3), QStringLiteral("2001.02.03 04:05:06"));
    EXPECT_EQ(keys.value(3), QStringLiteral("20010203040506"));

    // ".xml" finds A.XML but not a.xmlx, so the whole extension must match.
    ASSERT_TRUE(GetFolderFilesWithDates(Dir(), names, QStringLiteral(".xml"), dates, keys));
    EXPECT_EQ(names, QStringList{QStringLiteral("A.XML")});
    // With an extension filter there are two spaces between date and time, but one without a
    // filter. Code that parses these texts has to accept both.
    EXPECT_EQ(dates, QStringList{QStringLiteral("2021.04.14  05:57:05")});
    EXPECT_EQ(keys, QStringList{QStringLiteral("20210414055705")});

    // The case of the file name is ignored but not that of the filter: only a lower-case filter
    // matches, and ".XML" finds nothing even though A.XML exists.
    EXPECT_FALSE(GetFolderFilesWithDates(Dir(), names, QStringLiteral(".XML"), dates, keys));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_FALSE(GetFolderFilesWithDates(Dir(), names, QStringLiteral(".xm"), dates, keys));

    names = QStringList{QStringLiteral("stale")};
    // The names are cleared on failure too, so a caller does not go on with an old listing.
    EXPECT_FALSE(GetFolderFilesWithDates(P("nofolder"), names, QString(), dates, keys));
    EXPECT_TRUE(names.isEmpty());
    // An existing folder without files also returns false, so the result alone does not tell an
    // empty folder from a missing one.
    EXPECT_FALSE(GetFolderFilesWithDates(P("sub"), names, QString(), dates, keys));
}

TEST(Files, CreateFolderFso)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("basLogic"));
    EXPECT_TRUE(CreateFolderFso(folder));
    EXPECT_TRUE(QDir(folder).exists());
    // False also covers a folder that is already there, so callers cannot read it as "the folder
    // is not available".
    EXPECT_FALSE(CreateFolderFso(folder)) << "exists already";
    // Only the last level is created; a missing parent makes the call fail.
    EXPECT_FALSE(CreateFolderFso(dir.filePath(QStringLiteral("no/parent"))));
}

} // namespace
} // namespace korvane
