// Display Scaling end to end on a mono image with known pixels: typed levels, the region's
// levels, empty and out-of-image regions, Cancel, and refused entries.
#include "ImageDialogFixture.h"

#include "dialogs/ColorBalanceDlg.h"
#include "dialogs/ScalingDlg.h"
#include "framework/ChildFrame.h"
#include "framework/Dialog.h"
#include "framework/DialogTemplate.h"
#include "framework/DocTemplate.h"
#include "framework/Pump.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSlider>

#include <cmath>
#include <cstring>

namespace {

// The fixture's image must be exactly this size, and SetUp asserts it. The largest known count, 95
// * 40 + 63 = 3863, fits in a 16-bit pixel.
constexpr int W = 96, H = 64;

// The known picture: count x * 40 + y at column x, row y.
uint16_t known(int x, int y) { return uint16_t(x * 40 + y); }

class ScalingTest : public dlgtest::ImageDialogFixture {
protected:
    // Any failed ASSERT here stops the test before its body runs. Every test therefore starts from
    // a mono W x H image whose frame holds the known counts and whose bitmap has been rendered
    // from them.
    void SetUp() override
    {
        ImageDialogFixture::SetUp();
        view = acquire();
        ASSERT_NE(view, nullptr);
        doc = view->m_pDoc;
        ASSERT_EQ(doc->m_nWidth, W);
        ASSERT_EQ(doc->m_nHeight, H);
        ASSERT_FALSE(view->m_bColor);
        fillKnown(*doc);
        render(*doc);
    }

    // Writes row-major with stride W. For example, column 2, row 3 lands at index 3 * 96 + 2 = 290
    // and holds 2 * 40 + 3 = 83.
    static void fillKnown(CVantorDoc& d)
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                d.m_pFrame[y * W + x] = known(x, y);
    }
    // The document renders its frame again, as after a new frame.
    static void render(CVantorDoc& d)
    {
        d.m_nState = DocAcquired;
        d.UpdateDisplay();
    }

    CScalingDlg& dlg() { return *mainFrame()->m_pScalingDlg; }
    // Only meaningful after open(), which asserts that the dialog has a window.
    fw::Dialog& w() { return *dlg().window(); }
    void type(int id, const char* text) { w().controlAs<QLineEdit>(id)->setText(text); }
    std::string shown(int id) { return w().itemText(id); }
    void press(int id) { w().controlAs<QPushButton>(id)->click(); }
    // Qt's click() toggles the box and emits its signals, so the dialog reacts to it just as it
    // would to the user.
    void clickScaleToRoi() { w().controlAs<QCheckBox>(CScalingDlg::IdScaleToRoi)->click(); }
    void open()
    {
        // A failed ASSERT here returns from open() only, and the calling test carries on.
        ASSERT_TRUE(runCommand(cmd::Scaling));
        ASSERT_TRUE(dlg().hasWindow());
    }
    // Sets slot 0 of the active experiment's region with binning 1, so the origins and sizes are
    // image columns and rows. For example, (10, 10, 5, 10) covers columns 10..19 and rows 5..14.
    void setRegion(int x, int width, int y, int height)
    {
        ExperimentRecord& e = app()->m_activeExperiment;
        e.serialOrigin[0] = x;
        e.serialSize[0] = width;
        e.serialBinning[0] = 1;
        e.parallelOrigin[0] = y;
        e.parallelSize[0] = height;
        e.parallelBinning[0] = 1;
    }

    // Every pixel of the bitmap as the levels black .. white show the known picture.
    void expectBitmapForLevels(int black, int white)
    {
        // Checks the bitmap size first, so the indexing below stays inside the buffer.
        ASSERT_EQ(view->m_pDisplayBits.size(), size_t(W * H));
        int wrong = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const uint32_t p = view->m_pDisplayBits[size_t(y * W + x)];
                const int v = known(x, y);
                // Splits the packed pixel into its three 8-bit channels from bits 16, 8 and 0.
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                bool ok = r == g && g == b;   // 256 greys spread evenly over the levels
                if (v <= black)
                    ok = ok && r == 0;
                else if (v >= white)
                    ok = ok && r == 255;
                else
                    ok = ok && std::abs(r - 256.0 * (v - black) / (white - black)) <= 1.0;
                // Every wrong pixel is counted, but only the first five are reported.
                if (!ok && ++wrong <= 5)
                    ADD_FAILURE() << "count " << v << " shown as " << std::hex << p;
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    CVantorView* view = nullptr;
    CVantorDoc* doc = nullptr;
};

}  // namespace

