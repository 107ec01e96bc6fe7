#include "framework/StringTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<int>& missingIds()
{
    static std::vector<int> ids;
    return ids;
}

// Takes the reports of missing texts for its lifetime, then gives them back to the test program.
struct MissingIdsTaken {
    MissingIdsTaken()
    {
        missingIds().clear();
        fw::setMissingStringReporter([](int id) { missingIds().push_back(id); });
    }
    ~MissingIdsTaken()
    {
        fw::setMissingStringReporter(
            [](int id) { ADD_FAILURE() << "No text in the string table for id " << id; });
    }
};
}  // namespace

TEST(StringTable, RegisteredTextsAreFoundAndUnknownIdsAreEmptyAndReported)
{
    MissingIdsTaken taken;
    fw::addString(99001, "first");
    fw::addString(99001, "second");
    EXPECT_EQ(fw::loadString(99001), "second");
    EXPECT_TRUE(fw::hasString(99001));
    ASSERT_NE(fw::findString(99001), nullptr);
    EXPECT_EQ(*fw::findString(99001), "second");
    EXPECT_TRUE(missingIds().empty());

    EXPECT_FALSE(fw::hasString(99002));
    EXPECT_EQ(fw::findString(99002), nullptr);
    EXPECT_TRUE(missingIds().empty());   // asking whether there is a text is no fault
    EXPECT_EQ(fw::loadString(99002), "");
    EXPECT_EQ(missingIds(), std::vector<int>{99002});
}
