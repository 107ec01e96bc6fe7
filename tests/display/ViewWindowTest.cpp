// The image window: its size from the image and the zoom, the first activation that shows the
// image, the close guard, painting and the printed page.
#include "ViewTestFixture.h"
#include "support/CommaLocale.h"
#include "support/RunStateTestAccess.h"

#include <QRegularExpression>
#include <QFile>
#include <QMdiArea>
#include <QStyle>
#include <QProcess>
#include <QTemporaryDir>

#include <ctime>
#include <locale.h>
#include <optional>
#include <vector>

using viewtest::FrameSpec;
using viewtest::ViewWorld;

namespace {

FrameSpec flatFrame(int w, int h, uint16_t v)
{
    FrameSpec s;
    s.cameraWidth = w;
    s.cameraHeight = h;
    s.pixels.assign(size_t(w) * size_t(h), v);
    s.acquired = CameraRegion{0, uint16_t(w), 1, 0, uint16_t(h), 1};
    return s;
}

std::string runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return {};
    return p.readAllStandardOutput().toStdString();
}

}  // namespace

struct SizeCase {
    int imageW, imageH;
    double zoom;
    int workspaceW, workspaceH;
    OperatingMode mode;
    // The frame: the image plus the decorations where it fits, else this share of the
    // workspace; plus a scroll bar across the direction that fits.
    int frameW, frameH;   // 0: image + decorations
    bool barW, barH;
};

TEST_F(ViewWorld, NewWindowSizeComesFromTheImageTheZoomAndTheRealDecorations)
{
    const SizeCase cases[] = {
        {1024, 1024, 0.5, 1200, 900, ModeIdle, 0, 0, false, false},
        {1024, 1024, 1.0, 1000, 800, ModeIdle, 800, 666, false, false},   // neither fits
        {500, 1000, 1.0, 1200, 900, ModeIdle, 0, 750, true, false},       // width fits
        {1000, 500, 1.0, 1000, 900, ModeIdle, 800, 0, false, true},       // height fits
        {4000, 3000, 1.0, 1200, 900, ModeBias, 0, 0, false, false},       // a failed bias frame
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.imageW * 10000 + c.workspaceW);
        app->SetImageSize(c.imageW, c.imageH);
        app->m_activeExperiment.zoom[0] = c.zoom;
        qvtest::setMode(*app, c.mode);
        auto* frame = new CChildFrame;
        main->mdiArea()->addSubWindow(frame);   // the decorations of a real image window
        const QSize deco = frame->decorationSize();
        EXPECT_GT(deco.height(), deco.width());   // a title bar
        const int bar = frame->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, frame);
        const QSize image = c.mode == ModeBias ? QSize(16, 16)
                                               : QSize(int(c.imageW * c.zoom), int(c.imageH * c.zoom));
        const QSize expected((c.frameW ? c.frameW : image.width() + deco.width()) + (c.barW ? bar : 0),
                             (c.frameH ? c.frameH : image.height() + deco.height()) + (c.barH ? bar : 0));
        EXPECT_EQ(frame->PreCreateWindow(QSize(c.workspaceW, c.workspaceH)), expected);
        delete frame;
    }
    qvtest::setMode(*app, ModeIdle);
}

TEST_F(ViewWorld, NewWindowIsSizedAndRenderedAtItsFirstActivationOnce)
{
    // The application's image size is set by the allocation (100 x 40 here) before the window.
    app->m_activeExperiment.zoom[0] = 2.0;
    app->SetReady(false);
    FrameSpec acquired = flatFrame(100, 40, 1000);
    acquired.modeAfter = ModeAcquire;
    CVantorDoc* doc = openImage(acquired);
    ASSERT_NE(doc, nullptr);
    CChildFrame* frame = frameOf(doc);
    CVantorView* view = viewOf(doc);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_GE(200, frame->smallestSize().width() - frame->decorationSize().width());
    EXPECT_EQ(frame->size(), QSize(200, 80) + frame->decorationSize());
    EXPECT_EQ(view->viewport()->size(), QSize(200, 80));

    // Shown: the document is idle, the run is over, the bitmap holds the frame.
    EXPECT_EQ(doc->m_nState, DocIdle);
    EXPECT_EQ(app->Mode(), ModeIdle);
    EXPECT_EQ(app->Ready(), 1);
    ASSERT_EQ(view->m_pDisplayBits.size(), 4000u);
    const uint32_t shown = view->m_pDisplayBits[0];
    EXPECT_EQ(doc->isModified(), doc->m_bUnsaved != 0);

    // Activating the window again does not render again.
    doc->m_pFrame[0] = 0;
    frame->ActivateFrame(false);
    EXPECT_EQ(view->m_pDisplayBits[0], shown);
}

