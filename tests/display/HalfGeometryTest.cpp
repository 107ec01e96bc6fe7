// One half decides how an image is turned: the document's. A Focus run whose half turns
// otherwise than the Acquire half shows the camera frame turned by the Focus half, mono and
// colour, in a window sized for it, with the readout on the pixel shown; a file opened while the
// recorded half is Focus is turned by the Acquire half it is read with (a Focus image's raw file
// holds the rows that half turns into the picture the Focus image showed).
#include "ViewRenderSetup.h"
#include "MonoReference.h"
#include "ScreenPicture.h"
#include "app/RunTestSupport.h"
#include "support/LoopRuns.h"
#include "support/ProgramFixture.h"
#include "document/DocTestSupport.h"
#include "settings/SheetTestSupport.h"

#include "app/VantorApp.h"
#include "display/Orientation.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/ChildFrame.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"
#include "resources/templates/PreferencesTemplate.h"
#include "framework/TabRows.h"

#include <QScrollBar>

#include <vector>

namespace {

constexpr int kSerial = 64, kParallel = 48;   // the region, in camera order

struct Turns {
    int acquire, focus;   // rotation index of each half
    int focusMirrorX;
};

class HalfGeometry : public qvtest::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ExperimentRecord& e = app()->m_activeExperiment;
        runtest::useQuickRawImages(e);
        for (int h = 0; h < 2; ++h) {
            e.regionChoice[h] = 5;
            e.serialOrigin[h] = e.parallelOrigin[h] = 0;
            e.serialSize[h] = kSerial;
            e.parallelSize[h] = kParallel;
            e.serialBinning[h] = e.parallelBinning[h] = 1;
            e.zoom[h] = 1.0;
            e.fixedDisplayMax[h] = e.fixedDisplayMin[h] = 0;
            e.autoWhiteBalance[h] = e.autoBlackBalance[h] = 0;
            e.sharpen[h] = e.colorMatrixOn[h] = e.scaling5To95[h] = 0;
            e.redChannel[h] = e.greenChannel[h] = e.blueChannel[h] = 1;
            e.mirrorX[h] = e.mirrorY[h] = 0;
            e.shutterOpenMode[h] = 1;
        }
        // Not neutral, so that the tone takes part.
        e.display[1].brightness = 45;
        e.display[1].contrast = 40;
    }

    void turn(const Turns& t)
    {
        ExperimentRecord& e = app()->m_activeExperiment;
        e.rotation[0] = t.acquire;
        e.rotation[1] = t.focus;
        e.mirrorX[1] = t.focusMirrorX;
    }

    int codeOf(SettingsHalf h) const
    {
        const ExperimentRecord& e = app()->m_activeExperiment;
        return orient::orientationCode(half(e.rotation, h), half(e.mirrorX, h) != 0,
                                       half(e.mirrorY, h) != 0);
    }

    // Focus until a few frames were shown; the frame left in the buffer is shown once more, so
    // that the bitmap is that of the pixels the test reads.
    CVantorView* focus()
    {
        EXPECT_TRUE(qvtest::runForFrames(*this, cmd::Focus));
        CVantorView* view = activeView();
        if (view) {
            view->m_pDoc->m_nState = DocAcquired;
            view->m_pDoc->UpdateDisplay();
        }
        return view;
    }

    CVantorView* activeView() const
    {
        CVantorDoc* doc = activeDocument();
        return doc && !doc->views().empty() ? dynamic_cast<CVantorView*>(doc->views().front())
                                            : nullptr;
    }

    static std::vector<uint16_t> frameOf(const CVantorDoc& doc)
    {
        return std::vector<uint16_t>(doc.m_pFrame,
                                     doc.m_pFrame + size_t(doc.m_nWidth) * size_t(doc.m_nHeight));
    }

    static std::vector<uint32_t> bitsOf(const CVantorView& view)
    {
        return std::vector<uint32_t>(view.m_pDisplayBits.begin(), view.m_pDisplayBits.end());
    }

    mono::MonoTone toneOf(const CVantorView& view) const
    {
        const CameraState& cam = app()->m_camera;
        return mono::MonoTone{view.m_pDoc->m_nMean, view.m_settings.brightness,
                              view.m_settings.contrast,
                              cam.ports[cam.currentPort].speeds[0].bitDepth};
    }

    // The image of `rows` x `length` camera pixels is shown turned by `code`: the document and
    // the view hold the turned size, the window shows it whole, and the camera rows are as long
    // as the region's.
    void expectGeometry(const CVantorView& view, int code, int length, int rows)
    {
        const CVantorDoc& doc = *view.m_pDoc;
        const bool turned = orient::swapsAxes(code);
        EXPECT_EQ(view.m_nOrientation, code);
        EXPECT_EQ(doc.m_nWidth, turned ? rows : length);
        EXPECT_EQ(doc.m_nHeight, turned ? length : rows);
        EXPECT_EQ(doc.CameraRowLength(), length);
        EXPECT_EQ(view.m_nWidth, doc.m_nWidth);
        EXPECT_EQ(view.m_nHeight, doc.m_nHeight);
        EXPECT_EQ(app()->ImageWidth(), doc.m_nWidth);
        EXPECT_EQ(app()->ImageHeight(), doc.m_nHeight);
        // Whole in its window: the view's client area is the image, or the picture of the
        // smallest frame where the image is smaller.
        const fw::ChildFrame* frame = view.frame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(view.viewport()->size(), QSize(doc.m_nWidth, doc.m_nHeight)
                                               .expandedTo(frame->smallestSize() - frame->decorationSize()));
        EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
        EXPECT_FALSE(view.verticalScrollBar()->isVisible());
    }

    // The mono bitmap is the straightforward render of the camera frame turned by `code`.
    void expectMonoPicture(const CVantorView& view, int code)
    {
        const CVantorDoc& doc = *view.m_pDoc;
        const int L = doc.m_nHistogramSize;
        EXPECT_EQ(bitsOf(view),
                  mono_ref::straightforwardRender(frameOf(doc), doc.m_nWidth, doc.m_nHeight, code,
                                                  view.m_pMonoLut, L, toneOf(view)));
    }

    // The readout under the cursor is the camera pixel drawn there (odd codes are drawn
    // mirrored left to right).
    void expectReadout(CVantorView& view, int code)
    {
        const CVantorDoc& doc = *view.m_pDoc;
        const int64_t W = doc.m_nWidth, H = doc.m_nHeight;
        std::vector<int64_t> shownFrom(size_t(W * H), -1);
        orient::forEachPixel(code, W, H, [&](int64_t d, int64_t s) { shownFrom[size_t(d)] = s; });
        const std::vector<uint16_t> frame = frameOf(doc);
        for (QPoint at : {QPoint(0, 0), QPoint(int(W) - 1, 0), QPoint(3, int(H) - 1),
                          QPoint(int(W) / 2, int(H) / 3)}) {
            view.OnMouseMove(0, at);
            ASSERT_TRUE(view.m_bMouseInside) << at.x() << "," << at.y();
            const int64_t column = orient::swapsAxes(code) ? W - 1 - at.x() : at.x();
            const int64_t s = shownFrom[size_t(at.y() * W + column)];
            EXPECT_EQ(view.m_wCursorMono, frame[size_t(s)]) << at.x() << "," << at.y();
        }
    }

    static constexpr Turns kTurns[] = {{0, 1, 0}, {1, 0, 0}, {2, 3, 1}};
};

