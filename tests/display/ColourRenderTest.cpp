// The colour render: contrast, brightness, saturation, tint, tables, matrix, orientation.
#include "ColourReference.h"
#include "display/ColourRender.h"
#include "VectorPathLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <span>
#include <vector>

using namespace colour;

namespace {

DisplaySettings neutralSettings()
{
    DisplaySettings s{};
    s.brightness = 50;  // 50 %
    s.contrast = 50;
    s.saturation = 50;
    s.tint = 0;
    return s;
}

// Renders with tables that map level i to (i % 256) unless given.
struct Render {
    int L = 4096;
    int W = 1, H = 1, code = 0;
    ColourRenderInputs in;
    std::vector<uint8_t> lut[3];
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    Render()
    {
        in.settings = neutralSettings();
        for (auto& t : lut) {
            t.resize(size_t(L));
            for (int i = 0; i < L; ++i)
                t[size_t(i)] = uint8_t(i % 256);
        }
    }
    std::vector<uint32_t> run(const std::vector<Rgb48Pixel>& rgb)
    {
        ColourGeometry g;
        g.nWidth = W;
        g.nHeight = H;
        g.nOrientation = code;
        g.nHistogramSize = L;
        in.luts = {lut[0].data(), lut[1].data(), lut[2].data()};
        in.colorMatrix = matrix;
        std::vector<uint32_t> bits(size_t(W) * H, 0xFFFFFFFF);
        renderColour(g, in, rgb.data(), bits.data());
        return bits;
    }
};

int red(uint32_t v) { return int(v >> 16) & 0xFF; }
int green(uint32_t v) { return int(v >> 8) & 0xFF; }
int blue(uint32_t v) { return int(v) & 0xFF; }

}  // namespace

TEST(ColourRender, FactorsFromTheSettings)
{
    struct Case { int brightness, contrast, saturation, fileType; double u, K, S; };
    const std::vector<Case> cases = {
        {50, 50, 50, 0, 0.0, 1.0, 1.0},
        {40, 50, 50, 5, 20.0, 1.0, 1.0},     // JPEG at 60 %: +20 levels
        {40, 50, 50, 0, 100.0, 1.0, 1.0},    // camera image at 60 %: +100 levels
        {40, 50, 50, 3, 20.0, 1.0, 1.0},     // 24-bit TIFF
        {40, 50, 50, 6, 20.0, 1.0, 1.0},     // BMP
        {40, 50, 50, 4, 100.0, 1.0, 1.0},    // 48-bit TIFF
        {50, 51, 100, 0, 0.0, 1.0, 0.5},     // contrast 49 %: f = -1 -> K = 1.0; saturation 0 %
        {50, 0, 0, 0, 0.0, 11.0, 1.5},       // contrast 100 %; saturation 100 %
        {50, 100, 50, 0, 0.0, 0.02, 1.0},    // contrast 0 %
    };
    for (const Case& c : cases) {
        DisplaySettings s = neutralSettings();
        s.brightness = c.brightness;
        s.contrast = c.contrast;
        s.saturation = c.saturation;
        const ColourRenderFactors f = colourRenderFactors(s, c.fileType);
        EXPECT_DOUBLE_EQ(f.brightnessOffset, c.u);
        EXPECT_NEAR(f.contrast, c.K, 1e-12);
        EXPECT_NEAR(f.saturation, c.S, 1e-12);
    }
}

// A uniform grey scene stays grey: the three channels differ only by the last truncation.
TEST(ColourRender, UniformGreyStaysGrey)
{
    for (int tint : {0, 35, -120, 180}) {
        for (int saturation : {0, 50, 100}) {
            for (int contrast : {50, 20, 80}) {
                Render r;
                r.W = 64;
                r.H = 64;
                r.in.settings.tint = tint;
                r.in.settings.saturation = saturation;
                r.in.settings.contrast = contrast;
                r.in.means = {2000, 2000, 2000};
                std::vector<Rgb48Pixel> rgb(size_t(r.W) * r.H);
                for (size_t i = 0; i < rgb.size(); ++i) {
                    const uint16_t v = uint16_t((i * 61) % 4096);
                    rgb[i] = {v, v, v};
                }
                // Tables that are the identity on a quarter scale, so that a grey stays a grey.
                for (auto& t : r.lut)
                    for (int i = 0; i < r.L; ++i)
                        t[size_t(i)] = uint8_t(i / 16);
                const auto bits = r.run(rgb);
                for (size_t i = 0; i < bits.size(); ++i) {
                    ASSERT_LE(std::abs(red(bits[i]) - green(bits[i])), 1) << i;
                    ASSERT_LE(std::abs(red(bits[i]) - blue(bits[i])), 1) << i;
                    ASSERT_LE(std::abs(green(bits[i]) - blue(bits[i])), 1) << i;
                }
            }
        }
    }
}

