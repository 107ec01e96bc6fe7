// The simulated sensor measured on its frames.
#include "SimTestSupport.h"

#include "cameralib/SimSensor.h"

#include <algorithm>
#include <limits>

using namespace simtest;

namespace {

// 1 count per electron at gain 1, bias 100, dark 10 e-/s at the 20 degree set point.
std::string testCamera(const std::string& extra, const std::string& speed = "1000 16 5 1 1-2")
{
    // The extra lines come after the default full-well and dark-current lines, and tests that
    // repeat one of those keys in extra expect the later value to hold (a well of 1000, no dark
    // current). The saturation test changes the second speed field from 16 to 12 and expects a top
    // of 4095, and the noise test gives the third field 20 for 20 e- of read noise.
    return "camera Test Mono\n"
           "chip TST-64\n"
           "size 64 48\n"
           "full-well 100000\n"
           "setpoint-range -5000 5000\n"
           "setpoint 2000\n"
           "adc-offset 100\n"
           "dark-current 10 6\n" +
           extra + "\nport Main\nspeed " + speed + "\n";
}

// A zero-length frame holds only the bias, so subtracting it leaves the signal. Dark current grows
// with time as well, so it stays inside the linear part. Requiring at least 20 counts at 100 ms
// stops the ratios from dividing by almost nothing.
TEST(SimPhysics, MeanGrowsLinearlyWithExposure)
{
    OpenCamera cam(camerasFrom(testCamera("scene pattern 3000")));
    const LibraryRegion full = cam.fullChip();
    const double zero = mean(cam.frame(full, 0));
    EXPECT_NEAR(zero, 100.0, 1.0);
    const double s100 = mean(cam.frame(full, 100)) - zero;
    const double s200 = mean(cam.frame(full, 200)) - zero;
    const double s400 = mean(cam.frame(full, 400)) - zero;
    ASSERT_GT(s100, 20.0);
    EXPECT_NEAR(s200 / s100, 2.0, 0.03);
    EXPECT_NEAR(s400 / s100, 4.0, 0.06);
}

TEST(SimPhysics, ClosedShutterGivesBiasPlusDarkCurrent)
{
    // Set points are hundredths of a degree, so 2000 is 20 degrees. Traced cases: 2000 for 5 s
    // gives 10 × 5 = 50 e- and a mean of 150. 2600 is six degrees warmer, so the rate doubles to
    // 20 e-/s and 5 s reads 200. 1400 is six degrees cooler at 5 e-/s, so 10 s reads 150.
    struct Case { int16_t setpoint; uint32_t ms; double expected; };
    // Dark current 10 e-/s at 20 degrees, doubling every 6 degrees.
    const Case cases[] = {{2000, 5000, 150.0}, {2000, 10000, 200.0}, {2600, 5000, 200.0},
                          {1400, 10000, 150.0}};
    // Each case opens a fresh camera so the shutter mode and set point of one case cannot leak
    // into the next.
    for (const Case& c : cases) {
        OpenCamera cam(camerasFrom(testCamera("scene flat 5000\nshutter-kind mechanical")));
        ASSERT_TRUE(cam.lib->SetShutterOpenMode(cam.h, 0));   // never open
        ASSERT_TRUE(cam.lib->SetSetpoint(cam.h, c.setpoint));
        const auto dark = cam.frame(cam.fullChip(), c.ms);
        // With mode 0 the flat scene of 5000 must add nothing, so a leak of light would show as
        // thousands of counts, far outside the 1.5 tolerance.
        EXPECT_NEAR(mean(dark), c.expected, 1.5) << c.setpoint << " " << c.ms;
    }
}

// Mode 4 leaves the shutter where the last abort put it: closed reads 100 bias + 10 dark = 110,
// and open adds the 5000 of the scene. Mode 1 then opens for the exposure even though the last
// abort closed the shutter.
TEST(SimPhysics, AbortStateClosesAndOpensTheShutterForNoChangeMode)
{
    OpenCamera cam(camerasFrom(testCamera("scene flat 5000\nnoise off\nshutter-kind mechanical")));
    ASSERT_TRUE(cam.lib->SetShutterOpenMode(cam.h, 4));   // no change
    ASSERT_TRUE(cam.lib->AbortExposure(cam.h, ShutterStateClose));
    EXPECT_NEAR(mean(cam.frame(cam.fullChip(), 1000)), 110.0, 0.6);
    ASSERT_TRUE(cam.lib->AbortExposure(cam.h, ShutterStateOpen));
    EXPECT_NEAR(mean(cam.frame(cam.fullChip(), 1000)), 5110.0, 0.6);
    ASSERT_TRUE(cam.lib->SetShutterOpenMode(cam.h, 1));   // opens for each exposure
    ASSERT_TRUE(cam.lib->AbortExposure(cam.h, ShutterStateClose));
    EXPECT_NEAR(mean(cam.frame(cam.fullChip(), 1000)), 5110.0, 0.6);
}

// The binned frame is 32 × 24. Each binned pixel minus one bias must equal the sum of its four
// chip pixels, each minus its bias, so the bias is counted once per read pixel and not once per
// chip pixel.
TEST(SimPhysics, BinningSumsTheChargeOfItsPixels)
{
    OpenCamera cam(camerasFrom(testCamera("scene pattern 3000\nnoise off")));
    const auto single = cam.frame(cam.fullChip(1), 500);
    const auto binned = cam.frame(cam.fullChip(2), 500);
    ASSERT_EQ(binned.size(), single.size() / 4);
    const double signal = mean(single) - 100.0;
    // A pattern bright enough to give over 50 counts keeps the sums from passing trivially on
    // bias-only frames.
    ASSERT_GT(signal, 50.0);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            double sum = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    sum += single[size_t(2 * y + dy) * 64 + size_t(2 * x + dx)] - 100.0;
            ASSERT_NEAR(binned[size_t(y) * 32 + size_t(x)] - 100.0, sum, 2.5) << x << "," << y;
        }
}