class MonoHalfGeometry : public HalfGeometry {};

// Exposures that take their time on a clock the test moves.
class TurnDuringExposure : public HalfGeometry {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        return qvtest::ProgramOptions::timedOnDrivenClock();
    }
    void SetUp() override
    {
        HalfGeometry::SetUp();
        app()->m_activeExperiment.exposureTime[0] = 2.0;
    }
    // An Acquire whose exposure the clock runs through; `during` acts once while it waits, a
    // second into its exposure of two.
    void acquire(const std::function<void()>& during)
    {
        bool done = false;
        int waited = 0;
        doctest::EveryPump tick([&] {
            advanceClock(0.05);
            if (app()->Mode() != ModeAcquire || done || !during || ++waited < 20)
                return;
            done = true;
            during();
        });
        ASSERT_TRUE(runCommand(cmd::Acquire));
        ASSERT_TRUE(pumpUntil([&] { return app()->Mode() == ModeIdle && app()->Ready(); }));
        EXPECT_TRUE(done || !during);
    }
};

class ColourHalfGeometry : public HalfGeometry {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.profileInts["LAST CAMERA"] = 1;   // the built-in colour camera
        return o;
    }
};

}  // namespace

TEST_F(MonoHalfGeometry, FocusShowsTheFrameTurnedByTheFocusHalf)
{
    for (const Turns& t : kTurns) {
        SCOPED_TRACE(std::to_string(t.acquire) + " / " + std::to_string(t.focus));
        turn(t);
        CVantorView* view = focus();
        ASSERT_NE(view, nullptr);
        ASSERT_FALSE(view->m_bColor);
        EXPECT_EQ(view->m_pDoc->m_nHalf, SettingsFocus);
        expectGeometry(*view, codeOf(SettingsFocus), kSerial, kParallel);
        expectMonoPicture(*view, codeOf(SettingsFocus));
        expectReadout(*view, codeOf(SettingsFocus));
        app()->closeAllDocuments();
        pump();
    }
}

