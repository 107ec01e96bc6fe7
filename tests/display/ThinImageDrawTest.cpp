// Images one pixel wide or high on the screen: the drawn size at every zoom, the pixels the
// window shows, and "Stretch Failed" said once for a view that truly cannot be drawn.
#include "ViewTestFixture.h"

#include "display/DrawnExtent.h"
#include "support/GTestRecorder.h"
#include "support/ScopedPixelMemoryFaults.h"

#include <QImage>

#include <climits>
#include <cmath>

using viewtest::FrameSpec;
using viewtest::ViewWorld;

namespace {

uint32_t grey(int v) { return uint32_t(v) * 0x010101u; }

// Camera level of pixel i: 1 to 250, never the black of an empty window, and different for
// neighbours.
uint16_t levelOf(size_t i) { return uint16_t(1 + i % 250); }

FrameSpec numberedFrame(int w, int h)
{
    FrameSpec s;
    s.cameraWidth = w;
    s.cameraHeight = h;
    s.pixels.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < s.pixels.size(); ++i)
        s.pixels[i] = levelOf(i);
    s.acquired = CameraRegion{0, uint16_t(w), 1, 0, uint16_t(h), 1};
    return s;
}

}  // namespace

TEST(DrawnExtent, EverySideOfAtLeastOnePixelTakesAtLeastOneScreenPixel)
{
    struct Case {
        int64_t pixels;
        double scale;
        int expected;
    };
    const Case cases[] = {
        {1, 0.25, 1}, {1, 0.5, 1}, {1, 1.0, 1}, {1, 2.0, 2},
        {3, 0.25, 1}, {7, 0.25, 1}, {8, 0.25, 2}, {9, 0.25, 2},   // truncated as before from 1 on
        {640, 1.25, 800}, {4096, 0.25, 1024}, {65535, 0.25, 16383}, {65535, 0.5, 32767},
        {65535, 2.0, 131070},
        {65535, 0.0001, 6}, {1, 1e-9, 1},                         // a page far smaller than the image
        {0, 1.0, 0}, {-5, 1.0, 0},                                // no image
        {1, 0.0, 0}, {100, -1.0, 0}, {100, std::nan(""), 0},      // no room to draw into
        {int64_t(1) << 40, 1.0, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(draw::drawnExtent(c.pixels, c.scale), c.expected) << c.pixels << " at " << c.scale;
}

// Each image is shown at each zoom with its pixels on the screen: screen pixel (x, y) shows an
// image pixel of the columns and rows it covers, and no message is shown.
TEST_F(ViewWorld, ImagesOnePixelWideOrHighAreDrawnAtEveryZoom)
{
    useIdentityGreyLevels();
    fw::testing::GTestMessageRecorder boxes;   // any box fails the test
    struct Shape {
        const char* name;
        int cameraW, cameraH, code;
        int shownW, shownH;
    };
    const Shape shapes[] = {
        {"1 x 1", 1, 1, 0, 1, 1},
        {"1 x 4096", 1, 4096, 0, 1, 4096},
        {"4096 x 1", 4096, 1, 0, 4096, 1},
        {"1 x 4096 turned", 4096, 1, 1, 1, 4096},   // camera rows become screen columns
    };
    for (const Shape& shape : shapes) {
        for (double zoom : {0.25, 0.5, 1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << shape.name << " at " << zoom);
            setOrientation(shape.code);
            for (int h = 0; h < 2; ++h)
                app->m_activeExperiment.zoom[h] = zoom;
            CVantorDoc* doc = openImage(numberedFrame(shape.cameraW, shape.cameraH));
            CVantorView* view = viewOf(doc);
            ASSERT_NE(view, nullptr);
            ASSERT_EQ(QSize(view->m_nWidth, view->m_nHeight), QSize(shape.shownW, shape.shownH));
            const QSize drawn(std::max(1, int(shape.shownW * zoom)), std::max(1, int(shape.shownH * zoom)));
            EXPECT_EQ(view->totalSize(), drawn);

            const QImage shown = view->viewport()->grab().toImage();
            fw::pumpAll();   // a queued box would come now
            ASSERT_GE(shown.width(), 1);
            ASSERT_GE(shown.height(), 1);
            const int W = view->m_nWidth;
            const int checkedW = std::min(drawn.width(), shown.width());
            const int checkedH = std::min(drawn.height(), shown.height());
            for (int y = 0; y < checkedH; ++y) {
                for (int x = 0; x < checkedW; ++x) {
                    const uint32_t pixel = shown.pixel(x, y) & 0xFFFFFFu;
                    // The image columns and rows this screen pixel covers.
                    const int x0 = int(x / zoom), y0 = int(y / zoom);
                    const int x1 = std::max(x0 + 1, std::min(W, int((x + 1) / zoom)));
                    const int y1 = std::max(y0 + 1, std::min(view->m_nHeight, int((y + 1) / zoom)));
                    bool fromTheImage = false;
                    for (int iy = y0; iy < y1 && !fromTheImage; ++iy) {
                        for (int ix = x0; ix < x1 && !fromTheImage; ++ix) {
                            const int bx = (view->m_nOrientation & 1) ? W - 1 - ix : ix;
                            fromTheImage = pixel == view->m_pDisplayBits[size_t(iy) * size_t(W) + size_t(bx)];
                        }
                    }
                    ASSERT_TRUE(fromTheImage) << "screen " << x << "," << y << " shows " << std::hex << pixel;
                }
            }
            app->closeAllDocuments();
            fw::pumpAll();
        }
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// A view whose bitmap finds no room draws nothing: "Stretch Failed" once, not again for every
// frame of the run or every repaint; with room again the next frame is drawn.
TEST_F(ViewWorld, AViewThatCannotBeDrawnSaysStretchFailedOnce)
{
    useIdentityGreyLevels();
    qvtest::ScopedPixelMemoryFaults restored(cpu::PixelMemoryFaults{});
    fw::testing::GTestMessageRecorder boxes;
    boxes.expect("Stretch Failed");
    FrameSpec spec = numberedFrame(64, 48);
    spec.refusePixelMemoryFrom = 64 * 48 * sizeof(uint32_t);   // the bitmap, not the frame
    CVantorDoc* doc = openImage(spec);
    CVantorView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->m_pDisplayBits.empty());

    // A Scan run: every frame and every repaint fails to draw.
    qvtest::setMode(*app, ModeScan);
    app->SetReady(false);
    for (int frame = 0; frame < 5; ++frame) {
        doc->m_pFrame[0] = uint16_t(10 + frame);
        doc->m_nState = DocAcquired;
        doc->UpdateDisplay();
        view->viewport()->grab();
        view->viewport()->grab();
        fw::pumpAll();
    }
    qvtest::setMode(*app, ModeIdle);
    app->SetReady(true);
    view->viewport()->grab();
    fw::pumpAll();
    boxes.verify();
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(view->m_pDisplayBits.empty());

    // Room again: the next frame is drawn, without a word.
    cpu::pixelMemoryFaults() = cpu::PixelMemoryFaults{};
    doc->m_pFrame[0] = 200;
    doc->m_nState = DocAcquired;
    doc->UpdateDisplay();
    ASSERT_EQ(view->m_pDisplayBits.size(), size_t(64 * 48));
    const QImage shown = view->viewport()->grab().toImage();
    fw::pumpAll();
    EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFFu, grey(200));
    EXPECT_EQ(boxes.shown().size(), 1u);
}
