/*
 * Exercises the writing, naming and running of PADS macro files against a simulated PADS Logic
 * whose session lives in a temporary folder. The fixture starts Logic, then each run test builds
 * its own application object over the same session file, so the effects of a macro can be read
 * back from the session's state and from padsmacro.log. Two application subclasses change one
 * thing each: one reports a chosen design as open, the other keeps a macro's bytes before running
 * it. The checks cover which file name is picked, the exact text written, and what is left on disk
 * and in the log after success, a stop or a refusal.
 */
#include "pads/PadsMacroFile.h"

#include "common/TextFiles.h"
#include "pads/PadsLibraryText.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/SimLibraryStore.h"
#include "pads/sim/SimApplications.h"
#include "support/Paths.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ReadBytes;
using korvane::test::WriteBytes;

namespace {

// A design open under a given name; nothing else of it is used by the macros.
class NamedDocument : public ILogicDocument {
public:
    explicit NamedDocument(QString fullName) : m_fullName(std::move(fullName)) {}
    // Name and path are both cut from the one stored full name: /d/amp.sch gives amp.sch and /d.
    QString Name() const override { return QFileInfo(m_fullName).fileName(); }
    QString FullName() const override { return m_fullName; }
    QString Path() const override { return QFileInfo(m_fullName).absolutePath(); }
    bool Modified() const override { return false; }
    PadsStatus Save() override { return {}; }
    PadsStatus SaveNoLock() override { return {}; }
    PadsStatus SaveAs(const QString&) override { return {}; }
    PadsStatus ExportASCII(const QString&, int) override { return {}; }
    PadsStatus ImportECO(const QString&) override { return {}; }
    std::shared_ptr<ILogicComponents> Components() override { return nullptr; }
    std::shared_ptr<ILogicPartTypes> Parttypes() override { return nullptr; }
    std::shared_ptr<IPadsFields> Fields() override { return nullptr; }
    std::shared_ptr<ILogicSheets> Sheets() override { return nullptr; }
    std::shared_ptr<ILogicSheet> ActiveSheet() override { return nullptr; }
    std::shared_ptr<ILogicView> ActiveView() override { return nullptr; }
    PadsStatus SelectObjects(int, const QString&, bool) override { return {}; }
    QList<std::shared_ptr<ILogicComponent>> GetObjects(int, const QString&, bool) override { return {}; }
    void Activate() override {}
    int ConnectSelectionChange(std::function<void()>) override { return 0; }
    void DisconnectSelectionChange(int) override {}

private:
    QString m_fullName;
};

// Replaces only the open design. RunMacro stays that of the base class, so macros still run and
// are logged against the session file.
class LogicWithDesign : public SimLogicApplication {
public:
    LogicWithDesign(const QString& sessionFile, const QString& design) : SimLogicApplication(sessionFile), m_design(design) {}
    std::shared_ptr<ILogicDocument> ActiveDocument() override
    {
        // An empty name stands for no open design and gives null. Otherwise each call makes a new
        // document object, so two calls never return the same pointer.
        return m_design.isEmpty() ? nullptr : std::make_shared<NamedDocument>(m_design);
    }

private:
    QString m_design;
};

class PadsMacroFileTest : public ::testing::Test {
protected:
    // Has to stay the first member: the initialisers of session and designs read it, and being
    // destroyed last it keeps the folder alive until the session is gone.
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    PadsSession session{dir.filePath(QStringLiteral("padssession.ini"))};
    QString designs = dir.filePath(QStringLiteral("designs"));

    void SetUp() override
    {
        PadsStartOptions options;
        options.FileFolder = designs;
        options.ProgramFolder = path(QStringLiteral("pads"));
        // AddLibraryWith dereferences session.Logic(), so Logic must be running before a test
        // calls it.
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    }
    // The log is read from the folder of the session file; its fields are separated by " | ".
    QStringList MacroLog() const { return ReadTextFileToArray(path(QStringLiteral("padsmacro.log"))); }

    // A Logic library "common" holding the part type.
    void AddLibraryWith(const QString& partType)
    {
        const QString folder = path(QStringLiteral("libs"));
        QDir().mkpath(folder);
        const QStringList lines = LibraryFileLines(
            LibraryHeaderLine(PadsLibraryItemKind::PartTypes, QStringLiteral("9")),
            {{partType + QStringLiteral(" SO14 I TTL 0 1 0 0 0"), QStringLiteral("TIMESTAMP 2021.04.14.05.57.04"),
              QStringLiteral("GATE 1 1 0"), QStringLiteral("NAND2"), QStringLiteral("1 0 U")}});
        // The base name of this file must equal the library name in the row below, because a
        // library is addressed as folder plus name: libs and common lead to libs/common.pt9.
        ASSERT_TRUE(WriteLibraryFileLines(folder + QStringLiteral("/common.pt9"), lines).ok);
        ASSERT_TRUE(AddLibraryRow(session.Logic()->DefaultSystemPath() + QStringLiteral("/powerlogic.ini"),
                                  QStringLiteral("common"), folder)
                        .ok);
    }
};

// Keeps the bytes of each macro file it runs: the file itself is removed after the run.
class MacroKeepingLogic : public SimLogicApplication {
public:
    using SimLogicApplication::SimLogicApplication;
    PadsStatus RunMacro(const QString& path, const QString& macroName) override
    {
        // Read before the call is passed on, since the file may be gone once the run has returned.
        ran << ReadBytes(path);
        return SimLogicApplication::RunMacro(path, macroName);
    }
    QList<QByteArray> ran;
};

} // namespace