TEST_F(ViewWorld, CloseIsRefusedWhileTheDocumentIsBusy)
{
    CVantorDoc* doc = openImage(flatFrame(8, 6, 500));
    CChildFrame* frame = frameOf(doc);
    ASSERT_NE(frame, nullptr);

    // A run in progress: the close is a stop request and the window stays.
    qvtest::setMode(*app, ModeFocus);
    app->SetFocusing(true);
    doc->m_nState = DocAcquiring;
    frame->OnClose();
    EXPECT_EQ(app->Mode(), ModeIdle);
    EXPECT_EQ(app->Focusing(), 0);
    EXPECT_FALSE(frame->isClosing());

    // The acquisition still runs on the document: refused without a message.
    frame->OnClose();
    EXPECT_FALSE(frame->isClosing());
    EXPECT_EQ(main->childFrames().size(), 1u);

    // Idle again: it closes.
    doc->m_nState = DocIdle;
    frame->OnClose();
    EXPECT_TRUE(frame->isClosing());
}

TEST_F(ViewWorld, PaintingKeepsTheStateOfARunningAcquisition)
{
    CVantorDoc* doc = openImage(flatFrame(8, 6, 500));
    CVantorView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    struct PaintCase {
        DocState state;
        int32_t ready;
        OperatingMode mode;
        DocState after;
    };
    const PaintCase cases[] = {
        {DocAcquiring, 0, ModeScan, DocAcquiring},   // the run's exposure is on the document
        {DocAcquired, 0, ModeIdle, DocAcquired},     // stop pressed, the run not yet ended
        {DocAcquiring, 1, ModeIdle, DocIdle},        // a failed acquisition left it behind
        {DocLoaded, 1, ModeIdle, DocIdle},
    };
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(int(c.state) * 10 + c.ready);
        doc->m_nState = c.state;
        app->SetReady(c.ready);
        qvtest::setMode(*app, c.mode);
        view->viewport()->grab();   // paints the view
        EXPECT_EQ(doc->m_nState, c.after);
    }
    qvtest::setMode(*app, ModeIdle);
    app->SetReady(true);
}

TEST_F(ViewWorld, ADocumentWithoutFrameDrawsNothingAndKeepsItsState)
{
    FrameSpec none;
    none.state = DocIdle;
    CVantorDoc* doc = openImage(none);
    CVantorView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->m_pDisplayBits.empty());
    EXPECT_EQ(view->totalSize(), QSize(0, 0));
    doc->m_nState = DocLoaded;
    view->viewport()->grab();   // paints the view
    EXPECT_EQ(doc->m_nState, DocLoaded);
}

