// Replication into the local sync folder: the excluded list, the replication list and the copy of
// newer library files.

#include "library/manage/basReplication.h"

#include "LibManageTestSupport.h"
#include "common/RegistrySettings.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Builds the record only, without touching the disk. Folder ends in a slash and LibPath has no
// extension: "/n1" and "a" give "/n1/" and "/n1/a", to which a file extension is added.
LibraryRec Lib(const QString& folder, const QString& name)
{
    LibraryRec r;
    r.Folder = folder + QLatin1Char('/');
    r.LibName = name;
    r.LibPath = r.Folder + name;
    return r;
}

// "/srv/b" is given twice in one call and once more in the next, yet is stored once. The
// apostrophe checks that a value reaches the database intact, and the result keeps the order of
// adding, not the alphabetical one.
TEST(basReplicationExcluded, ValuesAreStoredOnceEachAndClearedTogether)
{
    test::TempBackend backend;
    ASSERT_TRUE(AddExcludedReplicas({"/srv/o'brien/a", "/srv/b", "/srv/b"}));
    ASSERT_TRUE(AddExcludedReplicas({"/srv/b"}));
    EXPECT_EQ(GetMyExcludedReplicas(), QStringList({"/srv/o'brien/a", "/srv/b"}));
    // An empty list is a success that stores nothing.
    EXPECT_TRUE(AddExcludedReplicas({}));
    ASSERT_TRUE(ClearExcludedReplicas());
    EXPECT_TRUE(GetMyExcludedReplicas().isEmpty());
}

TEST(basReplicationExcluded, AFailingConnectionReportsAndStoresNothing)
{
    test::TempBackend backend;
    // A default-constructed QSqlDatabase is not a valid connection, so statements on it fail.
    QSqlDatabase closed;
    DbError err;
    EXPECT_FALSE(AddExcludedReplicas({"/srv/a"}, closed, &err));
    EXPECT_TRUE(err.IsSet());
    EXPECT_TRUE(GetMyExcludedReplicas(closed).isEmpty());
    // Read through the default connection, to show that the value did not land there instead.
    EXPECT_TRUE(GetMyExcludedReplicas().isEmpty());
}

TEST(basReplicationLists, ExclusionIsExactAndTheFirstOfEachNameIsKept)
{
    const QList<LibraryRec> libs{Lib("/n1", "a"), Lib("/n1", "b"), Lib("/n2", "a")};
    EXPECT_EQ(WithoutExcluded(libs, {"/N1/b"}).size(), 3);   // other letter case excludes nothing
    EXPECT_EQ(WithoutExcluded(libs, {"/n1/b"}).size(), 2);

    QList<LibraryRec> target;
    AddToPadsLibArr(libs, target, "test");
    EXPECT_EQ(target.size(), 3);   // an empty target takes the source as it is
    QList<LibraryRec> named{Lib("/n0", "z")};
    // Both calls end with three entries for different reasons. Here "z" stays, "a" and "b" of /n1
    // are added, and "a" of /n2 is dropped because its name is already taken.
    AddToPadsLibArr(libs, named, "test");
    ASSERT_EQ(named.size(), 3);
    EXPECT_EQ(named[1].LibPath, QStringLiteral("/n1/a"));
    EXPECT_EQ(named[2].LibPath, QStringLiteral("/n1/b"));
}

class basReplicationCopy : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::ScriptedMessageBox boxes;
    QString sync;
    const QDateTime older = test::At(2024, 1, 1, 10, 0, 0);
    // The 600 milliseconds let a test tell a comparison by whole seconds from an exact one.
    const QDateTime newer = test::At(2024, 6, 1, 10, 0, 0, 600);

    void SetUp() override
    {
        sync = dir.filePath(QStringLiteral("sync"));
        QDir().mkpath(sync);
        // CopyNewerLibFiles takes no folder argument, so the tests steer it through this setting.
        SaveRegSetting(QStringLiteral("TWSyncFolder"), sync);
    }
    // The temporary folder disappears with the fixture, so the setting must not go on pointing at
    // it.
    void TearDown() override { SaveRegSetting(QStringLiteral("TWSyncFolder"), QString()); }

    // A library with its four files in `folder`, each modified at `when`.
    LibraryRec MakeLib(const QString& folder, const QString& name, const QDateTime& when,
                       const QStringList& exts = ReplicatedExtensions())
    {
        const QString path = dir.filePath(folder);
        QDir().mkpath(path);
        for (const QString& ext : exts) {
            const QString file = path + QLatin1Char('/') + name + ext;
            // Folder, name and extension make up the content, so a file in the sync folder can be
            // told from its source by its bytes.
            test::WriteBytes(file, (folder + name + ext).toUtf8());
            // Set after the write, which would otherwise move the modification time to the
            // present.
            test::SetModified(file, when);
        }
        return Lib(path, name);
    }
    QString SyncFile(const QString& name) const { return sync + QLatin1Char('/') + name; }
};

