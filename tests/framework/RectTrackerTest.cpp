// The rectangle tracker alone: rubber bands, moving and resizing, bounds, hit tests, drawing.
#include "framework/RectTracker.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using fw::EdgeRect;
using fw::RectTracker;

// m_rect keeps the anchor as left and top and the moving point as right and bottom, so it can hold
// an inverted rectangle.
TEST(RectTrackerTest, RubberBandFollowsTheMouseAndMayInvert)
{
    RectTracker t;
    t.beginRubberBand(QPoint(50, 40));
    EXPECT_TRUE(t.tracking());
    t.trackTo(QPoint(80, 70));
    EXPECT_EQ(t.m_rect, (EdgeRect{50, 40, 80, 70}));
    // Past the starting point: the band inverts and stays inverted after the release.
    t.trackTo(QPoint(20, 10));
    EXPECT_EQ(t.m_rect, (EdgeRect{50, 40, 20, 10}));
    EXPECT_TRUE(t.endTrack());
    EXPECT_FALSE(t.tracking());
    EXPECT_EQ(t.m_rect, (EdgeRect{50, 40, 20, 10}));
    // normalizedRect orders the edges: {50, 40, 20, 10} becomes {20, 10, 50, 40}.
    EXPECT_EQ(t.normalizedRect(), (EdgeRect{20, 10, 50, 40}));
}

TEST(RectTrackerTest, RubberBandWithoutInvertingStopsAtItsStart)
{
    RectTracker t;
    // With inversion off, x = 20 lies left of the start and is held at 50, while y = 60 is below
    // the start and is kept.
    t.beginRubberBand(QPoint(50, 40), false);
    t.trackTo(QPoint(20, 60));
    EXPECT_EQ(t.m_rect, (EdgeRect{50, 40, 50, 60}));
    // A zero width makes the band empty, so endTrack returns false.
    EXPECT_FALSE(t.endTrack());  // empty
}

TEST(RectTrackerTest, BoundsHoldTheStartTheCornerAndTheWholeRectangle)
{
    struct Case {
        const char* name;
        QPoint start, to;
        EdgeRect expected;
    };
    // The bounds run from (-10, -5) to (90, 60).
    const EdgeRect bounds{-10, -5, 90, 60};  // an image scrolled by (10, 5)
    const Case cases[] = {
        {"inside", {0, 0}, {30, 20}, {0, 0, 30, 20}},
        {"past the bottom right", {40, 30}, {500, 400}, {40, 30, 90, 60}},
        {"past the top left, negative", {40, 30}, {-300, -200}, {40, 30, -10, -5}},
        {"starting outside", {200, -50}, {20, 20}, {90, -5, 20, 20}},
        {"zero size", {12, 12}, {12, 12}, {12, 12, 12, 12}},
    };
    for (const Case& c : cases) {
        RectTracker t;
        t.setBounds(bounds);
        t.beginRubberBand(c.start);
        t.trackTo(c.to);
        t.endTrack();
        EXPECT_EQ(t.m_rect, c.expected) << c.name;
        // Whatever m_rect holds, its normalised form must lie within the bounds.
        const EdgeRect n = t.normalizedRect();
        EXPECT_GE(n.left, bounds.left) << c.name;
        EXPECT_GE(n.top, bounds.top) << c.name;
        EXPECT_LE(n.right, bounds.right) << c.name;
        EXPECT_LE(n.bottom, bounds.bottom) << c.name;
    }
}

TEST(RectTrackerTest, HandlesResizeAndTheInsideMoves)
{
    // ResizeOutside places the handles outside the rectangle, which is why (62, 52), two pixels
    // past the corner (60, 50), hits the bottom-right handle.
    RectTracker t(EdgeRect{20, 20, 60, 50}, RectTracker::SolidLine | RectTracker::ResizeOutside);
    t.setBounds(EdgeRect{0, 0, 100, 80});
    // The bottom right handle lies just outside the corner.
    ASSERT_EQ(t.hitTest(QPoint(62, 52)), RectTracker::HitBottomRight);
    ASSERT_TRUE(t.beginTrack(QPoint(62, 52)));
    // The mouse moves by (10, 5), so the corner goes from (60, 50) to (70, 55).
    t.trackTo(QPoint(72, 57));
    t.endTrack();
    EXPECT_EQ(t.m_rect, (EdgeRect{20, 20, 70, 55}));

    // The left edge handle: only the left edge moves, and not past the right edge.
    ASSERT_EQ(t.hitTest(QPoint(15, 35)), RectTracker::HitLeft);
    ASSERT_TRUE(t.beginTrack(QPoint(15, 35)));
    // Only x matters here: 95 is clamped to the right edge at 70, and the move to y = 10 is
    // ignored.
    t.trackTo(QPoint(95, 10));
    t.endTrack();
    EXPECT_EQ(t.m_rect, (EdgeRect{70, 20, 70, 55}));

    // Moving by the inside keeps the size and stops at the bounds.
    t.m_rect = EdgeRect{20, 20, 60, 50};
    ASSERT_EQ(t.hitTest(QPoint(40, 30)), RectTracker::HitMiddle);
    ASSERT_TRUE(t.beginTrack(QPoint(40, 30)));
    // Moving by (100, 100) would put the rectangle at (120, 120) to (160, 150). Clamping it to
    // right 100 and bottom 80 while keeping its 40 by 30 size gives (60, 50).
    t.trackTo(QPoint(140, 130));
    EXPECT_EQ(t.m_rect, (EdgeRect{60, 50, 100, 80}));
    t.trackTo(QPoint(-100, -100));
    // The other way, the rectangle is clamped at (0, 0) and keeps its size.
    EXPECT_EQ(t.m_rect, (EdgeRect{0, 0, 40, 30}));
    // Escape puts it back.
    t.cancelTrack();
    EXPECT_EQ(t.m_rect, (EdgeRect{20, 20, 60, 50}));
    EXPECT_FALSE(t.tracking());

    // The point (95, 75) is far from the rectangle and its handles, so no track begins.
    EXPECT_FALSE(t.beginTrack(QPoint(95, 75)));  // nothing there
    EXPECT_EQ(t.hitTest(QPoint(95, 75)), RectTracker::HitNothing);
}