TEST_F(ScalingTest, TypedLevelsAreFixedByOkAndGiveTheExpectedBitmap)
{
    open();
    EXPECT_EQ(mainFrame()->m_bScalingShown, 1);
    EXPECT_TRUE(commandChecked(cmd::Scaling));
    EXPECT_EQ(w().windowTitle().toStdString(), "Display Scaling");
    // The edits start with the image's levels and are enabled for a mono image.
    EXPECT_EQ(shown(CScalingDlg::IdMaximum), std::to_string(view->m_settings.monoWhite));
    EXPECT_EQ(shown(CScalingDlg::IdMinimum), std::to_string(view->m_settings.monoBlack));
    EXPECT_TRUE(w().control(CScalingDlg::IdMinimum)->isEnabled());
    EXPECT_FALSE(w().isItemChecked(CScalingDlg::IdScaleToRoi));
    ASSERT_TRUE(w().controlAs<QPushButton>(CScalingDlg::IdApply)->isDefault());
    // Built from its registered template; every control reachable by its id.
    ASSERT_NE(fw::findDialogTemplate("Display Scaling"), nullptr);
    for (const fw::ControlTemplate& c : fw::findDialogTemplate("Display Scaling")->controls)
        EXPECT_EQ(w().findChild<QWidget*>(QString("ctl_%1").arg(c.id)), w().control(c.id)) << c.id;

    // Apply on a half that does not fix its levels: the automatic levels show.
    const auto automatic = view->m_pDisplayBits;
    // The fixed-level flags of slot 0 are still clear here. The typed levels are therefore not
    // applied, and the bitmap stays at the automatic levels.
    type(CScalingDlg::IdMinimum, "200");
    type(CScalingDlg::IdMaximum, "1200");
    press(CScalingDlg::IdApply);
    EXPECT_EQ(view->m_settings.monoWhite, uint16_t(doc->m_nHighLevel));
    EXPECT_EQ(view->m_pDisplayBits, automatic);

    // OK fixes the typed levels in the image's half and turns the automatic balance off.
    ExperimentRecord& e = app()->m_activeExperiment;
    // The balance flags are set first so that the test can see OK clear them.
    e.autoWhiteBalance[0] = e.autoBlackBalance[0] = 1;
    press(fw::IdOk);
    EXPECT_FALSE(dlg().hasWindow());
    EXPECT_EQ(mainFrame()->m_bScalingShown, 0);
    EXPECT_EQ(e.display[0].monoBlack, 200);
    EXPECT_EQ(e.display[0].monoWhite, 1200);
    EXPECT_EQ(e.fixedDisplayMin[0], 1);
    EXPECT_EQ(e.fixedDisplayMax[0], 1);
    EXPECT_EQ(e.autoWhiteBalance[0], 0);
    EXPECT_EQ(e.autoBlackBalance[0], 0);

    // They govern the next render of the image.
    render(*doc);
    EXPECT_EQ(view->m_settings.monoBlack, 200);
    EXPECT_EQ(view->m_settings.monoWhite, 1200);
    expectBitmapForLevels(200, 1200);

    // And now Apply shows typed levels at once.
    open();
    type(CScalingDlg::IdMinimum, "1000");
    type(CScalingDlg::IdMaximum, "3000");
    // With both fixed-level flags set, Apply repaints with the typed levels at once and keeps the
    // window open.
    e.fixedDisplayMin[0] = e.fixedDisplayMax[0] = 1;
    press(CScalingDlg::IdApply);
    EXPECT_TRUE(dlg().hasWindow());
    expectBitmapForLevels(1000, 3000);
}