TEST(ColourRender, BrightnessShiftsLevelsBeforeTheTables)
{
    // Bands of 32 levels: the band tells the level within the last truncation.
    for (const auto& [fileType, shift] : std::vector<std::pair<int, int>>{{5, 20}, {0, 100}}) {
        Render r;
        for (auto& t : r.lut)
            for (int i = 0; i < r.L; ++i)
                t[size_t(i)] = uint8_t(((i + 16) / 32) % 256);
        r.in.settings.brightness = 40;  // 60 %
        r.in.nFileType = fileType;
        r.in.means = {640, 640, 640};
        const auto bits = r.run({{640, 640, 640}});
        EXPECT_EQ(green(bits[0]), (640 + shift + 16) / 32) << fileType;
    }
}

TEST(ColourRender, LevelsAreLimitedBeforeTheTables)
{
    Render r;
    r.L = 256;
    for (auto& t : r.lut) {
        t.resize(256);
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = uint8_t(i);
    }
    r.W = 2;
    r.in.settings.brightness = 0;  // +500 levels
    r.in.means = {0, 0, 0};
    auto bits = r.run({{100, 100, 100}, {0, 0, 0}});
    EXPECT_EQ(bits[0], 0xFFFFFFu);
    EXPECT_EQ(bits[1], 0xFFFFFFu);
    r.in.settings.brightness = 100;  // -500 levels
    bits = r.run({{100, 100, 100}, {255, 255, 255}});
    EXPECT_EQ(bits[0], 0u);
    EXPECT_EQ(bits[1], 0u);
}

TEST(ColourRender, SaturationScalesColourDifferences)
{
    // A coloured pixel with K = 1: the output level minus Y is the colour difference times S.
    const Rgb48Pixel px{200, 100, 50};
    const double Y = 0.3 * 200 + 0.59 * 100 + 0.11 * 50;
    const double RY = 0.7 * 200 - 0.59 * 100 - 0.11 * 50;
    const double BY = 0.89 * 50 - 0.3 * 200 - 0.59 * 100;
    for (const auto& [saturation, S] : std::vector<std::pair<int, double>>{{50, 1.0}, {100, 0.5}, {0, 1.5}}) {
        Render r;
        for (auto& t : r.lut)
            for (int i = 0; i < r.L; ++i)
                t[size_t(i)] = uint8_t(std::min(i, 255));
        r.in.settings.saturation = saturation;
        r.in.means = {1000, 1000, 1000};
        const auto bits = r.run({px});
        EXPECT_NEAR(red(bits[0]), Y + RY * S, 1.0) << saturation;
        EXPECT_NEAR(blue(bits[0]), Y + BY * S, 1.0) << saturation;
        EXPECT_NEAR(green(bits[0]), Y + (-0.51 * RY - 0.19 * BY) * S, 1.0) << saturation;
    }
}

TEST(ColourRender, TintTurnsTheColourDifferences)
{
    // A tint of 180 degrees turns both differences to their negatives.
    Render r;
    for (auto& t : r.lut)
        for (int i = 0; i < r.L; ++i)
            t[size_t(i)] = uint8_t(std::min(i, 255));
    r.in.settings.tint = 180;
    const auto bits = r.run({{200, 100, 50}});
    const double Y = 0.3 * 200 + 0.59 * 100 + 0.11 * 50;
    const double RY = 0.7 * 200 - 0.59 * 100 - 0.11 * 50;
    const double BY = 0.89 * 50 - 0.3 * 200 - 0.59 * 100;
    EXPECT_NEAR(red(bits[0]), Y - RY, 1.0);
    EXPECT_NEAR(blue(bits[0]), Y - BY, 1.0);
}

