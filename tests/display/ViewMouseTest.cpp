// The mouse over an image window: the readout under the cursor in every orientation and zoom,
// the balance pick window, and the region dragged in ROI mode kept within the image.
#include "ViewTestFixture.h"

#include "display/Orientation.h"
#include "framework/RectTracker.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

using viewtest::FrameSpec;
using viewtest::ViewWorld;

namespace {

constexpr int kChipWidth = 12, kChipHeight = 8;

// The level of chip pixel (column, row): all different and below 256, so that with identity
// grey levels the screen shows each level as its own grey.
int level(int col, int row) { return row * 16 + col; }

FrameSpec knownFrame()
{
    FrameSpec s;
    s.cameraWidth = kChipWidth;
    s.cameraHeight = kChipHeight;
    s.acquired = CameraRegion{0, kChipWidth, 1, 0, kChipHeight, 1};
    for (int row = 0; row < kChipHeight; ++row)
        for (int col = 0; col < kChipWidth; ++col)
            s.pixels.push_back(uint16_t(level(col, row)));
    return s;
}

void sendMouse(CVantorView* view, QEvent::Type type, QPoint p, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(p), view->viewport()->mapToGlobal(QPointF(p)), button, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &e);
}

void moveTo(CVantorView* view, QPoint p, Qt::MouseButtons held = Qt::NoButton)
{
    sendMouse(view, QEvent::MouseMove, p, Qt::NoButton, held);
}

void click(CVantorView* view, QPoint p)
{
    sendMouse(view, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

class MouseWorld : public ViewWorld {
protected:
    CVantorView* openKnown(int code, double zoom)
    {
        useIdentityGreyLevels();
        setOrientation(code);
        for (int h = 0; h < 2; ++h)
            app->m_activeExperiment.zoom[h] = zoom;
        doc = openImage(knownFrame());
        return viewOf(doc);
    }
    void closeAll()
    {
        app->closeAllDocuments();
        fw::pumpAll();
        fw::runPendingDestruction();
    }
    CVantorDoc* doc = nullptr;
};

struct ReadoutCase {
    int code;
    double zoom;
    QPoint client;
    QPoint image;     // the image position the readout names
    int col, row;     // the chip pixel under it
};

// Screen positions worked out by hand from what each code shows: the display is 12 x 8 for
// even codes and 8 x 12 for odd ones.
const ReadoutCase kReadouts[] = {
    {0, 1.0, {3, 2}, {3, 2}, 3, 2},    {1, 1.0, {3, 2}, {3, 2}, 2, 4},
    {2, 1.0, {3, 2}, {3, 2}, 3, 5},    {3, 1.0, {3, 2}, {3, 2}, 2, 3},
    {4, 1.0, {3, 2}, {3, 2}, 8, 2},    {5, 1.0, {3, 2}, {3, 2}, 9, 4},
    {6, 1.0, {3, 2}, {3, 2}, 8, 5},    {7, 1.0, {3, 2}, {3, 2}, 9, 3},
    {0, 2.0, {13, 9}, {6, 4}, 6, 4},   {1, 2.0, {13, 9}, {6, 4}, 4, 1},
    {2, 2.0, {13, 9}, {6, 4}, 6, 3},   {3, 2.0, {13, 9}, {6, 4}, 4, 6},
    {4, 2.0, {13, 9}, {6, 4}, 5, 4},   {5, 2.0, {13, 9}, {6, 4}, 7, 1},
    {6, 2.0, {13, 9}, {6, 4}, 5, 3},   {7, 2.0, {13, 9}, {6, 4}, 7, 6},
    {0, 0.25, {1, 0}, {4, 0}, 4, 0},   {1, 0.25, {1, 0}, {4, 0}, 0, 3},
    {2, 0.25, {1, 0}, {4, 0}, 4, 7},   {3, 0.25, {1, 0}, {4, 0}, 0, 4},
    {4, 0.25, {1, 0}, {4, 0}, 7, 0},   {5, 0.25, {1, 0}, {4, 0}, 11, 3},
    {6, 0.25, {1, 0}, {4, 0}, 7, 7},   {7, 0.25, {1, 0}, {4, 0}, 11, 4},
    // The screen's top left pixel: code 2 shows the first pixel of the last camera row
    // (W (H - 1)), code 4 pixel W - 1, code 5 the last pixel (H W - 1).
    {2, 1.0, {0, 0}, {0, 0}, 0, 7},    {4, 1.0, {0, 0}, {0, 0}, 11, 0},
    {5, 1.0, {0, 0}, {0, 0}, 11, 7},
    // The last screen pixel of the image.
    {0, 2.0, {23, 15}, {11, 7}, 11, 7}, {3, 2.0, {15, 23}, {7, 11}, 11, 7},
};

}  // namespace

TEST_F(MouseWorld, ReadoutNamesTheChipPixelUnderTheCursorInEveryOrientationAndZoom)
{
    for (const ReadoutCase& c : kReadouts) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " zoom " << c.zoom << " at "
                                        << c.client.x() << "," << c.client.y());
        CVantorView* view = openKnown(c.code, c.zoom);
        ASSERT_NE(view, nullptr);
        moveTo(view, c.client);
        EXPECT_EQ(view->m_ptCursor, c.image);
        EXPECT_EQ(view->m_bMouseInside, 1);
        EXPECT_EQ(view->m_wCursorMono, level(c.col, c.row));
        closeAll();
    }
}