TEST_F(PadsMacroFileTest, EditorMacroFilesTakeTurns)
{
    const QString folder = path(QStringLiteral("macros"));
    QDir().mkpath(folder);
    EXPECT_EQ(PickOpenDEMacroFile(folder), folder + QStringLiteral("/OpenDE1.mcr"));
    // The content does not matter, only that the file exists. With neither file the pick is 1,
    // with only file 1 it is 2, and with both it is 1 again.
    WriteBytes(folder + QStringLiteral("/OpenDE1.mcr"), "x");
    EXPECT_EQ(PickOpenDEMacroFile(folder), folder + QStringLiteral("/OpenDE2.mcr"));
    WriteBytes(folder + QStringLiteral("/OpenDE2.mcr"), "x");
    EXPECT_EQ(PickOpenDEMacroFile(folder), folder + QStringLiteral("/OpenDE1.mcr"));
    // A first file that cannot be read (PADS holds it) gives the second.
    QFile::setPermissions(folder + QStringLiteral("/OpenDE1.mcr"), QFileDevice::Permissions());
    // Clearing the permissions does not stop every user or file system from reading the file, so
    // the expectation holds only where opening it really fails.
    if (!QFile(folder + QStringLiteral("/OpenDE1.mcr")).open(QIODevice::ReadOnly)) {
        EXPECT_EQ(PickOpenDEMacroFile(folder), folder + QStringLiteral("/OpenDE2.mcr"));
    }
}

TEST_F(PadsMacroFileTest, PartEditorMacroIsWrittenAndRun)
{
    const QString folder = path(QStringLiteral("macros"));
    QDir().mkpath(folder);
    AddLibraryWith(QStringLiteral("74HC00-so14"));
    MacroKeepingLogic logic(session.SessionFile());
    // Asked for in lower case while the library has 74HC00-so14, so the lookup has to ignore case.
    ASSERT_TRUE(OpenPtypeInLogicPartEditor(logic, QStringLiteral("74hc00-so14"), QStringLiteral("common"), folder).ok);
    ASSERT_EQ(logic.ran.size(), 1);
    EXPECT_EQ(logic.ran[0], ReadBytes(test::FixturePath(QStringLiteral("pads/OpenDE-74hc00.mcr"))));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << "the macro file is removed after its run";
    const QStringList log = MacroLog();
    // Nine statements make nine log lines. Index 7 is the Apply that looks the part type up, and
    // index 8 the final Ok.
    ASSERT_EQ(log.size(), 9);
    EXPECT_TRUE(log[0].contains(QStringLiteral(" | Mac1 | ") + folder + QStringLiteral("/OpenDE1.mcr | ")));
    EXPECT_TRUE(log[7].endsWith(QStringLiteral(" | found in common"))) << log[7].toStdString();
    // The editor holds the part type as the library spells it.
    EXPECT_EQ(session.State(PadsApp::Logic).EditorItem, QStringLiteral("74HC00-so14"));

    // A name that would break out of its quotes is refused before anything is written or run.
    for (const char* bad : {"A\"B", "A\r\nB", "A\nB"}) {
        // The loop covers a quote, CR LF and a lone LF, as a quoted macro string can be ended by
        // either a quote or a line break.
        const PadsStatus status = OpenPtypeInLogicPartEditor(logic, QString::fromLatin1(bad), QString(), folder);
        EXPECT_FALSE(status.ok);
        EXPECT_EQ(status.number, PadsStatus::Failed);
    }
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    // Still the nine lines of the first run, so none of the three refused names reached RunMacro.
    EXPECT_EQ(MacroLog().size(), 9);
}

TEST_F(PadsMacroFileTest, PartEditorMacroStopsWhenNoLibraryHoldsThePartType)
{
    const QString folder = path(QStringLiteral("macros"));
    QDir().mkpath(folder);
    AddLibraryWith(QStringLiteral("OTHER"));
    SimLogicApplication logic(session.SessionFile());
    // No library is named here, and the only one listed holds OTHER. The failure of the macro's
    // lookup has to come back to the caller as NotFound.
    const PadsStatus status = OpenPtypeInLogicPartEditor(logic, QStringLiteral("74hc00-so14"), QString(), folder);
    EXPECT_EQ(status.number, PadsStatus::NotFound);
    const QStringList log = MacroLog();
    ASSERT_EQ(log.size(), 8); // the Ok of the dialog is never reached
    EXPECT_TRUE(log[7].contains(QStringLiteral("DlgGetPartTypeFromLibrary.Apply.Click() | stopped: "))) << log[7].toStdString();
    EXPECT_EQ(session.State(PadsApp::Logic).EditorItem, QString());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << "removed after a run that stopped too";
}

