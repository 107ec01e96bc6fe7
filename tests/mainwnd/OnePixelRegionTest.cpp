// Regions and chips one pixel across, through the whole program: a click in ROI mode makes a
// region of one pixel that the next Acquire shows without a word, a chip one pixel high is
// watched in Focus without a word, and after a click region the Region/Binning page, the
// experiment and the next Acquire agree on the region whichever way the user goes back to the
// full chip.
#include "support/MouseDrag.h"
#include "support/ProgramFixture.h"

#include "app/ExperimentRecord.h"
#include "app/RunTestSupport.h"
#include "cameralib/SimCameraLibrary.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "mainwnd/MainFrame.h"
#include "program/VantorApp.h"
#include "resources/CommandIds.h"
#include "resources/templates/RegionTemplate.h"
#include "settings/CamPropFrm.h"
#include "settings/CamPropSht.h"

#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kChipW = 1392, kChipH = 1040;   // the simulated mono camera
constexpr int kRoi = 5, kFullCcd = 6;         // region choices

const int kPresetIds[] = {res::IDC_REGION_CENTRAL,     res::IDC_REGION_TOP_LEFT,
                          res::IDC_REGION_TOP_RIGHT,   res::IDC_REGION_BOTTOM_LEFT,
                          res::IDC_REGION_BOTTOM_RIGHT, res::IDC_REGION_ROI,
                          res::IDC_REGION_FULL};

// A region with its choice: what a half holds, or what the page shows.
struct Region {
    int choice, serialOrigin, parallelOrigin, serialSize, parallelSize;
    bool operator==(const Region&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Region& r)
{
    return os << "choice " << r.choice << " at " << r.serialOrigin << "," << r.parallelOrigin
              << " " << r.serialSize << " x " << r.parallelSize;
}

const Region kWholeChip{kFullCcd, 0, 0, kChipW, kChipH};

class OnePixelRegionTest : public qvtest::ProgramFixture {
protected:
    void SetUp() override
    {
        qvtest::ProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        runtest::useQuickRawImages(app()->m_activeExperiment);
    }

    Region halfRegion(SettingsHalf h) const
    {
        const ExperimentRecord& e = app()->m_activeExperiment;
        return {half(e.regionChoice, h), half(e.serialOrigin, h), half(e.parallelOrigin, h),
                half(e.serialSize, h), half(e.parallelSize, h)};
    }

    CVantorView* acquire()
    {
        EXPECT_TRUE(runCommand(cmd::Acquire));
        pump();
        return mainFrame()->ActiveImageView();
    }

    // The region the camera was set up with for the last acquisition, as origin and size.
    Region lastSetup() const
    {
        std::vector<int64_t> a;
        for (const camlib::SimCall& c : sim().callLog())
            if (c.name == "SetupSequence" && c.args.size() >= 9)
                a.assign(c.args.begin() + 3, c.args.begin() + 9);
        if (a.empty())
            return {};
        return {-1, int(a[0]), int(a[3]), int(a[1] - a[0] + 1), int(a[4] - a[3] + 1)};
    }

    // Acquires and checks that the camera read the Acquire half's region, and the image shows it.
    void expectAcquireReads(const Region& r)
    {
        sim().clearCallLog();
        CVantorView* view = acquire();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(lastSetup(), (Region{-1, r.serialOrigin, r.parallelOrigin, r.serialSize, r.parallelSize}));
        const CameraRegion& cr = app()->m_camera.region;
        EXPECT_EQ((Region{r.choice, cr.serialOrigin, cr.parallelOrigin, cr.serialSize, cr.parallelSize}), r);
        EXPECT_EQ(QSize(view->m_nWidth, view->m_nHeight), QSize(r.serialSize, r.parallelSize));
    }

    CCamPropSht& sheet() const { return *mainFrame()->m_pCamPropFrm->m_pSheet; }
    CPropRegion& page() const { return sheet().m_region; }

    // Properties (Acquire) on the Region/Binning page.
    void showRegionPage()
    {
        ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
        pump();
        ASSERT_NE(mainFrame()->m_pCamPropFrm, nullptr);
        sheet().setActivePage(CCamPropSht::PageRegion);
    }

