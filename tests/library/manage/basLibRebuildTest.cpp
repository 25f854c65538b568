// Rebuilding a library through the simulated PADS Logic: the temporary library, the files copied
// over the library's own, the dated backup, and a failed kind that leaves the library's files.
#include "library/manage/basLibRebuild.h"

#include "LibLoadTestSupport.h"

#include "common/Clock.h"
#include "common/Folders.h"
#include "common/RunState.h"
#include "database/Preferences.h"
#include "library/manage/frmLibLoad.h"
#include "pads/PadsApplications.h"
#include "pads/PadsSessions.h"
#include "support/PadsAppDelegate.h"

#include <QDir>
#include <QFileInfo>

namespace korvane {
namespace {

using Items = QMap<QString, QStringList>;  // item name -> its lines

// The library "qx_tmp" of the wrapped application refuses imports of one kind's export file.
class FailingImportLibrary : public IPadsLibrary {
public:
    // The extension is matched against the end of the import path, so ".d" refuses "common.d" and
    // lets "common.p" through.
    FailingImportLibrary(std::shared_ptr<IPadsLibrary> lib, QString refusedExt)
        : m_lib(std::move(lib)), m_refusedExt(std::move(refusedExt)) {}
    QString Name() const override { return m_lib->Name(); }
    QString fullName() const override { return m_lib->fullName(); }
    std::shared_ptr<IPadsLibraryItems> GetLibraryItems(PadsLibraryItemKind kind, const QString& filter) const override
    {
        return m_lib->GetLibraryItems(kind, filter);
    }
    // A refused file never reaches the wrapped library, so the temporary library is left without
    // its items. The caller gets a failed status and an empty list.
    PadsResult<QStringList> Import(const QString& path, int flag) override
    {
        if (path.endsWith(m_refusedExt))
            return {PadsStatus::Error(PadsStatus::Failed, QStringLiteral("Import refused")), {}};
        return m_lib->Import(path, flag);
    }

private:
    std::shared_ptr<IPadsLibrary> m_lib;
    QString m_refusedExt;
};

// Both Item lookups go through Wrap, so a library meets the same refusal whether it is fetched by
// index or by name.
class FailingImportLibraries : public IPadsLibraries {
public:
    FailingImportLibraries(std::shared_ptr<IPadsLibraries> libs, QString ext) : m_libs(std::move(libs)), m_ext(std::move(ext)) {}
    int Count() const override { return m_libs->Count(); }
    std::shared_ptr<IPadsLibrary> Item(int index) const override { return Wrap(m_libs->Item(index)); }
    std::shared_ptr<IPadsLibrary> Item(const QString& name) const override { return Wrap(m_libs->Item(name)); }

private:
    // The null check comes first because the name is read through the pointer. Libraries with a
    // name other than "qx_tmp" come back unwrapped, so work on "common" itself is undisturbed.
    std::shared_ptr<IPadsLibrary> Wrap(std::shared_ptr<IPadsLibrary> lib) const
    {
        if (lib && lib->Name() == QLatin1String("qx_tmp"))
            return std::make_shared<FailingImportLibrary>(lib, m_ext);
        return lib;
    }
    std::shared_ptr<IPadsLibraries> m_libs;
    QString m_ext;
};

// Overrides nothing but Libraries(). A rebuild handed this object meets the refusal, while
// session.Logic() still reaches the plain application.
class FailingImportApp : public test::PadsAppDelegate<> {
public:
    FailingImportApp(std::shared_ptr<IPadsApplication> app, QString ext) : PadsAppDelegate(std::move(app)), m_ext(std::move(ext)) {}
    std::shared_ptr<IPadsLibraries> Libraries() override
    {
        return std::make_shared<FailingImportLibraries>(App()->Libraries(), m_ext);
    }

private:
    QString m_ext;
};

class LibRebuildTest : public test::LibLoadFixture {
protected:
    // The base fixture is set up first, as the steps below already write a preference. A failed
    // assertion here keeps the test body from running.
    void SetUp() override
    {
        test::LibLoadFixture::SetUp();
        root = path(QStringLiteral("backups"));
        ASSERT_TRUE(QDir().mkpath(root));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("backuprootfolder"), root));
        kinds = RebuildKinds(QStringLiteral("9"));
    }
    // Maps each item's name to its lines, so two readings compare equal whatever order the library
    // lists its items in.
    Items ItemsOf(PadsLibraryItemKind kind)
    {
        Items result;
        const auto lib = session.Logic()->Libraries()->Item(QStringLiteral("common"));
        const auto items = lib->GetLibraryItems(kind, QStringLiteral("*"));
        for (const auto& item : *items)
            result.insert(item->Name(), item->Lines());
        return result;
    }
    // One map per kind, in the order of `kinds`; index 0 therefore holds the part types.
    QList<Items> AllItems()
    {
        QList<Items> all;
        for (const RebuildKind& k : kinds)
            all << ItemsOf(k.kind);
        return all;
    }
    QByteArray Bytes(const char* ext) const { return test::ReadBytes(LibFile(QStringLiteral("common"), QLatin1String(ext))); }

