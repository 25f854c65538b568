// Real library exports registered with "padssim lib add": the items PADS wrote are all there, and
// an export imported into a new library gives the same items again.

#include "pads/PadsLibraryText.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimCommand.h"
#include "pads/sim/SimApplications.h"

#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace korvane;

namespace {

// Runs the command inside this process on the given session. The expectation here puts the
// command's error text into the failure; callers assert on the returned code as well, because an
// expectation alone would let the test go on.
int Padssim(PadsSession& session, const QStringList& args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int rc = RunPadssim(session, args, o, e);
    EXPECT_EQ(rc, 0) << err.toStdString();
    return rc;
}

// Puts each item's name before its lines in one flat list, so a single comparison covers the
// order, the names and the text of two collections.
QStringList NamesAndLines(const IPadsLibraryItems& items)
{
    QStringList all;
    for (const auto& item : items)
        all << item->Name() << item->Lines();
    return all;
}

} // namespace

TEST(PadsLibrarySample, RealExportsGiveAllTheirItems)
{
    const struct {
        const char* sample;
        const char* extension;
        PadsLibraryItemKind kind;
        int count;
        const char* first;
        // Null where the name of the last item is not checked.
        const char* last;
    } cases[] = {
        {"drl_passives.p", ".p", PadsLibraryItemKind::PartTypes, 4, "CAPACITOR-SMALL", nullptr},
        {"drl_passives.c", ".c", PadsLibraryItemKind::CaeDecals, 11, "CAP-SMALL", nullptr},
        {"OV7725_SCH.p", ".p", PadsLibraryItemKind::PartTypes, 18, "2.0MM", nullptr},
        {"OV7725_PCB.d", ".d", PadsLibraryItemKind::PcbDecals, 14, "2.0MM", "SR0402"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const QString sample = test::SamplePath(QString::fromLatin1(c.sample));
        // GTEST_SKIP returns from the whole test body, so a missing sample also ends the loop for
        // the cases after it.
        if (sample.isEmpty())
            GTEST_SKIP() << "sample " << c.sample << " is not available";
        QTemporaryDir dir;
        // The session file lies in the case's own temporary directory, which keeps the cases apart
        // and away from the user's session. The session is declared after the directory, so it is
        // destroyed first.
        PadsSession session(dir.filePath(QStringLiteral("padssession.ini")));
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        const QString libs = dir.filePath(QStringLiteral("libs"));
        QDir().mkpath(libs);
        // The sample is copied under the name "real" because "lib add" is given a library name and
        // a folder, and finds the export by that name.
        ASSERT_TRUE(QFile::copy(sample, libs + QStringLiteral("/real") + QLatin1String(c.extension)));
        ASSERT_EQ(Padssim(session, {"lib", "add", "logic", "real", libs}), 0);

        const auto logic = session.Logic();
        // The empty filter asks for the items of the kind without narrowing them by name; the
        // count below relies on that.
        const auto items = logic->Libraries()->Item(QStringLiteral("real"))->GetLibraryItems(c.kind, QString());
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(items->Count(), c.count);
        // Item() counts from 1, so the last item is at Count(), not at Count() - 1.
        EXPECT_EQ(items->Item(1)->Name(), QString::fromLatin1(c.first));
        if (c.last)
            EXPECT_EQ(items->Item(c.count)->Name(), QString::fromLatin1(c.last));
        for (const auto& item : *items)
            EXPECT_TRUE(item->TimeStamp().isValid()) << item->Name().toStdString();

        // Exported and imported into a new library: the same items, line for line.
        ASSERT_TRUE(logic->ExportLibraryItems(dir.filePath(QStringLiteral("all")), *items).ok);
        ASSERT_TRUE(logic->CreateLibrary(libs + QStringLiteral("/copy"), false).ok);
        const auto copy = logic->Libraries()->Item(QStringLiteral("copy"));
        // The export was given the path "all" without an extension and added the one of the item
        // kind itself; the import needs the full file name, such as "all.p".
        const auto imported = copy->Import(dir.filePath(QStringLiteral("all")) + QLatin1String(c.extension), 1);
        ASSERT_TRUE(imported.status.ok) << imported.status.description.toStdString();
        EXPECT_EQ(imported.value.size(), c.count);
        // Both collections are read from their libraries, so this covers the export, the import
        // and the order of the items, not just the number of them reported above.
        EXPECT_EQ(NamesAndLines(*copy->GetLibraryItems(c.kind, QString())), NamesAndLines(*items));
    }
}

TEST(PadsLibrarySample, ForeignBytesInAttributeValuesPassThrough)
{
    QTemporaryDir dir;
    PadsSession session(dir.filePath(QStringLiteral("padssession.ini")));
    PadsStartOptions options;
    options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
    ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    const QString libs = dir.filePath(QStringLiteral("libs"));
    QDir().mkpath(libs);
    // GBK bytes (and the code page's unassigned 0x81) in a value.
    const QByteArray text = "*PADS-LIBRARY-PART-TYPES-V9*\r\n\r\nR1 R0402 I RES 1 1 0 0 0\r\nTIMESTAMP 2021.01.01.00.00.00\r\n"
                            "\"Description\" \xb5\xe7\xd7\xe8\x81\r\nGATE 1 1 0\r\nRES\r\n1 0 U\r\n\r\n*END*\r\n";
    QFile f(libs + QStringLiteral("/gbk.p"));
    // Opened without the Text flag, so the "\r\n" endings go to disk as written on every platform
    // and the byte comparison at the end holds.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    // Closing flushes the bytes; the command reads the file by its path and could otherwise find
    // it empty or cut.
    f.close();
    ASSERT_EQ(Padssim(session, {"lib", "add", "logic", "gbk", libs}), 0);
    // Adding the export "gbk.p" makes the part type library file "gbk.pt9" beside it.
    QFile lib(libs + QStringLiteral("/gbk.pt9"));
    ASSERT_TRUE(lib.open(QIODevice::ReadOnly));
    // Compared as raw bytes, not as decoded text: a decoding and encoding on the way that replaced
    // even the one byte 0x81 would show here, and so would a changed line ending or empty line.
    EXPECT_EQ(lib.readAll(), text);
}

// A library made in one process is found by name in another.
TEST(PadsLibrarySample, ANewLibraryIsFoundInAnotherProcess)
{
    QTemporaryDir dir;
    PadsSession session; // the session of this test process's user, which padssim finds too
    PadsStartOptions options;
    options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
    // This session is not bound to the temporary directory and may hold state from before the
    // test, so Logic is quit before it is started with this program folder. It is quit again at
    // the end, before the directory is removed.
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    ASSERT_TRUE(session.Logic()->CreateLibrary(dir.filePath(QStringLiteral("libs/Made")), false).ok);

    QProcess process;
    process.start(QDir(QStringLiteral(KORVANE_BIN_DIR)).filePath(QStringLiteral("padssim")),
                  {QStringLiteral("lib"), QStringLiteral("list"), QStringLiteral("logic")});
    // Also false when the program cannot be started, so a missing binary fails here and not at the
    // output comparison. The limit is 30000 ms, or half a minute.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    // One line per library: the name, a tab and the path without an extension. The whole output is
    // compared, so a further library in the list would fail the test too.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              QStringLiteral("Made\t") + dir.filePath(QStringLiteral("libs/Made")) + QLatin1Char('\n'));
    session.Quit(PadsApp::Logic);
}
