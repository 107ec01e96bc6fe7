// The display update through the image window: golden bitmaps in the eight orientations, the
// picture on the screen, and the bias and dark correction of acquired frames.
#include "ViewTestFixture.h"

#include "support/GTestRecorder.h"

#include <QImage>

using viewtest::FrameSpec;
using viewtest::ViewWorld;

namespace {

uint32_t grey(int v) { return uint32_t(v) * 0x010101u; }

// Camera frame 3 wide, 2 high:  10 20 30 / 40 50 60.
FrameSpec threeByTwo()
{
    // Only the pixel levels are set, in row-major order (10 20 30 on the first camera row, 40 50
    // 60 on the second); size and acquisition region stay as FrameSpec leaves them.
    FrameSpec s;
    s.pixels = {10, 20, 30, 40, 50, 60};
    return s;
}

// For even codes the screen equals the bitmap; for odd codes width and height swap to 2 x 3 and
// each screen row is its bitmap row reversed, e.g. code 1 bitmap row 10 40 becomes screen row 40
// 10.
struct OrientationCase {
    int code;
    int width, height;               // display bitmap
    std::vector<int> bitmap;         // levels of the bitmap, rows top-down
    std::vector<int> screen;         // levels as the window shows them
};

// Trace of code 1: bitmap row 0 is camera column 0 read top-down (10 40), and mirrored it shows 40
// 10, which is the left camera column read bottom-up, as a clockwise turn puts it on top.
const OrientationCase kOrientations[] = {
    {0, 3, 2, {10, 20, 30, 40, 50, 60}, {10, 20, 30, 40, 50, 60}},  // as taken
    {1, 2, 3, {10, 40, 20, 50, 30, 60}, {40, 10, 50, 20, 60, 30}},  // turned clockwise
    {2, 3, 2, {40, 50, 60, 10, 20, 30}, {40, 50, 60, 10, 20, 30}},  // top to bottom
    {3, 2, 3, {40, 10, 50, 20, 60, 30}, {10, 40, 20, 50, 30, 60}},  // main diagonal
    {4, 3, 2, {30, 20, 10, 60, 50, 40}, {30, 20, 10, 60, 50, 40}},  // left to right
    {5, 2, 3, {30, 60, 20, 50, 10, 40}, {60, 30, 50, 20, 40, 10}},  // other diagonal
    {6, 3, 2, {60, 50, 40, 30, 20, 10}, {60, 50, 40, 30, 20, 10}},  // half turn
    {7, 2, 3, {60, 30, 50, 20, 40, 10}, {30, 60, 20, 50, 10, 40}},  // turned counter-clockwise
};

}  // namespace

// Each code opens its own document, and closing it with pumpAll before the next round means every
// iteration sees a new view's first activation.
TEST_F(ViewWorld, FirstActivationRendersTheFrameInEveryOrientation)
{
    useIdentityGreyLevels();
    for (const OrientationCase& c : kOrientations) {
        SCOPED_TRACE(c.code);
        setOrientation(c.code);
        CVantorDoc* doc = openImage(threeByTwo());
        CVantorView* view = viewOf(doc);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->m_nOrientation, c.code);
        // Rendering on activation must leave the document idle, not waiting for another display
        // update.
        EXPECT_EQ(doc->m_nState, DocIdle);
        ASSERT_EQ(view->m_nWidth, c.width);
        ASSERT_EQ(view->m_nHeight, c.height);
        ASSERT_EQ(view->m_pDisplayBits.size(), c.bitmap.size());
        for (size_t i = 0; i < c.bitmap.size(); ++i)
            EXPECT_EQ(view->m_pDisplayBits[i], grey(c.bitmap[i])) << "bitmap pixel " << i;

        // The window shows the picture as oriented (odd codes drawn mirrored), at zoom 1.
        const QImage shown = view->viewport()->grab().toImage();
        // The grabbed viewport may be larger than the image, so only its top-left c.width x
        // c.height pixels are compared.
        ASSERT_GE(shown.width(), c.width);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFFu, grey(c.screen[size_t(y * c.width + x)]))
                    << "screen " << x << "," << y;
        app->closeAllDocuments();
        fw::pumpAll();
    }
}

TEST_F(ViewWorld, BitmapHeadersDescribeTheImage)
{
    useIdentityGreyLevels();
    setOrientation(1);
    CVantorView* view = viewOf(openImage(threeByTwo()));
    ASSERT_NE(view, nullptr);
    // Unary plus turns each header field into a temporary value, so EXPECT_EQ, which takes const
    // references, never binds to the header member itself.
    EXPECT_EQ(+view->m_bmih.size, 40u);
    EXPECT_EQ(+view->m_bmih.width, 2);
    // Code 1 gives a 2 x 3 bitmap; the negative height marks rows stored top-down, matching
    // m_pDisplayBits.
    EXPECT_EQ(+view->m_bmih.height, -3);
    EXPECT_EQ(+view->m_bmih.planes, 1);
    EXPECT_EQ(+view->m_bmih.bitCount, 32);
    // 0x4D42 is the BMP signature "BM" read as a little-endian 16-bit value, and 54 is the 14-byte
    // file header plus the 40-byte info header.
    EXPECT_EQ(+view->m_bmfh.type, 0x4D42);
    EXPECT_EQ(+view->m_bmfh.size, 3u * 8u + 54u);   // rows of 6 bytes padded to 8
    EXPECT_EQ(+view->m_bmfh.offBits, 54u);
}

