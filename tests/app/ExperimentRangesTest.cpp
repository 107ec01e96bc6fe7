// Experiment records read from a file: every field brought into its range, and bytes that
// cannot be a record told apart from records.
#include "app/DefaultExperiments.h"
#include "app/ExperimentRanges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace {

// Slot 0 of the defaults made with white level 4095, the General record, used as a sound record to
// edit one field of.
ExperimentRecord general()
{
    ExperimentSlots slots{};
    int32_t count = 0;
    CreateDefaultExperiments(slots, count, 4095);
    return slots[0];
}

// Compares every byte, padding included. The records compared here are copies of one another or of
// one default record, so their padding agrees wherever their fields do.
bool sameBytes(const ExperimentRecord& a, const ExperimentRecord& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ExperimentRanges, TheDefaultExperimentsAreInRange)
{
    ExperimentSlots slots{};
    int32_t count = 0;
    CreateDefaultExperiments(slots, count, 65535);
    for (int i = 0; i < count; ++i) {
        ExperimentRecord r = slots[i];
        // A default record must pass unchanged: the call returns true and no byte differs from the
        // slot it was copied from.
        EXPECT_TRUE(bringRecordIntoRange(r)) << i;
        EXPECT_TRUE(sameBytes(r, slots[i])) << i;
    }
}

