// The profile's one table of keys, and reading and writing it.
#include "app/ProfileSettings.h"

#include "app/ProfileRanges.h"
#include "framework/Profile.h"
#include "framework/StringTable.h"
#include "resources/AppStringIds.h"

#include <cmath>

namespace {

using S = ProfileSettings;
using Cam = ProfileKey::CameraExperiment;
// Every key lives in this one section; its name is loaded from the string table each time a key is
// read or written.
constexpr int kSection = res::IDS_PROFILE_SECTION;   // "QV IMAGE PARAMETERS"

// Adapters give each range check the table's two-argument signature; camera, experiment and
// darkNumber ignore the key's default.
int32_t fileType(int32_t v, int32_t d) { return fileTypeInRange(v, d); }
int32_t ratio(int32_t v, int32_t d) { return ratioThousandthsInRange(v, d); }
int32_t camera(int32_t v, int32_t) { return experimentCameraNumber(v); }
int32_t experiment(int32_t v, int32_t) { return currentExperimentInRange(v); }
int32_t darkNumber(int32_t v, int32_t) { return darkNumberInRange(v); }

// Ratio defaults are in thousandths: 830 reads as 0.83.
const ProfileKey kKeys[] = {
    // section   key                         default  range       member
    {kSection, "LAST OPEN FILETYPE", FileTypeTiff8, fileType, &S::m_nOpenFileType},
    {kSection, "BAD PIXEL COUNT", 100, nullptr, &S::m_nBadPixelCount},
    {kSection, "RED GREEN RATIO", 830, ratio, &S::m_dRedGreenRatio},
    {kSection, "BLUE RED RATIO", 515, ratio, &S::m_dBlueRedRatio},
    {kSection, "BLUE GREEN RATIO", 427, ratio, &S::m_dBlueGreenRatio},
    {kSection, "LAST CAMERA", 0, camera, &S::m_nLastCamera},   // outside 0..7: camera 0
    {kSection, "SUBTRACT TYPE", 1, nullptr, &S::m_nSubtractType},
    {kSection, "SUBTRACT FILE", 0, nullptr, &S::m_strSubtractFile},
    {kSection, "CAM0 CURRENT EXPERIMENT", kFirstExperimentId, experiment, Cam{0}},
    {kSection, "CAM1 CURRENT EXPERIMENT", kFirstExperimentId, experiment, Cam{1}},
    {kSection, "CAM2 CURRENT EXPERIMENT", kFirstExperimentId, experiment, Cam{2}},
    {kSection, "CAM3 CURRENT EXPERIMENT", kFirstExperimentId, experiment, Cam{3}},
    {kSection, "CAM4 CURRENT EXPERIMENT", kFirstExperimentId, experiment, Cam{4}},
    {kSection, "CAM5 CURRENT EXPERIMENT", kFirstExperimentId, experiment, Cam{5}},
    {kSection, "CAM6 CURRENT EXPERIMENT", kFirstExperimentId, experiment, Cam{6}},
    {kSection, "CAM7 CURRENT EXPERIMENT", kFirstExperimentId, experiment, Cam{7}},
    {kSection, "LAST DARK NUMBER", 0, darkNumber, &S::m_nLastDarkNumber},
    {kSection, "LAST FILETYPE", FileTypeTiff16, fileType, &S::m_nSaveFileType},
};
// Ten single keys plus one current-experiment key per camera; adding or removing a row without
// changing this count fails to compile.
static_assert(std::size(kKeys) == 10 + kExperimentCameras);

// Combines the lambdas below into one visitor, so std::visit picks the overload that matches the
// member's type.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

int32_t readInt(const ProfileKey& k)
{
    // The range check runs on whatever came back, the default included; a LAST DARK NUMBER of
    // 1200, for example, becomes 0.
    const int32_t v = fw::Profile::getInt(fw::loadString(k.section), k.key, k.defaultValue);
    return k.inRange ? k.inRange(v, k.defaultValue) : v;
}

bool writeInt(const ProfileKey& k, int32_t v)
{
    return fw::Profile::writeInt(fw::loadString(k.section), k.key, v);
}

}  // namespace

std::span<const ProfileKey> profileKeys() { return kKeys; }

int32_t ratioToThousandths(double ratio)
{
    // lround rounds half away from zero, so 0.83 is stored as 830 and reads back as 0.83.
    return static_cast<int32_t>(std::lround(ratio * 1000.0));
}

void ProfileSettings::Read()
{
    for (const ProfileKey& k : kKeys)
        std::visit(Overloaded{
                       [&](int32_t S::*m) { this->*m = readInt(k); },
                       [&](ImageFileType S::*m) {
                           // The integer is cast without a check here; the fileType range in the
                           // table keeps both file-type keys within 0 to 7.
                           this->*m = static_cast<ImageFileType>(readInt(k));
                       },
                       [&](double S::*m) { this->*m = readInt(k) * 0.001; },
                       [&](std::string S::*m) {
                           // Texts ignore defaultValue and default to empty.
                           this->*m = fw::Profile::getString(fw::loadString(k.section), k.key, "");
                       },
                       [&](Cam c) { m_nCurrentExperiment[c.camera] = readInt(k); },
                   },
                   k.member);
}

bool ProfileSettings::Write() const
{
    bool ok = true;
    for (const ProfileKey& k : kKeys)
        ok &= std::visit(Overloaded{
                             [&](int32_t S::*m) { return writeInt(k, this->*m); },
                             [&](ImageFileType S::*m) { return writeInt(k, this->*m); },
                             [&](double S::*m) {
                                 // A ratio goes back as thousandths, the inverse of the 0.001
                                 // factor in Read.
                                 return writeInt(k, ratioToThousandths(this->*m));
                             },
                             [&](std::string S::*m) {
                                 return fw::Profile::writeString(fw::loadString(k.section), k.key,
                                                                 this->*m);
                             },
                             [&](Cam c) { return writeInt(k, m_nCurrentExperiment[c.camera]); },
                         },
                         k.member);
    // The flush runs even after a failed key, and its own result does not count toward ok.
    fw::Profile::flush();
    return ok;
}
