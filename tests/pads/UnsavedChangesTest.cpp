// Unsaved changes are decided before a design is replaced: an open or reopen over them with no
// one asked is refused, a command's Save As carries away no changes but its own, and a save
// checks its design and chooses its file under the document lock, so a design another process
// opens meanwhile is never written into the file named before. Each failure leaves the design
// file, the working copy and the modified state as they were.

#include "OpenDesignWrites.h"

#include "common/MessageBox.h"
#include "pads/LayoutObjects.h"
#include "pads/LogicObjects.h"
#include "pads/PadsApplications.h"
#include "pads/PadsSessions.h"
#include "pads/sim/SimLayoutDocument.h"
#include "pads/sim/SimLogicDocument.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"
#include "support/UsersHand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace korvane::test {
namespace {

// PADS Logic with "a.sch" and PADS Layout with "a.pcb" open in a session of the test's own;
// "b.sch" and "b.pcb", other designs, beside them.
class UnsavedChangesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};
    ScriptedMessageBox boxes;

    struct App {
        PadsApp app;
        PadsDesignApp designApp;
        const char* name;
    };
    static constexpr App kApps[] = {{PadsApp::Logic, PadsDesignApp::Logic, "Logic"},
                                    {PadsApp::Layout, PadsDesignApp::Layout, "Layout"}};

    void SetUp() override
    {
        WriteBytes(Design(PadsApp::Logic), ReadBytes(FixturePath(QStringLiteral("pads/logic-design.txt"))));
        WriteBytes(Other(PadsApp::Logic), ReadBytes(FixturePath(QStringLiteral("pads/logic-two-sheets.txt"))));
        WriteBytes(Design(PadsApp::Layout), ReadBytes(FixturePath(QStringLiteral("pads/layout-board.asc"))));
        WriteBytes(Other(PadsApp::Layout), ReadBytes(FixturePath(QStringLiteral("pads/layout-board-variants.asc"))));
        for (const App& a : kApps) {
            PadsStartOptions options;
            options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
            options.FileFolder = dir.filePath(QStringLiteral("designs"));
            ASSERT_TRUE(session.Start(a.app, options).ok);
            ASSERT_TRUE(session.OpenDocument(a.app, Design(a.app)).ok);
        }
    }
    QString Design(PadsApp app) const
    {
        return dir.filePath(app == PadsApp::Logic ? QStringLiteral("a.sch") : QStringLiteral("a.pcb"));
    }
    QString Other(PadsApp app) const
    {
        return dir.filePath(app == PadsApp::Logic ? QStringLiteral("b.sch") : QStringLiteral("b.pcb"));
    }
    // A value changed in the open design by the user's hand (another value each time).
    void EditByHand(PadsApp app, const QString& value = QStringLiteral("5.6K"))
    {
        const UsersHand hand;
        const PadsStatus edited =
            app == PadsApp::Logic
                ? session.Logic()->ActiveDocument()->Components()->Item(QStringLiteral("R1"))->Attributes()->Item(
                      QStringLiteral("Value"))->SetValue(value)
                : session.Layout()->ActiveDocument()->Components()->Item(QStringLiteral("R2"))->Attributes()->Item(
                      QStringLiteral("part number"))->SetValue(QStringLiteral("RC0805-") + value);
        ASSERT_TRUE(edited.ok) << edited.description.toStdString();
        ASSERT_TRUE(session.State(app).Modified);
    }
    QStringList Recovered() const { return QDir(session.RecoveryFolder()).entryList(QDir::Files); }

    // What a refused replacement must leave: the design open and changed, its working copy, its
    // file and the other design as they were, nothing recovered.
    struct Kept {
        QByteArray working;
        QByteArray design;
        QByteArray other;
    };
    Kept Before(PadsApp app) const
    {
        return {ReadBytes(session.WorkingCopy(app)), ReadBytes(Design(app)), ReadBytes(Other(app))};
    }
    void ExpectKept(PadsApp app, const Kept& kept) const
    {
        const PadsAppState state = session.State(app);
        EXPECT_EQ(state.Document, Design(app));
        EXPECT_TRUE(state.Modified);
        EXPECT_EQ(ReadBytes(session.WorkingCopy(app)), kept.working);
        EXPECT_EQ(ReadBytes(Design(app)), kept.design);
        EXPECT_EQ(ReadBytes(Other(app)), kept.other);
        EXPECT_TRUE(Recovered().isEmpty());
    }
};

