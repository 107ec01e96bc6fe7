// Sequence Control end to end: a five-frame corrected sequence from the simulated camera opens
// the window, and stepping through it shows each frame, corrected once, in the image window.
#include "support/ProgramFixture.h"

#include "program/VantorApp.h"
#include "cameralib/SimCameraLibrary.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/Dialog.h"
#include "mainwnd/MainFrame.h"
#include "document/SequenceDlg.h"
#include "resources/CommandIds.h"

#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 5;
constexpr double kSceneRate = 1500.0;   // electrons per pixel per second
constexpr double kExposure = 1.0;

class SequenceControlTest : public qvtest::ProgramFixture {
protected:
    CVantorApp& vantor() { return *app(); }

    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(vantor().m_bCameraOpen);
        // A flat scene with noise: every frame has the same mean but pixels of its own.
        camlib::SimCameraDescription& cam = sim().cameraDescription(0);
        cam.scene = camlib::SimSceneKind::Flat;
        cam.sceneLevel[0] = cam.sceneLevel[1] = cam.sceneLevel[2] = kSceneRate;
        cam.darkCurrent = 450.0;
        cam.darkDoubling = 1.0e9;
        ExperimentRecord& e = vantor().m_activeExperiment;
        e.imageType[0] = ImageNormal;
        e.exposureTime[0] = kExposure;
        e.autoExposure[0] = 0;
        e.reuseWindow[0] = 0;
        e.saveOnClose[0] = 0;
        e.sequenceFrames[0] = kFrames;
        e.shutterOpenMode[0] = 1;

        // The first corrected image calibrates the camera.
        messages().expect("Calibration file not found for this camera.");
        messages().expect(
            "Calibrating the camera.\nPlease block all light to the camera.\nPress the OK button "
            "when ready.",
            fw::MsgIcon::Warning, fw::MsgButtons::OkCancel, fw::MsgAnswer::Ok);
        messages().expect("Please restore light to the camera.");
        ASSERT_TRUE(runCommand(cmd::Acquire));
        doc = activeDocument();
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->m_nFrames, kFrames);
        view = mainFrame()->ActiveImageView();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->m_pDoc, doc);
        dlg = doc->m_pSequenceDlg.get();
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(dlg->hasWindow());
        ASSERT_EQ(doc->m_bSequenceShown, 1);
        frameLength = size_t(doc->m_nWidth) * size_t(doc->m_nHeight);
        firstFrame = doc->m_pFrame;
        ASSERT_NE(firstFrame, nullptr);
    }

    // The expected mean of a corrected frame: the scene's signal alone.
    double signal() const
    {
        const CameraState& c = app()->m_camera;
        const int port = c.currentPort;
        const camlib::SimSpeed& speed = sim().cameraDescription(0).ports.at(size_t(port))
                                            .speeds.at(size_t(c.speedIndex[port]));
        return kSceneRate * kExposure * double(c.gainIndex[port]) / speed.electronsPerAdu;
    }

    double frameMean(int n) const
    {
        const MonoPixel* f = firstFrame + size_t(n) * frameLength;
        return std::accumulate(f, f + frameLength, 0.0) / double(frameLength);
    }

    // The spin's arrow pointing `arrow`, clicked as the user would.
    void clickArrow(Qt::ArrowType arrow)
    {
        ASSERT_NE(dlg->m_spin, nullptr);
        for (QToolButton* b : dlg->m_spin->findChildren<QToolButton*>()) {
            if (b->arrowType() == arrow) {
                b->click();
                return;
            }
        }
        FAIL() << "no arrow button";
    }

    // What the image window shows now, with the frame the document addresses.
    struct Shown {
        int frame;
        const MonoPixel* pixels;
        DisplayBitmap bitmap;
        std::string title;
    };
    Shown shown() const
    {
        return {doc->m_nCurrentFrame, doc->m_pFrame, view->m_pDisplayBits, doc->title()};
    }

    CVantorDoc* doc = nullptr;
    CVantorView* view = nullptr;
    CSequenceDlg* dlg = nullptr;
    size_t frameLength = 0;
    MonoPixel* firstFrame = nullptr;
};