    QString root;
    QList<RebuildKind> kinds;
};

TEST_F(LibRebuildTest, TheKindsAndTheirFiles)
{
    // The version text is appended to the binary extensions as given ("07" makes ".pt07", "9"
    // makes ".pt9"), while the ASCII extensions do not depend on it.
    const QList<RebuildKind> k07 = RebuildKinds(QStringLiteral("07"));
    ASSERT_EQ(k07.size(), 4);
    const QStringList ascii{".p", ".d", ".c", ".l"}, files{".pt07", ".pd07", ".ld07", ".ln07"};
    for (int i = 0; i < 4; ++i) {
        // The enum's numeric values follow the list positions, 0 to 3.
        EXPECT_EQ(static_cast<int>(k07[i].kind), i);
        EXPECT_EQ(k07[i].asciiExt, ascii[i]);
        EXPECT_EQ(k07[i].fileExt, files[i]);
    }
    EXPECT_EQ(kinds[0].fileExt, QStringLiteral(".pt9"));
}

TEST_F(LibRebuildTest, RebuildKeepsEveryItemAndBacksUpTheOldFiles)
{
    const QList<Items> before = AllItems();
    // Without any part type, the comparison after the rebuild could pass on empty maps.
    ASSERT_FALSE(before[0].isEmpty());
    const QByteArray oldPt = Bytes(".pt9");
    // The fixed clock makes the folder name predictable. Its parts carry no leading zeros: 5 March
    // 2024, 07:08:09 gives "2024-3-5 7-8-9_backup".
    const ScopedNow clock(test::At(2024, 3, 5, 7, 8, 9));
    const QString backup = RebuildBackupFolder(root);
    EXPECT_EQ(backup, root + QStringLiteral("/2024-3-5 7-8-9_backup"));
    ASSERT_TRUE(QDir().mkpath(backup));
    // The temporary library's path has no extension; each kind's file extension is added to it, as
    // in "qx_tmp.pt9".
    const QString tmp = RebuildTempLibPath(root);
    EXPECT_EQ(tmp, root + QStringLiteral("/qx_tmp"));

    ASSERT_TRUE(RebuildOneLibrary(*session.Logic(), RebuildExportBase(QStringLiteral("common")),
                                  QStringLiteral("common"), kinds, true, backup, tmp));
    EXPECT_EQ(AllItems(), before);
    for (const char* ext : {".pt9", ".pd9", ".ld9", ".ln9"}) {
        EXPECT_TRUE(QFileInfo::exists(backup + QStringLiteral("/common") + QLatin1String(ext))) << ext;
        // The library's own files must be byte for byte those of the temporary library, which
        // shows that they were copied over.
        EXPECT_EQ(test::ReadBytes(tmp + QLatin1String(ext)), Bytes(ext)) << ext;
    }
    // The backup holds the bytes read before the rebuild, so it was taken before the overwrite.
    EXPECT_EQ(test::ReadBytes(backup + QStringLiteral("/common.pt9")), oldPt);
    for (const char* ext : {".p", ".d", ".c", ".l"})
        EXPECT_TRUE(QFileInfo::exists(RebuildExportBase(QStringLiteral("common")) + QLatin1String(ext))) << ext;
    EXPECT_EQ(boxes.Count(), 0);
}