TEST_F(PadsMacroFileTest, PdfPathReplacesTheExtension)
{
    // Only an extension of the file name itself is replaced: in /d/v1.2/amp the dot belongs to the
    // folder, so .pdf is appended. Backslash paths keep their separators.
    struct Case {
        const char* design;
        const char* pdf;
    } cases[] = {
        {"/d/amp.sch", "/d/amp.pdf"},
        {"/d/amp.SCH", "/d/amp.pdf"},
        {"/d/amp.asc", "/d/amp.pdf"},
        {"/d/v1.2/amp", "/d/v1.2/amp.pdf"},
        {"C:\\d\\amp.txt", "C:\\d\\amp.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PdfPathOfDesign(QString::fromLatin1(c.design)), QString::fromLatin1(c.pdf)) << c.design;
}

TEST_F(PadsMacroFileTest, PdfMacroGoesToTheFirstFreeNumber)
{
    LogicWithDesign logic(session.SessionFile(), designs + QStringLiteral("/amp.sch"));
    WriteBytes(designs + QStringLiteral("/$$var0.mcr"), "old");
    // Number 1 is occupied by a file the deleter refuses, while the old file under number 0 can be
    // removed, so the first run takes 0 and overwrites "old".
    WriteBytes(designs + QStringLiteral("/$$var1.mcr"), "held");
    QSet<QString> refused = {designs + QStringLiteral("/$$var1.mcr")};
    // Captures refused by reference, so a name inserted later is refused by this same deleter.
    const MacroFileDeleter deleter = [&](const QString& p) {
        if (refused.contains(p))
            return false;
        // The result of the removal is ignored: a name with no file behind it counts as free too,
        // which is how number 2 becomes usable below.
        QFile::remove(p);
        return true;
    };
    QByteArray expected = ReadBytes(test::FixturePath(QStringLiteral("pads/CreatePdf-amp.mcr")));
    // The temporary folder differs on each run, so the expected macro text carries a placeholder
    // for it.
    expected.replace("{FOLDER}", designs.toUtf8());

    ASSERT_TRUE(CreatePdfOfDesign(logic, deleter));
    EXPECT_EQ(ReadBytes(designs + QStringLiteral("/$$var0.mcr")), expected);
    EXPECT_TRUE(MacroLog().first().contains(QStringLiteral(" | cPDF | ") + designs + QStringLiteral("/$$var0.mcr")));

    // Now 0 and 1 are both refused and the next run must move on to 2.
    refused.insert(designs + QStringLiteral("/$$var0.mcr"));
    QString used;
    // The dialog's Ok prints only after CreatePDF opened it.
    const QStringList lines = {QStringLiteral("Application.CreatePDF (\"%1/amp.pdf\")").arg(designs),
                               QStringLiteral("DlgPDFOut.Ok.Click()")};
    ASSERT_TRUE(WriteAndRunPdfMacro(logic, lines, used, deleter));
    EXPECT_EQ(used, designs + QStringLiteral("/$$var2.mcr"));
    EXPECT_EQ(ReadBytes(designs + QStringLiteral("/$$var1.mcr")), QByteArray("held"));
}

TEST_F(PadsMacroFileTest, NoFreeNumberOrNoDesignRunsNothing)
{
    LogicWithDesign logic(session.SessionFile(), designs + QStringLiteral("/amp.sch"));
    // Refuses even names with no file, so a number is free only when the deleter says so.
    const MacroFileDeleter refuseAll = [](const QString&) { return false; };
    EXPECT_FALSE(CreatePdfOfDesign(logic, refuseAll));
    QString used = QStringLiteral("unchanged");
    EXPECT_FALSE(WriteAndRunPdfMacro(logic, {QStringLiteral("x")}, used, refuseAll));
    // The name is set even though the call fails: it holds the last number tried, 9, after 0 to 8
    // were refused.
    EXPECT_EQ(used, designs + QStringLiteral("/$$var9.mcr"));

    // The quote would end the string inside the macro, so the design is refused although the
    // default deleter could free a number.
    LogicWithDesign quoted(session.SessionFile(), designs + QStringLiteral("/a\"b.sch"));
    EXPECT_FALSE(CreatePdfOfDesign(quoted));
    LogicWithDesign none(session.SessionFile(), QString());
    EXPECT_FALSE(CreatePdfOfDesign(none));
    // Checked once for all four attempts above: none of them logged a statement or left a file.
    EXPECT_TRUE(MacroLog().isEmpty());
    EXPECT_TRUE(QDir(designs).entryList(QDir::Files).isEmpty());
}
