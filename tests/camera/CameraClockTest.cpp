// The camera library's clock connected to the program's counter.
#include "camera/CameraClock.h"
#include "framework/Clock.h"
#include "support/ScopedServices.h"

#include <gtest/gtest.h>

namespace {

TEST(CameraClock, LibraryTakesItsTimeFromTheProgramClock)
{
    fw::ManualClock manual;
    const qvtest::ScopedClock clock(&manual);
    installCameraLibraryClock();
    // The connection installed, held so that it is taken away again when the test ends.
    const qvtest::ScopedLibClock connected(&camlib::libClock());
    manual.set(2500000000);   // 2.5 s in nanosecond ticks
    EXPECT_DOUBLE_EQ(camlib::libClock().seconds(), 2.5);
    manual.advance(0.000001);
    EXPECT_DOUBLE_EQ(camlib::libClock().seconds(), 2.500001);
    // A counter far from its start keeps microsecond steps.
    manual.set(int64_t(1) << 62);
    const double before = camlib::libClock().seconds();
    manual.advance(0.000001);
    EXPECT_NEAR(camlib::libClock().seconds() - before, 0.000001, 1e-7);
}

}  // namespace
