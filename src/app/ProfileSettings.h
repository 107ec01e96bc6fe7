#pragma once
// The remembered settings of the profile: every key with its section, default, range and the
// application's member it is read into (one table, app/ProfileSettings.cpp), read once at start-up
// and written once at exit. The application object holds these members as its own.
#include "app/AppTypes.h"
#include "app/ExperimentFile.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>

// Key under which the profile is kept.
constexpr const char* kProfileRegistryKey = "QVImageV052";

struct ProfileSettings {
    ImageFileType m_nOpenFileType = FileTypeAny;     // type the next file is read by
    int32_t m_nBadPixelCount = 0;       // pixels that define the peak and the display clip count
    double m_dRedGreenRatio = 0.0;      // colour-balance ratios, stored in thousandths
    double m_dBlueRedRatio = 0.0;
    double m_dBlueGreenRatio = 0.0;
    int32_t m_nLastCamera = 0;          // remembered camera number
    int32_t m_nSubtractType = 0;        // kept and written back
    std::string m_strSubtractFile;      // kept and written back
    // Per camera number: the menu id of its current experiment, 0 for none.
    int32_t m_nCurrentExperiment[kExperimentCameras] = {};
    int32_t m_nLastDarkNumber = 0;      // number of the last dark file written
    ImageFileType m_nSaveFileType = FileTypeAny;     // type of the last Save As

    // Reads every key of the table in order; a missing key or one outside its range gives its
    // default.
    void Read();
    // Writes every key of the table in order, then the profile; false when any value could
    // not be stored.
    bool Write() const;
};

// One key of the profile. The member's type says how it is stored: an integer as it is, a
// ratio in thousandths, a text as it is.
struct ProfileKey {
    // The current experiment of one camera number: an element of m_nCurrentExperiment.
    struct CameraExperiment {
        int camera;
    };
    using Member = std::variant<int32_t ProfileSettings::*, ImageFileType ProfileSettings::*,
                                double ProfileSettings::*, std::string ProfileSettings::*,
                                CameraExperiment>;

    int section;                  // string-table id of the section's name
    const char* key;
    int32_t defaultValue;         // integers and ratios (in thousandths); texts default empty
    // A value read outside the key's range becomes this; null: any value is kept.
    int32_t (*inRange)(int32_t value, int32_t defaultValue);
    Member member;
};

// The profile's keys, in the order they are read and written.
std::span<const ProfileKey> profileKeys();

// A ratio in thousandths, rounded to the nearest integer.
int32_t ratioToThousandths(double ratio);