// Half a second of flat 1000 gives 500 e- per chip pixel, so the single frame reads 600. A 2 × 2
// bin holds 2000 e- and gets one bias, so it reads 2100. With dark current at 0, the scene is the
// only source of signal.
TEST(SimPhysics, NoisyBinningSumsTooAndReadsOnce)
{
    // Flat light: 500 electrons per chip pixel, read noise 5 electrons per read.
    OpenCamera cam(camerasFrom(testCamera("scene flat 1000\ndark-current 0 6")));
    const auto single = cam.frame(cam.fullChip(1), 500);
    const auto binned = cam.frame(cam.fullChip(2), 500);
    EXPECT_NEAR(mean(single), 600.0, 1.5);
    EXPECT_NEAR(mean(binned), 2100.0, 3.0);
    // Shot noise of 2000 electrons, one read: sqrt(2000 + 25).
    EXPECT_NEAR(stddev(binned), std::sqrt(2025.0), 3.0);
}

// Region fields run x first, x last, x bin, y first, y last, y bin, with inclusive ends. Columns
// 10..29 give 20 and rows 5..14 give 10, so 200 pixels. Noise is off, so each crop pixel must
// equal the full-frame pixel at (x + 10, y + 5) exactly.
TEST(SimPhysics, RegionReadsThatPartOfTheChip)
{
    OpenCamera cam(camerasFrom(testCamera("scene pattern 3000\nnoise off")));
    const auto full = cam.frame(cam.fullChip(), 300);
    const LibraryRegion part{10, 29, 1, 5, 14, 1};
    const auto crop = cam.frame(part, 300);
    ASSERT_EQ(crop.size(), 200u);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(crop[size_t(y) * 20 + x], full[size_t(y + 5) * 64 + size_t(x + 10)]);
}

