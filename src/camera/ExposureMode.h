#pragma once
// The camera's exposure (trigger) mode, as the camera record and the experiments hold it.
#include <cstdint>

// Only Timed exposures can time out; a Variable Timed acquisition takes a new time while it runs.
enum ExposureMode : int32_t {
    ExposureTimed = 0,
    ExposureStrobed = 1,
    ExposureBulb = 2,
    ExposureTriggerFirst = 3,
    ExposureFlash = 4,
    ExposureVariableTimed = 5,
};
