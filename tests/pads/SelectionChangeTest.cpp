// SelectionChange is raised for a selection that the user makes in PADS: padssim in a process of
// its own changes the session, and the document's handlers run from the event loop.

#include "pads/PadsSessionService.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/SimLogicDocument.h"
#include "support/Paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;

namespace {

int PadssimProcess(const QStringList& args)
{
    QProcess process;
    process.start(QDir(QStringLiteral(KORVANE_BIN_DIR)).filePath(QStringLiteral("padssim")), args);
    if (!process.waitForFinished(30000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Runs the event loop until the condition holds; the deadline only keeps a broken watcher from
// hanging the test.
template <class Condition>
bool ProcessEventsUntil(Condition done, int milliseconds = 10000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

} // namespace

TEST(SelectionChange, IsRaisedForASelectionMadeByAnotherProcess)
{
    if (!QFileInfo::exists(QDir(QStringLiteral(KORVANE_BIN_DIR)).filePath(QStringLiteral("padssim"))))
        GTEST_SKIP() << "padssim is not built";
    QFile::remove(PadsSession::DefaultSessionFile());
    QTemporaryDir dir;
    const QString design = dir.filePath(QStringLiteral("amp.sch"));
    ASSERT_TRUE(QFile::copy(test::FixturePath(QStringLiteral("pads/logic-design.txt")), design));
    ASSERT_EQ(PadssimProcess({QStringLiteral("start"), QStringLiteral("logic"), design}), 0);

    PadsSession session;
    auto doc = session.Logic()->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    QList<QStringList> seen;
    const int connection = doc->ConnectSelectionChange([&] {
        QStringList names;
        for (const auto& c : doc->GetObjects(LogicObjectComponent, QString(), true))
            names << c->Name();
        seen << names;
    });

    ASSERT_EQ(PadssimProcess({QStringLiteral("select"), QStringLiteral("logic"), QStringLiteral("u1"), QStringLiteral("R2")}), 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen.last(), (QStringList{QStringLiteral("U1"), QStringLiteral("R2")}));

    // A selection of nothing is a change too.
    ASSERT_EQ(PadssimProcess({QStringLiteral("select"), QStringLiteral("logic")}), 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return seen.size() >= 2 && seen.last().isEmpty(); }));
    doc->DisconnectSelectionChange(connection);

    PadssimProcess({QStringLiteral("quit"), QStringLiteral("logic")});
    QFile::remove(PadsSession::DefaultSessionFile());
}

// The machine's session tells its watchers of a design opened in it, after the events of its
// folder settled; a watch that went hears nothing more.
TEST(SessionWatch, TellsOfADesignOpenedUntilTheWatchGoes)
{
    QFile::remove(PadsSession::DefaultSessionFile());
    QTemporaryDir dir;
    const QString design = dir.filePath(QStringLiteral("amp.sch"));
    ASSERT_TRUE(QFile::copy(test::FixturePath(QStringLiteral("pads/logic-design.txt")), design));
    PadsSession session;
    ASSERT_TRUE(session.Start(PadsApp::Logic).ok);
    ProcessEventsUntil([] { return false; }, 300);

    int told = 0;
    std::unique_ptr<QObject> watch = MachinePadsSession().Watch([&] { ++told; });
    ASSERT_NE(watch, nullptr);
    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, design).ok);
    ASSERT_TRUE(ProcessEventsUntil([&] { return told > 0; }));
    EXPECT_EQ(MachinePadsSession().Logic()->ActiveDocument()->FullName(), design);

    watch.reset();
    told = 0;
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    ProcessEventsUntil([] { return false; }, 300);
    EXPECT_EQ(told, 0);
    QFile::remove(PadsSession::DefaultSessionFile());
}