TEST_F(SequenceControlTest, SteppingShowsEachFrameCorrectedOnce)
{
    const std::string baseTitle = doc->title();
    ASSERT_EQ(baseTitle.find(' '), std::string::npos) << baseTitle;
    EXPECT_EQ(doc->m_nCurrentFrame, 0);
    EXPECT_EQ(dlg->window()->itemText(CSequenceDlg::IdBaseTitle), baseTitle);
    EXPECT_EQ(dlg->window()->itemText(CSequenceDlg::IdFrameEdit), "0");
    // The first frame was corrected when the window was first shown, the others not yet.
    ASSERT_EQ(doc->m_pCorrected.size(), size_t(kFrames));
    EXPECT_EQ(doc->m_pCorrected[0], 1);
    for (int n = 1; n < kFrames; ++n)
        EXPECT_EQ(doc->m_pCorrected[size_t(n)], 0) << n;
    EXPECT_NEAR(frameMean(0), signal(), 2.0);
    EXPECT_GT(frameMean(1), signal() + 20.0);   // still holds bias and dark current

    std::vector<Shown> seen{shown()};
    for (int n = 1; n < kFrames; ++n) {
        clickArrow(Qt::RightArrow);
        const Shown s = shown();
        EXPECT_EQ(s.frame, n);
        EXPECT_EQ(s.pixels, firstFrame + size_t(n) * frameLength) << n;
        EXPECT_EQ(s.title, baseTitle + " Frame " + std::to_string(n));
        EXPECT_EQ(dlg->window()->itemText(CSequenceDlg::IdFrameEdit), std::to_string(n));
        EXPECT_EQ(doc->m_pCorrected[size_t(n)], 1) << n;
        EXPECT_NEAR(frameMean(n), signal(), 2.0) << n;
        EXPECT_EQ(doc->m_nState, DocIdle);
        seen.push_back(s);
    }
    // Each frame has a picture of its own.
    std::set<DisplayBitmap> bitmaps;
    for (const Shown& s : seen) {
        EXPECT_EQ(s.bitmap.size(), frameLength);
        bitmaps.insert(s.bitmap);
    }
    EXPECT_EQ(bitmaps.size(), size_t(kFrames));

    // Past the last frame the arrow wraps to the first, below the first to the last; the
    // frames come back as they were shown: nothing is corrected twice.
    std::vector<MonoPixel> frame4(firstFrame + 4 * frameLength, firstFrame + 5 * frameLength);
    std::vector<MonoPixel> frame0(firstFrame, firstFrame + frameLength);
    clickArrow(Qt::RightArrow);
    EXPECT_EQ(doc->m_nCurrentFrame, 0);
    EXPECT_EQ(doc->title(), baseTitle + " Frame 0");
    EXPECT_EQ(view->m_pDisplayBits, seen[0].bitmap);
    EXPECT_EQ(std::vector<MonoPixel>(firstFrame, firstFrame + frameLength), frame0);
    clickArrow(Qt::LeftArrow);
    EXPECT_EQ(doc->m_nCurrentFrame, 4);
    EXPECT_EQ(doc->m_pFrame, firstFrame + 4 * frameLength);
    EXPECT_EQ(view->m_pDisplayBits, seen[4].bitmap);
    EXPECT_EQ(std::vector<MonoPixel>(firstFrame + 4 * frameLength, firstFrame + 5 * frameLength),
              frame4);
    for (int n = 0; n < kFrames; ++n)
        EXPECT_NEAR(frameMean(n), signal(), 2.0) << n;
}

TEST_F(SequenceControlTest, EnterShowsTheTypedFrameAndRefusesOneOutsideTheSequence)
{
    const std::string baseTitle = doc->title();
    QLineEdit* edit = dlg->window()->controlAs<QLineEdit>(CSequenceDlg::IdFrameEdit);
    ASSERT_NE(edit, nullptr);

    edit->setText("3");
    dlg->OnOK();
    EXPECT_EQ(doc->m_nCurrentFrame, 3);
    EXPECT_EQ(doc->m_pFrame, firstFrame + 3 * frameLength);
    EXPECT_EQ(doc->title(), baseTitle + " Frame 3");
    EXPECT_EQ(doc->m_pCorrected[3], 1);
    EXPECT_EQ(doc->m_pCorrected[1], 0);   // frames passed over are left alone

    // The frame already shown: nothing is rendered again.
    std::fill(view->m_pDisplayBits.begin(), view->m_pDisplayBits.end(), 0x123456u);
    dlg->OnOK();
    EXPECT_EQ(view->m_pDisplayBits.front(), 0x123456u);

    messages().expect("Error - Frame # must be in the range 0 to 4.");
    edit->setText("5");
    dlg->OnOK();
    EXPECT_EQ(doc->m_nCurrentFrame, 3);
    EXPECT_EQ(edit->text().toStdString(), "3");
    EXPECT_EQ(doc->title(), baseTitle + " Frame 3");
}

