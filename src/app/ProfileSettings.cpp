#include "app/ProfileSettings.h"

#include "app/ProfileRanges.h"

#include "framework/Profile.h"
#include "framework/StringTable.h"
#include "resources/AppStringIds.h"

#include <cmath>

namespace {

const std::string& section() { return fw::loadString(res::IDS_PROFILE_SECTION); }

std::string currentExperimentKey(int camera)
{
    return "CAM" + std::to_string(camera) + " CURRENT EXPERIMENT";
}

double readRatio(const char* key, int defaultThousandths)
{
    return ratioThousandthsInRange(fw::Profile::getInt(section(), key, defaultThousandths),
                                   defaultThousandths) *
           0.001;
}

}  // namespace

int32_t ratioToThousandths(double ratio)
{
    return static_cast<int32_t>(std::lround(ratio * 1000.0));
}

void ProfileSettings::Read()
{
    using fw::Profile;
    const std::string& s = section();
    openFileType = fileTypeInRange(Profile::getInt(s, "LAST OPEN FILETYPE", FileTypeTiff8),
                                   FileTypeTiff8);
    badPixelCount = Profile::getInt(s, "BAD PIXEL COUNT", 100);
    redGreenRatio = readRatio("RED GREEN RATIO", 830);
    blueRedRatio = readRatio("BLUE RED RATIO", 515);
    blueGreenRatio = readRatio("BLUE GREEN RATIO", 427);
    lastCamera = Profile::getInt(s, "LAST CAMERA", 0);
    subtractType = Profile::getInt(s, "SUBTRACT TYPE", 1);
    subtractFile = Profile::getString(s, "SUBTRACT FILE", "");
    for (int c = 0; c < kExperimentCameras; ++c)
        currentExperiment[c] = currentExperimentInRange(
            Profile::getInt(s, currentExperimentKey(c), kFirstExperimentId));
    lastDarkNumber = darkNumberInRange(Profile::getInt(s, "LAST DARK NUMBER", 0));
    saveFileType = fileTypeInRange(Profile::getInt(s, "LAST FILETYPE", FileTypeTiff16),
                                   FileTypeTiff16);
}

bool ProfileSettings::Write() const
{
    using fw::Profile;
    const std::string& s = section();
    bool ok = true;
    ok &= Profile::writeInt(s, "LAST OPEN FILETYPE", openFileType);
    ok &= Profile::writeInt(s, "BAD PIXEL COUNT", badPixelCount);
    ok &= Profile::writeInt(s, "RED GREEN RATIO", ratioToThousandths(redGreenRatio));
    ok &= Profile::writeInt(s, "BLUE RED RATIO", ratioToThousandths(blueRedRatio));
    ok &= Profile::writeInt(s, "BLUE GREEN RATIO", ratioToThousandths(blueGreenRatio));
    ok &= Profile::writeInt(s, "LAST CAMERA", lastCamera);
    ok &= Profile::writeInt(s, "SUBTRACT TYPE", subtractType);
    ok &= Profile::writeString(s, "SUBTRACT FILE", subtractFile);
    for (int c = 0; c < kExperimentCameras; ++c)
        ok &= Profile::writeInt(s, currentExperimentKey(c), currentExperiment[c]);
    ok &= Profile::writeInt(s, "LAST DARK NUMBER", lastDarkNumber);
    ok &= Profile::writeInt(s, "LAST FILETYPE", saveFileType);
    Profile::flush();
    return ok;
}
