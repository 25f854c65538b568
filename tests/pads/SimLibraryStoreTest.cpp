// The library store of the simulated PADS Logic and PADS Layout: libraries from the INI, items,
// export, import, new libraries and "padssim lib add".

#include "pads/sim/LayoutLibraryFiles.h"
#include "common/TextFiles.h"
#include "pads/PadsLibraryText.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimCommand.h"
#include "pads/sim/SimApplications.h"

#include "support/Paths.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ReadBytes;
using korvane::test::WriteBytes;

namespace {

// Runs a simulated PADS session inside a temporary folder and checks what it leaves on disk and
// what its library objects return. The fixture starts PADS Logic, then tests list a library
// through the padssim command or CreateLibrary, fetch it by name, and import, filter or export its
// items. Two kinds of state carry a library between these steps: its row in the application's INI
// and one file per item kind in the library folder. Listing therefore has to come before lookup,
// and many checks compare whole files byte by byte, line ends and empty lines included.
const PadsLibraryItemKind kKinds[] = {PadsLibraryItemKind::PartTypes, PadsLibraryItemKind::PcbDecals,
                                      PadsLibraryItemKind::CaeDecals, PadsLibraryItemKind::Lines};

// The last line gets a line end too, and an empty string in the list becomes an empty line: {"a",
// "", "b"} gives "a\r\n\r\nb\r\n".
QByteArray CrLf(const QStringList& lines) { return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1(); }

// The names come in the collection's own order, so comparing the result with a list also checks
// where replaced and appended items stand.
QStringList NamesOf(const IPadsLibraryItems& items)
{
    QStringList names;
    for (const auto& item : items)
        names << item->Name();
    return names;
}

// GoogleTest builds a new fixture object for each test, so no INI, library file or session state
// passes from one test to the next.
class SimLibraryStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Must stay declared after dir: its initializer asks dir for a path, and members are destroyed
    // in reverse order, so the session is gone before the folder is removed.
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};

    QString path(const QString& name) const { return dir.filePath(name); }

    // A fatal failure here keeps the test body from running, so the tests can use session.Logic()
    // without checking again that the start succeeded.
    void SetUp() override
    {
        PadsStartOptions options;
        options.ProgramFolder = path(QStringLiteral("pads"));
        options.FileFolder = path(QStringLiteral("designs"));
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    }

    // The INI lies in the program folder that SetUp passes to Start, so the two paths must change
    // together.
    QString iniFile() const { return path(QStringLiteral("pads/powerlogic.ini")); }

    // The tiny fixture files as <folder>/<name>.p, .d, .c, .l.
    void copyExports(const QString& folder, const QString& name)
    {
        // The copies take the library's name because "lib add" looks for exports by that name: for
        // "Common" the fixture tiny.p becomes Common.p.
        for (const char* ext : {".p", ".d", ".c", ".l"})
            WriteBytes(folder + QLatin1Char('/') + name + QLatin1String(ext),
                       ReadBytes(test::FixturePath(QStringLiteral("pads/lib/tiny") + QLatin1String(ext))));
    }

    // Runs the command in this process on the fixture's own session, so a library it lists can be
    // fetched from session.Logic() right after. Returns the exit code: 0 for success, 1 for the
    // refusals tested below.
    int padssim(const QStringList& args, QString* errText = nullptr)
    {
        QString out, err;
        QTextStream o(&out), e(&err);
        const int rc = RunPadssim(session, args, o, e);
        if (errText)
            *errText = err;
        return rc;
    }

    // Copies the exports first, because the command makes the library files from them while it
    // runs. A failing command is recorded with EXPECT, since ASSERT cannot be used in a function
    // that returns a value; the test then goes on, and the result is null if the library was not
    // listed.
    std::shared_ptr<IPadsLibrary> addTiny(const QString& name = QStringLiteral("tiny"))
    {
        copyExports(path(QStringLiteral("libs")), name);
        EXPECT_EQ(padssim({"lib", "add", "logic", name, path(QStringLiteral("libs"))}), 0);
        return session.Logic()->Libraries()->Item(name);
    }
};

} // namespace

