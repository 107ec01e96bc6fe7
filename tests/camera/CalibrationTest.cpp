#include "camera/Calibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Region in the order a reader thinks of it: binning, origin and size per direction.
StoredRegion region(int32_t serialOrigin, int32_t serialSize, int32_t parallelOrigin,
                    int32_t parallelSize, int32_t binning = 1)
{
    StoredRegion r{};
    r.serialOrigin = serialOrigin;
    r.serialSize = serialSize;
    r.serialBinning = binning;
    r.parallelOrigin = parallelOrigin;
    r.parallelSize = parallelSize;
    r.parallelBinning = binning;
    return r;
}

TEST(Calibration, Coverage)
{
    const StoredRegion chip = region(0, 1024, 0, 1024);
    struct Case {
        const char* name;
        StoredRegion stored, wanted;
        bool covers;
    };
    const Case cases[] = {
        {"same region", chip, chip, true},
        {"centre of the chip", chip, region(256, 512, 256, 512), true},
        {"reaching to the far edges", chip, region(512, 512, 1000, 24), true},
        {"past the right edge", chip, region(513, 512, 0, 10), false},
        {"past the bottom edge", chip, region(0, 10, 1000, 25), false},
        {"starting left of it", region(10, 100, 0, 100), region(9, 10, 0, 10), false},
        {"starting above it", region(0, 100, 10, 100), region(0, 10, 9, 10), false},
        {"other binning", chip, region(256, 512, 256, 512, 2), false},
        {"same binning 2", region(0, 1024, 0, 1024, 2), region(512, 512, 512, 512, 2), true},
        {"binning 0", region(0, 10, 0, 10, 0), region(0, 10, 0, 10, 0), false},
        {"negative size", region(0, -5, 0, 10), region(0, -5, 0, 10), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(calib::regionCovers(c.stored, c.wanted), c.covers) << c.name;

    StoredRegion mixed = chip;
    mixed.serialBinning = 2;
    StoredRegion mixedWanted = region(0, 512, 0, 512);
    mixedWanted.serialBinning = 2;
    EXPECT_TRUE(calib::regionCovers(mixed, mixedWanted));
    mixedWanted.parallelBinning = 2;
    EXPECT_FALSE(calib::regionCovers(mixed, mixedWanted));
}

// One pixel, one bias pixel, one dark pixel.
TEST(Calibration, AmountPerPixel)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        uint16_t pixel, bias, dark;
        double scale;
        int levels;
        uint16_t result;
    };
    const Case cases[] = {
        {"pixel below the bias goes to 0", 100, 120, 0, 1.0, 4096, 0},
        {"pixel equal to the amount", 130, 120, 10, 1.0, 4096, 0},
        {"dark scaled and cut toward zero", 500, 100, 7, 1.5, 4096, 390},
        {"dark scaled down", 500, 100, 9, 0.25, 4096, 398},
        {"amount limited to the top level", 4095, 4000, 4000, 1.0, 4096, 0},
        {"limit leaves counts above the levels", 65535, 4000, 4000, 1.0, 4096, 61440},
        {"16-bit sum without wrap", 65535, 65535, 65535, 1.0, 65536, 0},
        {"huge scale", 3000, 0, 1, 1e300, 4096, 0},
        {"huge scale, 16 bits", 65535, 0, 1, 1e300, 65536, 0},
        {"endless scale of a zero dark", 3000, 5, 0, inf, 4096, 2995},
        {"no dark scale", 3000, 5, 4000, 0.0, 4096, 2995},
    };
    for (const Case& c : cases) {
        const StoredRegion one = region(3, 1, 4, 1);
        std::vector<uint16_t> frame{c.pixel}, bias{c.bias}, dark{c.dark};
        const calib::CalibrationFrame b{bias.data(), bias.size(), one};
        const calib::CalibrationFrame d{dark.data(), dark.size(), one};
        ASSERT_TRUE(calib::subtractCalibration(frame.data(), 1, 1, one, b, d, c.scale, c.levels))
            << c.name;
        EXPECT_EQ(frame[0], c.result) << c.name;
    }
}

