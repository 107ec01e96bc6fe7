// The print preview shows the image: its pages are recorded and played back later, after the
// view's display bitmap may have been replaced.
#include "ViewTestFixture.h"

#include <QPrintPreviewWidget>
#include <QPrinter>

using namespace viewtest;

namespace {

// Left half grey 60, right half grey 200 under the identity grey levels.
FrameSpec twoToneFrame(int w, int h)
{
    FrameSpec s;
    s.cameraWidth = w;
    s.cameraHeight = h;
    s.pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.pixels[size_t(y) * size_t(w) + size_t(x)] = x < w / 2 ? 60 : 200;
    s.acquired = CameraRegion{0, uint16_t(w), 1, 0, uint16_t(h), 1};
    return s;
}

struct ToneArea {
    int count = 0;
    QRect box;
};

// The pixels of `image` within 6 levels of grey g inside `area`, and their bounding box.
ToneArea findGrey(const QImage& image, int g, const QRect& area)
{
    ToneArea a;
    const QRect r = area.intersected(image.rect());
    for (int y = r.y(); y < r.y() + r.height(); ++y)
        for (int x = r.x(); x < r.x() + r.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - g) <= 6 && std::abs(qGreen(p) - g) <= 6 &&
                std::abs(qBlue(p) - g) <= 6) {
                ++a.count;
                a.box = a.box.united(QRect(x, y, 1, 1));
            }
        }
    return a;
}

}  // namespace

TEST_F(ViewWorld, PrintPreviewPageShowsTheImageAfterTheDisplayBitmapIsReplaced)
{
    useIdentityGreyLevels();
    CVantorDoc* doc = openImage(twoToneFrame(160, 120));
    CVantorView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->m_pDisplayBits.size(), size_t(160 * 120));
    ASSERT_EQ(view->m_pDisplayBits.front() & 0xff, 60u);

    QImage page;
    int pagesPainted = 0;
    CVantorView::SetPrintPreviewRunner(
        [&](QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
            // The preview dialog's own page widget: it records the pages, then plays them
            // back whenever it paints.
            QPrintPreviewWidget preview(&printer);
            QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* p) {
                ++pagesPainted;
                paint(p);
            });
            preview.resize(700, 900);
            preview.setZoomMode(QPrintPreviewWidget::FitInView);
            preview.updatePreview();
            // A new frame replaces the bitmap before the preview is looked at.
            decltype(view->m_pDisplayBits)().swap(view->m_pDisplayBits);
            view->m_pDisplayBits.assign(size_t(160 * 120), 0x00ff0000);
            page = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
        });
    view->OnFilePrintPreview();
    CVantorView::SetPrintPreviewRunner(nullptr);

    EXPECT_EQ(pagesPainted, 1);
    EXPECT_EQ(app->m_bPrinting, 0);
    ASSERT_FALSE(page.isNull());
    // The sheet of paper: the white pixels' box (the shadow and the desk lie outside it).
    const QRect paper = findGrey(page, 255, page.rect()).box;
    // Below the header's rule (an inch down an 11 or 11.7 inch sheet), whose text has greys
    // of its own.
    const QRect picture = paper.adjusted(0, paper.height() / 10, 0, 0);
    const ToneArea dark = findGrey(page, 60, picture);
    const ToneArea bright =
        findGrey(page, 200, QRect(paper.x(), dark.box.y(), paper.width(), dark.box.height()));
    // The picture area holds both halves of the image, side by side and equally large, and
    // nothing of the frame that replaced it.
    ASSERT_GT(dark.count, 1000);
    ASSERT_GT(bright.count, 1000);
    EXPECT_NEAR(double(dark.count) / bright.count, 1.0, 0.1);
    EXPECT_LT(dark.box.x() + dark.box.width(), bright.box.x() + 3);
    EXPECT_NEAR(dark.box.height(), bright.box.height(), 2);
    EXPECT_NEAR(dark.box.width(), bright.box.width(), 3);
    // Four to three, as the image is.
    const double ratio = double(dark.box.width() + bright.box.width()) / dark.box.height();
    EXPECT_NEAR(ratio, 160.0 / 120.0, 0.08);
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            red += qRed(page.pixel(x, y)) > 200 && qGreen(page.pixel(x, y)) < 60 ? 1 : 0;
    EXPECT_EQ(red, 0);
}
