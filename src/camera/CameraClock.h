#pragma once
// Connects the camera library's clock to the program's high-resolution counter.
#include "cameralib/LibClock.h"

class FrameworkLibClock : public camlib::LibClock {
public:
    double seconds() const override;   // fw::clock() counter / frequency
};

// Makes the camera library take its time from fw::clock(); called once at start-up.
void installCameraLibraryClock();