TEST_F(ViewWorld, ZoomDrawsTheImageStretchedAndMirroredForOddCodes)
{
    useIdentityGreyLevels();
    for (int code : {0, 1}) {
        SCOPED_TRACE(code);
        setOrientation(code);
        for (int h = 0; h < 2; ++h)
            app->m_activeExperiment.zoom[h] = 2.0;
        CVantorDoc* doc = openImage(threeByTwo());
        CVantorView* view = viewOf(doc);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->totalSize(), QSize(2 * view->m_nWidth, 2 * view->m_nHeight));
        const QImage shown = view->viewport()->grab().toImage();
        // Screen pixel (x, y) at zoom 2 shows image pixel (x / 2, y / 2).
        const int W = view->m_nWidth;
        for (int y = 0; y < 2 * view->m_nHeight; ++y) {
            for (int x = 0; x < 2 * W; ++x) {
                const int ix = x / 2, iy = y / 2;
                // Odd codes read the bitmap row from its far end: with code 1, W = 2, screen x 0
                // and 1 map to ix 0 and bitmap column 1.
                const int bx = (code & 1) ? W - 1 - ix : ix;
                EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFFu, view->m_pDisplayBits[size_t(iy * W + bx)])
                    << x << "," << y;
            }
        }
        app->closeAllDocuments();
        fw::pumpAll();
    }
}

// 1000 x 800 at zoom 0.75 gives 750 x 600; the page is half of that (375 x 300) and the line an
// eighth, truncated (750 / 8 = 93, 600 / 8 = 75).
TEST_F(ViewWorld, ZoomStepsStayWithinTheirLimitsAndSetTheScrollSizes)
{
    FrameSpec s;
    s.cameraWidth = 1000;
    s.cameraHeight = 800;
    s.pixels.assign(1000 * 800, 100);
    for (int h = 0; h < 2; ++h)
        app->m_activeExperiment.zoom[h] = 0.75;
    CVantorView* view = viewOf(openImage(s));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->totalSize(), QSize(750, 600));
    EXPECT_EQ(view->pageSize(), QSize(375, 300));
    EXPECT_EQ(view->lineSize(), QSize(93, 75));
    // Ten steps reach each limit; the test expects the zoom to stop at 2.0 going up and 0.25 going
    // down, with the scroll size following it.
    for (int i = 0; i < 10; ++i)
        view->ZoomStep(true);
    EXPECT_DOUBLE_EQ(view->m_dZoom, 2.0);
    EXPECT_EQ(view->totalSize(), QSize(2000, 1600));
    for (int i = 0; i < 10; ++i)
        view->ZoomStep(false);
    EXPECT_DOUBLE_EQ(view->m_dZoom, 0.25);
    EXPECT_EQ(view->totalSize(), QSize(250, 200));
}

// --- Bias and dark correction

class CorrectionWorld : public ViewWorld {
protected:
    void SetUp() override
    {
        ViewWorld::SetUp();
        useIdentityGreyLevels();
        app->m_bApplyCorrection = 1;
        // Bias 5 and dark 10 over the chip columns 0..7 and rows 0..5, unbinned; the dark frame
        // was exposed for 10 s, the image for 20 s: each pixel loses 5 + 20.
        covering = StoredRegion{1, 1, 0, 0, 6, 8};
        // 48 values are one per pixel of the 6 x 8 covering region.
        app->m_pBias.assign(48, 5);
        app->m_pDark.assign(48, 10);
        app->m_biasRegion = covering;
        app->m_darkRegion = covering;
        // The dark is scaled by 20 s / 10 s = 2, so 10 becomes 20; with bias 5 each pixel loses
        // 25, e.g. 100 gives 75.
        app->m_dDarkExposure = 10.0;
        for (int h = 0; h < 2; ++h)
            app->m_activeExperiment.exposureTime[h] = 20.0;
    }

    FrameSpec frameAt(uint16_t serialOrigin, uint16_t parallelOrigin)
    {
        FrameSpec s;
        // The last level, 20, is below the 25 subtracted, so it checks that the result stops at 0
        // instead of wrapping.
        s.pixels = {100, 110, 120, 130, 140, 20};
        s.acquired = CameraRegion{serialOrigin, 3, 1, parallelOrigin, 2, 1};
        return s;
    }

    StoredRegion covering{};
};

