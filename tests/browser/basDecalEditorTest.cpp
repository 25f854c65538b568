// Opening a decal in the simulated PADS Layout decal editor through the generated macro.

#include "browser/basDecalEditor.h"

#include "common/TextFiles.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/SimApplications.h"
#include "pads/sim/SimLibraryStore.h"
#include "support/Paths.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {
using test::ReadBytes;
using test::WriteBytes;

// Keeps the bytes of each macro file it runs: the file itself is removed after the run.
class MacroKeepingLayout : public SimLayoutApplication {
public:
    using SimLayoutApplication::SimLayoutApplication;
    // The bytes are read before the base class is called, so they are the text as it was handed to
    // Layout, and they are kept even when the run fails.
    PadsStatus RunMacro(const QString& path, const QString& macroName) override
    {
        ran << ReadBytes(path);
        return SimLayoutApplication::RunMacro(path, macroName);
    }
    QList<QByteArray> ran;
};

// Gives each test a running simulated Layout, one library to open decals from and an empty folder
// for macros, all inside one temporary folder.
class DecalEditorTest : public ::testing::Test {
protected:
    // Declared first on purpose: session and macros build their paths from dir while they are
    // initialised, and members are initialised in the order of declaration. Moving dir below them
    // would make them use an object that does not exist yet.
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    PadsSession session{dir.filePath(QStringLiteral("padssession.ini"))};
    QString macros = dir.filePath(QStringLiteral("macros"));

    void SetUp() override
    {
        PadsStartOptions options;
        options.Version = QStringLiteral("9.5");
        options.ProgramFolder = path(QStringLiteral("pads"));
        ASSERT_TRUE(session.Start(PadsApp::Layout, options).ok);
        // A Layout library "tiny" holding the decals SO14 and HDR2.
        const QString libs = path(QStringLiteral("libs"));
        QDir().mkpath(libs);
        QDir().mkpath(macros);
        for (const char* ext : {".p", ".d", ".c", ".l"})
            WriteBytes(libs + QStringLiteral("/tiny") + QLatin1String(ext),
                       ReadBytes(test::FixturePath(QStringLiteral("pads/lib/tiny") + QLatin1String(ext))));
        // Needs the four export files copied by the loop above. The row added to powerpcb.ini
        // afterwards is what ties the name "tiny" to the folder.
        ASSERT_TRUE(WriteLibraryFilesFromExports(libs, QStringLiteral("tiny"), QStringLiteral("9")).status.ok);
        ASSERT_TRUE(AddLibraryRow(options.ProgramFolder + QStringLiteral("/powerpcb.ini"), QStringLiteral("tiny"), libs).ok);
    }
    QStringList MacroLog() const { return ReadTextFileToArray(path(QStringLiteral("padsmacro.log"))); }
};

TEST_F(DecalEditorTest, TheMacroGoesToTheFreeFileAndOpensTheDecal)
{
    // "OpenDE1.mcr" present, "OpenDE2.mcr" absent: the lines go to the second file.
    WriteBytes(macros + QStringLiteral("/OpenDE1.mcr"), "old");
    // The application object and the fixture's session work on the same session file, which is how
    // a decal opened through layout can be read back from session at the end.
    MacroKeepingLayout layout(session.SessionFile());
    const PadsStatus done = OpenDecalInDecalEditor(layout, QStringLiteral("HDR2"), QStringLiteral("tiny"), macros);
    ASSERT_TRUE(done.ok) << done.description.toStdString();
    // Fatal, because ran[0] is read next and would be out of range if no macro had run.
    ASSERT_EQ(layout.ran.size(), 1);
    EXPECT_EQ(layout.ran[0], ReadBytes(test::FixturePath(QStringLiteral("browser/OpenDecal-HDR2.mcr"))));
    EXPECT_FALSE(QFileInfo::exists(macros + QStringLiteral("/OpenDE2.mcr"))) << "removed once Layout ran it";
    EXPECT_EQ(ReadBytes(macros + QStringLiteral("/OpenDE1.mcr")), QByteArray("old"));
    const QStringList log = MacroLog();
    ASSERT_EQ(log.size(), 6);
    // The macro name stays the first file's.
    EXPECT_TRUE(log[0].contains(QStringLiteral(" | OpenDE1.mcr | ") + macros + QStringLiteral("/OpenDE2.mcr | ")))
        << log[0].toStdString();
    EXPECT_EQ(session.State(PadsApp::Layout).EditorItem, QStringLiteral("HDR2"));
}

TEST_F(DecalEditorTest, ANameThatCannotStandInTheMacroWritesAndRunsNothing)
{
    SimLayoutApplication layout(session.SessionFile());
    // A quote would end the string literal inside the macro, and a line break would let the rest
    // of the name stand as a statement of its own.
    for (const char* name : {"HD\"R2", "HDR2\r\nApplication.Quit()", "HDR\n2"}) {
        EXPECT_FALSE(OpenDecalInDecalEditor(layout, QLatin1String(name), QString(), macros).ok) << name;
    }
    // A refusal must come before any effect: no macro file is left, no log was started and the
    // editor holds no item.
    EXPECT_TRUE(QDir(macros).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("padsmacro.log"))));
    EXPECT_TRUE(session.State(PadsApp::Layout).EditorItem.isEmpty());
}

} // namespace
} // namespace korvane