// One field of a sound record out of range: that field, and no other byte, is brought in.
TEST(ExperimentRanges, EachFieldIsBroughtIntoItsRange)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    using Edit = std::function<void(ExperimentRecord&)>;
    // Each case pairs the edit that puts one field out of range with the edit that gives the value
    // the table should end up with.
    struct Case {
        const char* what;
        Edit stored;   // the value as the file holds it
        Edit read;     // the value as the table takes it
    };
    // The expected values show two kinds of rule. Numbers are held to the nearer end: target 70000
    // becomes 65535, exposure -1 becomes 0, tint -181 becomes -180, set point -1000 becomes
    // -327.68. An enumeration or index out of range takes a fixed value rather than an end: image
    // type 4 and -1 both become 1, gain 0 and 17 both become 1, speed 8 becomes 0. NaN is no end
    // either: exposure NaN becomes 0, zoom[1] NaN becomes 0.5.
    const Case cases[] = {
        {"target above", [](auto& r) { r.intensityTarget[1] = 70000; },
         [](auto& r) { r.intensityTarget[1] = 65535; }},
        {"target below", [](auto& r) { r.intensityTarget[0] = -5; },
         [](auto& r) { r.intensityTarget[0] = 0; }},
        {"image type", [](auto& r) { r.imageType[0] = 4; }, [](auto& r) { r.imageType[0] = 1; }},
        {"image type negative", [](auto& r) { r.imageType[0] = -1; },
         [](auto& r) { r.imageType[0] = 1; }},
        {"focus dark", [](auto& r) { r.imageType[1] = 2; }, [](auto& r) { r.imageType[1] = 1; }},
        {"exposure above", [](auto& r) { r.exposureTime[0] = 1e9; },
         [](auto& r) { r.exposureTime[0] = 100000.0; }},
        {"exposure below", [](auto& r) { r.exposureTime[1] = -1.0; },
         [](auto& r) { r.exposureTime[1] = 0.0; }},
        {"exposure nan", [](auto& r) { r.exposureTime[0] = nan; },
         [](auto& r) { r.exposureTime[0] = 0.0; }},
        {"limit infinite", [](auto& r) { r.autoExposureLimit[1] = inf; },
         [](auto& r) { r.autoExposureLimit[1] = 100000.0; }},
        {"zoom zero", [](auto& r) { r.zoom[0] = 0.0; }, [](auto& r) { r.zoom[0] = 0.25; }},
        {"zoom nan", [](auto& r) { r.zoom[1] = nan; }, [](auto& r) { r.zoom[1] = 0.5; }},
        {"zoom above", [](auto& r) { r.zoom[1] = 16.0; }, [](auto& r) { r.zoom[1] = 2.0; }},
        {"brightness", [](auto& r) { r.display[0].brightness = 101; },
         [](auto& r) { r.display[0].brightness = 100; }},
        {"contrast", [](auto& r) { r.display[1].contrast = -1; },
         [](auto& r) { r.display[1].contrast = 0; }},
        {"saturation", [](auto& r) { r.display[1].saturation = 1 << 30; },
         [](auto& r) { r.display[1].saturation = 100; }},
        {"tint", [](auto& r) { r.display[0].tint = -181; },
         [](auto& r) { r.display[0].tint = -180; }},
        {"channels", [](auto& r) { r.display[0].channelMask = 8; },
         [](auto& r) { r.display[0].channelMask = 7; }},
        {"clear count", [](auto& r) { r.clearCount[0] = 65536; },
         [](auto& r) { r.clearCount[0] = 65535; }},
        {"clearing mode", [](auto& r) { r.clearingMode[1] = 6; },
         [](auto& r) { r.clearingMode[1] = 1; }},
        {"clocking mode", [](auto& r) { r.clockingMode[0] = -3; },
         [](auto& r) { r.clockingMode[0] = 1; }},
        {"adc offset", [](auto& r) { r.adcOffset[0] = 70000; },
         [](auto& r) { r.adcOffset[0] = 65535; }},
        {"adc offset below", [](auto& r) { r.adcOffset[1] = -40000; },
         [](auto& r) { r.adcOffset[1] = -32768; }},
        {"set point", [](auto& r) { r.setPoint[0] = -1000.0; },
         [](auto& r) { r.setPoint[0] = -327.68; }},
        {"set point nan", [](auto& r) { r.setPoint[1] = nan; },
         [](auto& r) { r.setPoint[1] = 0.0; }},
        {"region choice", [](auto& r) { r.regionChoice[1] = 7; },
         [](auto& r) { r.regionChoice[1] = 6; }},
        {"binning", [](auto& r) { r.parallelBinning[0] = 0; },
         [](auto& r) { r.parallelBinning[0] = 1; }},
        {"serial binning", [](auto& r) { r.serialBinning[1] = 70000; },
         [](auto& r) { r.serialBinning[1] = 65535; }},
        {"origin", [](auto& r) { r.serialOrigin[0] = -1; }, [](auto& r) { r.serialOrigin[0] = 0; }},
        {"parallel origin", [](auto& r) { r.parallelOrigin[1] = 1 << 20; },
         [](auto& r) { r.parallelOrigin[1] = 65535; }},
        {"size", [](auto& r) { r.parallelSize[0] = 0; }, [](auto& r) { r.parallelSize[0] = 1; }},
        {"serial size", [](auto& r) { r.serialSize[1] = 1 << 20; },
         [](auto& r) { r.serialSize[1] = 65535; }},
        {"open delay", [](auto& r) { r.shutterOpenDelay[0] = 65536; },
         [](auto& r) { r.shutterOpenDelay[0] = 65535; }},
        {"close delay", [](auto& r) { r.shutterCloseDelay[1] = -1; },
         [](auto& r) { r.shutterCloseDelay[1] = 0; }},
        {"open mode", [](auto& r) { r.shutterOpenMode[0] = 5; },
         [](auto& r) { r.shutterOpenMode[0] = 1; }},
        {"port", [](auto& r) { r.readoutPort[1] = 4; }, [](auto& r) { r.readoutPort[1] = 0; }},
        {"speed", [](auto& r) { r.speedIndex[0] = 8; }, [](auto& r) { r.speedIndex[0] = 0; }},
        {"gain zero", [](auto& r) { r.gainIndex[0] = 0; }, [](auto& r) { r.gainIndex[0] = 1; }},
        {"gain above", [](auto& r) { r.gainIndex[1] = 17; }, [](auto& r) { r.gainIndex[1] = 1; }},
        {"rotation", [](auto& r) { r.rotation[0] = 4; }, [](auto& r) { r.rotation[0] = 0; }},
        {"frames", [](auto& r) { r.sequenceFrames[0] = 0; },
         [](auto& r) { r.sequenceFrames[0] = 1; }},
        {"frames above", [](auto& r) { r.sequenceFrames[1] = 65536; },
         [](auto& r) { r.sequenceFrames[1] = 65535; }},
        {"matrix nan", [](auto& r) { r.colorMatrix[4] = nan; },
         [](auto& r) { r.colorMatrix[4] = 1.0; }},
        {"matrix infinite", [](auto& r) { r.colorMatrix[5] = -inf; },
         [](auto& r) { r.colorMatrix[5] = 0.0; }},
        {"exposure mode", [](auto& r) { r.exposureMode[1] = 6; },
         [](auto& r) { r.exposureMode[1] = 0; }},
        {"name without end", [](auto& r) { std::memset(r.name, 'N', sizeof r.name); },
         [](auto& r) {
             // The expected name keeps 39 of the 'N's and has a terminator in its last byte.
             std::memset(r.name, 'N', sizeof r.name);
             r.name[sizeof r.name - 1] = '\0';
         }},
    };
    // Both records start from a fresh General record and differ only in the edited field. A true
    // result with equal bytes therefore shows that this field alone was brought in and no other
    // byte was touched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExperimentRecord stored = general();
        c.stored(stored);
        ExperimentRecord expected = general();
        c.read(expected);
        EXPECT_TRUE(bringRecordIntoRange(stored));
        EXPECT_TRUE(sameBytes(stored, expected));
    }

    // Values a user may hold stay as they are: the ends of the ranges, a zoom off the list's
    // steps, a matrix of large entries, what the reserved words and the shutter flag hold.
    ExperimentRecord kept = general();
    // Exposure 100000 and set point -327.68 are the ends the cases above bring values to, and zoom
    // 0.3 lies between 0.25 and 2.0. A finite matrix entry such as -1e300 stays, though NaN and
    // infinities are replaced.
    kept.exposureTime[0] = 100000.0;
    kept.zoom[1] = 0.3;
    kept.colorMatrix[2] = -1e300;
    kept.setPoint[0] = -327.68;
    kept.multiplicationGain[0] = 65535;
    // The reserved words and shutterFlag are not range-checked, so any value, even -1 or 77, is
    // kept.
    kept.reserved1 = -1;
    kept.reserved2 = 0x12345678;
    kept.shutterFlag[1] = 77;
    // -32768 is the lowest ADC offset kept, the same end that -40000 is brought to.
    kept.adcOffset[0] = -32768;
    const ExperimentRecord before = kept;
    EXPECT_TRUE(bringRecordIntoRange(kept));
    EXPECT_TRUE(sameBytes(kept, before));
}