// The session itself never drops or saves unsaved changes unasked, whatever is opened over them,
// the same design again included; the applications ask PADS's question, and with no one to ask
// refuse.
TEST_F(UnsavedChangesTest, AnOpenOverUnsavedChangesWithoutADecisionIsRefused)
{
    for (const App& a : kApps) {
        SCOPED_TRACE(a.name);
        EditByHand(a.app);
        const Kept kept = Before(a.app);
        const QString opens[] = {Design(a.app), Other(a.app), QString()};
        for (const QString& file : opens) {
            SCOPED_TRACE(file.isEmpty() ? std::string("untitled") : file.toStdString());
            const PadsStatus opened = session.OpenDocument(a.app, file);
            EXPECT_EQ(opened.number, PadsStatus::UnsavedChanges) << opened.description.toStdString();
            ExpectKept(a.app, kept);

            IMessageBox* const strict = SetMessageBoxService(nullptr);
            const PadsStatus asked = a.app == PadsApp::Logic ? session.Logic()->OpenDocument(file)
                                                             : session.Layout()->OpenDocument(file);
            SetMessageBoxService(strict);
            EXPECT_EQ(asked.number, PadsStatus::UnsavedChanges) << asked.description.toStdString();
            EXPECT_TRUE(asked.description.contains(QStringLiteral("nobody was asked"))) << asked.description.toStdString();
            ExpectKept(a.app, kept);
        }
        EXPECT_EQ(boxes.Count(), 0);
    }
}

// A command that reads the design from its file first has PADS ask: Yes and No decide, Cancel
// keeps the design open and changed (18).
TEST_F(UnsavedChangesTest, ACommandHasTheChangesDecidedBeforeItGoesOn)
{
    const PadsApp app = PadsApp::Logic;
    const auto logic = session.Logic();
    EXPECT_TRUE(ReopenToDecideUnsavedEdits(*logic).ok) << "nothing to ask";
    EditByHand(app);
    const Kept kept = Before(app);
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Save changes to a.sch?"));
    EXPECT_EQ(ReopenToDecideUnsavedEdits(*logic).number, PadsStatus::UnsavedChanges);
    ExpectKept(app, kept);

    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Save changes to a.sch?"));
    ASSERT_TRUE(ReopenToDecideUnsavedEdits(*logic).ok);
    EXPECT_EQ(ReadBytes(Design(app)), kept.working) << "saved into its own file";
    EXPECT_EQ(session.State(app).Document, Design(app));
    EXPECT_FALSE(session.State(app).Modified);

    EditByHand(app, QStringLiteral("6.8K"));
    const QByteArray edited = ReadBytes(session.WorkingCopy(app));
    boxes.Expect(MsgAnswer::No, QStringLiteral("Save changes to a.sch?"));
    ASSERT_TRUE(ReopenToDecideUnsavedEdits(*logic).ok);
    EXPECT_EQ(ReadBytes(Design(app)), kept.working) << "the file as saved before";
    EXPECT_FALSE(session.State(app).Modified);
    ASSERT_EQ(Recovered().size(), 1);
    EXPECT_EQ(ReadBytes(session.RecoveryFolder() + QLatin1Char('/') + Recovered().first()), edited);
}

