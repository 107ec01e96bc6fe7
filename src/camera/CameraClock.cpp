/*
 * Gives the camera library its time in seconds from the program's high-resolution counter, through
 * one static clock installed once.
 */
#include "camera/CameraClock.h"

#include "framework/Clock.h"

double FrameworkLibClock::seconds() const
{
    return fw::secondsBetween(0, fw::clock().counter());
}

void installCameraLibraryClock()
{
    static const FrameworkLibClock clock;
    camlib::setLibClock(&clock);
}