// A flag other than 0 or 1 is in no record the program writes: such bytes are not a record,
// and the record is left as it was.
TEST(ExperimentRanges, BytesThatCannotBeARecordAreToldApart)
{
    using Edit = std::function<void(ExperimentRecord&)>;
    // Each edit breaks one flag that must be 0 or 1, with values ranging from -1 to 0x41414141.
    const std::pair<const char*, Edit> flags[] = {
        {"complete from camera", [](auto& r) { r.completeFromCamera = 2; }},
        {"automatic exposure", [](auto& r) { r.autoExposure[1] = -1; }},
        {"sharpen", [](auto& r) { r.sharpen[0] = 0x41414141; }},
        {"reuse window", [](auto& r) { r.reuseWindow[1] = 256; }},
        {"blue channel", [](auto& r) { r.blueChannel[0] = 2; }},
        {"eliminate fringe", [](auto& r) { r.eliminateFringe[1] = 3; }},
        {"mirror Y", [](auto& r) { r.mirrorY[0] = 5; }},
        {"circular buffer", [](auto& r) { r.circularBuffer[1] = 9; }},
    };
    for (const auto& [what, edit] : flags) {
        SCOPED_TRACE(what);
        ExperimentRecord r = general();
        r.zoom[0] = 0.0;   // would be brought in, were it a record
        edit(r);
        const ExperimentRecord before = r;
        // The false result must come with the record untouched. The flags must therefore decide
        // before any field is brought into range, zoom[0] among them.
        EXPECT_FALSE(bringRecordIntoRange(r));
        EXPECT_TRUE(sameBytes(r, before));
    }

    // Garbage: random bytes, and bytes of one value, are no record; all zeros is one.
    std::mt19937 random(48);
    // 200 records of pseudo-random bytes from a fixed seed, so every run tests the same records,
    // and each of them must be refused.
    for (int i = 0; i < 200; ++i) {
        ExperimentRecord r;
        auto* bytes = reinterpret_cast<unsigned char*>(&r);
        for (size_t b = 0; b < sizeof r; ++b)
            bytes[b] = static_cast<unsigned char>(random());
        EXPECT_FALSE(bringRecordIntoRange(r)) << i;
    }
    // A fill of 0x01 makes each 32-bit flag 0x01010101, which is neither 0 nor 1. The fills other
    // than zero are therefore refused as well.
    for (const int fill : {0x01, 0x41, 0x7F, 0xFF}) {
        ExperimentRecord r;
        std::memset(&r, fill, sizeof r);
        EXPECT_FALSE(bringRecordIntoRange(r)) << fill;
    }
    // All zeros passes, since every flag is 0. The fields whose range excludes 0 are raised: zoom
    // to 0.25, and gain, binning, size and frame count to 1. A zero shutter open mode and a zero
    // matrix entry are in range and stay.
    ExperimentRecord zero{};
    ASSERT_TRUE(bringRecordIntoRange(zero));
    EXPECT_EQ(zero.zoom[0], 0.25);
    EXPECT_EQ(zero.gainIndex[1], 1);
    EXPECT_EQ(zero.serialBinning[0], 1);
    EXPECT_EQ(zero.parallelSize[1], 1);
    EXPECT_EQ(zero.sequenceFrames[0], 1);
    EXPECT_EQ(zero.shutterOpenMode[0], 0);
    EXPECT_EQ(zero.colorMatrix[0], 0.0);
}

}  // namespace
