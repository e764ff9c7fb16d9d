#include "app/main_window.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(MainWindow, OpensAtItsDefaultSizeWithTheAppTitle)
{
    MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vellory"));
    EXPECT_EQ(window.size(), QSize(1280, 820));
}

} // namespace
} // namespace vellory