TEST_F(MonoHalfGeometry, AFileOpenedWhileTheRecordedHalfIsFocusIsTurnedByTheAcquireHalf)
{
    turn({0, 1, 0});
    CVantorView* focused = focus();
    ASSERT_NE(focused, nullptr);
    ASSERT_EQ(app()->SettingsMode(), SettingsFocus);
    const CVantorDoc& taken = *focused->m_pDoc;
    const std::vector<uint16_t> shown = qvtest::screenPicture(
        frameOf(taken).data(), codeOf(SettingsFocus), taken.m_nWidth, taken.m_nHeight);
    const std::string file = programDir() + "/focus.img";
    fileDialogs().choose(file, 4);
    ASSERT_TRUE(focused->m_pDoc->SaveImageAs());
    app()->closeAllDocuments();
    pump();

    ASSERT_EQ(app()->SettingsMode(), SettingsFocus);
    fileDialogs().choose(file, 4);
    ASSERT_TRUE(runCommand(cmd::FileOpen));
    pump();
    CVantorView* view = activeView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_pDoc->m_nHalf, SettingsAcquire);
    // The Focus image's picture, in rows as long as it is wide under the unturned Acquire half.
    EXPECT_EQ(qvtest::screenPicture(frameOf(*view->m_pDoc).data(), codeOf(SettingsAcquire),
                                    view->m_pDoc->m_nWidth, view->m_pDoc->m_nHeight),
              shown);
    expectGeometry(*view, codeOf(SettingsAcquire), kParallel, kSerial);
    expectMonoPicture(*view, codeOf(SettingsAcquire));
    expectReadout(*view, codeOf(SettingsAcquire));
}

TEST_F(ColourHalfGeometry, CorrectedFocusShowsTheColourFrameTurnedByTheFocusHalf)
{
    ASSERT_EQ(app()->m_camera.colorMode, 2);
    // A Focus image is in colour when it is corrected: bias and dark frames of the region first.
    ExperimentRecord& e = app()->m_activeExperiment;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    pumpUntil([&] { return app()->Mode() == ModeIdle && app()->Ready(); });
    ASSERT_TRUE(calibrateAnsweringOk());
    app()->closeAllDocuments();
    pump();
    e.imageType[1] = ImageNormal;

    for (const Turns& t : kTurns) {
        SCOPED_TRACE(std::to_string(t.acquire) + " / " + std::to_string(t.focus));
        turn(t);
        CVantorView* view = focus();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->m_bColor);
        const CVantorDoc& doc = *view->m_pDoc;
        const int code = codeOf(SettingsFocus);
        expectGeometry(*view, code, kSerial, kParallel);
        expectReadout(*view, code);

        // The mosaic is read in camera rows of the region's length...
        const int L = doc.m_nHistogramSize;
        const colour_ref::Demosaiced rgb = colour_ref::demosaic(
            frameOf(doc), kSerial, kParallel, doc.m_nSerialOrigin, doc.m_nParallelOrigin, L);
        ASSERT_EQ(doc.m_pRgb.size(), rgb.rgb.size());
        for (size_t i = 0; i < rgb.rgb.size(); ++i)
            ASSERT_TRUE(doc.m_pRgb[i].red == rgb.rgb[i].red && doc.m_pRgb[i].green == rgb.rgb[i].green &&
                        doc.m_pRgb[i].blue == rgb.rgb[i].blue)
                << "camera pixel " << i;
        EXPECT_EQ(view->m_nMeanRed, rgb.mean[0]);
        EXPECT_EQ(view->m_nMeanGreen, rgb.mean[1]);
        EXPECT_EQ(view->m_nMeanBlue, rgb.mean[2]);
        // ...and shown turned by the Focus half.
        const colour_ref::RenderSetup rs = colour_ref::renderSetupOf(*view);
        EXPECT_EQ(bitsOf(*view),
                  colour_ref::render(rgb.rgb, doc.m_nWidth, doc.m_nHeight, code, L, rs));
        app()->closeAllDocuments();
        pump();
    }
}

// A quarter turn applied in the camera window while an Acquire waits for its exposure is stored
// at once and reaches the next image; the image being taken is shown as its buffers were made
// (its view turns it by its document's code), never sheared into a window of the other shape.
TEST_F(TurnDuringExposure, ATurnAppliedWhileAnAcquireWaitsReachesTheNextImage)
{
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    CCamPropSht& sheet = *mainFrame()->m_pCamPropFrm->m_pSheet;
    sheet.tabBar()->setCurrentIndex(CCamPropSht::PagePreferences);
    acquire([&] {
        sheettest::click(sheet.m_pref, res::IDC_PREF_ROT90);
        sheet.button(CCamPropSht::IdApply)->click();
    });
    ASSERT_EQ(app()->m_activeExperiment.rotation[0], 1);
    CVantorView* view = activeView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_pDoc->m_nOrientation, 0);
    expectGeometry(*view, 0, kSerial, kParallel);
    expectMonoPicture(*view, 0);
    expectReadout(*view, 0);

    acquire(nullptr);
    view = activeView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_pDoc->m_nOrientation, 1);
    expectGeometry(*view, 1, kSerial, kParallel);
    expectMonoPicture(*view, 1);
}
