// Profile numbers outside their range are brought into range as they are read.
#include "app/ProfileRanges.h"
#include "app/ProfileSettings.h"
#include "framework/Profile.h"
#include "app/ProfileTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

// Each case writes its key into this section, so a case passes only if Read takes that key from
// here.
const char* const kSection = "QV IMAGE PARAMETERS";

class ProfileRangeTest : public qvtest::OwnProfileTest {
protected:
    // Reads the profile after storing `value` under `key`.
    static ProfileSettings readWith(const std::string& key, int value)
    {
        // Earlier calls' keys stay in the profile; each call changes only `key` before a fresh
        // ProfileSettings reads everything.
        fw::Profile::writeInt(kSection, key, value);
        fw::Profile::flush();
        ProfileSettings s;
        s.Read();
        return s;
    }
};

// A value written to the profile and the value its member must hold after Read.
struct RangeCase {
    int stored;
    int read;
};

TEST_F(ProfileRangeTest, CurrentExperimentOutsideTheMenuIdsBecomesTheFirst)
{
    // 10101 through 10126 are kept, and so is 0. Anything else outside that range reads as 10101,
    // from the neighbours 10100 and 10127 out to INT_MIN and INT_MAX.
    const RangeCase cases[] = {{0, 0},         {10101, 10101},    {10126, 10126},
                               {10100, 10101}, {10127, 10101},    {5, 10101},
                               {-1, 10101},    {INT_MIN, 10101},  {INT_MIN + 5, 10101},
                               {INT_MAX, 10101}};
    for (const RangeCase& c : cases)
        for (int cam : {0, 7}) {
            const std::string key = "CAM" + std::to_string(cam) + " CURRENT EXPERIMENT";
            EXPECT_EQ(readWith(key, c.stored).m_nCurrentExperiment[cam], c.read)
                << key << " = " << c.stored;
        }
}

TEST_F(ProfileRangeTest, LastDarkNumberOutsideZeroTo999BecomesZero)
{
    // 0 and 999 are the kept ends; -1 and 1000 are the first values on either side that fall back
    // to 0.
    const RangeCase cases[] = {{0, 0},   {7, 7},       {999, 999},    {1000, 0},
                               {-1, 0},  {123456, 0},  {INT_MIN, 0},  {INT_MAX, 0}};
    for (const RangeCase& c : cases)
        EXPECT_EQ(readWith("LAST DARK NUMBER", c.stored).m_nLastDarkNumber, c.read) << c.stored;
}

TEST_F(ProfileRangeTest, FileTypesOutsideTheKnownTypesTakeTheirDefaults)
{
    // Both types keep 0 through 7, but they fall back differently: the open type to 1, the save
    // type to 2.
    const RangeCase open[] = {{0, 0}, {7, 7}, {3, 3}, {8, 1}, {-1, 1}, {INT_MIN, 1}};
    for (const RangeCase& c : open)
        EXPECT_EQ(readWith("LAST OPEN FILETYPE", c.stored).m_nOpenFileType, c.read) << c.stored;
    const RangeCase save[] = {{0, 0}, {7, 7}, {5, 5}, {8, 2}, {-100, 2}, {INT_MAX, 2}};
    for (const RangeCase& c : save)
        EXPECT_EQ(readWith("LAST FILETYPE", c.stored).m_nSaveFileType, c.read) << c.stored;
}

TEST_F(ProfileRangeTest, RatiosOfZeroOrBelowOrBeyondTheSlidersTakeTheirDefaults)
{
    struct Ratio {
        const char* key;
        double ProfileSettings::*member;
        double defaultRatio;
    };
    // Stored in thousandths: 1 reads as 0.001, 2000 as 2.0 and 1000000 as 1000.0. Zero, negatives
    // and 1000001 or more read as the ratio's own default.
    const Ratio ratios[] = {{"RED GREEN RATIO", &ProfileSettings::m_dRedGreenRatio, 0.830},
                            {"BLUE RED RATIO", &ProfileSettings::m_dBlueRedRatio, 0.515},
                            {"BLUE GREEN RATIO", &ProfileSettings::m_dBlueGreenRatio, 0.427}};
    for (const Ratio& r : ratios) {
        EXPECT_DOUBLE_EQ(readWith(r.key, 1).*r.member, 0.001) << r.key;
        EXPECT_DOUBLE_EQ(readWith(r.key, 1000000).*r.member, 1000.0) << r.key;
        EXPECT_DOUBLE_EQ(readWith(r.key, 2000).*r.member, 2.0) << r.key;
        for (int bad : {0, -830, 1000001, INT_MIN, INT_MAX})
            EXPECT_DOUBLE_EQ(readWith(r.key, bad).*r.member, r.defaultRatio) << r.key << bad;
    }
}

// Ids 10101 through 10126 map to slots 0 through 25. Ids just outside, and int64 values at both
// int limits, give -1.
TEST(ExperimentSlotTest, OnlyTheTwentySixMenuIdsNameASlot)
{
    EXPECT_EQ(experimentSlotOfId(10101), 0);
    EXPECT_EQ(experimentSlotOfId(10126), 25);
    for (int64_t id : {int64_t(0), int64_t(10100), int64_t(10127), int64_t(INT_MIN),
                       int64_t(INT_MAX), int64_t(INT_MIN) + 5})
        EXPECT_EQ(experimentSlotOfId(id), -1) << id;
}

}  // namespace