TEST_F(SimLibraryStoreTest, LibAddListsTheLibraryAndWritesItsFilesFromTheExports)
{
    const auto lib = addTiny();
    ASSERT_NE(lib, nullptr);
    const QString folder = path(QStringLiteral("libs"));
    EXPECT_EQ(lib->Name(), QStringLiteral("tiny"));
    EXPECT_EQ(lib->fullName(), folder + QStringLiteral("/tiny"));
    // The whole INI is compared, so the row must stand at the end of [Library_List], before the
    // empty line and [Options]. As the first row it is numbered Lib1, and the folder is written
    // with a closing slash.
    EXPECT_EQ(ReadBytes(iniFile()), CrLf({"[General]", "[Logic_Family_List]", "[macros]", "ScriptCount=0", "[Library_List]",
                                          "Lib1=\"tiny\" \"" + folder + "/\" YYY", "", "[Options]"}));
    for (PadsLibraryItemKind kind : kKinds) {
        SCOPED_TRACE(int(kind));
        // The version "9" is part of the file name, so the four kinds become tiny.pt9, tiny.pd9,
        // tiny.ld9 and tiny.ln9.
        const QString file = folder + QStringLiteral("/tiny") + LibraryFileExtension(kind, QStringLiteral("9"));
        ASSERT_TRUE(QFileInfo::exists(file));
        EXPECT_TRUE(ReadBytes(file).startsWith(LibraryHeaderLine(kind, QStringLiteral("9")).toLatin1() + "\r\n"));
        // An empty filter asks for all items; the tiny fixtures hold two of each kind.
        const auto items = lib->GetLibraryItems(kind, QString());
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(items->Count(), 2);
        EXPECT_EQ(items->Kind(), kind);
    }
    // The part-type export was already in the library file's form.
    EXPECT_EQ(ReadBytes(folder + QStringLiteral("/tiny.pt9")), ReadBytes(folder + QStringLiteral("/tiny.p")));
}

TEST_F(SimLibraryStoreTest, LibrariesAndItemsAreFoundByNameIgnoringCase)
{
    addTiny(QStringLiteral("Common"));
    addTiny(QStringLiteral("common2"));
    const auto libs = session.Logic()->Libraries();
    ASSERT_EQ(libs->Count(), 2);
    // Library numbers start at 1, so with two libraries listed Item(3) is past the end and gives
    // null, as an unknown name does.
    EXPECT_EQ(libs->Item(1)->Name(), QStringLiteral("Common"));
    EXPECT_EQ(libs->Item(QStringLiteral("COMMON"))->Name(), QStringLiteral("Common"));
    EXPECT_EQ(libs->Item(QStringLiteral("nope")), nullptr);
    EXPECT_EQ(libs->Item(3), nullptr);

    const auto lib = libs->Item(QStringLiteral("common"));
    // An empty filter and "*" both match everything. Any other filter here must equal the whole
    // name, ignoring case: "74hc00" finds 74HC00, but the mere beginning "74HC" finds nothing and
    // gives an empty list.
    const struct {
        const char* filter;
        QStringList names;
    } cases[] = {{"", {"74HC00", "CONN2"}}, {"*", {"74HC00", "CONN2"}}, {"74hc00", {"74HC00"}}, {"74HC", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(NamesOf(*lib->GetLibraryItems(PadsLibraryItemKind::PartTypes, QString::fromLatin1(c.filter))),
                  c.names);
    }
    const auto decals = lib->GetLibraryItems(PadsLibraryItemKind::PcbDecals, QStringLiteral("*"));
    ASSERT_NE(decals->Item(QStringLiteral("so14")), nullptr);
    EXPECT_EQ(decals->Item(QStringLiteral("so14"))->TimeStamp(), QDateTime(QDate(2021, 4, 14), QTime(5, 57, 4)));
    // Items are numbered from 1 like the libraries: HDR2 is the second decal after SO14, and 0
    // gives null.
    EXPECT_EQ(decals->Item(2)->Name(), QStringLiteral("HDR2"));
    EXPECT_EQ(decals->Item(0), nullptr);

    // Registering a listed name again changes nothing; with another folder it is refused.
    EXPECT_EQ(padssim({"lib", "add", "logic", "COMMON", path(QStringLiteral("libs"))}), 0);
    QString err;
    EXPECT_EQ(padssim({"lib", "add", "logic", "COMMON", path(QStringLiteral("other"))}, &err), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("listed already"))) << err.toStdString();
    // Still two: neither the accepted repeat nor the refused folder added a row.
    EXPECT_EQ(session.Logic()->Libraries()->Count(), 2);
}