// Calibration frames larger than the frame: each frame pixel takes the bias and dark pixel of
// its own chip position.
TEST(Calibration, FrameInsideLargerCalibrationFrames)
{
    // Chip positions: bias covers columns 0..7, rows 0..5; dark covers columns 1..6, rows 0..3.
    // The frame is columns 2..4 of rows 1..2.
    const StoredRegion biasRegion = region(0, 8, 0, 6);
    const StoredRegion darkRegion = region(1, 6, 0, 4);
    const StoredRegion frameRegion = region(2, 3, 1, 2);
    std::vector<uint16_t> bias(8 * 6), dark(6 * 4);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            bias[size_t(y * 8 + x)] = uint16_t(100 + 10 * y + x);
    for (int y = 0; y < 4; ++y)
        for (int x = 1; x < 7; ++x)
            dark[size_t(y * 6 + (x - 1))] = uint16_t(2 * (y + x));
    std::vector<uint16_t> frame(3 * 2, 1000);

    ASSERT_TRUE(calib::subtractCalibration(frame.data(), 3, 2, frameRegion,
                                           {bias.data(), bias.size(), biasRegion},
                                           {dark.data(), dark.size(), darkRegion}, 1.5, 4096));
    // Row 1: bias 112, 113, 114; dark 6, 8, 10 -> 9, 12, 15.
    // Row 2: bias 122, 123, 124; dark 8, 10, 12 -> 12, 15, 18.
    const std::vector<uint16_t> expected{1000 - 121, 1000 - 125, 1000 - 129,
                                         1000 - 134, 1000 - 138, 1000 - 142};
    EXPECT_EQ(frame, expected);
}

TEST(Calibration, BinnedFrameAtAnOddOrigin)
{
    // An 8 x 8 chip at binning 2 is stored as 4 x 4 pixels. The frame starts at chip column 3,
    // row 2, 4 chip pixels each way: 2 x 2 pixels from stored column 1, row 1.
    const StoredRegion stored = region(0, 8, 0, 8, 2);
    const StoredRegion frameRegion = region(3, 4, 2, 4, 2);
    std::vector<uint16_t> bias(16), dark(16, 0);
    for (int i = 0; i < 16; ++i)
        bias[size_t(i)] = uint16_t(i);
    std::vector<uint16_t> frame{100, 100, 100, 100};
    ASSERT_TRUE(calib::subtractCalibration(frame.data(), 2, 2, frameRegion,
                                           {bias.data(), bias.size(), stored},
                                           {dark.data(), dark.size(), stored}, 1.0, 4096));
    EXPECT_EQ(frame, (std::vector<uint16_t>{95, 94, 91, 90}));
}

// Refused corrections leave the frame as it is and read nothing outside the buffers, which are
// sized exactly as given (the sanitizers see any stray read).
TEST(Calibration, RefusedWhenTheFrameIsNotCovered)
{
    const StoredRegion frameRegion = region(20, 5, 10, 4);  // 5 x 4 pixels
    struct Case {
        const char* name;
        StoredRegion bias, dark;
        int64_t rowLength, rows;
        int biasShortBy;
        int levels;
    };
    const StoredRegion same = frameRegion;
    StoredRegion serialBinned = region(20, 10, 10, 4);
    serialBinned.serialBinning = 2;
    const Case cases[] = {
        {"bias of another serial binning", serialBinned, same, 5, 4, 0, 4096},
        {"dark of another binning", same, region(20, 10, 10, 8, 2), 5, 4, 0, 4096},
        {"bias starting right of the frame", region(21, 5, 10, 4), same, 5, 4, 0, 4096},
        {"bias ending before the last column", region(20, 4, 10, 4), same, 5, 4, 0, 4096},
        {"dark ending before the last row", same, region(20, 5, 10, 3), 5, 4, 0, 4096},
        {"dark starting below the first row", same, region(20, 5, 11, 4), 5, 4, 0, 4096},
        {"dark of a far region", same, region(500, 5, 500, 4), 5, 4, 0, 4096},
        {"bias shorter than its region", same, same, 5, 4, 1, 4096},
        {"frame rows not of the region's length", same, same, 4, 5, 0, 4096},
        {"frame longer than its region", same, same, 5, 5, 0, 4096},
        {"no levels", same, same, 5, 4, 0, 0},
    };
    for (const Case& c : cases) {
        auto pixelsOf = [](const StoredRegion& r) {
            return size_t(calib::regionColumns(r) * calib::regionRows(r));
        };
        std::vector<uint16_t> bias(pixelsOf(c.bias) - size_t(c.biasShortBy), 1);
        std::vector<uint16_t> dark(pixelsOf(c.dark), 1);
        std::vector<uint16_t> frame(size_t(c.rowLength * c.rows), 50);
        const auto before = frame;
        EXPECT_FALSE(calib::subtractCalibration(frame.data(), c.rowLength, c.rows, frameRegion,
                                                {bias.data(), bias.size(), c.bias},
                                                {dark.data(), dark.size(), c.dark}, 1.0,
                                                c.levels))
            << c.name;
        EXPECT_EQ(frame, before) << c.name;
    }
}

