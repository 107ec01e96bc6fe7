// The call log: off until a test switches it on, bounded, and loud when read without being kept.
#include "SimTestSupport.h"

#include <stdexcept>

using namespace simtest;

namespace {

const char* kSmall =
    "camera Small\n"
    "size 8 8\n"
    "port A\n"
    "speed 100 16 5 1 1\n";

TEST(SimHarness, TheLogIsOffInALibraryNobodyScripts)
{
    camlib::SimCameraLibrary lib(camerasFrom(kSmall));
    ASSERT_TRUE(lib.InitLibrary());
    int16_t count = 0;
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(lib.GetCameraCount(&count));
    EXPECT_EQ(lib.harness().callLogSize(), 0u);
    // Reading a log that was never kept is a test fault, not an empty answer.
    EXPECT_THROW(lib.callCount("GetCameraCount"), std::logic_error);
    EXPECT_THROW(lib.callLog(), std::logic_error);
}

TEST(SimHarness, ASwitchedOnLogKeepsItsLimitAndRefusesToBeReadPastIt)
{
    camlib::SimCameraLibrary lib(camerasFrom(kSmall));
    lib.setCallLogLimit(10);
    ASSERT_TRUE(lib.InitLibrary());
    int16_t count = 0;
    for (int i = 0; i < 9; ++i)
        lib.GetCameraCount(&count);
    EXPECT_EQ(lib.callCount("GetCameraCount"), 9);
    for (int i = 0; i < 100; ++i)
        lib.GetCameraCount(&count);
    EXPECT_EQ(lib.harness().callLogSize(), 10u);
    EXPECT_THROW(lib.callCount("GetCameraCount"), std::logic_error);
    lib.clearCallLog();
    lib.GetCameraCount(&count);
    EXPECT_EQ(lib.callCount("GetCameraCount"), 1);
    lib.setCallLogLimit(0);
    EXPECT_EQ(lib.harness().callLogSize(), 0u);
}

TEST(SimHarness, ScriptedFailuresWorkWithTheLogOff)
{
    camlib::SimCameraLibrary lib(camerasFrom(kSmall));
    ASSERT_TRUE(lib.InitLibrary());
    lib.failCall("GetCameraCount", 77, 2);
    int16_t count = 0;
    EXPECT_TRUE(lib.GetCameraCount(&count));
    EXPECT_FALSE(lib.GetCameraCount(&count));
    EXPECT_EQ(lib.GetLastErrorCode(), 77);
    EXPECT_TRUE(lib.GetCameraCount(&count));
}

}  // namespace
