// Loading windows by name: a loaded window is reused, an opener makes one, a name without either
// gives nothing.

#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvane::test {
namespace {

TEST(WindowOpeners, LoadsThroughTheOpenerOnceAndReusesTheLoadedWindow)
{
    auto registry = std::make_unique<WindowRegistry>();
    WindowRegistry* previous = SetWindowRegistry(registry.get());
    int made = 0;
    SetWindowOpener(QStringLiteral("frmSample"), [&made] {
        ++made;
        return new Form(QStringLiteral("frmSample"));
    });

    EXPECT_FALSE(CanLoadWindow(QStringLiteral("frmOther")));
    EXPECT_EQ(LoadWindow(QStringLiteral("frmOther")), nullptr);
    EXPECT_TRUE(CanLoadWindow(QStringLiteral("frmSample")));
    Form* first = LoadWindow(QStringLiteral("frmSample"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsLoaded());
    EXPECT_FALSE(first->Visible());
    EXPECT_EQ(LoadWindow(QStringLiteral("frmSample")), first);
    EXPECT_EQ(made, 1);

    // Unloaded, the next load makes a new one.
    registry->Unload(first);
    EXPECT_NE(LoadWindow(QStringLiteral("frmSample")), nullptr);
    EXPECT_EQ(made, 2);

    SetWindowOpener(QStringLiteral("frmSample"), {});
    EXPECT_EQ(registry->Forms().size(), 1);
    SetWindowRegistry(previous);
}

} // namespace
} // namespace korvane::test