// At zoom 1 and 2 every screen pixel of the image reads out the level the screen shows there.
TEST_F(MouseWorld, ReadoutIsThePixelTheScreenShows)
{
    for (double zoom : {1.0, 2.0}) {
        for (int code = 0; code < 8; ++code) {
            SCOPED_TRACE(testing::Message() << "code " << code << " zoom " << zoom);
            CVantorView* view = openKnown(code, zoom);
            ASSERT_NE(view, nullptr);
            const QImage shown = view->viewport()->grab().toImage();
            const int cx = int(view->m_nWidth * zoom), cy = int(view->m_nHeight * zoom);
            ASSERT_GE(shown.width(), cx);
            ASSERT_GE(shown.height(), cy);
            for (int y = 0; y < cy; ++y) {
                for (int x = 0; x < cx; ++x) {
                    moveTo(view, QPoint(x, y));
                    ASSERT_EQ(view->m_bMouseInside, 1) << x << "," << y;
                    ASSERT_EQ(int(shown.pixel(x, y) & 0xFF), int(view->m_wCursorMono)) << x << "," << y;
                }
            }
            closeAll();
        }
    }
}

TEST_F(MouseWorld, PointsOffTheImageGiveNoReadout)
{
    for (int code : {0, 5}) {
        SCOPED_TRACE(code);
        CVantorView* view = openKnown(code, 2.0);
        ASSERT_NE(view, nullptr);
        const int cx = 2 * view->m_nWidth, cy = 2 * view->m_nHeight;
        moveTo(view, QPoint(1, 1));
        ASSERT_EQ(view->m_bMouseInside, 1);
        const uint16_t before = view->m_wCursorMono;
        // Right of and below the image; left of and above it while the button is held (Qt
        // reports such points, and -1 / 2 truncates to column 0).
        const QPoint outside[] = {{cx, 0}, {0, cy}, {cx + 40, cy + 40}, {-1, 3}, {3, -1}, {-500, -500}};
        for (QPoint p : outside) {
            moveTo(view, p, Qt::LeftButton);
            EXPECT_EQ(view->m_bMouseInside, 0) << p.x() << "," << p.y();
            EXPECT_EQ(view->m_wCursorMono, before);
            moveTo(view, QPoint(1, 1));
            EXPECT_EQ(view->m_bMouseInside, 1);
        }
        // The position is kept also outside the image.
        moveTo(view, QPoint(cx + 4, 2));
        EXPECT_EQ(view->m_ptCursor, QPoint(view->m_nWidth + 2, 1));
        // Leaving the window clears the readout.
        moveTo(view, QPoint(1, 1));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(view, &leave);
        EXPECT_EQ(view->m_bMouseInside, 0);
        closeAll();
    }
}