TEST(Calibration, RefusedWithoutCalibrationPixels)
{
    const StoredRegion r = region(0, 2, 0, 2);
    std::vector<uint16_t> dark(4, 1), frame(4, 50);
    EXPECT_FALSE(calib::subtractCalibration(frame.data(), 2, 2, r, {nullptr, 4, r},
                                            {dark.data(), dark.size(), r}, 1.0, 4096));
    EXPECT_FALSE(calib::subtractCalibration(frame.data(), 2, 2, r, {dark.data(), dark.size(), r},
                                            {nullptr, 4, r}, 1.0, 4096));
    EXPECT_EQ(frame, std::vector<uint16_t>(4, 50));
}

// Calibration frames ending exactly where the frame ends are read up to their last pixel.
TEST(Calibration, FrameAtTheFarCornerOfTheCalibrationFrames)
{
    const StoredRegion stored = region(0, 6, 0, 5);
    const StoredRegion frameRegion = region(4, 2, 3, 2);
    std::vector<uint16_t> bias(30), dark(30, 1);
    for (int i = 0; i < 30; ++i)
        bias[size_t(i)] = uint16_t(i);
    std::vector<uint16_t> frame(4, 100);
    ASSERT_TRUE(calib::subtractCalibration(frame.data(), 2, 2, frameRegion,
                                           {bias.data(), bias.size(), stored},
                                           {dark.data(), dark.size(), stored}, 2.0, 4096));
    // Bias pixels 22, 23, 28, 29, plus 2 from the dark each.
    EXPECT_EQ(frame, (std::vector<uint16_t>{76, 75, 70, 69}));
}

// The vector paths of the subtraction against the plain one.

// Limits the subtraction to one path for the life of a test scope.
class CorrectionPathLimit {
public:
    explicit CorrectionPathLimit(calib::CorrectionPath widest) { calib::limitCorrectionPath(widest); }
    ~CorrectionPathLimit() { calib::limitCorrectionPath(calib::CorrectionPath::Avx2); }
    CorrectionPathLimit(const CorrectionPathLimit&) = delete;
    CorrectionPathLimit& operator=(const CorrectionPathLimit&) = delete;
};

// The vector paths this processor runs.
std::vector<calib::CorrectionPath> vectorPathsOfThisProcessor()
{
    std::vector<calib::CorrectionPath> paths;
    for (int p = 1; p <= int(calib::processorCorrectionPath()); ++p)
        paths.push_back(calib::CorrectionPath(p));
    return paths;
}

// Keeps the vector paths to the double-precision form for the life of a test scope.
class DoubleScaleForm {
public:
    explicit DoubleScaleForm(bool keep) { calib::keepScalesInDouble(keep); }
    ~DoubleScaleForm() { calib::keepScalesInDouble(false); }
    DoubleScaleForm(const DoubleScaleForm&) = delete;
    DoubleScaleForm& operator=(const DoubleScaleForm&) = delete;
};

// A vector path with each scale's own form, or with the double-precision form.
struct FastForm {
    calib::CorrectionPath path;
    bool inDouble;
};

std::vector<FastForm> fastFormsOfThisProcessor()
{
    std::vector<FastForm> forms;
    for (calib::CorrectionPath p : vectorPathsOfThisProcessor())
        for (bool inDouble : {false, true})
            forms.push_back(FastForm{p, inDouble});
    return forms;
}

const char* pathName(calib::CorrectionPath p)
{
    switch (p) {
    case calib::CorrectionPath::Plain: return "plain";
    case calib::CorrectionPath::Sse2: return "SSE2";
    case calib::CorrectionPath::Avx2: return "AVX2";
    }
    return "?";
}

std::string formName(const FastForm& f)
{
    return std::string(pathName(f.path)) + (f.inDouble ? " in double" : " in its own form");
}