// In the first block, 100000 e- in one second is far above the 12-bit top, so every pixel sits at
// exactly 4095. In the second, the 16-bit converter has room, and the well of 1000 e- is what caps
// the pixels near 1100. The upper bound of 1140 allows for noise around that level.
TEST(SimPhysics, SaturationClampsAtConverterRangeAndFullWell)
{
    {   // 12 bits: every pixel at 4095, none above.
        OpenCamera cam(camerasFrom(testCamera("scene flat 100000", "1000 12 5 1 1")));
        const auto f = cam.frame(cam.fullChip(), 1000);
        EXPECT_EQ(*std::min_element(f.begin(), f.end()), 4095);
        EXPECT_EQ(*std::max_element(f.begin(), f.end()), 4095);
    }
    {   // 16 bits but a well of 1000 electrons: the pixels stop at 1000 counts above bias.
        OpenCamera cam(camerasFrom(testCamera("scene flat 100000\nfull-well 1000")));
        const auto f = cam.frame(cam.fullChip(), 1000);
        EXPECT_NEAR(mean(f), 1100.0, 1.0);
        EXPECT_LT(*std::max_element(f.begin(), f.end()), 1140);
    }
}

// Channel values in the scene line are given as red, green, blue. The region starts at chip column
// 1, so image x = 0 is chip (1, 0): an odd column on an even row, which is green. Image x = 1 is
// chip (2, 0), which is red. A lit site reads 1000 e- + 100 bias = 1100, and an unlit one reads
// only the bias.
TEST(SimPhysics, ColourMosaicRedOnEvenEvenBlueOnOddOdd)
{
    struct Case { const char* scene; int channel; };
    const Case cases[] = {{"scene flat 1000 0 0", 0}, {"scene flat 0 1000 0", 1},
                          {"scene flat 0 0 1000", 2}};
    for (const Case& c : cases) {
        OpenCamera cam(camerasFrom(testCamera(std::string(c.scene) + "\ncolor-mode 2\nnoise off"
                                                                     "\ndark-current 0 6")));
        // Origin (1, 0): the image starts on an odd chip column.
        const LibraryRegion r{1, 8, 1, 0, 5, 1};
        const auto f = cam.frame(r, 1000);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                // Image coordinates are moved by the region origin (1, 0) before the mosaic parity
                // is taken.
                const int chipX = x + 1, chipY = y;
                const bool evenX = chipX % 2 == 0, evenY = chipY % 2 == 0;
                const int channel = evenX && evenY ? 0 : !evenX && !evenY ? 2 : 1;
                const bool lit = channel == c.channel;
                ASSERT_EQ(f[size_t(y) * 8 + x], lit ? 1100 : 100) << c.scene << " " << x << "," << y;
            }
    }
}

// Flat 100 for one second is 100 e-, which reads 200 at the first gain. Gain index 2 reads 300, so
// the signal doubles. A multiplication gain of 10 then gives 100 × 2 × 10 + 100 = 2100.
TEST(SimPhysics, GainAndMultiplicationScaleTheSignal)
{
    const std::string extra = "scene flat 100\nnoise off\ndark-current 0 6\nmult-gain 1 1000 1";
    OpenCamera cam(camerasFrom(testCamera(extra) + "multiplies 1\n"));
    const LibraryRegion full = cam.fullChip();
    EXPECT_NEAR(mean(cam.frame(full, 1000)), 200.0, 0.6);
    ASSERT_TRUE(cam.lib->SetGainIndex(cam.h, 2));
    EXPECT_NEAR(mean(cam.frame(full, 1000)), 300.0, 0.6);
    const uint16_t gain = 10;
    ASSERT_TRUE(cam.lib->SetParam(cam.h, ParamMultiplicationGain, &gain));
    EXPECT_NEAR(mean(cam.frame(full, 1000)), 2100.0, 0.6);
}

