#include "framework/MdiPlacement.h"

#include <gtest/gtest.h>

#include <vector>

// A workspace with little or no room left still gives every window a place of at least one
// pixel each way, never none.
TEST(CascadeRects, AWorkspaceWithoutRoomCutsWindowsToOnePixel)
{
    struct Case {
        QSize workspace;
        std::vector<QRect> expected;
    } cases[] = {
        {QSize(0, 0), {QRect(0, 0, 1, 1), QRect(0, 0, 1, 1)}},
        {QSize(1, 1), {QRect(0, 0, 1, 1), QRect(0, 0, 1, 1)}},
        {QSize(500, 1), {QRect(0, 0, 100, 1), QRect(0, 0, 60, 1)}},
        {QSize(1, 500), {QRect(0, 0, 1, 80), QRect(0, 0, 1, 60)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fw::cascadeRects({QSize(100, 80), QSize(60, 60)}, c.workspace, 30), c.expected)
            << c.workspace.width() << " x " << c.workspace.height();
}