// An untitled design has no file to reopen: reopening it would open a new blank design in its
// place (and No would drop the user's work with it). A command that goes on from the design's file
// is refused, saying so, the design open and as it was, changed or not.
TEST_F(UnsavedChangesTest, AnUntitledDesignIsRefusedNotReopened)
{
    const PadsApp app = PadsApp::Logic;
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified ? "with unsaved changes" : "unchanged");
        ASSERT_TRUE(session.OpenDocument(app, Design(app), UnsavedEdits::Discard).ok);
        QDir(session.RecoveryFolder()).removeRecursively();
        if (modified)
            EditByHand(app);
        ASSERT_TRUE(session.Logic()->ActiveDocument()->Components()->Item(QStringLiteral("R1")));
        // Made in PADS and never saved: the design of no file.
        ASSERT_TRUE(session.Update(app, [](PadsAppState& s) {
            s.Document.clear();
            return PadsStatus::Success();
        }).ok);
        const QByteArray working = ReadBytes(session.WorkingCopy(app));
        const QByteArray design = ReadBytes(Design(app));
        boxes.Expect(MsgAnswer::OK, UntitledDesignText(PadsDesignApp::Logic));
        const PadsStatus decided = ReopenToDecideUnsavedEdits(*session.Logic());
        EXPECT_EQ(decided.number, PadsStatus::UntitledDesign) << decided.description.toStdString();
        EXPECT_TRUE(StoppedAndSaid(decided));
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Untitled design?"));
        EXPECT_EQ(boxes.Last().text,
                  QStringLiteral("PADS Logic has an untitled design open: it has no file to go by. Please save it under "
                                 "a name in PADS Logic and retry. Nothing was written."));
        EXPECT_TRUE(session.State(app).Document.isEmpty());
        EXPECT_EQ(session.State(app).Modified, modified);
        EXPECT_EQ(ReadBytes(session.WorkingCopy(app)), working);
        EXPECT_TRUE(session.Logic()->ActiveDocument()->Components()->Item(QStringLiteral("R1"))) << "no blank design";
        EXPECT_EQ(ReadBytes(Design(app)), design);
        EXPECT_TRUE(Recovered().isEmpty());
    }
    EXPECT_EQ(boxes.Pending(), 0);
}

// Saved under another name the changes leave the design they were made in: a command does that
// with its own changes only. The user's (made by hand, or left unsaved by a command that ended)
// are refused with 18, nothing written; the user's own Save As is the user's decision.
TEST_F(UnsavedChangesTest, ACommandsSaveAsCarriesAwayNoChangesButItsOwn)
{
    const PadsApp app = PadsApp::Logic;
    const QString target = dir.filePath(QStringLiteral("copy.sch"));
    const auto saveAs = [&] { return session.Logic()->ActiveDocument()->SaveAs(target); };
    const auto setValue = [&](const QString& value) {
        return session.Logic()->ActiveDocument()->Components()->Item(QStringLiteral("R1"))->Attributes()->Item(
            QStringLiteral("Value"))->SetValue(value);
    };
    OpenDesignWritesPaused paused;

    EditByHand(app);
    Kept kept = Before(app);
    {
        const DesignWrites command(PadsDesignApp::Logic, Design(app));
        const PadsStatus saved = saveAs();
        EXPECT_EQ(saved.number, PadsStatus::UnsavedChanges) << saved.description.toStdString();
        EXPECT_TRUE(saved.description.contains(QStringLiteral("made before this command"))) << saved.description.toStdString();
    }
    ExpectKept(app, kept);
    EXPECT_FALSE(QFileInfo::exists(target));

    // The command edits the design too: the changes stay the user's first, and its Save As would
    // carry the user's change away with its own.
    {
        const DesignWrites command(PadsDesignApp::Logic, Design(app));
        ASSERT_TRUE(session.Logic()->ActiveDocument()->Components()->Item(QStringLiteral("U1"))->Attributes()->Item(
                        QStringLiteral("Value"))->SetValue(QStringLiteral("74HC02")).ok);
        const PadsStatus saved = saveAs();
        EXPECT_EQ(saved.number, PadsStatus::UnsavedChanges) << saved.description.toStdString();
    }
    EXPECT_EQ(ReadBytes(Design(app)), kept.design);
    EXPECT_EQ(session.State(app).Document, Design(app));
    EXPECT_TRUE(session.State(app).Modified);
    EXPECT_FALSE(QFileInfo::exists(target));

    // Left unsaved by a command that ended: the user's now.
    ASSERT_TRUE(session.OpenDocument(app, Design(app), UnsavedEdits::Discard).ok);
    QDir(session.RecoveryFolder()).removeRecursively();
    {
        const DesignWrites earlier(PadsDesignApp::Logic, Design(app));
        ASSERT_TRUE(setValue(QStringLiteral("47K")).ok);
    }
    kept = Before(app);
    {
        const DesignWrites command(PadsDesignApp::Logic, Design(app));
        EXPECT_EQ(saveAs().number, PadsStatus::UnsavedChanges);
    }
    ExpectKept(app, kept);
    EXPECT_FALSE(QFileInfo::exists(target));

    // The command's own changes go with its Save As; the design's file keeps its bytes.
    ASSERT_TRUE(session.OpenDocument(app, Design(app), UnsavedEdits::Discard).ok);
    const QByteArray design = ReadBytes(Design(app));
    {
        const DesignWrites command(PadsDesignApp::Logic, Design(app));
        ASSERT_TRUE(setValue(QStringLiteral("68K")).ok);
        const PadsStatus saved = saveAs();
        ASSERT_TRUE(saved.ok) << saved.description.toStdString();
    }
    EXPECT_TRUE(ReadBytes(target).contains("\"Value\" 68K"));
    EXPECT_EQ(ReadBytes(Design(app)), design);
    EXPECT_EQ(session.State(app).Document, target);
    EXPECT_FALSE(session.State(app).Modified);

    // The user's hand saves its own changes under any name.
    EditByHand(app);
    const QString mine = dir.filePath(QStringLiteral("mine.sch"));
    {
        const UsersHand hand;
        ASSERT_TRUE(session.Logic()->ActiveDocument()->SaveAs(mine).ok);
    }
    EXPECT_TRUE(ReadBytes(mine).contains("\"Value\" 5.6K"));
}