TEST_F(basReplicationCopy, OnlySourcesNewerThanTheirTargetArePaired)
{
    const LibraryRec a = MakeLib("src", "a", newer);
    // In the sync folder: .pt9 as new as the source (whole seconds), .pd9 older, .ld9 newer, .ln9 missing.
    MakeLib("sync", "a", newer.addMSecs(-600), {".pt9"});
    MakeLib("sync", "a", older, {".pd9"});
    MakeLib("sync", "a", newer.addDays(1), {".ld9"});
    // The source's 10:00:00.600 and the target's 10:00:00.000 share a second, so ".pt9" is not
    // paired. The older ".pd9" and the missing ".ln9" are, in the order of the extensions.
    const QList<CopyPair> pairs = ListNewerLibFiles({a}, sync);
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs[0], (CopyPair{a.LibPath + ".pd9", SyncFile("a.pd9")}));
    EXPECT_EQ(pairs[1], (CopyPair{a.LibPath + ".ln9", SyncFile("a.ln9")}));
    // A library without files gives nothing.
    EXPECT_TRUE(ListNewerLibFiles({Lib(dir.filePath("nowhere"), "x")}, sync).isEmpty());
}

// The second library has the newer files, yet the first is taken: the position in the list
// decides, not the date.
TEST_F(basReplicationCopy, TwoLibrariesOfOneNameReplicateOnlyTheFirst)
{
    const LibraryRec first = MakeLib("n1", "common", older);
    const LibraryRec second = MakeLib("n2", "common", newer);
    const QList<CopyPair> pairs = ListNewerLibFiles({first, second}, sync);
    ASSERT_EQ(pairs.size(), 4);
    for (const CopyPair& p : pairs)
        EXPECT_TRUE(p.source.startsWith(first.LibPath)) << p.source.toStdString();
}

TEST_F(basReplicationCopy, CopiesAfterOkKeepingTheTimeSoASecondRunFindsTheDatesEqual)
{
    const LibraryRec a = MakeLib("src", "a", newer);
    // Two boxes come in this order: the question before the copying, then the count of copied
    // files.
    boxes.Expect(MsgAnswer::OK, "Following libraries need replication:").Expect(MsgAnswer::OK, "4 files replicated.");
    EXPECT_TRUE(CopyNewerLibFiles({a}, false).isEmpty());
    EXPECT_FALSE(boxes.Shown()[0].text.contains("First 10 shown."));
    EXPECT_EQ(boxes.Shown()[0].buttons, MsgButtons::OKCancel);
    EXPECT_EQ(test::ReadBytes(SyncFile("a.pt9")), test::ReadBytes(a.LibPath + ".pt9"));
    // With true, the "Dates match" text is returned instead of shown; with false it goes to a box
    // and the list is empty. The final count of three boxes confirms it: two from the first run,
    // one from the last.
    EXPECT_EQ(CopyNewerLibFiles({a}, true), QStringList({"Dates match, no need for replication."}));
    boxes.Expect(MsgAnswer::OK, "Dates match, no need for replication.");
    EXPECT_TRUE(CopyNewerLibFiles({a}, false).isEmpty());
    EXPECT_EQ(boxes.Count(), 3);
}

TEST_F(basReplicationCopy, TheListShowsTenSourcesAndSaysSoBeyondTen)
{
    // Two libraries of four files and one of two make exactly ten sources, the most that are
    // listed without the extra note.
    const QList<LibraryRec> ten{MakeLib("s", "a", newer), MakeLib("s", "b", newer),
                                MakeLib("s", "c", newer, {".pt9", ".pd9"})};
    boxes.Expect(MsgAnswer::Cancel, "Following libraries need replication:");
    EXPECT_TRUE(CopyNewerLibFiles(ten, false).isEmpty());
    EXPECT_FALSE(boxes.Last().text.contains("First 10 shown."));
    EXPECT_EQ(boxes.Last().text.count('\n'), 11);
    EXPECT_FALSE(QFileInfo::exists(SyncFile("a.pt9")));   // Cancel copies nothing

    QList<LibraryRec> eleven = ten;
    // The eleventh source comes last in library order, so "d.pt9" is the one left out of the text.
    eleven << MakeLib("s", "d", newer, {".pt9"});
    boxes.Expect(MsgAnswer::Cancel, "First 10 shown.");
    EXPECT_TRUE(CopyNewerLibFiles(eleven, false).isEmpty());
    EXPECT_FALSE(boxes.Last().text.contains("/d.pt9"));
    EXPECT_EQ(boxes.Count(), 2);
}

TEST_F(basReplicationCopy, FailedCopiesAreCountedOutAndNamed)
{
    const LibraryRec a = MakeLib("src", "a", newer);
    // The blocked file is the second of four. The two after it must still be copied, which gives
    // 3, and the failure is named by its source path.
    QDir().mkpath(SyncFile("a.pd9"));   // a folder where the target file should go
    boxes.Expect(MsgAnswer::OK).Expect(MsgAnswer::OK, "3 files replicated.");
    CopyNewerLibFiles({a}, false);
    EXPECT_EQ(boxes.Last().text, "3 files replicated.\nFailed to copy:\n" + a.LibPath + ".pd9");
}