TEST_F(SimLibraryStoreTest, LibAddKeepsTheRestOfTheIni)
{
    const QByteArray before = "[Logic_Family]\nTTL\n[Library_List]\nLib1=\"a\" \"C:\\Libs\\\" YYY\n"
                              "Synchronize=3\n[Pin_Decal_List]\nP=1\n";
    // Replaces the INI that Start wrote. The command has to read the file again to see the row
    // Lib1 and number its own row after it.
    WriteBytes(iniFile(), before);
    // PADS Layout keeps its INI beside PADS Logic's and has none yet.
    session.Update(PadsApp::Layout, [&](PadsAppState& s) {
        s.IniFolder = path(QStringLiteral("pads"));
        return PadsStatus::Success();
    });
    QString err;
    EXPECT_EQ(padssim({"lib", "add", "both", "b", path(QStringLiteral("libs"))}, &err), 0) << err.toStdString();
    // The new row takes the next number, Lib2, and goes to the end of its section, after
    // "Synchronize=3" and before [Pin_Decal_List]. The file's bare "\n" line ends are kept and the
    // other lines stay byte for byte.
    EXPECT_EQ(ReadBytes(iniFile()), "[Logic_Family]\nTTL\n[Library_List]\nLib1=\"a\" \"C:\\Libs\\\" YYY\n"
                                    "Synchronize=3\nLib2=\"b\" \""
                                        + path(QStringLiteral("libs")).toUtf8() + "/\" YYY\n[Pin_Decal_List]\nP=1\n");
    // "both" lists it for PADS Layout too, whose INI did not exist yet.
    EXPECT_TRUE(ReadBytes(path(QStringLiteral("pads/powerpcb.ini"))).contains("Lib1=\"b\""));
    // No exports: no library files are made.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("libs/b.pt9"))));
    // A listed library without files is still found and gives an empty item list. Null is kept for
    // a file that cannot be parsed, as AMalformedLibraryFileGivesNoItemList shows.
    const auto lib = session.Logic()->Libraries()->Item(QStringLiteral("b"));
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->GetLibraryItems(PadsLibraryItemKind::PartTypes, QString())->Count(), 0);
}

TEST_F(SimLibraryStoreTest, LibAddOfABadExportChangesNothing)
{
    const QString folder = path(QStringLiteral("libs"));
    copyExports(folder, QStringLiteral("bad"));
    // Spoils one of the four exports. The other three could be converted, so a missing bad.pt9
    // afterwards shows that nothing is written once one export fails.
    WriteBytes(folder + QStringLiteral("/bad.d"), CrLf({"*PADS-LIBRARY-PCB-DECALS-V9*", "", "D1 I 0 0 0 0 1 0 0 0",
                                                       "TIMESTAMP 2021.01.01.00.00.00", "OPEN 9 10 1", "0 0", "*END*"}));
    QString err;
    EXPECT_EQ(padssim({"lib", "add", "logic", "bad", folder}, &err), 1);
    EXPECT_TRUE(err.contains(folder + QStringLiteral("/bad.d, line 5"))) << err.toStdString();
    // The INI is still the one a fresh start writes, so the library was not listed either.
    EXPECT_EQ(ReadBytes(iniFile()), CrLf(PadsSession::NewIniLines()));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/bad.pt9")));
}

TEST_F(SimLibraryStoreTest, LibAddLeavesExistingLibraryFilesAlone)
{
    const QString folder = path(QStringLiteral("libs"));
    copyExports(folder, QStringLiteral("tiny"));
    // A valid library file without items, while tiny.p beside it holds two. Had the export been
    // converted over it, the bytes would differ.
    const QByteArray own = CrLf({"*PADS-LIBRARY-PART-TYPES-V9*", "", "*END*"});
    WriteBytes(folder + QStringLiteral("/tiny.pt9"), own);
    EXPECT_EQ(padssim({"lib", "add", "logic", "tiny", folder}), 0);
    EXPECT_EQ(ReadBytes(folder + QStringLiteral("/tiny.pt9")), own);
    // The check for an existing file is made per kind: the part types are left alone, yet the
    // decal file is still made from its export.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/tiny.pd9")));
}