// At zero exposure the frame is pure bias, so the mean follows the ADC offset directly, from 100
// to 350.
TEST(SimPhysics, BiasFollowsTheAdcOffset)
{
    OpenCamera cam(camerasFrom(testCamera("scene flat 1000\nnoise off")));
    EXPECT_NEAR(mean(cam.frame(cam.fullChip(), 0)), 100.0, 0.6);
    ASSERT_TRUE(cam.lib->SetAdcOffset(cam.h, 350));
    EXPECT_NEAR(mean(cam.frame(cam.fullChip(), 0)), 350.0, 0.6);
}

// The appended speed line becomes speed index 1 with 20 e- of read noise. Traced: at speed 0,
// sqrt(1000 + 25) ≈ 32. At speed 1, sqrt(1400) ≈ 37.4. A zero-length frame at speed 1 leaves only
// the read noise of 20.
TEST(SimPhysics, NoiseIsShotPlusReadNoise)
{
    OpenCamera cam(camerasFrom(testCamera("scene flat 1000\ndark-current 0 6") +
                               "speed 1000 16 20 1 1\n"));
    // Speed 0: read noise 5 e-; speed 1: 20 e-. 1000 electrons of signal.
    EXPECT_NEAR(stddev(cam.frame(cam.fullChip(), 1000)), std::sqrt(1000.0 + 25.0), 1.5);
    ASSERT_TRUE(cam.lib->SetSpeedIndex(cam.h, 1));
    EXPECT_NEAR(stddev(cam.frame(cam.fullChip(), 1000)), std::sqrt(1000.0 + 400.0), 1.8);
    EXPECT_NEAR(stddev(cam.frame(cam.fullChip(), 0)), 20.0, 1.0);
}

// Two libraries built from the same text give the same first frame, so the noise is seeded
// deterministically. A second frame from the same camera still differs from the first.
TEST(SimPhysics, FramesAreSeededButDifferFromEachOther)
{
    const std::string text = testCamera("scene pattern 3000");
    OpenCamera a(camerasFrom(text)), b(camerasFrom(text));
    const auto a1 = a.frame(a.fullChip(), 200), a2 = a.frame(a.fullChip(), 200);
    const auto b1 = b.frame(b.fullChip(), 200);
    EXPECT_EQ(a1, b1);
    EXPECT_NE(a1, a2);
}

// The first built-in camera is a 1392 × 1040 chip. The checks only ask for structure: a spread of
// over 500 counts, a top within 12 bits, and a mean above 100.
TEST(SimPhysics, BuiltInMonoCameraFrameLooksLikeAnImage)
{
    OpenCamera cam(camlib::builtInCameras());
    const auto f = cam.frame(cam.fullChip(), 1000);
    ASSERT_EQ(f.size(), size_t(1392) * 1040);
    // A scene with structure: bright spots well above the background, nothing negative.
    const auto [lo, hi] = std::minmax_element(f.begin(), f.end());
    EXPECT_GT(*hi - *lo, 500);
    EXPECT_LE(*hi, 4095);   // 12-bit speed
    EXPECT_GT(mean(f), 100.0);
}

}  // namespace