// Dark scales of every kind: none, too small for any count to reach 1, around the products
// that land on whole numbers, fractions, the size past which products are held, huge, negative
// and not finite.
std::vector<double> darkScales()
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> scales{0.0,
                               -0.0,
                               std::numeric_limits<double>::denorm_min(),
                               1e-9,
                               1.0 / 131072.0,
                               1.0 / 65535.0,
                               std::nextafter(1.0 / 65535.0, 0.0),
                               std::nextafter(1.0 / 65535.0, 1.0),
                               1.0 / 65534.0,
                               0.01,
                               std::nextafter(0.1, 0.0),
                               0.1,
                               std::nextafter(0.2, 0.0),
                               0.2,
                               0.3,
                               1.0 / 3.0,
                               0.5,
                               2.0 / 3.0,
                               0.7,
                               std::nextafter(1.0, 0.0),
                               1.0,
                               std::nextafter(1.0, 2.0),
                               1.4,
                               1.5,
                               1.6,
                               4.0 / 3.0,
                               2.8,
                               3.0,
                               10.0 / 3.0,
                               1000.1,
                               16384.0,
                               std::nextafter(16384.0, 1e9),
                               16385.0,
                               32768.5,
                               1e6,
                               1e300,
                               std::numeric_limits<double>::max(),
                               -1e-9,
                               -0.1,
                               -0.5,
                               -0.7,
                               -1.0,
                               -2.75,
                               -2.8,
                               -3.3,
                               -1.4,
                               -1.6,
                               -4.0 / 3.0,
                               -10.0 / 3.0,
                               -16385.0,
                               -1e300,
                               inf,
                               -inf,
                               std::numeric_limits<double>::quiet_NaN()};
    // And scales spread over many sizes and both signs.
    std::mt19937 random(31);
    std::uniform_real_distribution<double> exponent(-6.0, 6.0);
    for (int i = 0; i < 24; ++i)
        scales.push_back((i % 3 == 2 ? -1.0 : 1.0) * std::pow(10.0, exponent(random)));
    return scales;
}

const int kLevelCounts[] = {1, 2, 256, 4096, 16384, 65535, 65536, 1 << 20};

struct Frames {
    std::vector<uint16_t> pixels, bias, dark;
};

// Every dark count once, with random bias and frame pixels; random frame pixels near their
// bias (a zero exposure); flat; and every mix of the counts at the edges of the levels.
std::vector<std::pair<std::string, Frames>> frameSets()
{
    std::vector<std::pair<std::string, Frames>> sets;
    std::mt19937 random(7);
    {
        Frames f;
        std::uniform_int_distribution<int> any(0, 65535);
        for (int v = 0; v < 65536; ++v) {
            f.dark.push_back(uint16_t(v));
            f.bias.push_back(uint16_t(any(random)));
            f.pixels.push_back(uint16_t(any(random)));
        }
        std::shuffle(f.dark.begin(), f.dark.end(), random);
        sets.emplace_back("every dark count", std::move(f));
    }
    {
        Frames f;
        std::normal_distribution<double> noise(0.0, 9.0);
        auto around = [&](double level) {
            return uint16_t(std::clamp(std::lround(level + noise(random)), 0L, 65535L));
        };
        for (int i = 0; i < 20011; ++i) {
            f.pixels.push_back(around(100.0));
            f.bias.push_back(around(100.0));
            f.dark.push_back(around(0.0));
        }
        sets.emplace_back("zero exposure", std::move(f));
    }
    {
        Frames f;
        f.pixels.assign(1001, 1000);
        f.bias.assign(1001, 100);
        f.dark.assign(1001, 37);
        sets.emplace_back("flat", std::move(f));
    }
    {
        Frames f;
        const uint16_t edges[] = {0, 1, 2, 254, 255, 256, 4094, 4095, 4096, 16383, 32767, 32768, 65534, 65535};
        for (uint16_t p : edges)
            for (uint16_t b : edges)
                for (uint16_t d : edges) {
                    f.pixels.push_back(p);
                    f.bias.push_back(b);
                    f.dark.push_back(d);
                }
        sets.emplace_back("counts at the edges", std::move(f));
    }
    return sets;
}

const FastForm kPlain{calib::CorrectionPath::Plain, false};

// Corrects pixels[first .. first + n) as one run (frame and calibration frames of one region),
// on the path given.
std::vector<uint16_t> correctedRun(FastForm form, const Frames& f, size_t first, size_t n,
                                   double scale, int levels)
{
    CorrectionPathLimit limit(form.path);
    DoubleScaleForm inDouble(form.inDouble);
    std::vector<uint16_t> out(f.pixels.begin() + long(first), f.pixels.begin() + long(first + n));
    const StoredRegion r = region(0, int32_t(n), 0, 1);
    const calib::CalibrationFrame bias{f.bias.data() + first, n, r};
    const calib::CalibrationFrame dark{f.dark.data() + first, n, r};
    EXPECT_TRUE(calib::subtractCalibration(out.data(), int64_t(n), 1, r, bias, dark, scale, levels));
    return out;
}