TEST(ColourRender, ChannelTablesAndMatrix)
{
    Render r;
    r.W = 4;
    const std::vector<Rgb48Pixel> rgb = {{10, 20, 30}, {100, 100, 100}, {250, 0, 0}, {0, 0, 250}};
    for (auto& t : r.lut)
        for (int i = 0; i < r.L; ++i)
            t[size_t(i)] = uint8_t(std::min(i, 255));
    // Matrix off: taken as it is, whatever it holds.
    const double swap[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    std::copy(swap, swap + 9, r.matrix);
    const auto plain = r.run(rgb);
    r.in.colourMatrixOn = true;
    const auto swapped = r.run(rgb);
    for (size_t i = 0; i < rgb.size(); ++i) {
        EXPECT_EQ(red(swapped[i]), blue(plain[i]));
        EXPECT_EQ(blue(swapped[i]), red(plain[i]));
        EXPECT_EQ(green(swapped[i]), green(plain[i]));
    }
    // Results are limited to 0..255 and truncated; an undefined entry gives 0.
    const double limits[9] = {2.0, 0, 0, -1.0, 0, 0, 0.5, 0, std::numeric_limits<double>::quiet_NaN()};
    std::copy(limits, limits + 9, r.matrix);
    const auto limited = r.run(rgb);
    for (size_t i = 0; i < rgb.size(); ++i) {
        EXPECT_EQ(red(limited[i]), std::min(2 * red(plain[i]), 255));
        EXPECT_EQ(green(limited[i]), 0);
        EXPECT_EQ(blue(limited[i]), 0);  // NaN x blue
    }
    const double half[9] = {0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5};
    std::copy(half, half + 9, r.matrix);
    const auto halved = r.run(rgb);
    for (size_t i = 0; i < rgb.size(); ++i) {
        EXPECT_EQ(red(halved[i]), red(plain[i]) / 2);
        EXPECT_EQ(green(halved[i]), green(plain[i]) / 2);
        EXPECT_EQ(blue(halved[i]), blue(plain[i]) / 2);
    }
}

TEST(ColourRender, NoBitmapOrEmptyImageDoesNothing)
{
    ColourGeometry g;
    g.nWidth = 0;
    g.nHeight = 3;
    g.nHistogramSize = 4096;
    ColourRenderInputs in;
    renderColour(g, in, nullptr, nullptr);
    uint32_t bit = 7;
    renderColour(g, in, nullptr, &bit);
    EXPECT_EQ(bit, 7u);
}

// The kernel agrees bit for bit with the step-by-step integer model for random images, settings,
// orientation codes and file types, matrix on and off.
TEST(ColourRender, AgreesWithStepModel)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        const int W = 1 + int(rng() % 7), H = 1 + int(rng() % 7), code = int(rng() % 8);
        const int L = (rng() % 2) ? 4096 : 65536;
        colour_ref::RenderSetup rs;
        rs.settings.brightness = int(rng() % 101);
        rs.settings.contrast = int(rng() % 101);
        rs.settings.saturation = int(rng() % 101);
        rs.settings.tint = int(rng() % 361) - 180;
        rs.fileType = int(rng() % 8);
        rs.matrixOn = rng() % 2;
        for (double& m : rs.matrix)
            m = double(int(rng() % 4001) - 1000) / 1000.0;
        for (int c = 0; c < 3; ++c) {
            rs.mean[c] = int(rng() % uint32_t(L));
            rs.lut[c].resize(size_t(L));
            for (auto& v : rs.lut[c])
                v = uint8_t(rng());
        }
        std::vector<Rgb48Pixel> rgb(size_t(W) * H);
        for (auto& p : rgb)
            p = {uint16_t(rng() % uint32_t(L)), uint16_t(rng() % uint32_t(L)),
                 uint16_t(rng() % uint32_t(L))};

        ColourGeometry g;
        g.nWidth = W;
        g.nHeight = H;
        g.nOrientation = code;
        g.nHistogramSize = L;
        ColourRenderInputs in;
        in.settings = rs.settings;
        in.means = {rs.mean[0], rs.mean[1], rs.mean[2]};
        in.luts = {rs.lut[0].data(), rs.lut[1].data(), rs.lut[2].data()};
        in.colorMatrix = rs.matrix;
        in.colourMatrixOn = rs.matrixOn;
        in.nFileType = rs.fileType;
        std::vector<uint32_t> bits(size_t(W) * H, 0xDEADBEEF);
        renderColour(g, in, rgb.data(), bits.data());
        ASSERT_EQ(bits, colour_ref::render(rgb, W, H, code, L, rs)) << "round " << round;
    }
}