    // The preset whose button is checked and the four boxes, as the user reads them.
    Region shownOnPage() const
    {
        Region r{-1, 0, 0, 0, 0};
        for (int p = 0; p < 7; ++p)
            if (auto* b = page().controlAs<QRadioButton>(kPresetIds[p]); b && b->isChecked())
                r.choice = p;
        auto box = [&](int id) { return std::stoi(page().itemText(id)); };
        r.serialOrigin = box(res::IDC_REGION_ORIGIN_X);
        r.parallelOrigin = box(res::IDC_REGION_ORIGIN_Y);
        r.serialSize = box(res::IDC_REGION_SIZE_X);
        r.parallelSize = box(res::IDC_REGION_SIZE_Y);
        return r;
    }

    void closeSheet()
    {
        sheet().button(CCamPropSht::IdClose)->click();
        pump();
    }

    // The page shows what the Acquire half holds.
    void expectPageShows(const Region& r)
    {
        showRegionPage();
        EXPECT_EQ(shownOnPage(), r);
        closeSheet();
    }

    // The window shows its one pixel at the default zoom of 50 %, and no box came.
    void expectOnePixelShown(CVantorView* view)
    {
        ASSERT_EQ(QSize(view->m_nWidth, view->m_nHeight), QSize(1, 1));
        EXPECT_DOUBLE_EQ(view->m_dZoom, 0.5);
        EXPECT_EQ(view->totalSize(), QSize(1, 1));
        const QImage shown = view->viewport()->grab().toImage();
        pump();
        ASSERT_FALSE(view->m_pDisplayBits.empty());
        EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFFu, view->m_pDisplayBits[0]);
    }
};

// A click without a drag at client (40, 30), zoom 0.5: image column 80, row 60, moved back one
// as the pick window's first column and row.
const Region kClicked{kRoi, 79, 59, 1, 1};

TEST_F(OnePixelRegionTest, ClickRegionIsAcquiredAndDrawnAtFiftyPercent)
{
    CVantorView* view = acquire();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(runCommand(cmd::SetRoi));
    qvtest::drag(view, QPoint(40, 30), QPoint(40, 30));
    EXPECT_EQ(halfRegion(SettingsAcquire), kClicked);
    EXPECT_EQ(halfRegion(SettingsFocus), kClicked);
    expectAcquireReads(kClicked);
    expectOnePixelShown(mainFrame()->ActiveImageView());
}

// Each way back to the full chip after a click region; the page's way leaves ROI mode on, so
// the user's next click in an image (to bring it forward, say) is a region of interest again,
// and the page, the experiment and Acquire agree on that too.
TEST_F(OnePixelRegionTest, PageExperimentAndAcquireAgreeAfterEveryWayBackToTheFullChip)
{
    enum Way { PagePreset, SetRoiOff, ToolbarFullCcd };
    struct Case {
        const char* name;
        Way way;
        Region focusAfter;   // the Focus half after the way back
        bool roiModeAfter;
    };
    const Case cases[] = {
        {"the page's Full CCD, Apply, Close", PagePreset, kClicked, true},
        {"Set ROI off", SetRoiOff, kWholeChip, false},
        {"the toolbar's Set Full CCD", ToolbarFullCcd, kWholeChip, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVantorView* view = acquire();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(runCommand(cmd::SetRoi));
        qvtest::drag(view, QPoint(40, 30), QPoint(40, 30));
        expectAcquireReads(kClicked);
        expectPageShows(kClicked);

        switch (c.way) {
        case PagePreset:
            showRegionPage();
            page().controlAs<QRadioButton>(res::IDC_REGION_FULL)->click();
            EXPECT_EQ(shownOnPage(), kWholeChip);
            sheet().button(CCamPropSht::IdApply)->click();
            closeSheet();
            break;
        case SetRoiOff:
            ASSERT_TRUE(runCommand(cmd::SetRoi));
            break;
        case ToolbarFullCcd:
            ASSERT_TRUE(runCommand(cmd::SetFullCcd));
            break;
        }
        EXPECT_EQ(bool(mainFrame()->m_bRoiMode), c.roiModeAfter);
        EXPECT_EQ(halfRegion(SettingsAcquire), kWholeChip);
        EXPECT_EQ(halfRegion(SettingsFocus), c.focusAfter);
        expectPageShows(kWholeChip);
        expectAcquireReads(kWholeChip);

        // A click in the full image: a region of interest while ROI mode is on, nothing else
        // otherwise.
        CVantorView* full = mainFrame()->ActiveImageView();
        ASSERT_NE(full, nullptr);
        qvtest::drag(full, QPoint(40, 30), QPoint(40, 30));
        const Region now = c.roiModeAfter ? kClicked : kWholeChip;
        EXPECT_EQ(halfRegion(SettingsAcquire), now);
        expectPageShows(now);
        expectAcquireReads(now);
        if (c.roiModeAfter) {
            // The page's Full CCD as the user picks it again: the full chip once more.
            showRegionPage();
            page().controlAs<QRadioButton>(res::IDC_REGION_FULL)->click();
            sheet().button(CCamPropSht::IdApply)->click();
            closeSheet();
            expectAcquireReads(kWholeChip);
            ASSERT_TRUE(runCommand(cmd::SetRoi));   // ROI mode off for the next case
        }
        // Both halves whole again for the next case.
        ASSERT_TRUE(runCommand(cmd::SetFullCcd));
        ASSERT_TRUE(runCommand(cmd::SetFullCcd));
        app()->closeAllDocuments();
        pump();
        ASSERT_EQ(halfRegion(SettingsFocus), kWholeChip);
    }
}

// A chip of 65535 x 1: every Focus frame is drawn one screen pixel high, without a box.
class LineChipTest : public qvtest::ProgramFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.camerasFile =
            "camera Line Camera\n"
            "chip QVT-LINE\n"
            "size 65535 1\n"
            "noise off\n"
            "port Normal\n"
            "speed 100 16 8 4 1\n";
        return o;
    }
};