TEST(RectTrackerTest, DottedTrackerHasNoHandlesAndItsTrueRectIsItsRectangle)
{
    RectTracker t(EdgeRect{30, 10, 10, 40}, RectTracker::DottedLine);
    // With no handles the true rectangle is just the normalised one.
    EXPECT_EQ(t.trueRect(), (EdgeRect{10, 10, 30, 40}));
    EXPECT_EQ(t.hitTest(QPoint(9, 25)), RectTracker::HitNothing);
    EXPECT_EQ(t.hitTest(QPoint(10, 10)), RectTracker::HitMiddle);
    // Left and top edges count as inside; the right edge does not.
    EXPECT_EQ(t.hitTest(QPoint(30, 25)), RectTracker::HitNothing);  // right edge exclusive

    RectTracker handles(EdgeRect{10, 10, 30, 40}, RectTracker::ResizeOutside);
    // Outside handles widen each side by 7 pixels: 10 - 7 = 3 and 30 + 7 = 37.
    EXPECT_EQ(handles.trueRect(), (EdgeRect{3, 3, 37, 47}));
}

TEST(RectTrackerTest, CursorShapesNameTheHandles)
{
    EXPECT_EQ(RectTracker::cursorFor(RectTracker::HitTopLeft), Qt::SizeFDiagCursor);
    EXPECT_EQ(RectTracker::cursorFor(RectTracker::HitBottomLeft), Qt::SizeBDiagCursor);
    EXPECT_EQ(RectTracker::cursorFor(RectTracker::HitTop), Qt::SizeVerCursor);
    EXPECT_EQ(RectTracker::cursorFor(RectTracker::HitRight), Qt::SizeHorCursor);
    EXPECT_EQ(RectTracker::cursorFor(RectTracker::HitMiddle), Qt::SizeAllCursor);
    EXPECT_EQ(RectTracker::cursorFor(RectTracker::HitNothing), Qt::ArrowCursor);
}

TEST(RectTrackerTest, DrawsItsOutlineOnTheInsidePixelsOnly)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
        QPainter p(&image);
        // The inverted rectangle is drawn as (5, 10) to (25, 30) with exclusive right and bottom
        // edges, so the last outline pixel is (24, 29).
        RectTracker(EdgeRect{25, 30, 5, 10}, RectTracker::SolidLine).draw(p);
    }
    const QRgb black = qRgb(0, 0, 0), gray = QColor(Qt::gray).rgb();
    EXPECT_EQ(image.pixel(5, 10), black);
    EXPECT_EQ(image.pixel(24, 29), black);
    EXPECT_EQ(image.pixel(15, 10), black);
    EXPECT_EQ(image.pixel(15, 20), gray);   // inside stays
    EXPECT_EQ(image.pixel(25, 20), gray);   // right edge is exclusive
    EXPECT_EQ(image.pixel(15, 30), gray);

    // Dotted: black dashes over white along the edge, the inside untouched.
    image.fill(Qt::gray);
    {
        QPainter p(&image);
        RectTracker(EdgeRect{5, 10, 25, 30}, RectTracker::DottedLine).draw(p);
    }
    int blackCount = 0, whiteCount = 0;
    // Pixels x = 5 to 24 on the top edge are 20 in all, and every one must be either black or
    // white, with more than four of each.
    for (int x = 5; x < 25; ++x) {
        const QRgb c = image.pixel(x, 10);
        blackCount += c == black;
        whiteCount += c == qRgb(255, 255, 255);
    }
    EXPECT_GT(blackCount, 4);
    EXPECT_GT(whiteCount, 4);
    EXPECT_EQ(blackCount + whiteCount, 20);
    EXPECT_EQ(image.pixel(15, 20), gray);
}

}  // namespace