// Sizes that end inside, on and just past the render's tiles and its pairs of pixels, at every
// orientation code, with levels beyond the tables among them.
TEST(ColourRender, AgreesWithStepModelAcrossTileBorders)
{
    struct Size { int W, H; };
    const Size sizes[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {1, 300}, {300, 1},
                          {127, 3}, {128, 128}, {129, 130}, {131, 257}, {257, 131}};
    std::mt19937 rng(23);
    for (const Size& size : sizes) {
        const int L = 4096;
        colour_ref::RenderSetup rs;
        rs.settings.brightness = int(rng() % 101);
        rs.settings.contrast = int(rng() % 101);
        rs.settings.saturation = int(rng() % 101);
        rs.settings.tint = int(rng() % 361) - 180;
        for (int c = 0; c < 3; ++c) {
            rs.mean[c] = int(rng() % uint32_t(L));
            rs.lut[c].resize(size_t(L));
            for (auto& v : rs.lut[c])
                v = uint8_t(rng());
        }
        std::vector<Rgb48Pixel> rgb(size_t(size.W) * size.H);
        for (auto& p : rgb) {
            auto value = [&] { return uint16_t(rng() % 50 == 0 ? rng() : rng() % uint32_t(L)); };
            p = {value(), value(), value()};
        }
        for (int code = 0; code < 8; ++code) {
            ColourGeometry g;
            g.nWidth = size.W;
            g.nHeight = size.H;
            g.nOrientation = code;
            g.nHistogramSize = L;
            ColourRenderInputs in;
            in.settings = rs.settings;
            in.means = {rs.mean[0], rs.mean[1], rs.mean[2]};
            in.luts = {rs.lut[0].data(), rs.lut[1].data(), rs.lut[2].data()};
            std::vector<uint32_t> bits(rgb.size(), 0xDEADBEEF);
            renderColour(g, in, rgb.data(), bits.data());
            ASSERT_EQ(bits, colour_ref::render(rgb, size.W, size.H, code, L, rs))
                << size.W << "x" << size.H << " code " << code;
        }
    }
}

// Every grey level and a spread of colours at the neutral settings, where the last truncation
// decides most often, with tables that tell neighbouring levels apart.
TEST(ColourRender, AgreesWithStepModelOnEveryLevel)
{
    const int W = 256, H = 256, L = 65536;
    std::vector<Rgb48Pixel> rgb(size_t(W) * H);
    std::mt19937 rng(5);
    for (int i = 0; i < W * H; ++i) {
        const uint16_t v = uint16_t(i);
        rgb[size_t(i)] = (i % 2) ? Rgb48Pixel{v, v, v}
                                 : Rgb48Pixel{v, uint16_t(rng()), uint16_t(v / 3 + (rng() % 7))};
    }
    for (int tint : {0, 90}) {
        colour_ref::RenderSetup rs;
        rs.settings = neutralSettings();
        rs.settings.tint = tint;
        for (int c = 0; c < 3; ++c) {
            rs.mean[c] = 30000;
            rs.lut[c].resize(L);
            for (int i = 0; i < L; ++i)
                rs.lut[c][size_t(i)] = uint8_t((i * 37 + c) % 251);
        }
        ColourGeometry g;
        g.nWidth = W;
        g.nHeight = H;
        g.nHistogramSize = L;
        ColourRenderInputs in;
        in.settings = rs.settings;
        in.means = {rs.mean[0], rs.mean[1], rs.mean[2]};
        in.luts = {rs.lut[0].data(), rs.lut[1].data(), rs.lut[2].data()};
        std::vector<uint32_t> bits(size_t(W) * H);
        renderColour(g, in, rgb.data(), bits.data());
        ASSERT_EQ(bits, colour_ref::render(rgb, W, H, 0, L, rs)) << "tint " << tint;
    }
}

