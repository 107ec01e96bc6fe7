// Screen points to image pixels, the pick window and dragged rectangles to chip regions.
#include "display/Orientation.h"
#include "display/RegionOfInterest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

using roi::ChipRegion;
using roi::ImageRect;

// imageCoordinate adds the scroll to the screen position, divides by the zoom and truncates: (50 +
// 100) / 0.5 = 300, and 7 / 2.0 gives 3. A zoom of zero returns the sum unscaled.
TEST(RegionOfInterestTest, ImagePositionTruncatesScrollAndZoom)
{
    EXPECT_EQ(roi::imageCoordinate(50, 100, 0.5), 300);
    EXPECT_EQ(roi::imageCoordinate(7, 0, 2.0), 3);
    EXPECT_EQ(roi::imageCoordinate(3, 0, 0.25), 12);
    EXPECT_EQ(roi::imageCoordinate(-1, 0, 2.0), 0);  // truncated toward zero
    EXPECT_EQ(roi::imageCoordinate(-3, 0, 1.0), -3);
    EXPECT_EQ(roi::imageCoordinate(5, 0, 0.0), 5);   // no zoom divides nothing by zero
}

// The expected starts keep a three pixel window around the point inside the image: 300 gives 299,
// 639 on a 640 wide image gives 637, and images narrower than three start at 0.
TEST(RegionOfInterestTest, PickWindowStaysInsideTheImage)
{
    EXPECT_EQ(roi::pickWindowStart(639, 640), 637);
    EXPECT_EQ(roi::pickWindowStart(0, 640), 0);
    EXPECT_EQ(roi::pickWindowStart(1, 640), 0);
    EXPECT_EQ(roi::pickWindowStart(300, 640), 299);
    // Images of one and two pixels.
    EXPECT_EQ(roi::pickWindowStart(0, 1), 0);
    EXPECT_EQ(roi::pickWindowStart(1, 2), 0);
}

