#include "framework/StringTable.h"

#include <gtest/gtest.h>

TEST(StringTable, RegisteredTextsAreFoundAndUnknownIdsAreEmpty)
{
    fw::addString(99001, "first");
    fw::addString(99001, "second");
    EXPECT_EQ(fw::loadString(99001), "second");
    EXPECT_TRUE(fw::hasString(99001));
    EXPECT_FALSE(fw::hasString(99002));
    EXPECT_EQ(fw::loadString(99002), "");
}