// Settings far outside the sliders' range (a damaged experiment file) give defined, limited
// levels: no overflow in the truncations.
TEST(ColourRender, ExtremeSettingsStayWithinTheLevels)
{
    struct Case { int contrast, saturation, brightness; };
    const std::vector<Case> cases = {
        {-2000000000, 50, 50},            // K = 4e8
        {-2000000000, -2000000000, 50},   // and S = 2e7
        {2000000000, 2000000000, 50},
    };
    for (const Case& c : cases) {
        Render r;
        r.W = 3;
        for (auto& t : r.lut) {
            std::fill(t.begin(), t.end(), uint8_t(50));
            t[0] = 10;
            t[999] = t[1000] = 77;
            t[size_t(r.L) - 1] = 200;
        }
        r.in.settings.contrast = c.contrast;
        r.in.settings.saturation = c.saturation;
        r.in.settings.brightness = c.brightness;
        r.in.means = {1000, 1000, 1000};
        const auto bits = r.run({{3000, 3000, 3000}, {1000, 1000, 1000}, {10, 10, 10}});
        if (c.contrast < 0) {
            EXPECT_EQ(bits[0], 0xC8C8C8u) << c.saturation;  // far above: the top level
            EXPECT_EQ(bits[2], 0x0A0A0Au) << c.saturation;  // far below: level 0
        }
        EXPECT_EQ(bits[1], 0x4D4D4Du) << c.contrast;        // the mean stays put
    }
    for (const auto& [brightness, expected] :
         std::vector<std::pair<int, uint32_t>>{{-2000000000, 0xC8C8C8u}, {2000000000, 0x0A0A0Au}}) {
        Render r;
        for (auto& t : r.lut) {
            std::fill(t.begin(), t.end(), uint8_t(50));
            t[0] = 10;
            t[size_t(r.L) - 1] = 200;
        }
        r.in.settings.brightness = brightness;
        EXPECT_EQ(r.run({{1000, 1000, 1000}})[0], expected);
    }
}

