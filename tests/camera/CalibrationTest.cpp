#include "camera/Calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

}  // namespace