TEST_F(MouseWorld, BalancePickTakesTheLargestLevelsOfTheWindowAroundTheClick)
{
    struct PickCase {
        const char* name;
        int code;
        QPoint click;          // image pixel clicked, zoom 1
        QPoint inside;         // chip pixel (column, row) at the window's edge
        QPoint outside;        // chip pixel just beyond the window
    };
    // Code 0: screen (x, y) is chip (x, y). Code 5: screen (x, y) is chip (11 - y, 7 - x).
    const PickCase cases[] = {
        {"middle", 0, {5, 4}, {6, 5}, {7, 5}},
        {"last column", 0, {11, 3}, {9, 2}, {8, 3}},   // columns 9 to 11
        {"first column and row", 0, {0, 0}, {2, 2}, {3, 0}},   // columns and rows 0 to 2
        {"last screen column turned", 5, {7, 6}, {11 - 5, 7 - 5}, {11 - 6, 7 - 4}},   // screen columns 5 to 7
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        FrameSpec spec = knownFrame();
        std::fill(spec.pixels.begin(), spec.pixels.end(), uint16_t(5));
        spec.pixels[size_t(c.inside.y() * kChipWidth + c.inside.x())] = 900;
        spec.pixels[size_t(c.outside.y() * kChipWidth + c.outside.x())] = 1000;
        useIdentityGreyLevels();
        setOrientation(c.code);
        CVantorDoc* d = openImage(spec);
        CVantorView* view = viewOf(d);
        ASSERT_NE(view, nullptr);
        view->m_bPickMode = 1;
        click(view, c.click);
        EXPECT_EQ(view->m_wPickedMono, 900);
        EXPECT_EQ(view->m_bPickMode, 1);  // stays until the page's Reset
        // A click off the image picks nothing.
        view->m_wPickedMono = 0;
        click(view, QPoint(view->m_nWidth + 3, 0));
        EXPECT_EQ(view->m_wPickedMono, 0);
        closeAll();
    }
}

TEST_F(MouseWorld, BalancePickOnAColourImageTakesEachChannelsLargest)
{
    FrameSpec spec = knownFrame();
    spec.color = 1;
    CVantorDoc* d = openImage(spec);
    CVantorView* view = viewOf(d);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(d->m_pRgb.size(), size_t(kChipWidth * kChipHeight));
    std::fill(d->m_pRgb.begin(), d->m_pRgb.end(), Rgb48Pixel{1, 1, 1});
    // Window of columns 3 to 5, rows 1 to 3 around (4, 2); each channel peaks elsewhere.
    d->m_pRgb[size_t(1 * kChipWidth + 3)] = Rgb48Pixel{700, 2, 3};
    d->m_pRgb[size_t(3 * kChipWidth + 5)] = Rgb48Pixel{4, 800, 5};
    d->m_pRgb[size_t(2 * kChipWidth + 4)] = Rgb48Pixel{6, 7, 900};
    d->m_pRgb[size_t(2 * kChipWidth + 6)] = Rgb48Pixel{5000, 5000, 5000};  // outside
    view->m_bPickMode = 1;
    click(view, QPoint(4, 2));
    EXPECT_EQ(view->m_wPickedRgb[0], 700);
    EXPECT_EQ(view->m_wPickedRgb[1], 800);
    EXPECT_EQ(view->m_wPickedRgb[2], 900);
    EXPECT_EQ(view->m_wPickedMono, level(5, 3));
}

TEST_F(MouseWorld, PickOnTinyImagesStaysInsideTheFrame)
{
    for (QSize size : {QSize(1, 1), QSize(2, 1), QSize(1, 2), QSize(2, 2)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        FrameSpec spec;
        spec.cameraWidth = size.width();
        spec.cameraHeight = size.height();
        spec.acquired = CameraRegion{0, uint16_t(size.width()), 1, 0, uint16_t(size.height()), 1};
        for (int i = 0; i < size.width() * size.height(); ++i)
            spec.pixels.push_back(uint16_t(10 + i));
        for (int code : {0, 1, 6}) {
            setOrientation(code);
            CVantorView* view = viewOf(openImage(spec));
            ASSERT_NE(view, nullptr);
            view->m_bPickMode = 1;
            for (int y = 0; y < view->m_nHeight; ++y)
                for (int x = 0; x < view->m_nWidth; ++x) {
                    click(view, QPoint(x, y));
                    EXPECT_EQ(view->m_wPickedMono, 10 + size.width() * size.height() - 1);
                }
            closeAll();
        }
    }
}

TEST_F(MouseWorld, WithoutPickOrRoiModeAClickChangesNothing)
{
    CVantorView* view = openKnown(0, 1.0);
    ASSERT_NE(view, nullptr);
    const ExperimentRecord before = app->m_activeExperiment;
    sendMouse(view, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    moveTo(view, QPoint(8, 6), Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, QPoint(8, 6), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(view->m_pDragTracker, nullptr);
    EXPECT_EQ(doc->m_pTracker, nullptr);
    EXPECT_EQ(std::memcmp(&before, &app->m_activeExperiment, sizeof before), 0);
    EXPECT_EQ(view->m_wPickedMono, 0);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);
}