// Kinds are rebuilt in list order. With the decals refused as the second kind, the part types are
// already replaced, and the third kind's ".ld9" must still be untouched.
TEST_F(LibRebuildTest, AFailedDecalImportLeavesTheDecalFileAndStops)
{
    const QByteArray oldPd = Bytes(".pd9");
    const QByteArray oldLd = Bytes(".ld9");
    const QString backup = path(QStringLiteral("bk"));
    ASSERT_TRUE(QDir().mkpath(backup));
    FailingImportApp app(session.Logic(), QStringLiteral(".d"));
    EXPECT_FALSE(RebuildOneLibrary(app, RebuildExportBase(QStringLiteral("common")), QStringLiteral("common"), kinds,
                                   true, backup, RebuildTempLibPath(root)));
    EXPECT_EQ(Bytes(".pd9"), oldPd);
    EXPECT_EQ(Bytes(".ld9"), oldLd);
    // The backup of the decal file exists although the import failed, so it does not depend on a
    // successful import.
    EXPECT_TRUE(QFileInfo::exists(backup + QStringLiteral("/common.pd9")));
    EXPECT_EQ(test::ReadBytes(RebuildTempLibPath(root) + QStringLiteral(".pt9")), Bytes(".pt9"))
        << "the part types already rebuilt stay rebuilt";
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("Import refused")));
}

TEST_F(LibRebuildTest, AFailedBackupCopyOverwritesNothing)
{
    const QByteArray oldPt = Bytes(".pt9");
    const QString backup = path(QStringLiteral("bk"));
    // A folder where the backup copy of the part-type file would go.
    ASSERT_TRUE(QDir().mkpath(backup + QStringLiteral("/common.pt9")));
    // The extra line ends mark the file. If it were replaced from the temporary library in spite
    // of the failed backup, the comparison with `padded` would be expected to show it.
    test::WriteBytes(LibFile(QStringLiteral("common"), ".pt9"), oldPt + "\r\n\r\n");
    const QByteArray padded = Bytes(".pt9");
    EXPECT_FALSE(RebuildOneLibrary(*session.Logic(), RebuildExportBase(QStringLiteral("common")),
                                   QStringLiteral("common"), kinds, true, backup, RebuildTempLibPath(root)));
    EXPECT_EQ(Bytes(".pt9"), padded);
}

TEST_F(LibRebuildTest, AnExportThatCannotBeWrittenOverwritesNothing)
{
    const QString base = RebuildExportBase(QStringLiteral("common"));
    // An export left by an earlier run has to go first, since mkpath cannot make a folder where a
    // file of that name stands.
    QFile::remove(base + QStringLiteral(".d"));
    // A folder where PADS would write the decal export.
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral(".d/inside")));
    const QByteArray oldPd = Bytes(".pd9");
    // Backups are switched off here, so the backup folder may be empty and the failure can come
    // from the export alone.
    EXPECT_FALSE(RebuildOneLibrary(*session.Logic(), base, QStringLiteral("common"), kinds, false, QString(),
                                   RebuildTempLibPath(root)));
    EXPECT_EQ(Bytes(".pd9"), oldPd);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("70 "))) << boxes.Last().text.toStdString();
    // The folder would block a later decal export to the same base.
    QDir(base + QStringLiteral(".d")).removeRecursively();
}

TEST_F(LibRebuildTest, TheBackupRootFallsBackToTheIniThenToTheUserDataFolder)
{
    auto logic = session.Logic();
    const QString ini = QFileInfo(logic->FullName()).absolutePath() + QStringLiteral("/powerlogic.ini");
    EXPECT_EQ(RebuildBackupRoot(*logic), root);
    // An empty preference counts as not set, which lets the ini file decide.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("backuprootfolder"), QString()));
    const QByteArray kept = test::ReadBytes(ini);
    // The LibDir value ends in a backslash, and the expected root has none: the trailing separator
    // is cut off.
    test::WriteBytes(ini, kept + "\r\n[directories]\r\nLibDir=" + path(QStringLiteral("libdir")).toUtf8() + "\\\r\n");
    EXPECT_EQ(RebuildBackupRoot(*logic), path(QStringLiteral("libdir")));
    test::WriteBytes(ini, "[Library_List]\r\n[directories]\r\n");
    EXPECT_EQ(RebuildBackupRoot(*logic), UserDataFolder()) << "no LibDir: not the root of the file system";
    EXPECT_EQ(boxes.Count(), 0);
    // Once the ini is changed, the checks are EXPECTs, which do not end the test, so the old
    // content is put back even when one fails.
    test::WriteBytes(ini, kept);
}

} // namespace
} // namespace korvane