// The first pixel where two results differ, with what led to it.
std::string firstDifference(const std::vector<uint16_t>& want, const std::vector<uint16_t>& got,
                            const Frames& f, size_t first)
{
    for (size_t i = 0; i < want.size() && i < got.size(); ++i)
        if (want[i] != got[i])
            return "pixel " + std::to_string(f.pixels[first + i]) + " bias " +
                   std::to_string(f.bias[first + i]) + " dark " + std::to_string(f.dark[first + i]) +
                   ": plain " + std::to_string(want[i]) + ", vector " + std::to_string(got[i]);
    return want.size() == got.size() ? "" : "lengths differ";
}

TEST(CalibrationPaths, TheProcessorsPathIsTakenAndLimited)
{
    EXPECT_EQ(calib::correctionPath(), calib::processorCorrectionPath());
    {
        CorrectionPathLimit limit(calib::CorrectionPath::Plain);
        EXPECT_EQ(calib::correctionPath(), calib::CorrectionPath::Plain);
    }
    EXPECT_EQ(calib::correctionPath(), calib::processorCorrectionPath());
#if defined(__x86_64__)
    EXPECT_GE(int(calib::processorCorrectionPath()), int(calib::CorrectionPath::Sse2));
#endif
}

// Every vector path gives the plain path's pixels, whole frames at every dark scale and level
// count.
TEST(CalibrationPaths, EveryScaleAndLevelCountAsThePlainPath)
{
    const auto forms = fastFormsOfThisProcessor();
    if (forms.empty())
        GTEST_SKIP() << "no vector path on this processor";
    const auto sets = frameSets();
    for (const auto& [setName, f] : sets)
        for (double scale : darkScales())
            for (int levels : kLevelCounts) {
                const size_t n = f.pixels.size();
                const auto want = correctedRun(kPlain, f, 0, n, scale, levels);
                for (const FastForm& form : forms) {
                    const auto got = correctedRun(form, f, 0, n, scale, levels);
                    ASSERT_EQ(got, want) << formName(form) << ", " << setName << ", scale "
                                         << scale << ", " << levels << " levels: "
                                         << firstDifference(want, got, f, 0);
                }
            }
}

// Runs of every short length, from every position within a vector, and a long odd one: the
// pixels before and after a whole vector are corrected alike, and nothing past the run changes.
TEST(CalibrationPaths, OddLengthsAndPositions)
{
    const auto forms = fastFormsOfThisProcessor();
    if (forms.empty())
        GTEST_SKIP() << "no vector path on this processor";
    const auto sets = frameSets();
    const Frames& f = sets.front().second;
    for (double scale : {0.0, 0.37, 0.7, 1.0, 1.4, -2.5, 1e9, std::numeric_limits<double>::infinity()})
        for (size_t first = 0; first < 17; ++first)
            for (size_t n : {size_t(1), size_t(2), size_t(7), size_t(8), size_t(9),
                             size_t(15), size_t(16), size_t(17), size_t(31), size_t(33), size_t(47),
                             size_t(1391)}) {
                const auto want = correctedRun(kPlain, f, first, n, scale, 4096);
                for (const FastForm& form : forms) {
                    const auto got = correctedRun(form, f, first, n, scale, 4096);
                    ASSERT_EQ(got, want) << formName(form) << ", scale " << scale << ", from "
                                         << first << ", " << n << " pixels: "
                                         << firstDifference(want, got, f, first);
                }
            }
}