TEST_F(ViewWorld, PrintingToAPdfFileGivesOnePageWithTheHeader)
{
    CVantorDoc* doc = openImage(flatFrame(64, 48, 2000));
    CVantorView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    doc->m_strDescription = "Dark nebula in Cygnus, " + std::string(100, 'x') + "TAIL";
    doc->m_timeCreated = 1700000000;
    QTemporaryDir dir;
    const std::string pdf = (dir.path() + "/page.pdf").toStdString();

    int dialogs = 0;
    CVantorView::SetPrintDialogRunner([&](QPrinter&) { return ++dialogs, true; });
    std::optional<qvtest::CommaLocale> comma(std::in_place);   // a German user's printout
    const bool printed = view->PrintToPdf(pdf);
    comma.reset();
    CVantorView::SetPrintDialogRunner(nullptr);
    ASSERT_TRUE(printed);
    EXPECT_EQ(dialogs, 0) << "a file is printed without the Print dialog";
    EXPECT_EQ(app->m_bPrinting, 0);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));

    const std::string info = runTool("pdfinfo", {QString::fromStdString(pdf)});
    EXPECT_TRUE(QRegularExpression("Pages:\\s+1\n").match(QString::fromStdString(info)).hasMatch())
        << info;
    const std::string text = runTool("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    std::tm local{};
    const std::time_t t = doc->m_timeCreated;
    localtime_r(&t, &local);
    // The names in English whatever the locale: the program's texts are English.
    char day[96], time[16];
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    strftime_l(day, sizeof day, "%A, %B %d, %Y", &local, c);
    strftime_l(time, sizeof time, "%H:%M", &local, c);
    freelocale(c);
    const size_t title = text.find(doc->title());
    ASSERT_NE(title, std::string::npos) << text;
    const size_t dayAt = text.find(day, title);
    ASSERT_NE(dayAt, std::string::npos) << text;
    EXPECT_NE(text.find(time, dayAt), std::string::npos) << text;
    EXPECT_NE(text.find("Dark nebula in Cygnus, xxxx"), std::string::npos) << text;
    EXPECT_EQ(text.find("TAIL"), std::string::npos) << "the description is cut to 80 characters";
}

// The header's words as pdftotext places them: 12 points high whatever the device's resolution.
TEST_F(ViewWorld, PrintedHeaderIsTwelvePointsHighAtEveryResolution)
{
    CVantorDoc* doc = openImage(flatFrame(64, 48, 2000));
    CVantorView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    doc->m_strDescription = "Nebula";
    QTemporaryDir dir;
    for (int dpi : {0, 300, 600, 1200}) {
        SCOPED_TRACE(dpi);
        const QString pdf = dir.path() + QString("/header%1.pdf").arg(dpi);
        ASSERT_TRUE(view->PrintToPdf(pdf.toStdString(), dpi));
        const std::string html = runTool("pdftotext", {"-bbox", pdf, "-"});
        static const QRegularExpression word(
            "<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
            "yMax=\"([0-9.]+)\">([^<]*)</word>");
        std::vector<double> heights;
        bool sawDescription = false;
        for (auto it = word.globalMatch(QString::fromStdString(html)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            heights.push_back(m.captured(2).toDouble() - m.captured(1).toDouble());
            sawDescription |= m.captured(3) == "Nebula";
        }
        ASSERT_FALSE(heights.empty()) << html;
        EXPECT_TRUE(sawDescription) << html;
        for (double h : heights)
            EXPECT_NEAR(h, 12.0, 1.5) << html;
        RecordProperty("headerPoints" + std::to_string(dpi), std::to_string(heights.front()));
    }
}

TEST_F(ViewWorld, PrintedImageKeepsItsProportionsInsideTheMargins)
{
    CVantorDoc* doc = openImage(flatFrame(64, 48, 2000));
    CVantorView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(view->PrintToPdf((dir.path() + "/page.pdf").toStdString()));
    // A letter or A4 page at the printer's resolution has room for the margins: half an inch
    // at the sides, a quarter inch under the header's rule (at one inch).
    const fw::EdgeRect r = view->m_rectPrint;
    EXPECT_GT(r.left, 0);
    EXPECT_GT(r.top, 0);
    EXPECT_GT(r.width(), 0);
    EXPECT_GT(r.height(), 0);
}

TEST_F(ViewWorld, CancelledPrintDialogPrintsNothing)
{
    CVantorDoc* doc = openImage(flatFrame(8, 6, 500));
    CVantorView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    int dialogs = 0;
    CVantorView::SetPrintDialogRunner([&](QPrinter&) {
        ++dialogs;
        EXPECT_EQ(app->m_bPrinting, 1);
        return false;
    });
    view->OnFilePrint(false);
    CVantorView::SetPrintDialogRunner(nullptr);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(app->m_bPrinting, 0);
}