namespace {

// Any tint, no tint (the differences only scaled) and no tint at the middle saturation (the
// differences as they are), over 12 and 16 bits; at a contrast picked at random or at the middle
// contrast (the counts as they are, unstretched).
enum class Turn { Any, None, Unchanged };
struct StepModelSetup {
    int levels;
    Turn turn;
    bool middleContrast;
};
constexpr StepModelSetup kStepModelSetups[] = {
    {4096, Turn::Any, false},      {65536, Turn::Any, false},      {4096, Turn::None, false},
    {65536, Turn::Unchanged, false}, {4096, Turn::Unchanged, false}, {4096, Turn::Any, true},
    {65536, Turn::None, true},     {4096, Turn::Unchanged, true}};

// The orientation codes whose display rows run across the camera rows.
constexpr int kTurnedCodes[] = {1, 3, 5, 7};
constexpr int kEveryCode[] = {0, 1, 2, 3, 4, 5, 6, 7};

// What the bitmap of every path is compared with: the step model's, or the plain path's (for
// buffers too large to model at each code in a test's time).
enum class Reference { StepModel, PlainPath };

// The plain path, two pixels at a time and four at a time give the step model's bitmap for a W x H
// buffer at each orientation code given, with counts beyond the levels, for each setup given (or
// the two vector paths give the plain path's). The bitmap starts `offset` pixels past a 64-byte
// boundary.
void expectEveryVectorPathGivesTheStepModelsBitmap(int W, int H, std::mt19937& rng,
                                                   std::span<const StepModelSetup> setups,
                                                   std::span<const int> codes = kEveryCode,
                                                   int offset = 0,
                                                   Reference reference = Reference::StepModel)
{
    for (const auto& [L, turn, middleContrast] : setups) {
        colour_ref::RenderSetup rs;
        rs.settings.brightness = int(rng() % 101);
        rs.settings.contrast = middleContrast ? 50 : int(rng() % 101);
        if (!middleContrast && rs.settings.contrast == 50)
            rs.settings.contrast = 30;
        rs.settings.saturation = turn == Turn::Unchanged ? 50 : int(rng() % 101);
        rs.settings.tint = turn == Turn::Any ? int(rng() % 361) - 180 : 0;
        if (turn == Turn::None && rs.settings.saturation == 50)
            rs.settings.saturation = 70;
        rs.fileType = int(rng() % 8);
        for (int c = 0; c < 3; ++c) {
            rs.mean[c] = int(rng() % uint32_t(L));
            rs.lut[c].resize(size_t(L));
            for (auto& v : rs.lut[c])
                v = uint8_t(rng());
        }
        std::vector<Rgb48Pixel> rgb(size_t(W) * H);
        if (reference == Reference::StepModel) {
            auto value = [&] { return uint16_t(rng() % 20 == 0 ? rng() : rng() % uint32_t(L)); };
            for (auto& p : rgb)
                p = {value(), value(), value()};
        } else {
            // Large buffers: the counts of a cheaper generator, one in sixteen beyond the levels.
            uint32_t x = rng() | 1;
            auto value = [&] {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                return uint16_t((x & 0xF0000) == 0 ? x >> 4 : (x >> 4) % uint32_t(L));
            };
            for (auto& p : rgb)
                p = {value(), value(), value()};
        }
        // Room to place the bitmap at the offset asked for, with a line and more of guard
        // pixels on either side.
        std::vector<uint32_t> memory(rgb.size() + size_t(offset) + 64);
        const size_t first = (16 - reinterpret_cast<uintptr_t>(memory.data()) % 64 / 4) % 16 + 16 +
                             size_t(offset);
        const std::span<uint32_t> bits(memory.data() + first, rgb.size());
        auto guarded = [&] {
            return std::all_of(memory.begin(), memory.begin() + ptrdiff_t(first),
                               [](uint32_t v) { return v == 0xDEADBEEF; }) &&
                   std::all_of(memory.begin() + ptrdiff_t(first + bits.size()), memory.end(),
                               [](uint32_t v) { return v == 0xDEADBEEF; });
        };
        for (int code : codes) {
            ColourGeometry g;
            g.nWidth = W;
            g.nHeight = H;
            g.nOrientation = code;
            g.nHistogramSize = L;
            ColourRenderInputs in;
            in.settings = rs.settings;
            in.nFileType = rs.fileType;
            in.means = {rs.mean[0], rs.mean[1], rs.mean[2]};
            in.luts = {rs.lut[0].data(), rs.lut[1].data(), rs.lut[2].data()};
            std::vector<uint32_t> expected;
            if (reference == Reference::StepModel) {
                expected = colour_ref::render(rgb, W, H, code, L, rs);
            } else {
                const VectorPathLimit limit(display::VectorPath::Scalar);
                expected.assign(rgb.size(), 0xDEADBEEF);
                renderColour(g, in, rgb.data(), expected.data());
            }
            for (display::VectorPath path : vectorPathsOfThisProcessor()) {
                if (reference == Reference::PlainPath && path == display::VectorPath::Scalar)
                    continue;
                const VectorPathLimit limit(path);
                std::fill(memory.begin(), memory.end(), 0xDEADBEEF);
                renderColour(g, in, rgb.data(), bits.data());
                const auto context = [&] {
                    return ::testing::Message()
                           << W << "x" << H << " at offset " << offset << " code " << code
                           << " levels " << L << " tint " << rs.settings.tint << " saturation "
                           << rs.settings.saturation << " contrast " << rs.settings.contrast << " "
                           << vectorPathName(path);
                };
                const auto differs = std::mismatch(bits.begin(), bits.end(), expected.begin()).first;
                ASSERT_TRUE(differs == bits.end())
                    << context() << ": pixel " << (differs - bits.begin()) << " differs";
                ASSERT_TRUE(guarded()) << context() << ": written outside the bitmap";
            }
        }
    }
}

}  // namespace

// Sizes that end inside the tiles and the groups of pixels; fewer pixels than levels and more.
TEST(ColourRender, EveryVectorPathGivesTheStepModelsBitmap)
{
    std::mt19937 rng(31);
    for (const auto& [W, H] : {std::pair{1, 1}, {3, 5}, {7, 2}, {129, 130}, {131, 37}}) {
        expectEveryVectorPathGivesTheStepModelsBitmap(W, H, rng, kStepModelSetups);
        if (HasFatalFailure())
            return;
    }
}

// Beyond a megabyte of bitmap (written past the caches) and wider than a strip of transposed
// tiles, with every other bitmap row starting off a 16-byte boundary: one test for each setup,
// each a few seconds under the sanitizers.
class ColourRenderOfALargeBuffer : public ::testing::TestWithParam<int> {};