TEST_F(CorrectionWorld, AFrameIsCorrectedOnceHoweverOftenItIsShown)
{
    CVantorDoc* doc = openImage(frameAt(2, 1));
    ASSERT_NE(doc, nullptr);
    const std::vector<uint16_t> corrected = {75, 85, 95, 105, 115, 0};   // 20 - 25 gives 0
    EXPECT_EQ(std::vector<uint16_t>(doc->m_pFrame, doc->m_pFrame + 6), corrected);
    // A second subtraction would turn 75 into 50; the frame must stay as corrected while
    // m_pCorrected records frame 0 as done.
    for (int again = 0; again < 3; ++again) {
        doc->m_nState = DocAcquired;
        doc->UpdateDisplay();
        EXPECT_EQ(doc->m_nState, DocIdle);
    }
    EXPECT_EQ(std::vector<uint16_t>(doc->m_pFrame, doc->m_pFrame + 6), corrected);
    EXPECT_EQ(viewOf(doc)->m_pDisplayBits[0], grey(75));
    EXPECT_EQ(doc->m_pCorrected.at(0), 1);
}

TEST_F(CorrectionWorld, AFrameOutsideTheCalibrationFramesIsShownUncorrected)
{
    // Column 6 + 3 reaches past column 7; row 5 + 2 past row 5; an image from a file has no
    // acquisition region at all.
    FrameSpec outside[] = {frameAt(6, 0), frameAt(0, 5), frameAt(0, 0)};
    // A value-initialised region stands for an image with no acquisition region.
    outside[2].acquired = CameraRegion{};
    for (FrameSpec& s : outside) {
        CVantorDoc* doc = openImage(s);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(std::vector<uint16_t>(doc->m_pFrame, doc->m_pFrame + 6), s.pixels);
        EXPECT_EQ(viewOf(doc)->m_pDisplayBits[0], grey(100));
        app->closeAllDocuments();
        fw::pumpAll();
    }
}

TEST_F(CorrectionWorld, AFrameOfAnotherBinningIsShownUncorrected)
{
    FrameSpec s = frameAt(0, 0);
    // Six chip columns binned by 2 still give 3 columns inside the covering region, so only the
    // binning differs from the unbinned calibration frames.
    s.acquired.serialSize = 6;
    s.acquired.serialBinning = 2;
    CVantorDoc* doc = openImage(s);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(std::vector<uint16_t>(doc->m_pFrame, doc->m_pFrame + 6), s.pixels);
}

TEST_F(CorrectionWorld, MissingCalibrationFramesAreReportedAtEveryDisplay)
{
    // With the dark frame gone the bias alone is not applied: the first level stays 100 and
    // m_pCorrected stays 0.
    app->m_pDark.clear();
    fw::testing::GTestMessageRecorder boxes;
    boxes.expect("Calibration file not found for this camera.");
    CVantorDoc* doc = openImage(frameAt(0, 0));
    ASSERT_NE(doc, nullptr);
    boxes.verify();
    EXPECT_EQ(doc->m_pFrame[0], 100);
    EXPECT_EQ(doc->m_pCorrected.at(0), 0);
    // Each expect is paired with a verify, so the message must come once when the document opens
    // and again at the next display update.
    boxes.expect("Calibration file not found for this camera.");
    doc->m_nState = DocAcquired;
    doc->UpdateDisplay();
    boxes.verify();
    EXPECT_EQ(doc->m_pFrame[0], 100);
}

TEST_F(ViewWorld, DisplayUpdateUnderAStopRequestDrawsNothing)
{
    useIdentityGreyLevels();
    CVantorDoc* doc = openImage(threeByTwo());
    CVantorView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    // The bitmap is copied, so the comparison below checks that nothing was drawn over it.
    const auto before = view->m_pDisplayBits;
    doc->m_pFrame[0] = 200;
    doc->m_nState = DocAcquired;
    app->SetStopRequest(true);
    doc->UpdateDisplay();
    // Even under a stop request the update returns the document to idle, so the next acquisition
    // is not left waiting.
    EXPECT_EQ(doc->m_nState, DocIdle);
    EXPECT_EQ(view->m_pDisplayBits, before);
    app->SetStopRequest(false);
    doc->m_nState = DocAcquired;
    doc->UpdateDisplay();
    EXPECT_EQ(view->m_pDisplayBits[0], grey(200));
}

TEST_F(ViewWorld, WindowReusedForALargerImageRendersInsideIt)
{
    useIdentityGreyLevels();
    CVantorDoc* doc = openImage(threeByTwo());
    CVantorView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    // The document acquires again into the same window at another size.
    doc->AllocImage(5, 4, 40);
    for (int i = 0; i < 20; ++i)
        doc->m_pFrame[i] = uint16_t(i);
    doc->m_nState = DocAcquired;
    doc->UpdateDisplay();
    ASSERT_EQ(view->m_pDisplayBits.size(), 20u);
    EXPECT_EQ(view->m_nWidth, 5);
    // The last pixel shows level 19 only if the bitmap was rebuilt at the new size rather than
    // filled into the old 3 x 2 one.
    EXPECT_EQ(view->m_pDisplayBits[19], grey(19));
}
