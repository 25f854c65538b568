// The hush after a box that ends what a command can do: it lasts as long as that command, through
// the event loops the command runs on its way (a modal box, a progress window, a wait that lets
// events through), and ends once control is back in the loop the command was called from. A
// command another window starts inside one of those loops is its own and shows its notices.

#include "common/CommandEnd.h"
#include "common/MessageBox.h"

#include "support/CommandSteps.h"
#include "support/ScriptedMessageBox.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Runs an event loop of the command's own, as a modal box or a progress window does, in which
// `inside` runs as an event (another window's command); it ends once that event has run.
void RunNestedLoop(const std::function<void()>& inside = {})
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        if (inside)
            inside();
        loop.quit();
    });
    loop.exec();
}

TEST(NoticeHush, LastsThroughTheCommandsOwnEventLoopsAndEndsWithIt)
{
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::No);
    QEventLoop program;
    QTimer::singleShot(0, &program, [&] {
        HushNoticesForThisCommand();
        RunNestedLoop([] { MsgBox(QStringLiteral("Another window's command.")); });
        QCoreApplication::processEvents();
        MsgBox(QStringLiteral("Library loaded."));
        EXPECT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().text, QStringLiteral("Another window's command."));
        EXPECT_EQ(MsgBox(QStringLiteral("Go on?"), MsgButtons::YesNo), MsgAnswer::No);
        EXPECT_EQ(boxes.Count(), 2);
        QTimer::singleShot(0, &program, [&] {
            MsgBox(QStringLiteral("The next command's notice."));
            program.quit();
        });
    });
    program.exec();
    EXPECT_EQ(boxes.Count(), 3);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("The next command's notice."));

    // A test that plays commands without the loop ends one itself.
    HushNoticesForThisCommand();
    MsgBox(QStringLiteral("Hushed."));
    EXPECT_EQ(boxes.Count(), 3);
    test::EndTheCommand();
    MsgBox(QStringLiteral("Shown."));
    EXPECT_EQ(boxes.Count(), 4);
}

// Commands as the program's event loop runs them, one event each: the hush of the first ends
// when its handler has returned, whatever loops it ran, and the second shows its notice.
TEST(NoticeHush, TheNextEventOfTheLoopIsANewCommand)
{
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    int ended = 0;
    QEventLoop program;
    QTimer::singleShot(0, &program, [&] {
        HushNoticesForThisCommand();
        AtEndOfCommand([&ended] { ++ended; });
        RunNestedLoop();
        MsgBox(QStringLiteral("First command's notice."));
        EXPECT_EQ(ended, 0);
        // The user's next click, which the loop takes after this handler has returned.
        QTimer::singleShot(0, &program, [&] {
            MsgBox(QStringLiteral("Second command's notice."));
            program.quit();
        });
    });
    program.exec();
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Second command's notice."));
}

} // namespace
} // namespace korvane