TEST_P(ColourRenderOfALargeBuffer, EveryVectorPathGivesTheStepModelsBitmap)
{
    std::mt19937 rng(uint32_t(32 + GetParam()));
    expectEveryVectorPathGivesTheStepModelsBitmap(1030, 263, rng,
                                                  std::span(kStepModelSetups).subspan(size_t(GetParam()), 1));
}

INSTANTIATE_TEST_SUITE_P(Setups, ColourRenderOfALargeBuffer,
                         ::testing::Range(0, int(std::size(kStepModelSetups))));

// Turned bitmaps of a megabyte and more, written past the caches in whole lines: rows on the
// lines and rows off them, widths that end inside a line and inside a tile, bands of one tile
// narrower than two lines, and rows of a single pixel (every line shared by 16 rows).
struct TurnedBitmap {
    int W, H, offset;
};
constexpr TurnedBitmap kTurnedBitmaps[] = {{1024, 257, 0}, {1024, 257, 5},  {1030, 255, 11},
                                           {133, 1973, 0}, {20, 13108, 7},  {1, 262144, 0}};

class ColourRenderOfATurnedBitmap : public ::testing::TestWithParam<int> {};

TEST_P(ColourRenderOfATurnedBitmap, EveryVectorPathGivesTheStepModelsBitmap)
{
    const TurnedBitmap& b = kTurnedBitmaps[GetParam()];
    std::mt19937 rng(uint32_t(90 + GetParam()));
    const size_t setup = size_t(GetParam()) % std::size(kStepModelSetups);
    expectEveryVectorPathGivesTheStepModelsBitmap(b.W, b.H, rng,
                                                  std::span(kStepModelSetups).subspan(setup, 1),
                                                  kTurnedCodes, b.offset);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ColourRenderOfATurnedBitmap,
                         ::testing::Range(0, int(std::size(kTurnedBitmaps))));

// Camera rows of odd lengths (a region the user set, or an odd chip binned), shown at the even
// codes as taken and at the turned codes across: every vector path gives the plain path's bitmap,
// on a bitmap starting as the program's does (on a line) and on one starting off the lines. The
// cases take every setup between them (16-bit levels at the smaller frames, where their tables
// cost less time). At 4095 x 4097 each case renders one code (every path of a code
// takes seconds there under the sanitizers): whole rows backward, rows in reverse order, and the
// turned tiles walking either way along the camera rows.
struct OddFrame {
    int rowLength, rows;
    int codes[4];
    int codeCount;
    int offset;
    size_t setup;  // into kStepModelSetups
};
constexpr OddFrame kOddFrames[] = {
    {1391, 1037, {0, 2, 4, 6}, 4, 0, 1}, {1391, 1037, {1, 3, 5, 7}, 4, 0, 6},
    {1391, 1038, {0, 2, 4, 6}, 4, 3, 3}, {1391, 1038, {1, 3, 5, 7}, 4, 0, 1},
    {1001, 999, {0, 2, 4, 6}, 4, 0, 4},  {1001, 999, {1, 3, 5, 7}, 4, 5, 3},
    {4095, 4097, {6}, 1, 0, 2},          {4095, 4097, {3}, 1, 0, 7},
    {4095, 4097, {2}, 1, 0, 0},          {4095, 4097, {5}, 1, 0, 5}};

class ColourRenderOfAnOddFrame : public ::testing::TestWithParam<int> {};

TEST_P(ColourRenderOfAnOddFrame, EveryVectorPathGivesThePlainPathsBitmap)
{
    const OddFrame& f = kOddFrames[GetParam()];
    std::mt19937 rng(uint32_t(140 + GetParam()));
    // At the turned codes the display's rows are the camera's columns.
    const bool turned = f.codes[0] & 1;
    const int W = turned ? f.rows : f.rowLength, H = turned ? f.rowLength : f.rows;
    expectEveryVectorPathGivesTheStepModelsBitmap(
        W, H, rng, std::span(kStepModelSetups).subspan(f.setup, 1),
        std::span<const int>(f.codes, size_t(f.codeCount)), f.offset, Reference::PlainPath);
}

INSTANTIATE_TEST_SUITE_P(Frames, ColourRenderOfAnOddFrame,
                         ::testing::Range(0, int(std::size(kOddFrames))));