// A save waits for the document lock while another process opens another design: it checks the
// design and chooses its file only once it holds the lock, so it refuses (the design it named is
// no longer open) instead of writing the other design into the file named before.
TEST_F(UnsavedChangesTest, ASaveChecksItsDesignUnderTheDocumentLock)
{
    OpenDesignWritesPaused paused;
    for (const App& a : kApps) {
        SCOPED_TRACE(a.name);
        EditByHand(a.app);
        const QByteArray design = ReadBytes(Design(a.app));
        const QByteArray other = ReadBytes(Other(a.app));
        ASSERT_NE(design, other);
        const DesignWrites named(a.designApp, Design(a.app));
        const QString sessionFile = session.SessionFile();

        // The other process of the session is this thread, holding the document lock across its
        // open; the save runs in a thread of its own and waits for it.
        std::optional<PadsDocumentLock> held;
        held.emplace(session, a.app);
        ASSERT_TRUE(held->locked());
        PadsStatus saved;
        std::thread saver([&] {
            saved = a.app == PadsApp::Logic ? SimLogicDocument(sessionFile).Save() : SaveLayoutBoard(sessionFile);
        });
        // Time for the save to read whatever it reads before it waits (nothing, when sound).
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const PadsStatus opened = session.OpenDocument(a.app, Other(a.app), UnsavedEdits::Discard);
        held.reset();
        saver.join();
        ASSERT_TRUE(opened.ok) << opened.description.toStdString();

        EXPECT_EQ(saved.number, PadsStatus::Failed) << saved.description.toStdString();
        EXPECT_TRUE(saved.description.contains(QStringLiteral(" open, not "))) << saved.description.toStdString();
        EXPECT_EQ(ReadBytes(Design(a.app)), design) << "nothing written into the file named before";
        EXPECT_EQ(ReadBytes(Other(a.app)), other);
        EXPECT_EQ(session.State(a.app).Document, Other(a.app));
        EXPECT_FALSE(session.State(a.app).Modified);
        QDir(session.RecoveryFolder()).removeRecursively();
    }
}

} // namespace
} // namespace korvane::test