// Pixels go to 0, not below or round, and keep what lies above the levels: the ends of the
// range, on every path.
TEST(CalibrationPaths, SaturationAtZeroAndAtTheTop)
{
    struct Case {
        const char* name;
        uint16_t pixel, bias, dark;
        double scale;
        int levels;
        uint16_t result;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"bias above the pixel", 100, 120, 0, 0.0, 4096, 0},
        {"dark takes it below 0", 100, 90, 20, 1.0, 4096, 0},
        {"amount equal to the pixel", 130, 120, 10, 1.0, 4096, 0},
        {"one above the amount", 131, 120, 10, 1.0, 4096, 1},
        {"16-bit sum past 65535", 65535, 65535, 65535, 1.0, 65536, 0},
        {"sum past 65535 held to the top level", 65535, 65535, 65535, 1.0, 4096, 61440},
        {"amount at the top level", 65535, 4095, 0, 0.0, 4096, 61440},
        {"top pixel, nothing to take", 65535, 0, 0, 0.0, 65536, 65535},
        {"huge products", 65535, 0, 65535, 1e300, 65536, 0},
        {"huge negative products", 65535, 65535, 65535, -1e300, 65536, 65535},
        {"negative dark takes the bias back", 1000, 300, 100, -2.0, 4096, 900},
        {"negative beyond the bias", 1000, 300, 400, -2.0, 4096, 1000},
        {"endless scale, no dark", 1000, 300, 0, inf, 4096, 700},
        {"endless scale", 65535, 0, 1, inf, 65536, 0},
        {"endless negative scale", 65535, 300, 1, -inf, 65536, 65535},
        {"one level", 65535, 65535, 65535, 1.0, 1, 65535},
        {"two levels", 65535, 65535, 65535, 1.0, 2, 65534},
    };
    std::vector<FastForm> forms{kPlain};
    for (const FastForm& form : fastFormsOfThisProcessor())
        forms.push_back(form);
    for (const FastForm& form : forms)
        for (const Case& c : cases) {
            // One run long enough for every vector, with the case in every position.
            Frames f;
            f.pixels.assign(37, c.pixel);
            f.bias.assign(37, c.bias);
            f.dark.assign(37, c.dark);
            const auto got = correctedRun(form, f, 0, f.pixels.size(), c.scale, c.levels);
            EXPECT_EQ(got, std::vector<uint16_t>(37, c.result)) << formName(form) << ", " << c.name;
        }
}

// A frame inside wider and taller calibration frames is corrected row by row: every path
// takes each pixel's own bias and dark pixel, at odd widths and origins.
TEST(CalibrationPaths, FramesInsideLargerCalibrationFramesAsThePlainPath)
{
    const auto forms = fastFormsOfThisProcessor();
    if (forms.empty())
        GTEST_SKIP() << "no vector path on this processor";
    std::mt19937 random(3);
    std::uniform_int_distribution<int> any(0, 65535);
    std::uniform_int_distribution<int> small(0, 300);
    struct Case {
        StoredRegion bias, dark, frame;
    };
    const Case cases[] = {
        {region(0, 53, 0, 9), region(3, 40, 1, 8), region(5, 37, 2, 5)},
        {region(0, 64, 0, 4), region(0, 64, 0, 4), region(1, 17, 1, 3)},
        {region(0, 106, 0, 18, 2), region(4, 100, 2, 16, 2), region(7, 66, 3, 12, 2)},
        {region(0, 1, 0, 30), region(0, 1, 0, 30), region(0, 1, 5, 20)},
    };
    for (const Case& c : cases) {
        auto pixelsOf = [](const StoredRegion& r) {
            return size_t(calib::regionColumns(r) * calib::regionRows(r));
        };
        std::vector<uint16_t> bias(pixelsOf(c.bias)), dark(pixelsOf(c.dark)), frame(pixelsOf(c.frame));
        for (auto& v : bias)
            v = uint16_t(small(random));
        for (auto& v : dark)
            v = uint16_t(random() % 3 ? small(random) : any(random));
        for (auto& v : frame)
            v = uint16_t(small(random) * 3);
        const int64_t columns = calib::regionColumns(c.frame), rows = calib::regionRows(c.frame);
        for (double scale : {0.0, 0.7, 1.0, 123.456, -1.5}) {
            auto corrected = [&](const FastForm& form) {
                CorrectionPathLimit limit(form.path);
                DoubleScaleForm inDouble(form.inDouble);
                std::vector<uint16_t> out = frame;
                EXPECT_TRUE(calib::subtractCalibration(out.data(), columns, rows, c.frame,
                                                       {bias.data(), bias.size(), c.bias},
                                                       {dark.data(), dark.size(), c.dark}, scale, 4096));
                return out;
            };
            const auto want = corrected(kPlain);
            EXPECT_NE(want, frame);
            for (const FastForm& form : forms)
                EXPECT_EQ(corrected(form), want) << formName(form) << ", scale " << scale << ", "
                                                 << columns << " x " << rows;
        }
    }
}