namespace {

// Factors far outside what a cameras file may give still make counts within the converter's
// range: each is bounded before it is converted.
TEST(SimPhysics, ExtremeFactorsGiveDefinedCounts)
{
    // The sensor is driven directly here, with no library or cameras-file limits, so factors such
    // as infinity and NaN reach makeFrame unchanged.
    camlib::SimCameraSet set = camerasFrom(testCamera("scene flat 0\nnoise off"));
    const camlib::SimCameraDescription& desc = set.cameras.at(0);
    const camlib::SimSensor sensor(desc);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { double aduPerElectron, darkRate, readNoise; bool noise; uint16_t expected; };
    const Case cases[] = {
        {1e300, 0.0, 0.0, false, 100},     // no charge at an enormous conversion: the bias
        {inf, 0.0, 0.0, true, 100},
        {1.0, inf, 0.0, false, 65535},     // endless dark current fills the well and more
        {1.0, 1e300, 0.0, true, 65535},
        {nan, 0.0, 0.0, false, 100},       // a non-number factor counts as nothing
        {1.0, nan, nan, true, 100},
    };
    for (const Case& c : cases) {
        camlib::SimExposure e;
        e.region = LibraryRegion{0, 63, 1, 0, 47, 1};
        e.exposureSeconds = 1.0;
        e.aduPerElectron = c.aduPerElectron;
        e.darkRate = c.darkRate;
        e.readNoiseAdu = c.readNoise;
        e.bias = 100;
        e.fullWell = 100000;
        e.noise = c.noise;
        // The buffer is prefilled with 1, which no case expects. A pixel that makeFrame did not
        // write would then fail the min check.
        std::vector<uint16_t> out(64 * 48, 1);
        sensor.makeFrame(e, 7, out.data());
        EXPECT_EQ(*std::min_element(out.begin(), out.end()), c.expected)
            << c.aduPerElectron << " " << c.darkRate << " " << c.readNoise;
        EXPECT_EQ(*std::max_element(out.begin(), out.end()), c.expected)
            << c.aduPerElectron << " " << c.darkRate << " " << c.readNoise;
    }
}

}  // namespace

namespace {

// A chip too large to keep its scene works each row out when a frame reads it: the frames are
// the same, pixel for pixel, as from the kept scene, binned or not, mono, colour and flat.
TEST(SimPhysics, SceneRowsWorkedOutGiveTheKeptScenesFrames)
{
    // Each case builds two sensors from one description: one keeps the scene at 4 bytes per chip
    // pixel, and the one given 0 keeps none. The frames are compared under the same seed.
    struct Case {
        const char* name;
        std::string camera;
        LibraryRegion region;
        bool noise;
    };
    // The binned region spans 48 columns at bin 2 and 36 rows at bin 3, which makes 24 × 12
    // pixels. The flat colour case reads 16 × 24 pixels.
    const Case cases[] = {
        {"mono pattern", testCamera(""), LibraryRegion{0, 63, 1, 0, 47, 1}, true},
        {"mono binned region", testCamera(""), LibraryRegion{8, 55, 2, 5, 40, 3}, true},
        {"colour without noise", testCamera("color-mode 2\nnoise off"), LibraryRegion{0, 63, 1, 0, 47, 1}, false},
        {"flat colour binned", testCamera("color-mode 2\nscene flat 1000"), LibraryRegion{0, 63, 4, 0, 47, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camlib::SimCameraSet set = camerasFrom(c.camera);
        const camlib::SimCameraDescription& desc = set.cameras.at(0);
        const camlib::SimSensor kept(desc);
        const camlib::SimSensor computed(desc, 0);
        EXPECT_EQ(kept.keptSceneBytes(), 64u * 48u * 4u);
        EXPECT_EQ(computed.keptSceneBytes(), 0u);
        camlib::SimExposure e;
        e.region = c.region;
        e.exposureSeconds = 0.5;
        e.darkRate = 10;
        e.readNoiseAdu = 3;
        e.bias = 100;
        e.fullWell = 100000;
        e.noise = c.noise;
        // The region size sets the buffer length. The buffers start at 1 and 2, so a pixel skipped
        // by either sensor breaks the equality.
        const size_t n = size_t(camlib::regionWidth(c.region)) * camlib::regionHeight(c.region);
        std::vector<uint16_t> a(n, 1), b(n, 2);
        kept.makeFrame(e, 11, a.data());
        computed.makeFrame(e, 11, b.data());
        EXPECT_EQ(a, b);
        // A top above the bias keeps the equality from holding only between two empty frames.
        EXPECT_GT(*std::max_element(a.begin(), a.end()), 100);
    }
}

}  // namespace