TEST_F(basReplicationCopy, TheOutcomeTellsACancelAndTheLibrariesWhoseCopyFailed)
{
    const LibraryRec a = MakeLib("src", "a", newer);
    const LibraryRec b = MakeLib("src", "b", newer);
    // One outcome object serves both calls, so the second must clear the `cancelled` flag that the
    // first one set.
    ReplicationCopy outcome;
    boxes.Expect(MsgAnswer::Cancel, "Following libraries need replication:");
    CopyNewerLibFiles({a, b}, true, &outcome);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_TRUE(outcome.failedLibs.isEmpty());
    EXPECT_TRUE(QDir(sync).isEmpty());

    QDir().mkpath(SyncFile("b.ld9"));   // b's third file cannot be copied
    boxes.Expect(MsgAnswer::OK).Expect(MsgAnswer::OK, "7 files replicated.");
    // Two libraries of four files less the blocked one make 7. The set holds the library's name,
    // not its path or the failed file.
    CopyNewerLibFiles({a, b}, true, &outcome);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.failedLibs, QSet<QString>{"b"});
}

// A library is pointed into the sync folder only when PADS finds it whole there.
TEST_F(basReplicationCopy, ALibraryIsSwitchedOnlyWhenItsFilesLieInTheSyncFolder)
{
    const QString src = dir.filePath("src");
    // Wholeness is measured against the files at the library's own place: a lone ".pd9" is enough
    // when the source has no more, while three of four are not. With an unreachable source, one
    // file in the sync folder suffices. A failed copy keeps the library where it is even if all
    // four files lie there.
    const struct Case {
        const char* name;
        QStringList sourceExts;   // the files at the library's own place
        QStringList syncExts;     // the files in the sync folder
        bool failed;              // one of its copies failed
        bool excluded;            // the remapped list keeps its own path
        const char* outcome;      // "switched", "kept" or "" (neither)
    } cases[] = {
        {"every file copied", ReplicatedExtensions(), ReplicatedExtensions(), false, false, "switched"},
        {"nothing in the sync folder", ReplicatedExtensions(), {}, false, false, "kept"},
        {"one file missing there", ReplicatedExtensions(), {".pt9", ".pd9", ".ld9"}, false, false, "kept"},
        {"decals only, copied", {".pd9"}, {".pd9"}, false, false, "switched"},
        {"its source unreachable, a copy there", {}, {".pt9"}, false, false, "switched"},
        {"its source unreachable, nothing there", {}, {}, false, false, "kept"},
        {"a copy failed over an older file", ReplicatedExtensions(), ReplicatedExtensions(), true, false, "kept"},
        {"excluded", ReplicatedExtensions(), {}, false, true, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one sync folder, so each takes a new name, lest files of an earlier case
        // count for it.
        const QString name = QStringLiteral("lib%1").arg(++n);
        const LibraryRec own = c.sourceExts.isEmpty() ? Lib(src, name) : MakeLib("src", name, older, c.sourceExts);
        if (!c.syncExts.isEmpty())
            MakeLib("sync", name, older, c.syncExts);
        // The remapped record differs from the own one in folder and path but not in name. An
        // excluded library keeps its path, so it is reported neither as switched nor as kept.
        LibraryRec remapped = own;
        if (!c.excluded) {
            remapped.Folder = sync + QLatin1Char('/');
            remapped.LibPath = remapped.Folder + name;
        }
        QSet<QString> failed;
        if (c.failed)
            failed.insert(name);
        const ReplicaSwitch result = SwitchReplicatedLibraries({own}, {remapped}, sync, failed);
        ASSERT_EQ(result.libraries.size(), 1);
        const QString outcome = QLatin1String(c.outcome);
        EXPECT_EQ(result.switched, outcome == "switched" ? QStringList{name} : QStringList());
        EXPECT_EQ(result.kept, outcome == "kept" ? QStringList{name} : QStringList());
        EXPECT_EQ(result.libraries[0].LibPath, outcome == "switched" ? remapped.LibPath : own.LibPath);
    }
}

TEST_F(basReplicationCopy, AMissingSyncFolderCopiesNothing)
{
    // This path is never created, so the setting has a value but no folder behind it. The message
    // is shown in a box even with true, and the returned list stays empty.
    SaveRegSetting(QStringLiteral("TWSyncFolder"), dir.filePath("gone"));
    boxes.Expect(MsgAnswer::OK, "Replication folder not defined. Please check and retry");
    EXPECT_TRUE(CopyNewerLibFiles({MakeLib("src", "a", newer)}, true).isEmpty());
}

} // namespace
} // namespace korvane