TEST_F(LineChipTest, FocusRunDrawsEveryFrameWithoutAMessage)
{
    ASSERT_TRUE(app()->m_bCameraOpen);
    ExperimentRecord& e = app()->m_activeExperiment;
    runtest::useQuickRawImages(e);
    ASSERT_EQ(half(e.serialSize, SettingsFocus), 65535);
    ASSERT_EQ(half(e.parallelSize, SettingsFocus), 1);

    // Every few frames the window is painted as the screen would, and the run stops after 12.
    int painted = 0;
    bool rowShown = true;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (app()->Mode() != ModeFocus || app()->m_nImageCounter < 2)
            return;
        CVantorView* view = mainFrame()->ActiveImageView();
        if (view && !view->m_pDisplayBits.empty()) {
            const QImage shown = view->viewport()->grab().toImage();
            ++painted;
            // Screen column x shows one of the image columns it covers.
            const int step = int(1.0 / view->m_dZoom);
            for (int x = 0; x < std::min(shown.width(), 200); ++x) {
                const uint32_t p = shown.pixel(x, 0) & 0xFFFFFFu;
                bool covered = false;
                for (int i = 0; i < step; ++i)
                    covered = covered || p == view->m_pDisplayBits[size_t(step * x + i)];
                rowShown = rowShown && covered;
            }
        }
        if (app()->m_nImageCounter >= 12)
            app()->dispatchCommand(cmd::Focus);
    });
    timer.start(1);
    ASSERT_TRUE(runCommand(cmd::Focus));
    timer.stop();
    pump();
    EXPECT_GE(app()->m_nImageCounter, 12);
    EXPECT_GT(painted, 0);
    EXPECT_TRUE(rowShown);
    CVantorView* view = mainFrame()->ActiveImageView();
    ASSERT_NE(view, nullptr);
    std::cerr << "zooms " << half(e.zoom, SettingsFocus) << " " << half(e.zoom, SettingsAcquire) << " view " << view->m_dZoom << " total " << view->totalSize().width() << " w " << view->m_nWidth << "\n";
    // The Focus half bins the line (into one row of 32767 pixels with the default binning).
    EXPECT_EQ(view->m_nHeight, 1);
    EXPECT_LT(view->m_dZoom, 1.0);
    EXPECT_EQ(view->totalSize(), QSize(int(view->m_nWidth * view->m_dZoom), 1));
    EXPECT_TRUE(messages().shown().empty());   // the recorder fails on any box
}

}  // namespace