TEST_F(ScalingTest, TheRegionOptionTakesItsLevelsFromTheRegion)
{
    // Columns 10..19 and rows 5..14 give a minimum of 10 * 40 + 5 = 405 and a maximum of 19 * 40 +
    // 14 = 774.
    setRegion(10, 10, 5, 10);   // counts 405 .. 774
    open();

    // Without ROI mode the box is refused.
    mainFrame()->m_bRoiMode = 0;
    // The expected message is registered before the click that raises it.
    messages().expect("You must select an ROI.");
    clickScaleToRoi();
    EXPECT_FALSE(w().isItemChecked(CScalingDlg::IdScaleToRoi));
    EXPECT_TRUE(w().control(CScalingDlg::IdMinimum)->isEnabled());
    EXPECT_TRUE(w().control(CScalingDlg::IdMaxLabel)->isEnabled());

    mainFrame()->m_bRoiMode = 1;
    clickScaleToRoi();
    EXPECT_TRUE(w().isItemChecked(CScalingDlg::IdScaleToRoi));
    // In ROI mode the region's minimum and maximum replace the edits, and the edits are disabled.
    EXPECT_EQ(shown(CScalingDlg::IdMinimum), "405");
    EXPECT_EQ(shown(CScalingDlg::IdMaximum), "774");
    EXPECT_FALSE(w().control(CScalingDlg::IdMinimum)->isEnabled());
    EXPECT_FALSE(w().control(CScalingDlg::IdMaxLabel)->isEnabled());

    // Apply and OK without ROI mode refuse and keep the window.
    mainFrame()->m_bRoiMode = 0;
    messages().expect("You must select an ROI.");
    press(fw::IdOk);
    EXPECT_TRUE(dlg().hasWindow());
    // The refused OK leaves the fixed-maximum flag of slot 0 at zero.
    EXPECT_EQ(app()->m_activeExperiment.fixedDisplayMax[0], 0);

    mainFrame()->m_bRoiMode = 1;
    press(fw::IdOk);
    EXPECT_FALSE(dlg().hasWindow());
    const ExperimentRecord& e = app()->m_activeExperiment;
    EXPECT_EQ(e.display[0].monoBlack, 405);
    EXPECT_EQ(e.display[0].monoWhite, 774);
    render(*doc);
    expectBitmapForLevels(405, 774);
}

TEST_F(ScalingTest, EmptyAndOutOfImageRegionsGiveLevelsWithinRange)
{
    struct Case {
        int x, width, y, height;
        const char* minimum;
        const char* maximum;
    } cases[] = {
        {10, 0, 5, 10, "0", "0"},              // no width
        {10, 10, 5, 0, "0", "0"},              // no height
        {500, 20, 5, 10, "0", "0"},            // right of the image
        {10, 20, 4000, 10, "0", "0"},          // below it
        {90, 20, 60, 20, "3660", "3863"},      // partly outside: only the part inside counts
    };
    // ROI mode stays on for every case, so the box is never refused here.
    mainFrame()->m_bRoiMode = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " +
                     std::to_string(c.width) + "x" + std::to_string(c.height));
        setRegion(c.x, c.width, c.y, c.height);
        open();
        clickScaleToRoi();
        EXPECT_EQ(shown(CScalingDlg::IdMinimum), c.minimum);
        EXPECT_EQ(shown(CScalingDlg::IdMaximum), c.maximum);
        press(CScalingDlg::IdApply);   // the shown values pass the range check again
        EXPECT_EQ(shown(CScalingDlg::IdMinimum), c.minimum);
        press(fw::IdOk);
        ASSERT_FALSE(dlg().hasWindow());
        const ExperimentRecord& e = app()->m_activeExperiment;
        // The levels stored by OK must match the shown text, so an empty region stores 0 and 0.
        EXPECT_EQ(std::to_string(e.display[0].monoBlack), c.minimum);
        EXPECT_EQ(std::to_string(e.display[0].monoWhite), c.maximum);
        fw::runPendingDestruction();
    }
}