// The amounts kept while correcting: each pixel's amount, on every path and in every form, and
// the frame as corrected without keeping them; the buffer is written in the run alone.
TEST(CalibrationPaths, KeptAmountsAreEachPixelsAmount)
{
    std::vector<FastForm> forms{kPlain};
    for (const FastForm& form : fastFormsOfThisProcessor())
        forms.push_back(form);
    const auto sets = frameSets();
    constexpr uint16_t kGuard = 0xA5A5;
    for (const auto& [setName, f] : sets)
        for (double scale : darkScales())
            for (int levels : {2, 4096, 65536}) {
                // The set of every count is large: the smallest level count is left to the others.
                if (levels == 2 && f.pixels.size() > 30000)
                    continue;
                const size_t n = f.pixels.size();
                const int64_t top = std::min(levels - 1, 0xFFFF);
                std::vector<uint16_t> want(n);
                for (size_t i = 0; i < n; ++i)
                    want[i] = uint16_t(std::clamp<int64_t>(f.bias[i] + calib::scaledDark(f.dark[i], scale), 0, top));
                const auto corrected = correctedRun(kPlain, f, 0, n, scale, levels);
                for (const FastForm& form : forms) {
                    CorrectionPathLimit limit(form.path);
                    DoubleScaleForm inDouble(form.inDouble);
                    std::vector<uint16_t> out = f.pixels;
                    std::vector<uint16_t> amounts(n + 2, kGuard);
                    const StoredRegion r = region(0, int32_t(n), 0, 1);
                    ASSERT_TRUE(calib::subtractCalibration(out.data(), int64_t(n), 1, r,
                                                           {f.bias.data(), n, r}, {f.dark.data(), n, r},
                                                           scale, levels, amounts.data() + 1));
                    const std::string what = formName(form) + ", " + setName + ", scale " +
                                             std::to_string(scale) + ", " + std::to_string(levels) + " levels";
                    ASSERT_EQ(out, corrected) << what << ": " << firstDifference(corrected, out, f, 0);
                    ASSERT_EQ(amounts.front(), kGuard) << what;
                    ASSERT_EQ(amounts.back(), kGuard) << what;
                    ASSERT_EQ(std::vector<uint16_t>(amounts.begin() + 1, amounts.end() - 1), want) << what;
                    // The frame again from its amounts.
                    std::vector<uint16_t> again = f.pixels;
                    calib::subtractAmounts(again.data(), amounts.data() + 1, int64_t(n));
                    ASSERT_EQ(again, corrected) << what;
                }
            }
}

// Subtracting kept amounts on every path: every short length from every position within a
// vector, pixels at, above and below their amounts, 0 and the top; nothing past the run
// changes.
TEST(CalibrationPaths, SubtractingAmountsAsThePlainPath)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> any(0, 65535);
    const uint16_t edges[] = {0, 1, 2, 99, 100, 101, 4095, 65534, 65535};
    std::vector<uint16_t> pixels, amounts;
    for (uint16_t p : edges)
        for (uint16_t a : edges) {
            pixels.push_back(p);
            amounts.push_back(a);
        }
    while (pixels.size() < 1500) {
        const int a = any(random);
        amounts.push_back(uint16_t(a));
        pixels.push_back(uint16_t(std::clamp(a + int(random() % 41) - 20, 0, 65535)));
    }
    std::vector<uint16_t> want(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        want[i] = pixels[i] > amounts[i] ? uint16_t(pixels[i] - amounts[i]) : uint16_t(0);
    std::vector<calib::CorrectionPath> paths{calib::CorrectionPath::Plain};
    for (calib::CorrectionPath p : vectorPathsOfThisProcessor())
        paths.push_back(p);
    for (calib::CorrectionPath path : paths) {
        CorrectionPathLimit limit(path);
        for (size_t first = 0; first < 17; ++first)
            for (size_t n : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), size_t(15), size_t(16),
                             size_t(17), size_t(31), size_t(33), size_t(47), size_t(1391)}) {
                std::vector<uint16_t> out = pixels;
                calib::subtractAmounts(out.data() + first, amounts.data() + first, int64_t(n));
                for (size_t i = 0; i < out.size(); ++i)
                    ASSERT_EQ(out[i], i >= first && i < first + n ? want[i] : pixels[i])
                        << pathName(path) << ", from " << first << ", " << n << " pixels, at " << i
                        << ": pixel " << pixels[i] << " amount " << amounts[i];
            }
    }
}

// The forms of the dark scale.