TEST(RegionOfInterestTest, BandToImageRectangle)
{
    // Each case holds the screen corners of a dragged band, the scroll, the zoom, the image size,
    // and nullopt where the band starts outside the image.
    struct Case {
        const char* name;
        int left, top, right, bottom, sx, sy;
        double zoom;
        int W, H;
        std::optional<ImageRect> expected;
    };
    // In the first case, screen 11 and 21 give image column 10 and row 20, and the width is 61 -
    // 11 = 50. At zoom 2 with scroll 40 it is (20 + 40) / 2 - 1 = 29, with a width of (120 - 20) /
    // 2 = 50. Bands past an edge are clipped, so 600 to 900 gives a width of 640 - 599 = 41.
    const Case cases[] = {
        {"from column 11, row 21, 50 x 30", 11, 21, 61, 51, 0, 0, 1.0, 640, 480, ImageRect{10, 20, 50, 30}},
        {"drawn the other way round", 61, 51, 11, 21, 0, 0, 1.0, 640, 480, ImageRect{10, 20, 50, 30}},
        {"zoom 2 and scrolled", 20, 10, 120, 50, 40, 20, 2.0, 640, 480, ImageRect{29, 14, 50, 20}},
        {"zoom 0.25", 5, 5, 30, 15, 0, 0, 0.25, 640, 480, ImageRect{19, 19, 100, 40}},
        {"past the right and bottom edges", 600, 400, 900, 700, 0, 0, 1.0, 640, 480, ImageRect{599, 399, 41, 81}},
        {"on the last column", 639, 10, 700, 20, 0, 0, 1.0, 640, 480, ImageRect{637, 9, 3, 10}},
        {"zero size is one pixel", 100, 100, 100, 100, 0, 0, 1.0, 640, 480, ImageRect{99, 99, 1, 1}},
        {"under one pixel at zoom 2", 100, 100, 101, 101, 0, 0, 2.0, 640, 480, ImageRect{49, 49, 1, 1}},
        {"starting right of the image", 640, 10, 700, 20, 0, 0, 1.0, 640, 480, std::nullopt},
        {"starting below the image", 10, 480, 20, 500, 0, 0, 1.0, 640, 480, std::nullopt},
        {"a one by one image", 0, 0, 5, 5, 0, 0, 1.0, 1, 1, ImageRect{0, 0, 1, 1}},
        {"a two pixel wide image", 1, 0, 2, 1, 0, 0, 1.0, 2, 5, ImageRect{0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const auto r = roi::imageRectFromBand(c.left, c.top, c.right, c.bottom, c.sx, c.sy, c.zoom, c.W, c.H);
        EXPECT_EQ(r, c.expected) << c.name;
        // Any rectangle returned must start inside the image, be at least one pixel wide and end
        // within W and H.
        if (r) {
            EXPECT_GE(r->x0, 0) << c.name;
            EXPECT_GE(r->w, 1) << c.name;
            EXPECT_LE(r->x0 + r->w, c.W) << c.name;
            EXPECT_LE(r->y0 + r->h, c.H) << c.name;
        }
    }
}

TEST(RegionOfInterestTest, BinnedRegionWithTheImageOrigin)
{
    // From image column 11, row 21, 50 by 30, 2 x 2 binning, origin (100, 40), code 0.
    const auto r = roi::imageRectFromBand(11, 21, 61, 51, 0, 0, 1.0, 640, 480);
    ASSERT_TRUE(r);
    // Code 0 puts image x on the serial axis. The serial start is 100 + 2 * 10 = 120 and the size
    // is 2 * 50 = 100. The parallel start is 40 + 2 * 20 = 80 and the size is 2 * 30 = 60.
    EXPECT_EQ(roi::chipRegion(0, 640, 480, *r, 2, 2, 100, 40), (ChipRegion{120, 100, 80, 60}));
    // Turned: the serial origin still goes with the serial axis.
    EXPECT_EQ(roi::chipRegion(3, 480, 640, ImageRect{10, 20, 50, 30}, 2, 3, 100, 40),
              (ChipRegion{100 + 2 * 20, 2 * 30, 40 + 3 * 10, 3 * 50}));
}

// For every code, the chip region of a rectangle covers exactly the camera pixels that the
// screen shows inside it.
TEST(RegionOfInterestTest, ChipRegionIsWhatTheScreenShowsInEveryOrientation)
{
    const int W = 7, H = 5;
    // The whole image, an inner block, a strip on the top edge, the single bottom left pixel, and
    // a block reaching the right and bottom edges.
    const ImageRect rects[] = {{0, 0, 7, 5}, {1, 2, 3, 2}, {4, 0, 3, 1}, {0, 4, 1, 1}, {2, 1, 5, 4}};
    for (int code = 0; code < 8; ++code) {
        // Camera rows are 7 long for even codes and 5 for odd ones, so each camera index splits
        // into column i % rowLength and row i / rowLength.
        const int64_t rowLength = orient::cameraRowLength(code, W, H);
        for (const ImageRect& r : rects) {
            // These hold the bounding box of the camera pixels shown inside the rectangle, and
            // they start empty.
            int minCol = INT_MAX, maxCol = -1, minRow = INT_MAX, maxRow = -1, count = 0;
            for (int y = r.y0; y < r.y0 + r.h; ++y) {
                for (int x = r.x0; x < r.x0 + r.w; ++x) {
                    const int64_t i = orient::screenToCamera(code, W, H, x, y);
                    const int col = int(i % rowLength), row = int(i / rowLength);
                    minCol = std::min(minCol, col);
                    maxCol = std::max(maxCol, col);
                    minRow = std::min(minRow, row);
                    maxRow = std::max(maxRow, row);
                    ++count;
                }
            }
            // A binning of 1 and an origin of 0 make the chip region plain camera columns and
            // rows.
            const ChipRegion c = roi::chipRegion(code, W, H, r, 1, 1, 0, 0);
            EXPECT_EQ(c, (ChipRegion{minCol, maxCol - minCol + 1, minRow, maxRow - minRow + 1}))
                << "code " << code << " rect " << r.x0 << "," << r.y0 << " " << r.w << "x" << r.h;
            // If the box's area equals the pixel count, the rectangle shows every camera pixel in
            // the box, so the region holds no extra pixels.
            EXPECT_EQ(c.serialSize * c.parallelSize, count) << "code " << code;
        }
    }
}

}  // namespace