TEST_F(ScalingTest, CancelGivesTheSavedSettingsBackToTheImageTheyCameFrom)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    open();
    // The settings and bitmap are captured before Apply changes them, so that Cancel can be
    // checked against them.
    const DisplaySettings saved = view->m_settings;
    const auto before = view->m_pDisplayBits;
    // Fixing both levels makes this Apply take effect on the first image at once.
    e.fixedDisplayMin[0] = e.fixedDisplayMax[0] = 1;
    type(CScalingDlg::IdMinimum, "1000");
    type(CScalingDlg::IdMaximum, "1100");
    press(CScalingDlg::IdApply);
    ASSERT_NE(view->m_pDisplayBits, before);

    // A second image becomes active; Cancel still restores the first.
    e.fixedDisplayMin[0] = e.fixedDisplayMax[0] = 0;
    CVantorView* second = acquire();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, view);
    const DisplaySettings secondBefore = second->m_settings;
    e.fixedDisplayMin[0] = e.fixedDisplayMax[0] = 1;
    e.display[0].monoBlack = saved.monoBlack;
    e.display[0].monoWhite = saved.monoWhite;
    press(fw::IdCancel);
    EXPECT_FALSE(dlg().hasWindow());
    EXPECT_EQ(mainFrame()->m_bScalingShown, 0);
    // memcmp compares every byte of the struct, so the restore must be byte-identical.
    EXPECT_EQ(std::memcmp(&view->m_settings, &saved, sizeof saved), 0);
    EXPECT_EQ(view->m_pDisplayBits, before);
    EXPECT_EQ(std::memcmp(&second->m_settings, &secondBefore, sizeof secondBefore), 0);

    // With the saved image closed, Cancel restores nothing and touches no other image.
    fw::runPendingDestruction();
    // The second image is made active so that the dialog opens for it and saves its settings.
    mainFrame()->mdiArea()->setActiveSubWindow(second->frame());
    open();
    CVantorDoc* secondDoc = second->m_pDoc;
    // The unsaved flag is cleared before FileClose runs.
    secondDoc->m_bUnsaved = 0;
    ASSERT_TRUE(runCommand(cmd::FileClose));
    // FileClose completes through the event loop; one remaining document means the second image is
    // closed.
    pumpUntil([&] { return app()->docTemplate()->documents().size() == 1; });
    const DisplaySettings firstNow = view->m_settings;
    // Cancel now finds its saved image gone. The first image's settings must stay exactly as they
    // were just before.
    press(fw::IdCancel);
    EXPECT_FALSE(dlg().hasWindow());
    EXPECT_EQ(std::memcmp(&view->m_settings, &firstNow, sizeof firstNow), 0);
}

TEST_F(ScalingTest, RefusedEntriesApplyNothing)
{
    open();
    const DisplaySettings before = view->m_settings;
    ExperimentRecord& e = app()->m_activeExperiment;
    e.fixedDisplayMin[0] = e.fixedDisplayMax[0] = 1;
    // 70000 exceeds the 16-bit range, so Apply is refused with the range message.
    type(CScalingDlg::IdMaximum, "70000");
    messages().expect("Please enter an integer between 0 and 65535.");
    press(CScalingDlg::IdApply);
    // An empty entry is refused with a different message, and OK then keeps the window open.
    type(CScalingDlg::IdMaximum, "");
    messages().expect("Please enter a positive integer.");
    press(fw::IdOk);
    EXPECT_TRUE(dlg().hasWindow());
    EXPECT_EQ(std::memcmp(&view->m_settings, &before, sizeof before), 0);
    // Neither refused press reaches the experiment record.
    EXPECT_EQ(e.display[0].monoWhite, before.monoWhite);
}

TEST_F(ScalingTest, ColourBalanceLeavesAMonoImageAlone)
{
    const auto before = view->m_pDisplayBits;
    ASSERT_TRUE(runCommand(cmd::ColorBalance));
    CColorBalanceDlg& balance = *mainFrame()->m_pColorBalanceDlg;
    ASSERT_TRUE(balance.isVisible());
    const double rg = app()->m_dRedGreenRatio;
    // Moving the red slider changes the shared red/green ratio, but the mono image's bitmap must
    // stay unchanged.
    balance.window()->controlAs<QSlider>(CColorBalanceDlg::IdRedSlider)->setValue(900);
    EXPECT_NE(app()->m_dRedGreenRatio, rg);
    EXPECT_EQ(view->m_pDisplayBits, before);
}