// The ratio test of products rounded up: the highest bit of (n x ratio) / 2^16 below that of
// n - 1, that is n / 2^e < 2^16 / ratio for 2^e the highest power of two below n.
TEST(CalibrationScale, ProductsRoundedUpByRatio)
{
    calib::IntegerScale s;
    s.fraction = 0xFFFFFFFFu;   // d x fraction just under d for every count d
    s.roundUp = calib::RoundUp::ByRatio;
    s.ratio = 0xC000;   // 2^16 / 0xC000 = 4 / 3
    struct Case {
        uint16_t d, scaled;
    };
    // n = d: 5 / 4 and 9 / 8 lie below 4 / 3; 6 / 4, 7 / 4, 8 / 4 (a power of two: 2) and 3 / 2
    // do not; 1 is never rounded up.
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 5}, {6, 5}, {7, 6}, {8, 7}, {9, 9},
                          {10, 10}, {11, 10}, {12, 11}, {16, 15}, {17, 17}, {65535, 65534}};
    for (const Case& c : cases)
        EXPECT_EQ(calib::integerScaledCount(s, c.d), c.scaled) << c.d;
    s.roundUp = calib::RoundUp::All;
    for (uint16_t d : {uint16_t(1), uint16_t(6), uint16_t(8), uint16_t(65535)})
        EXPECT_EQ(calib::integerScaledCount(s, d), d) << d;
    s.roundUp = calib::RoundUp::None;
    for (uint16_t d : {uint16_t(1), uint16_t(5), uint16_t(9)})
        EXPECT_EQ(calib::integerScaledCount(s, d), d - 1) << d;
}

TEST(CalibrationScale, ScalesWhoseDarkAddsNothing)
{
    for (double scale : {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(), 1e-300, 1.0 / 131072.0,
                         -1.0 / 131072.0, std::nextafter(1.0 / 65535.0, 0.0)})
        EXPECT_EQ(calib::planScale(scale).form, calib::ScaleForm::NoDark) << scale;
    for (double scale : {1.0 / 65535.0, 1.0 / 65534.0, -1.0 / 65534.0, 1.0})
        EXPECT_NE(calib::planScale(scale).form, calib::ScaleForm::NoDark) << scale;
}

// Every scale an exposure can give (exposures over darks of the usual lengths, and the scales
// of the table the paths are compared at) has a form in integers or none at all, and the table
// takes the paths through every kind of integer form: with no whole part, 1 or more, with no
// products rounded up, all those just under a whole number or those a ratio picks, added to and
// taken from the bias.
TEST(CalibrationScale, EveryScaleHasAFormWithoutDoublePrecision)
{
    std::vector<double> scales = darkScales();
    const size_t fromTable = scales.size();
    for (double exposure : {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.3, 0.5, 0.7, 1.0,
                            1.5, 2.0, 3.0, 5.0, 7.0, 14.0, 20.0, 30.0, 60.0, 120.0, 300.0, 3600.0})
        for (double darkExposure : {10.0, 5.0, 2.5, 1.0, 30.0, 60.0, 0.1})
            scales.push_back(exposure / darkExposure);
    bool kinds[3][3][2] = {};
    for (size_t i = 0; i < scales.size(); ++i) {
        const calib::ScalePlan plan = calib::planScale(scales[i]);
        EXPECT_NE(plan.form, calib::ScaleForm::Double) << scales[i];
        if (i < fromTable && plan.form == calib::ScaleForm::Integer)
            kinds[std::min<int>(plan.integer.whole, 2)][int(plan.integer.roundUp)][plan.integer.negative] = true;
    }
    for (int whole = 0; whole < 3; ++whole)
        for (int up = 0; up < 3; ++up)
            for (int negative = 0; negative < 2; ++negative)
                EXPECT_TRUE(kinds[whole][up][negative])
                    << "no scale of the table with a whole part of "
                    << (whole == 0 ? "0" : whole == 1 ? "1" : "more than 1") << ", "
                    << (up == 0 ? "no" : up == 1 ? "all" : "some") << " products rounded up, "
                    << (negative ? "negative" : "positive");
}

TEST(CalibrationScale, TheFormInUseAndTheDoubleForm)
{
    EXPECT_EQ(calib::correctionScaleForm(0.0), calib::ScaleForm::NoDark);
    EXPECT_EQ(calib::correctionScaleForm(1.4), calib::ScaleForm::Integer);
    {
        DoubleScaleForm inDouble(true);
        EXPECT_EQ(calib::correctionScaleForm(0.0), calib::ScaleForm::Double);
        EXPECT_EQ(calib::correctionScaleForm(1.4), calib::ScaleForm::Double);
    }
    EXPECT_EQ(calib::correctionScaleForm(1.4), calib::ScaleForm::Integer);
}

}  // namespace
