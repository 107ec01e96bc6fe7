#pragma once
// The remembered settings of the profile section "QV IMAGE PARAMETERS" (a string-table text),
// read once at start-up and written once at exit, every key with its default.
#include "app/AppTypes.h"
#include "app/ExperimentFile.h"

#include <cstdint>
#include <string>

// Key under which the profile is kept.
constexpr const char* kProfileRegistryKey = "QVImageV052";

struct ProfileSettings {
    int32_t openFileType = FileTypeTiff8;    // "LAST OPEN FILETYPE"
    int32_t badPixelCount = 100;             // "BAD PIXEL COUNT"
    double redGreenRatio = 0.830;            // "RED GREEN RATIO", stored in thousandths
    double blueRedRatio = 0.515;             // "BLUE RED RATIO"
    double blueGreenRatio = 0.427;           // "BLUE GREEN RATIO"
    int32_t lastCamera = 0;                  // "LAST CAMERA"
    int32_t subtractType = 1;                // "SUBTRACT TYPE"
    std::string subtractFile;                // "SUBTRACT FILE"
    int32_t currentExperiment[kExperimentCameras] = {  // "CAM0 CURRENT EXPERIMENT" ..
        kFirstExperimentId, kFirstExperimentId, kFirstExperimentId, kFirstExperimentId,
        kFirstExperimentId, kFirstExperimentId, kFirstExperimentId, kFirstExperimentId};
    int32_t lastDarkNumber = 0;              // "LAST DARK NUMBER"
    int32_t saveFileType = FileTypeTiff16;   // "LAST FILETYPE"

    // Reads every key in order; a missing key gives its default.
    void Read();
    // Writes every key in order; false when any value could not be stored.
    bool Write() const;
};

// A ratio in thousandths, rounded to the nearest integer.
int32_t ratioToThousandths(double ratio);