TEST_F(SimLibraryStoreTest, ExportWritesHeaderItemsAndEndWithCrLf)
{
    const auto lib = addTiny();
    const auto logic = session.Logic();
    // The kind's extension is added unless the target already ends in it: "all" becomes all.p and
    // gates.c stays, but lines.txt becomes lines.txt.l because a foreign extension is not
    // replaced.
    const struct {
        PadsLibraryItemKind kind;
        const char* target;
        const char* written;
    } cases[] = {
        {PadsLibraryItemKind::PartTypes, "out/all", "out/all.p"},
        {PadsLibraryItemKind::CaeDecals, "out/gates.c", "out/gates.c"},
        {PadsLibraryItemKind::Lines, "out/lines.txt", "out/lines.txt.l"},
    };
    // Export does not make the target's folder; the last check of this test relies on that to get
    // a failure.
    QDir().mkpath(path(QStringLiteral("out")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto items = lib->GetLibraryItems(c.kind, QStringLiteral("*"));
        ASSERT_TRUE(logic->ExportLibraryItems(path(QString::fromLatin1(c.target)), *items).ok);
        // Builds the expected file from the items themselves: the header, then for each item an
        // empty line and its lines, then the closing lines.
        QStringList expected{LibraryHeaderLine(c.kind, QStringLiteral("9"))};
        for (const auto& item : *items)
            expected << QString() << item->Lines();
        expected << QString() << QString() << QStringLiteral("*END*"); // two empty lines, as PADS writes
        EXPECT_EQ(ReadBytes(path(QString::fromLatin1(c.written))), CrLf(expected));
    }
    // The CAE decals lost their doubled empty lines, the line items gained separators.
    const QByteArray lines = ReadBytes(path(QStringLiteral("out/lines.txt.l")));
    EXPECT_TRUE(lines.startsWith("*PADS-LIBRARY-LINE-ITEMS-V9*\r\n\r\nFRAME "));
    EXPECT_TRUE(lines.contains("TITLE:\r\n\r\nLOGO "));

    // One item; a folder that is not there.
    const auto one = lib->GetLibraryItems(PadsLibraryItemKind::PcbDecals, QStringLiteral("hdr2"));
    ASSERT_TRUE(logic->ExportLibraryItems(path(QStringLiteral("out/one")), *one).ok);
    // Split at the line ends, index 0 is the header, 1 the empty line and 2 the first line of the
    // item. The filter was "hdr2", but the stored spelling HDR2 is written.
    const QStringList oneLines = QString::fromLatin1(ReadBytes(path(QStringLiteral("out/one.d")))).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(oneLines[2].startsWith(QStringLiteral("HDR2 ")));
    EXPECT_EQ(logic->ExportLibraryItems(path(QStringLiteral("missing/one")), *one).number, PadsStatus::Failed);
}

TEST_F(SimLibraryStoreTest, ImportWithFlagOneReplacesInPlaceAndAppends)
{
    const auto lib = addTiny();
    const QString import = path(QStringLiteral("in.p"));
    // The import is deliberately uneven: a V2007 header for a V9 library, two empty lines between
    // the items, none before "*END*", and a known name in lower case.
    WriteBytes(import, CrLf({"*PADS-LIBRARY-PART-TYPES-V2007*", "", "NEW1 D I TTL 0 0 0 0 0",
                             "TIMESTAMP 2022.02.02.02.02.02", "", "", "74hc00 SO14 I TTL 0 0 0 0 0",
                             "TIMESTAMP 2022.02.02.02.02.02", "*END*"}));
    const PadsResult<QStringList> done = lib->Import(import, 1);
    ASSERT_TRUE(done.status.ok) << done.status.description.toStdString();
    // The names come in the order of the imported file but in the library's spelling, so "74hc00"
    // is reported as 74HC00.
    EXPECT_EQ(done.value, QStringList({"NEW1", "74HC00"}));

    const auto items = lib->GetLibraryItems(PadsLibraryItemKind::PartTypes, QString());
    // The replaced item keeps its first place and the new one goes to the end, although the import
    // held them the other way round.
    EXPECT_EQ(NamesOf(*items), QStringList({"74HC00", "CONN2", "NEW1"}));
    // The stored spelling stays; the lines are the imported ones.
    EXPECT_EQ(items->Item(1)->Lines(), QStringList({"74HC00 SO14 I TTL 0 0 0 0 0", "TIMESTAMP 2022.02.02.02.02.02"}));
    EXPECT_EQ(items->Item(1)->TimeStamp(), QDateTime(QDate(2022, 2, 2), QTime(2, 2, 2)));
    // The library file keeps its own header.
    EXPECT_TRUE(ReadBytes(path(QStringLiteral("libs/tiny.pt9"))).startsWith("*PADS-LIBRARY-PART-TYPES-V9*\r\n"));
}

// A file of many items finds each in the library by its name ignoring case, the items new to the
// library among them: with flag 1 a name the file holds twice is replaced by its second item, in
// the place and spelling the first gave it; with another flag the second is left out.
TEST_F(SimLibraryStoreTest, AFileOfManyItemsFindsEachByNameIgnoringCase)
{
    const QString import = path(QStringLiteral("in.p"));
    WriteBytes(import, CrLf({"*PADS-LIBRARY-PART-TYPES-V9*", "", "conn2 A I TTL 0 0 0 0 0", "TIMESTAMP 2022.02.02.02.02.02", "",
                             "New1 B I TTL 0 0 0 0 0", "TIMESTAMP 2022.02.02.02.02.02", "", "74Hc00 C I TTL 0 0 0 0 0",
                             "TIMESTAMP 2022.02.02.02.02.02", "", "NEW1 D I TTL 0 0 0 0 0", "TIMESTAMP 2022.02.02.02.02.02",
                             "", "", "*END*"}));
    // The library starts as 74HC00, CONN2. With flag 1, conn2 replaces item 2, New1 is appended as
    // item 3, 74Hc00 replaces item 1, and NEW1 then replaces item 3, leaving its D line under the
    // name New1. Four names are reported, New1 twice. With flag 0 only New1 with its B line is
    // added. An empty firstLines stands for stored items that must not change.
    struct Case {
        int flag;
        QStringList imported;
        QStringList firstLines;   // of the library's items afterwards
    } const cases[] = {
        {1, {"CONN2", "New1", "74HC00", "New1"},
         {"74HC00 C I TTL 0 0 0 0 0", "CONN2 A I TTL 0 0 0 0 0", "New1 D I TTL 0 0 0 0 0"}},
        {0, {"New1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        // Each flag gets a library of its own, tiny1 and tiny0, so the second case does not start
        // from what the first one imported.
        const auto lib = addTiny(QStringLiteral("tiny%1").arg(c.flag));
        ASSERT_TRUE(lib);
        // The lines are copied before the import, to be compared with a list fetched afresh
        // afterwards.
        QList<QStringList> before;
        const auto stored = lib->GetLibraryItems(PadsLibraryItemKind::PartTypes, QString());
        for (const auto& item : *stored)
            before << item->Lines();
        const PadsResult<QStringList> done = lib->Import(import, c.flag);
        ASSERT_TRUE(done.status.ok) << done.status.description.toStdString();
        EXPECT_EQ(done.value, c.imported);
        const auto items = lib->GetLibraryItems(PadsLibraryItemKind::PartTypes, QString());
        ASSERT_EQ(items->Count(), 3);
        for (int i = 1; i <= 3; ++i) {
            // before holds two items, so with flag 0 this compares items 1 and 2; the appended
            // third is checked after the loop.
            if (c.firstLines.isEmpty() && i <= before.size())
                EXPECT_EQ(items->Item(i)->Lines(), before[i - 1]) << "the library's items stay as they were";
            else if (!c.firstLines.isEmpty())
                EXPECT_EQ(items->Item(i)->Lines().value(0), c.firstLines[i - 1]);
        }
        if (c.firstLines.isEmpty())
            EXPECT_EQ(items->Item(3)->Lines().value(0), QStringLiteral("New1 B I TTL 0 0 0 0 0"));
    }
}

TEST_F(SimLibraryStoreTest, ImportWithOtherFlagsAddsOnlyNewItems)
{
    const auto lib = addTiny();
    const QByteArray before = ReadBytes(path(QStringLiteral("libs/tiny.pt9")));
    const QString import = path(QStringLiteral("in.p"));
    WriteBytes(import, CrLf({"*PADS-LIBRARY-PART-TYPES-V9*", "", "74HC00 X I TTL 0 0 0 0 0",
                             "TIMESTAMP 2022.02.02.02.02.02", "", "*END*"}));
    const PadsResult<QStringList> none = lib->ImportLibraryItems2(import, 0);
    ASSERT_TRUE(none.status.ok);
    EXPECT_TRUE(none.value.isEmpty());
    // With nothing new to add, the library file keeps its exact bytes.
    EXPECT_EQ(ReadBytes(path(QStringLiteral("libs/tiny.pt9"))), before);

    WriteBytes(import, CrLf({"*PADS-LIBRARY-PART-TYPES-V9*", "", "74HC00 X I TTL 0 0 0 0 0",
                             "TIMESTAMP 2022.02.02.02.02.02", "", "NEW2 X I TTL 0 0 0 0 0",
                             "TIMESTAMP 2022.02.02.02.02.02", "", "*END*"}));
    // Flag 2 acts like flag 0: the known 74HC00 is passed over and only the new name is reported.
    EXPECT_EQ(lib->ImportLibraryItems2(import, 2).value, QStringList({"NEW2"}));
    const auto items = lib->GetLibraryItems(PadsLibraryItemKind::PartTypes, QString());
    EXPECT_EQ(NamesOf(*items), QStringList({"74HC00", "CONN2", "NEW2"}));
    // The imported 74HC00 has two lines and the stored one 16, so the count tells that the stored
    // item was kept.
    EXPECT_EQ(items->Item(1)->Lines().size(), 16);
}

TEST_F(SimLibraryStoreTest, ImportFailuresLeaveTheLibraryAsItWas)
{
    const auto lib = addTiny();
    // The file for CAE decals, the kind that the .c imports below would change.
    const QString stored = path(QStringLiteral("libs/tiny.ld9"));
    const QByteArray before = ReadBytes(stored);
    const QString good = test::FixturePath(QStringLiteral("pads/lib/tiny.c"));

    EXPECT_EQ(lib->Import(path(QStringLiteral("none.c")), 1).status.number, PadsStatus::FileNotFound);

    const QString bad = path(QStringLiteral("bad.c"));
    WriteBytes(bad, CrLf({"*PADS-LIBRARY-SCH-DECALS-V9*", "", "X 0 0 100 10 100 10 0 2 0 0 0 1", "TIMESTAMP 2021.01.01.00.00.00",
                          "OPEN 2 10 255", "0 0", "1 1", "*END*"}));
    const PadsResult<QStringList> malformed = lib->Import(bad, 1);
    EXPECT_EQ(malformed.status.number, PadsStatus::Failed);
    EXPECT_TRUE(malformed.status.description.contains(bad + QStringLiteral(", line 3")));

    // The import itself is valid, so the failure can come only from the library file that may not
    // be written.
    QFile::setPermissions(stored, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    const PadsResult<QStringList> readOnly = lib->Import(good, 1);
    EXPECT_EQ(readOnly.status.number, PadsStatus::PermissionDenied);
    EXPECT_TRUE(readOnly.value.isEmpty());
    EXPECT_EQ(ReadBytes(stored), before);
    // Writing is allowed again before QTemporaryDir removes the folder, since Windows does not
    // delete read-only files.
    QFile::setPermissions(stored, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A library file cut off before its "*END*" line is not written back by an import: with the items
// it still holds and an "*END*" of its own, it would pass for a whole library holding fewer.
TEST_F(SimLibraryStoreTest, AnImportIntoACutOffLibraryFileIsRefusedAndTheFileStaysAsItWas)
{
    const auto lib = addTiny();
    for (const char* ext : {".p", ".d", ".c", ".l"}) {
        SCOPED_TRACE(ext);
        const QString exported = test::FixturePath(QStringLiteral("pads/lib/tiny") + QLatin1String(ext));
        // The kind is read from the export's header, the text before the first "\r", so extension
        // and kind need no table here. The result is dereferenced unchecked: each fixture must
        // begin with a known header line.
        const PadsLibraryItemKind kind = *KindOfHeaderLine(QString::fromLatin1(ReadBytes(exported).split('\r').first()));
        const QString stored = path(QStringLiteral("libs/tiny") + LibraryFileExtension(kind, QStringLiteral("9")));
        QByteArray cut = ReadBytes(stored);
        // Drops the "*END*" line and what follows it but keeps every item, so the file still looks
        // complete apart from its ending.
        cut.truncate(cut.lastIndexOf("*END*"));
        WriteBytes(stored, cut);
        // The message must name the last line with text, not the empty lines left after the cut.
        // Adding 1 turns the index into a line number counted from 1.
        const qsizetype lastLine = LastNonBlankLine(SplitFileLines(QString::fromLatin1(cut))) + 1;
        // With flag 0 the export holds nothing new for the library, and the import is refused all
        // the same.
        for (const int flag : {0, 1}) {
            const PadsResult<QStringList> refused = lib->Import(exported, flag);
            EXPECT_EQ(refused.status.number, PadsStatus::Failed);
            EXPECT_TRUE(refused.value.isEmpty());
            EXPECT_TRUE(refused.status.description.contains(QStringLiteral("before its \"*END*\" line")))
                << refused.status.description.toStdString();
            EXPECT_TRUE(refused.status.description.endsWith(stored + QStringLiteral(", line %1").arg(lastLine)))
                << refused.status.description.toStdString();
            EXPECT_EQ(ReadBytes(stored), cut);
        }
    }
}

TEST_F(SimLibraryStoreTest, CaeDecalsWithDoubledEmptyLinesAndLinesWithoutSeparatorsImportAlike)
{
    const auto logic = session.Logic();
    // Starts from an empty library, so everything found in its files below was written by the
    // imports.
    ASSERT_TRUE(logic->CreateLibrary(path(QStringLiteral("libs/fresh")), false).ok);
    const auto lib = logic->Libraries()->Item(QStringLiteral("fresh"));
    ASSERT_NE(lib, nullptr);
    for (const char* file : {"tiny.c", "tiny.l"}) {
        SCOPED_TRACE(file);
        const auto done = lib->Import(test::FixturePath(QStringLiteral("pads/lib/") + QLatin1String(file)), 1);
        ASSERT_TRUE(done.status.ok) << done.status.description.toStdString();
        EXPECT_EQ(done.value.size(), 2);
    }
    const QByteArray gates = ReadBytes(path(QStringLiteral("libs/fresh.ld9")));
    const QByteArray lines = ReadBytes(path(QStringLiteral("libs/fresh.ln9")));
    EXPECT_TRUE(gates.contains("0 2 0\r\n\r\nPIN "));
    EXPECT_TRUE(lines.contains("TITLE:\r\n\r\nLOGO "));
    // Two empty lines before "*END*", as PADS writes them, and nowhere else.
    EXPECT_TRUE(gates.endsWith("200   0\r\n\r\n\r\n*END*\r\n"));
    // Chopping 9 bytes takes off "*END*\r\n" (7) and one of the two empty lines (2). What is left
    // ends in a single empty line, so any remaining run of three line ends would be a doubled
    // empty line between or inside items.
    EXPECT_FALSE(gates.chopped(9).contains("\r\n\r\n\r\n"));
}

TEST_F(SimLibraryStoreTest, CreateLibraryMakesFourEmptyFilesAndListsTheLibraryOnce)
{
    const auto logic = session.Logic();
    // Neither folder exists yet; CreateLibrary makes them, and the last part of the path becomes
    // the library's name.
    const QString base = path(QStringLiteral("new/sub/made"));
    ASSERT_TRUE(logic->CreateLibrary(base, false).ok);
    for (PadsLibraryItemKind kind : kKinds)
        EXPECT_EQ(ReadBytes(base + LibraryFileExtension(kind, QStringLiteral("9"))),
                  CrLf({LibraryHeaderLine(kind, QStringLiteral("9")), "", "*END*"}));
    ASSERT_NE(logic->Libraries()->Item(QStringLiteral("made")), nullptr);
    EXPECT_EQ(logic->Libraries()->Item(QStringLiteral("made"))->fullName(), base);

    // Not replacing leaves a filled file as it is; replacing empties it. Neither lists it twice.
    const auto lib = logic->Libraries()->Item(QStringLiteral("made"));
    ASSERT_TRUE(lib->Import(test::FixturePath(QStringLiteral("pads/lib/tiny.p")), 1).status.ok);
    ASSERT_TRUE(logic->CreateLibrary(base, false).ok);
    EXPECT_EQ(lib->GetLibraryItems(PadsLibraryItemKind::PartTypes, QString())->Count(), 2);
    ASSERT_TRUE(logic->CreateLibrary(base, true).ok);
    // The same lib object now finds no items, so it reads the file again on each request and does
    // not keep the old list.
    EXPECT_EQ(lib->GetLibraryItems(PadsLibraryItemKind::PartTypes, QString())->Count(), 0);
    EXPECT_EQ(logic->Libraries()->Count(), 1);

    // A read-only file is not emptied.
    const QString decals = base + QStringLiteral(".pd9");
    QFile::setPermissions(decals, QFileDevice::ReadOwner);
    // One read-only file among the four is enough for the whole call to report PermissionDenied.
    EXPECT_EQ(logic->CreateLibrary(base, true).number, PadsStatus::PermissionDenied);
    QFile::setPermissions(decals, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(SimLibraryStoreTest, PadsLayoutOfVersion2007UsesItsOwnIniAndFileNames)
{
    PadsStartOptions options;
    // The version decides the file names and headers: 2007.4 gives old.pt07 and V2007, where the
    // PADS Logic of the fixture uses .pt9 and V9.
    options.Version = QStringLiteral("2007.4");
    options.ProgramFolder = path(QStringLiteral("layout"));
    ASSERT_TRUE(session.Start(PadsApp::Layout, options).ok);
    const auto layout = session.Layout();
    ASSERT_TRUE(layout->CreateLibrary(path(QStringLiteral("libs/old")), false).ok);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("libs/old.pt07"))));
    EXPECT_TRUE(ReadBytes(path(QStringLiteral("libs/old.ln07"))).startsWith("*PADS-LIBRARY-LINE-ITEMS-V2007*\r\n"));
    EXPECT_TRUE(ReadBytes(path(QStringLiteral("layout/powerpcb.ini"))).contains("Lib1=\"old\""));
    // Each application lists libraries in its own INI, so one created through PADS Layout does not
    // show up in PADS Logic.
    EXPECT_EQ(session.Logic()->Libraries()->Count(), 0);

    const auto lib = layout->Libraries()->Item(QStringLiteral("old"));
    ASSERT_TRUE(lib->Import(test::FixturePath(QStringLiteral("pads/lib/tiny.d")), 1).status.ok);
    const auto items = lib->GetLibraryItems(PadsLibraryItemKind::PcbDecals, QString());
    ASSERT_TRUE(layout->ExportLibraryItems(path(QStringLiteral("libs/out")), *items).ok);
    // The exported header follows the version of the application that exports.
    EXPECT_TRUE(ReadBytes(path(QStringLiteral("libs/out.d"))).startsWith("*PADS-LIBRARY-PCB-DECALS-V2007*\r\n\r\nSO14 "));
}

TEST_F(SimLibraryStoreTest, AMalformedLibraryFileGivesNoItemList)
{
    const auto lib = addTiny();
    // Overwritten after lib was fetched, so the error is met when the items are asked for. Each
    // kind has its own file, which is why the part types can still be read.
    WriteBytes(path(QStringLiteral("libs/tiny.ln9")), CrLf({"*PADS-LIBRARY-LINE-ITEMS-V9*", "L1 LINES 0 0 3 0", "*END*"}));
    EXPECT_EQ(lib->GetLibraryItems(PadsLibraryItemKind::Lines, QString()), nullptr);
    EXPECT_NE(lib->GetLibraryItems(PadsLibraryItemKind::PartTypes, QString()), nullptr);
}

// A board takes its decals from the library files, also when no export lies beside them.
TEST_F(SimLibraryStoreTest, BoardLookupsReadTheLibraryFiles)
{
    const auto logic = session.Logic();
    ASSERT_TRUE(logic->CreateLibrary(path(QStringLiteral("libs/only")), false).ok);
    const auto lib = logic->Libraries()->Item(QStringLiteral("only"));
    ASSERT_TRUE(lib->Import(test::FixturePath(QStringLiteral("pads/lib/tiny.d")), 1).status.ok);
    // Makes sure that the lookup below cannot be served from an export.
    ASSERT_FALSE(QFileInfo::exists(path(QStringLiteral("libs/only.d"))));

    LayoutLibraryItem item;
    // The lookup is built from the INI's library rows and the version alone, without the session.
    // "hdr2" must find HDR2 here as well, with the same lines that the library object returns.
    ASSERT_TRUE(LayoutLibraryLookup(ReadLibraryRows(iniFile()), QStringLiteral("9")).FindDecal(QStringLiteral("hdr2"), item));
    EXPECT_EQ(item.library, QStringLiteral("only"));
    EXPECT_EQ(item.lines, lib->GetLibraryItems(PadsLibraryItemKind::PcbDecals, QStringLiteral("HDR2"))->Item(1)->Lines());
}