TEST_F(SequenceControlTest, ArrowsStepFromTheTypedFrame)
{
    struct Case {
        const char* typed;
        bool enter;
        Qt::ArrowType arrow;
        int expected;
    };
    const Case cases[] = {
        {"3", true, Qt::RightArrow, 4},
        {"3", true, Qt::LeftArrow, 2},
        {"4", true, Qt::RightArrow, 0},   // past the last frame
        {"0", true, Qt::LeftArrow, 4},    // below the first frame
        {"1", false, Qt::RightArrow, 2},  // typed, not yet entered: the edit is the spin's buddy
    };
    const std::string baseTitle = doc->title();
    QLineEdit* edit = dlg->window()->controlAs<QLineEdit>(CSequenceDlg::IdFrameEdit);
    ASSERT_NE(edit, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.arrow == Qt::RightArrow ? " right" : " left"));
        // Start from a frame other than the one typed.
        edit->setText(c.typed[0] == '2' ? "1" : "2");
        dlg->OnOK();
        edit->setText(c.typed);
        if (c.enter) {
            dlg->OnOK();
            ASSERT_EQ(doc->m_nCurrentFrame, std::stoi(c.typed));
        }
        clickArrow(c.arrow);
        EXPECT_EQ(doc->m_nCurrentFrame, c.expected);
        EXPECT_EQ(doc->m_pFrame, firstFrame + size_t(c.expected) * frameLength);
        EXPECT_EQ(doc->title(), baseTitle + " Frame " + std::to_string(c.expected));
        EXPECT_EQ(edit->text().toStdString(), std::to_string(c.expected));
        EXPECT_EQ(dlg->SpinPosition(), c.expected);
    }
}

TEST_F(SequenceControlTest, ReopenedWindowStartsFromTheBaseTitleAndTheFirstFrame)
{
    const std::string baseTitle = doc->title();
    clickArrow(Qt::RightArrow);
    clickArrow(Qt::RightArrow);
    ASSERT_EQ(doc->title(), baseTitle + " Frame 2");

    // The Sequence Control command closes the window and opens it again.
    ASSERT_TRUE(runCommand(cmd::SequenceControl));
    EXPECT_FALSE(dlg->hasWindow());
    EXPECT_EQ(doc->m_bSequenceShown, 0);
    EXPECT_EQ(doc->m_pFrame, firstFrame);
    ASSERT_TRUE(runCommand(cmd::SequenceControl));
    ASSERT_TRUE(dlg->hasWindow());
    EXPECT_EQ(doc->m_bSequenceShown, 1);
    EXPECT_EQ(dlg->window()->itemText(CSequenceDlg::IdBaseTitle), baseTitle);
    EXPECT_EQ(dlg->m_pFirstFrame, firstFrame);

    // The frame after the one shown before comes next, at its own place in the buffer.
    clickArrow(Qt::RightArrow);
    EXPECT_EQ(doc->title(), baseTitle + " Frame 3");
    EXPECT_EQ(doc->m_pFrame, firstFrame + 3 * frameLength);
    EXPECT_NEAR(frameMean(3), signal(), 2.0);
    EXPECT_NEAR(frameMean(0), signal(), 2.0);
}

TEST_F(SequenceControlTest, AcquiringAgainIntoTheWindowKeepsSteppingInsideTheNewFrames)
{
    clickArrow(Qt::RightArrow);
    clickArrow(Qt::RightArrow);
    ASSERT_EQ(doc->m_nCurrentFrame, 2);

    // Again into this window, after an exposure search: the sequence is taken into a buffer of
    // its own, with Sequence Control still open.
    ExperimentRecord& e = vantor().m_activeExperiment;
    e.reuseWindow[0] = 1;
    e.autoExposure[0] = 1;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    ASSERT_EQ(activeDocument(), doc);
    ASSERT_TRUE(dlg->hasWindow());
    MonoPixel* const newFirst = doc->FrameBufferStart();
    ASSERT_NE(newFirst, nullptr);
    EXPECT_EQ(doc->m_pFrame, newFirst);

    clickArrow(Qt::RightArrow);
    EXPECT_EQ(doc->m_nCurrentFrame, 3);
    EXPECT_EQ(doc->m_pFrame, newFirst + 3 * frameLength);
    EXPECT_EQ(doc->m_pCorrected[3], 1);
    EXPECT_EQ(view->m_pDisplayBits.size(), frameLength);

    // Closing the window puts the document back on the first of the new frames.
    ASSERT_TRUE(runCommand(cmd::SequenceControl));
    EXPECT_FALSE(dlg->hasWindow());
    EXPECT_EQ(doc->m_pFrame, newFirst);
}

}  // namespace
