#include "ScreenPicture.h"

#include "display/Orientation.h"
#include "document/PictureOrder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Size {
    int64_t W, H;
};

const Size kSizes[] = {{1, 1}, {1, 5}, {5, 1}, {3, 2}, {2, 3}, {4, 4}, {7, 3}, {3, 7}};

TEST(Orientation, CodeFromRotationAndMirrors)
{
    struct Case {
        int rotation;
        bool mirrorX, mirrorY;
        int code;
    };
    const Case cases[] = {
        {0, false, false, 0}, {1, false, false, 1}, {0, false, true, 2}, {1, false, true, 3},
        {0, true, false, 4},  {1, true, false, 5},  {0, true, true, 6},  {1, true, true, 7},
        // Two or more quarter turns invert both mirror flags.
        {2, false, false, 6}, {3, false, false, 7}, {2, true, true, 0},  {3, true, false, 3},
        {2, false, true, 4},  {3, true, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orient::orientationCode(c.rotation, c.mirrorX, c.mirrorY), c.code)
            << c.rotation << " " << c.mirrorX << " " << c.mirrorY;
}

// A half's code is made of that half's rotation and mirrors alone; no half is the Acquire half.
TEST(Orientation, HalfCodeTakesTheHalfsOwnRotationAndMirrors)
{
    ExperimentRecord e{};
    half(e.rotation, SettingsAcquire) = 1;
    half(e.mirrorY, SettingsAcquire) = 1;
    half(e.rotation, SettingsFocus) = 2;
    half(e.mirrorX, SettingsFocus) = 1;
    EXPECT_EQ(orient::halfOrientationCode(e, SettingsAcquire), 3);
    EXPECT_EQ(orient::halfOrientationCode(e, SettingsFocus), 2);
    EXPECT_EQ(orient::halfOrientationCode(e, SettingsNone), 3);
}

TEST(Orientation, CameraRowLengthFollowsTheCode)
{
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(orient::cameraRowLength(code, 5, 3), code % 2 ? 3 : 5) << code;
}

// Every display pixel is filled once, from every camera pixel once.
TEST(Orientation, RenderMapIsABijection)
{
    for (const Size& size : kSizes) {
        const int64_t N = size.W * size.H;
        for (int code = 0; code < 8; ++code) {
            std::vector<int> dSeen(N, 0), sSeen(N, 0);
            int64_t pairs = 0;
            orient::forEachPixel(code, size.W, size.H, [&](int64_t d, int64_t s) {
                ASSERT_GE(d, 0);
                ASSERT_LT(d, N);
                ASSERT_GE(s, 0);
                ASSERT_LT(s, N);
                ++dSeen[d];
                ++sSeen[s];
                ++pairs;
            });
            EXPECT_EQ(pairs, N);
            for (int64_t i = 0; i < N; ++i) {
                EXPECT_EQ(dSeen[i], 1) << "code " << code << " d " << i;
                EXPECT_EQ(sSeen[i], 1) << "code " << code << " s " << i;
            }
        }
    }
}

// The screen map undoes the render: the bitmap pixel drawn at screen (x, y) -- mirrored left to
// right for odd codes -- was filled from the camera pixel the screen map names.
TEST(Orientation, ScreenMapInvertsRenderWithOddCodesDrawnMirrored)
{
    for (const Size& size : kSizes) {
        const int64_t N = size.W * size.H;
        for (int code = 0; code < 8; ++code) {
            std::vector<int64_t> cameraOf(N, -1);
            orient::forEachPixel(code, size.W, size.H,
                                 [&](int64_t d, int64_t s) { cameraOf[d] = s; });
            std::vector<int> shown(N, 0);
            for (int64_t y = 0; y < size.H; ++y) {
                for (int64_t x = 0; x < size.W; ++x) {
                    const int64_t d = orient::screenToDisplay(code, size.W, x, y);
                    const int64_t s = orient::screenToCamera(code, size.W, size.H, x, y);
                    ASSERT_GE(d, 0);
                    ASSERT_LT(d, N);
                    ASSERT_GE(s, 0);
                    ASSERT_LT(s, N);
                    EXPECT_EQ(cameraOf[d], s) << "code " << code << " size " << size.W << "x"
                                              << size.H << " at " << x << "," << y;
                    ++shown[s];
                }
            }
            for (int64_t s = 0; s < N; ++s)
                EXPECT_EQ(shown[s], 1) << "code " << code << " camera pixel " << s;
        }
    }
}

TEST(Orientation, OddCodesDrawMirroredEvenCodesDrawAsHeld)
{
    // Bitmap 3 wide: screen column 0 of row 1 shows bitmap pixel 3 for even codes, 5 for odd.
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(orient::screenToDisplay(code, 3, 0, 1), code % 2 ? 5 : 3) << code;
}

// Screen (x, y) of a 3 x 2 image, hand-worked from the screen maps: the top left and the bottom
// right corner for each code, camera frame of 3 x 2 (even) or 2 x 3 (odd) pixels.
TEST(Orientation, ScreenCornersOfASmallImage)
{
    struct Case {
        int code;
        int64_t topLeft, bottomRight;
    };
    const Case cases[] = {{0, 0, 5}, {1, 4, 1}, {2, 3, 2}, {3, 0, 5},
                          {4, 2, 3}, {5, 5, 0}, {6, 5, 0}, {7, 1, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(orient::screenToCamera(c.code, 3, 2, 0, 0), c.topLeft) << c.code;
        EXPECT_EQ(orient::screenToCamera(c.code, 3, 2, 2, 1), c.bottomRight) << c.code;
    }
}

}  // namespace

// A picture read from a 24-bit file is taken into camera order so that the render shows it as
// the file holds it, and written back as shown: both against the render's own traversal.
TEST(Orientation, PictureOrderIsWhatTheScreenShows)
{
    for (const Size& size : kSizes) {
        const int64_t N = size.W * size.H;
        const size_t n = size_t(N);
        std::vector<Rgb48Pixel> camera(n), shown(n), back(n);
        for (int64_t i = 0; i < N; ++i)
            camera[size_t(i)] = Rgb48Pixel{uint16_t(i), uint16_t(3 * i + 1), uint16_t(N - i)};
        for (int code = 0; code < 8; ++code) {
            SCOPED_TRACE(std::to_string(size.W) + " x " + std::to_string(size.H) + " code " +
                         std::to_string(code));
            picture::toShownOrder(code, int32_t(size.W), int32_t(size.H), camera.data(), shown.data());
            const std::vector<Rgb48Pixel> screen =
                qvtest::screenPicture(camera.data(), code, size.W, size.H);
            for (int64_t i = 0; i < N; ++i)
                ASSERT_EQ(shown[size_t(i)].red, screen[size_t(i)].red) << i;
            picture::toCameraOrder(code, int32_t(size.W), int32_t(size.H), shown.data(), back.data());
            for (int64_t i = 0; i < N; ++i)
                ASSERT_TRUE(back[size_t(i)].red == camera[size_t(i)].red &&
                            back[size_t(i)].green == camera[size_t(i)].green &&
                            back[size_t(i)].blue == camera[size_t(i)].blue) << i;
        }
    }
}

// Pixels held for one code and rearranged for another show the same picture under the other,
// every pair of codes, against the render's own traversal; counts and colours alike.
TEST(Orientation, RowsRearrangedForAnotherCodeShowTheSamePicture)
{
    for (const Size& size : kSizes) {
        const int64_t N = size.W * size.H;
        const size_t n = size_t(N);
        std::vector<uint16_t> counts(n), countsOut(n);
        std::vector<Rgb48Pixel> colours(n), coloursOut(n);
        for (int64_t i = 0; i < N; ++i) {
            counts[size_t(i)] = uint16_t(1000 + 7 * i);
            colours[size_t(i)] = Rgb48Pixel{uint16_t(i), uint16_t(3 * i + 1), uint16_t(N - i)};
        }
        for (int from = 0; from < 8; ++from) {
            const std::vector<uint16_t> picture =
                qvtest::screenPicture(counts.data(), from, size.W, size.H);
            const std::vector<Rgb48Pixel> colourPicture =
                qvtest::screenPicture(colours.data(), from, size.W, size.H);
            for (int to = 0; to < 8; ++to) {
                SCOPED_TRACE(std::to_string(size.W) + " x " + std::to_string(size.H) + " from " +
                             std::to_string(from) + " to " + std::to_string(to));
                picture::toOtherCameraOrder(from, to, int32_t(size.W), int32_t(size.H),
                                            counts.data(), countsOut.data());
                EXPECT_EQ(qvtest::screenPicture(countsOut.data(), to, size.W, size.H), picture);
                picture::toOtherCameraOrder(from, to, int32_t(size.W), int32_t(size.H),
                                            colours.data(), coloursOut.data());
                const std::vector<Rgb48Pixel> shown =
                    qvtest::screenPicture(coloursOut.data(), to, size.W, size.H);
                for (size_t i = 0; i < n; ++i)
                    ASSERT_TRUE(shown[i].red == colourPicture[i].red &&
                                shown[i].green == colourPicture[i].green &&
                                shown[i].blue == colourPicture[i].blue) << i;
            }
        }
    }
}
