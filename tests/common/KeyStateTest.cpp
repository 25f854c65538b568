// The keyboard state and the responsive wait.

#include "common/KeyState.h"
#include "common/Wait.h"
#include "common/ui/QtKeyState.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace korvane;

namespace {
// FakeModifiers takes no arguments, so a test passes it the held keys through this variable.
Qt::KeyboardModifiers g_fakeModifiers;
Qt::KeyboardModifiers FakeModifiers() { return g_fakeModifiers; }
} // namespace

TEST(KeyState, FollowsTheModifiers)
{
    // The source is shared by the whole process, so the earlier one is kept and put back at the
    // end.
    const KeyboardModifiersSource previous = SetKeyboardModifiersSource(&FakeModifiers);
    g_fakeModifiers = Qt::ShiftModifier;
    // As the checks show, 16 follows Shift, 17 Control and 18 Alt.
    EXPECT_TRUE(IsKeyDownOrToggled(16));
    EXPECT_FALSE(IsKeyDownOrToggled(17));
    g_fakeModifiers = Qt::ControlModifier | Qt::AltModifier;
    EXPECT_FALSE(IsKeyDownOrToggled(16));
    EXPECT_TRUE(IsKeyDownOrToggled(17));
    EXPECT_TRUE(IsKeyDownOrToggled(18));
    for (int toggle : {20, 144, 145, 65})
        EXPECT_FALSE(IsKeyDownOrToggled(toggle)) << toggle;
    // Without a source no key counts as held, although g_fakeModifiers still contains Control.
    SetKeyboardModifiersSource(nullptr);
    EXPECT_FALSE(IsKeyDownOrToggled(17));

    // The Qt source reports no key held on a display without a keyboard.
    InstallQtKeyState();
    EXPECT_FALSE(IsKeyDownOrToggled(16));
    SetKeyboardModifiersSource(previous);
}

TEST(Wait, ProcessesEvents)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    // Even a wait of zero has to process pending events once, or the timer would not have run.
    WaitMilliseconds(0);
    EXPECT_TRUE(ran);

    bool later = false;
    QTimer::singleShot(0, [&] { later = true; });
    WaitMilliseconds(20);
    EXPECT_TRUE(later);
}
