// The Color Control page in the running program with the simulated colour camera: each slider
// changes the image the way it should, boxes and sliders keep in step, Close takes back an
// unapplied preview, Apply stores the settings, and balance picks set the levels.
#include "SheetTestSupport.h"

#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/DataExchange.h"
#include "framework/StringTable.h"
#include "resources/SettingsStringIds.h"
#include "resources/templates/ColorControlTemplate.h"

#include <QLineEdit>

#include <cmath>

using namespace res;
using namespace sheettest;

namespace {

constexpr int W = 240, H = 180;

struct Look {
    double luma = 0;     // mean of (r + g + b) / 3
    double spread = 0;   // standard deviation of that
    double chroma = 0;   // mean of max - min channel
    double redMinusBlue = 0;
};

Look lookOf(const CVantorView& view)
{
    Look l;
    double sq = 0;
    for (uint32_t p : view.m_pDisplayBits) {
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        const double y = (r + g + b) / 3.0;
        l.luma += y;
        sq += y * y;
        l.chroma += std::max({r, g, b}) - std::min({r, g, b});
        l.redMinusBlue += r - b;
    }
    const double n = double(view.m_pDisplayBits.size());
    l.luma /= n;
    l.spread = std::sqrt(std::max(0.0, sq / n - l.luma * l.luma));
    l.chroma /= n;
    l.redMinusBlue /= n;
    return l;
}

class ColorControlTestBase : public SheetFixture {
public:
    CRGBAdjust& page() const { return sheet().m_rgb; }
    void deliver() { deliverPosted(); }
    bool applyOn() const { return applyEnabled(); }

protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        ASSERT_NE(app()->m_camera.colorMode, 0);
    }

    // Acquires a window of the chip with the Acquire half, colour levels by the balance ratios,
    // or the same fixed levels for every channel.
    CVantorView* acquire(bool fixedLevels = false)
    {
        ExperimentRecord& e = app()->m_activeExperiment;
        e.imageType[0] = ImageRaw;
        e.exposureTime[0] = 1.0;
        e.autoExposure[0] = 0;
        e.autoWhiteBalance[0] = e.autoBlackBalance[0] = 0;
        e.fixedDisplayMax[0] = e.fixedDisplayMin[0] = fixedLevels ? 1 : 0;
        e.rotation[0] = e.mirrorX[0] = e.mirrorY[0] = 0;
        e.sharpen[0] = 0;
        e.colorMatrixOn[0] = 0;
        e.scaling5To95[0] = 0;
        e.zoom[0] = 1.0;
        e.redChannel[0] = e.greenChannel[0] = e.blueChannel[0] = 1;
        e.display[0] = DisplaySettings{{0, 0, 0}, {4095, 4095, 4095}, 50, 50, 45, 0, 0, 4095, 7};
        e.reuseWindow[0] = 0;
        e.shutterOpenMode[0] = 1;
        e.regionChoice[0] = 5;
        e.serialOrigin[0] = 400;
        e.parallelOrigin[0] = 300;
        e.serialSize[0] = W;
        e.parallelSize[0] = H;
        e.serialBinning[0] = e.parallelBinning[0] = 1;
        if (!runCommand(cmd::Acquire))
            return nullptr;
        pumpUntil([&] { return app()->Mode() == ModeIdle && app()->Ready(); });
        deliverPosted();
        CVantorDoc* doc = activeDocument();
        if (!doc || doc->views().empty())
            return nullptr;
        return dynamic_cast<CVantorView*>(doc->views().front());
    }

    // Acquires and opens the page with Brightness, Contrast.
    CVantorView* acquireAndOpen(bool fixedLevels = false)
    {
        CVantorView* v = acquire(fixedLevels);
        if (!v || !runCommand(cmd::BrightnessContrast))
            return nullptr;
        deliverPosted();
        return v;
    }

    const DisplaySettings& acquireHalf() const { return app()->m_activeExperiment.display[0]; }
};

// The built-in colour camera; its scene is grey light.
class ColorControlTest : public ColorControlTestBase {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.profileInts["LAST CAMERA"] = 1;
        return o;
    }
    void SetUp() override
    {
        ColorControlTestBase::SetUp();
        ASSERT_EQ(std::string(app()->m_camera.cameraNames[app()->m_camera.handle]),
                  "Simulated Colour 1392");
    }
};

// The same colour chip looking at coloured light (mostly red, less green, little blue), so that
// saturation and tint have colours to act on.
class TintedColorControlTest : public ColorControlTestBase {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.camerasFile = "camera Tinted Colour 1392\n"
                        "chip QVS-1392C\n"
                        "size 1392 1040\n"
                        "color-mode 2\n"
                        "adc-offset 120\n"
                        "scene pattern 3000 1500 400\n"
                        "port Normal\n"
                        "speed 100 12 10 4 1-3\n";
        return o;
    }
};

}  // namespace

TEST_F(ColorControlTest, BrightnessContrastOpensThePageLoadedFromTheImagesHalf)
{
    CVantorView* view = acquireAndOpen();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->m_bColor);
    EXPECT_EQ(sheet().activeIndex(), CCamPropSht::PageColor);
    CRGBAdjust& p = page();
    EXPECT_TRUE(p.m_bInitialized);
    EXPECT_EQ(p.itemText(IDC_COLOR_BRIGHTNESS), "50");
    EXPECT_EQ(p.itemText(IDC_COLOR_CONTRAST), "50");
    EXPECT_EQ(p.itemText(IDC_COLOR_SATURATION), "55");
    EXPECT_EQ(p.itemText(IDC_COLOR_TINT), "0");
    EXPECT_EQ(p.sliderPos(IDC_COLOR_BRIGHTNESS_SLIDER), 50);
    EXPECT_EQ(p.sliderPos(IDC_COLOR_SATURATION_SLIDER), 45);
    EXPECT_EQ(p.sliderPos(IDC_COLOR_TINT_SLIDER), 180);
    auto* slider = p.controlAs<QSlider>(IDC_COLOR_TINT_SLIDER);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->maximum(), 360);
    EXPECT_EQ(slider->pageStep(), 20);
    EXPECT_TRUE(slider->invertedAppearance());
    EXPECT_EQ(p.controlAs<QSlider>(IDC_COLOR_CONTRAST_SLIDER)->maximum(), 100);
    EXPECT_EQ(p.controlAs<QSlider>(IDC_COLOR_CONTRAST_SLIDER)->pageStep(), 10);
    // A colour camera's image: every control is offered, and the balance buttons have a target.
    for (int id : {IDC_COLOR_SATURATION_SLIDER, IDC_COLOR_SATURATION, IDC_COLOR_TINT_SLIDER,
                   IDC_COLOR_TINT, IDC_COLOR_WHITE_BALANCE, IDC_COLOR_BLACK_BALANCE})
        EXPECT_TRUE(p.isItemEnabled(id)) << id;
    EXPECT_TRUE(applyEnabled()) << "the show wrote new texts into boxes with change handlers";
    // Opening the page marked nothing unsaved (the acquisition already did; saving is not ours).
    EXPECT_EQ(p.m_pTarget, mainFrame());
}

namespace {

struct SliderCase {
    int slider, pos, back;
    const char* box;
    std::function<void(const Look& base, const Look& moved)> check;
};

// Each slider moved, its box and the image checked, and moved back to where it was loaded.
void moveEachSlider(ColorControlTestBase& t, CVantorView& view, const std::vector<SliderCase>& cases)
{
    const auto start = view.m_pDisplayBits;
    const Look base = lookOf(view);
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "slider " << c.slider << " at " << c.pos);
        drag(t.page(), c.slider, c.pos);
        t.deliver();
        EXPECT_EQ(t.page().itemText(c.slider + 4), c.box);
        c.check(base, lookOf(view));
        EXPECT_TRUE(t.applyOn());
        drag(t.page(), c.slider, c.back);
        t.deliver();
        EXPECT_EQ(view.m_pDisplayBits, start) << "back at the loaded position, the picture is back";
    }
    // Moving back does not disable Apply again.
    EXPECT_TRUE(t.applyOn());
}

}  // namespace

TEST_F(ColorControlTest, BrightnessAndContrastChangeTheImageAsTheyShould)
{
    CVantorView* view = acquireAndOpen();
    ASSERT_NE(view, nullptr);
    moveEachSlider(*this, *view, {
        // Up is more: brightness 80 % raises every level, 20 % lowers them.
        {IDC_COLOR_BRIGHTNESS_SLIDER, 20, 50, "80",
         [](const Look& b, const Look& l) { EXPECT_GT(l.luma, b.luma + 10); }},
        {IDC_COLOR_BRIGHTNESS_SLIDER, 80, 50, "20",
         [](const Look& b, const Look& l) { EXPECT_LT(l.luma, b.luma - 10); }},
        // Contrast 100 % spreads the levels about the means; 0 % draws them together.
        {IDC_COLOR_CONTRAST_SLIDER, 0, 50, "100",
         [](const Look& b, const Look& l) { EXPECT_GT(l.spread, b.spread * 1.5); }},
        {IDC_COLOR_CONTRAST_SLIDER, 100, 50, "0",
         [](const Look& b, const Look& l) { EXPECT_LT(l.spread, b.spread * 0.5); }},
    });
}

TEST_F(TintedColorControlTest, SaturationAndTintChangeTheColoursAsTheyShould)
{
    // The same levels for every channel, so that the picture's colours are the light's.
    CVantorView* view = acquireAndOpen(true);
    ASSERT_NE(view, nullptr);
    ASSERT_GT(lookOf(*view).chroma, 10.0) << "the scene's light is coloured";
    moveEachSlider(*this, *view, {
        // Saturation 0 % halves the colour differences: a greyer picture; 100 % a more colourful one.
        {IDC_COLOR_SATURATION_SLIDER, 100, 45, "0",
         [](const Look& b, const Look& l) { EXPECT_LT(l.chroma, b.chroma * 0.7); }},
        {IDC_COLOR_SATURATION_SLIDER, 0, 45, "100",
         [](const Look& b, const Look& l) { EXPECT_GT(l.chroma, b.chroma * 1.2); }},
        // A half turn of the tint turns the colour differences about: red becomes cyan-ish.
        {IDC_COLOR_TINT_SLIDER, 0, 180, "180",
         [](const Look& b, const Look& l) {
             EXPECT_LT(l.redMinusBlue * b.redMinusBlue, 0.0) << l.redMinusBlue << " " << b.redMinusBlue;
         }},
    });
}

TEST_F(ColorControlTest, ASliderMovedOnlyEnablesApplyAwayFromTheLoadedSettings)
{
    ASSERT_NE(acquireAndOpen(), nullptr);
    ASSERT_EQ(+page().m_loadedSettings.contrast, 50);
    ASSERT_EQ(page().sliderPos(IDC_COLOR_CONTRAST_SLIDER), 50);
    // Away from the loaded settings: Apply.
    sheet().enableButton(CCamPropSht::IdApply, false);   // whatever the show's loading did
    drag(page(), IDC_COLOR_CONTRAST_SLIDER, 40);
    EXPECT_EQ(page().itemText(IDC_COLOR_CONTRAST), "60");
    EXPECT_TRUE(applyEnabled());
    // Back to them: the move is taken, but it needs no Apply (and leaves an enabled Apply on).
    sheet().enableButton(CCamPropSht::IdApply, false);
    drag(page(), IDC_COLOR_CONTRAST_SLIDER, 50);
    EXPECT_EQ(page().itemText(IDC_COLOR_CONTRAST), "50");
    EXPECT_EQ(+page().m_settings.contrast, 50);
    EXPECT_FALSE(applyEnabled());
    drag(page(), IDC_COLOR_CONTRAST_SLIDER, 40);
    EXPECT_TRUE(applyEnabled());
    drag(page(), IDC_COLOR_CONTRAST_SLIDER, 50);
    EXPECT_TRUE(applyEnabled());
    // Dragging the contrast slider to the top shows 100 %.
    drag(page(), IDC_COLOR_CONTRAST_SLIDER, 0);
    EXPECT_EQ(page().itemText(IDC_COLOR_CONTRAST), "100");
    EXPECT_EQ(+page().m_settings.contrast, 0);
    EXPECT_TRUE(applyEnabled());
}

TEST_F(ColorControlTest, TypedValuesMoveTheSlidersAndAlwaysEnableApply)
{
    CVantorView* view = acquireAndOpen();
    ASSERT_NE(view, nullptr);
    type(page(), IDC_COLOR_BRIGHTNESS, "30");
    EXPECT_EQ(page().sliderPos(IDC_COLOR_BRIGHTNESS_SLIDER), 70);
    EXPECT_EQ(+page().m_settings.brightness, 70);
    EXPECT_TRUE(applyEnabled());
    type(page(), IDC_COLOR_TINT, "-90");
    EXPECT_EQ(page().sliderPos(IDC_COLOR_TINT_SLIDER), 270);
    EXPECT_EQ(+page().m_settings.tint, -90);
    deliverPosted();
    EXPECT_EQ(+view->m_settings.brightness, 70);
    EXPECT_EQ(+view->m_settings.tint, -90);

    // A number being typed raises nothing and moves nothing; a bad one is told at once.
    pressApply();
    EXPECT_FALSE(applyEnabled());
    type(page(), IDC_COLOR_SATURATION, "");
    type(page(), IDC_COLOR_SATURATION, "-");
    EXPECT_EQ(page().sliderPos(IDC_COLOR_SATURATION_SLIDER), 45);
    EXPECT_TRUE(applyEnabled());
    messages().expect(fw::msgIntegerBetween(0, 100));
    type(page(), IDC_COLOR_SATURATION, "-5");
    EXPECT_EQ(page().sliderPos(IDC_COLOR_SATURATION_SLIDER), 45);
    EXPECT_EQ(+page().m_settings.saturation, 45);
    // Leaving the box with a half-typed number checks it.
    type(page(), IDC_COLOR_SATURATION, "");
    messages().expect(fw::msgEnterInteger());
    leave(page(), IDC_COLOR_SATURATION);
}

TEST_F(ColorControlTest, CloseTakesBackAnUnappliedPreview)
{
    CVantorView* view = acquireAndOpen();
    ASSERT_NE(view, nullptr);
    const auto start = view->m_pDisplayBits;
    const DisplaySettings stored = acquireHalf();
    drag(page(), IDC_COLOR_BRIGHTNESS_SLIDER, 10);
    drag(page(), IDC_COLOR_SATURATION_SLIDER, 100);
    deliverPosted();
    ASSERT_NE(view->m_pDisplayBits, start);

    sheet().button(CCamPropSht::IdClose)->click();
    deliverPosted();
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(view->m_pDisplayBits, start);
    EXPECT_EQ(+view->m_settings.brightness, 50);
    // The half is untouched, and the page shows it again.
    EXPECT_EQ(std::memcmp(&acquireHalf(), &stored, sizeof stored), 0);
    EXPECT_EQ(page().sliderPos(IDC_COLOR_BRIGHTNESS_SLIDER), 50);
    EXPECT_EQ(page().itemText(IDC_COLOR_BRIGHTNESS), "50");
    EXPECT_EQ(page().itemText(IDC_COLOR_SATURATION), "55");
}

TEST_F(ColorControlTest, ApplyStoresThePagesSettingsIntoTheHalf)
{
    CVantorView* view = acquireAndOpen();
    ASSERT_NE(view, nullptr);
    drag(page(), IDC_COLOR_SATURATION_SLIDER, 100);
    type(page(), IDC_COLOR_TINT, "40");
    type(page(), IDC_COLOR_BRIGHTNESS, "65");
    pressApply();
    EXPECT_FALSE(applyEnabled());
    const DisplaySettings& d = acquireHalf();
    EXPECT_EQ(+d.saturation, 100);
    EXPECT_EQ(+d.tint, 40);
    EXPECT_EQ(+d.brightness, 35);
    EXPECT_EQ(+d.contrast, 50);
    EXPECT_EQ(std::memcmp(&page().m_loadedSettings, &d, sizeof d), 0);
    // The Focus half keeps its own.
    EXPECT_NE(+app()->m_activeExperiment.display[1].tint, 40);
    // Close after Apply keeps what was applied on the image.
    const auto applied = (deliverPosted(), view->m_pDisplayBits);
    sheet().button(CCamPropSht::IdClose)->click();
    EXPECT_EQ(view->m_pDisplayBits, applied);
    EXPECT_EQ(+view->m_settings.tint, 40);
}

TEST_F(ColorControlTest, WhiteBalanceOnAGreyPointMakesItGrey)
{
    CVantorView* view = acquireAndOpen();
    ASSERT_NE(view, nullptr);
    CVantorDoc* doc = view->m_pDoc;
    // A flat patch of the grey scene at a middle level, away from the edges: every channel of
    // its 3 x 3 window within a few percent of the window's brightest.
    const int top = view->m_settings.white[1];
    int best = -1, bx = 0, by = 0;
    double flattest = 0.08;
    for (int y = 2; y < H - 2; ++y)
        for (int x = 2; x < W - 2; ++x) {
            const Rgb48Pixel& p = doc->m_pRgb[size_t(y * W + x)];
            if (p.green < top / 5 || p.green > top / 2)
                continue;
            double worst = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const Rgb48Pixel& q = doc->m_pRgb[size_t((y + dy) * W + x + dx)];
                    worst = std::max({worst, std::abs(q.red - p.red) / double(p.red),
                                      std::abs(q.green - p.green) / double(p.green),
                                      std::abs(q.blue - p.blue) / double(p.blue)});
                }
            if (worst < flattest) {
                flattest = worst;
                best = p.green;
                bx = x;
                by = y;
            }
        }
    ASSERT_GT(best, 0) << "a grey point to pick";
    auto shown = [&] {
        const uint32_t p = view->m_pDisplayBits[size_t(by * W + bx)];
        return std::array<int, 3>{int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    };
    const auto before = shown();
    ASSERT_GT(std::max({before[0], before[1], before[2]}) - std::min({before[0], before[1], before[2]}), 40)
        << before[0] << " " << before[1] << " " << before[2];

    sheet().enableButton(CCamPropSht::IdApply, false);   // whatever the show's loading did
    click(page(), IDC_COLOR_WHITE_BALANCE);
    EXPECT_EQ(page().itemText(IDC_COLOR_PROMPT), fw::loadString(IDS_COLOR_PICK_WHITE));
    EXPECT_FALSE(page().isItemEnabled(IDC_COLOR_BLACK_BALANCE));
    EXPECT_FALSE(applyEnabled()) << "starting a pick changes nothing";
    deliverPosted();
    ASSERT_TRUE(view->m_bPickMode);

    // The user clicks on the point (zoom 1, not scrolled).
    view->OnLButtonDown(0, QPoint(bx, by));
    deliverPosted();   // the point reaches the page,
    deliverPosted();   // and the page's preview the image
    EXPECT_FALSE(page().m_bPickWhite);
    EXPECT_TRUE(page().isItemEnabled(IDC_COLOR_BLACK_BALANCE));
    EXPECT_EQ(page().itemText(IDC_COLOR_PROMPT), "");
    EXPECT_GE(+page().m_settings.white[1], best);
    EXPECT_LE(+page().m_settings.white[1], best * 1.08);
    EXPECT_TRUE(applyEnabled());
    // The half's maximum counts as fixed at once, Apply or not.
    EXPECT_EQ(app()->m_activeExperiment.fixedDisplayMax[0], 1);
    const auto after = shown();
    EXPECT_LE(std::max({after[0], after[1], after[2]}) - std::min({after[0], after[1], after[2]}), 8)
        << after[0] << " " << after[1] << " " << after[2];
    EXPECT_EQ(+view->m_settings.white[0], +page().m_settings.white[0]);

    // Black Balance: pressed twice is one press, White Balance is off meanwhile; the point picked
    // sets the black levels and the fixed minimum.
    click(page(), IDC_COLOR_BLACK_BALANCE);
    click(page(), IDC_COLOR_BLACK_BALANCE);
    EXPECT_TRUE(page().m_bPickBlack);
    EXPECT_FALSE(page().isItemEnabled(IDC_COLOR_WHITE_BALANCE));
    EXPECT_EQ(page().itemText(IDC_COLOR_PROMPT), fw::loadString(IDS_COLOR_PICK_BLACK));
    page().SetBalancePoint(11, 12, 13, 14);
    EXPECT_EQ(+page().m_settings.black[2], 13);
    EXPECT_EQ(+page().m_settings.monoBlack, 14);
    EXPECT_EQ(app()->m_activeExperiment.fixedDisplayMin[0], 1);
    EXPECT_TRUE(page().isItemEnabled(IDC_COLOR_WHITE_BALANCE));
    // A point with no pick pending is ignored.
    const DisplaySettings now = page().m_settings;
    page().SetBalancePoint(1, 1, 1, 1);
    EXPECT_EQ(std::memcmp(&page().m_settings, &now, sizeof now), 0);
}

TEST_F(ColorControlTest, ResetGivesTheDefaultsAndTheViewsAutomaticLevels)
{
    CVantorView* view = acquireAndOpen();
    ASSERT_NE(view, nullptr);
    drag(page(), IDC_COLOR_BRIGHTNESS_SLIDER, 0);
    type(page(), IDC_COLOR_TINT, "120");
    click(page(), IDC_COLOR_WHITE_BALANCE);
    deliverPosted();
    ASSERT_TRUE(view->m_bPickMode);
    pressApply();
    ASSERT_FALSE(applyEnabled());

    click(page(), IDC_COLOR_RESET);
    EXPECT_EQ(page().itemText(IDC_COLOR_BRIGHTNESS), "50");
    EXPECT_EQ(page().itemText(IDC_COLOR_CONTRAST), "50");
    EXPECT_EQ(page().itemText(IDC_COLOR_SATURATION), "55");
    EXPECT_EQ(page().itemText(IDC_COLOR_TINT), "0");
    EXPECT_EQ(page().sliderPos(IDC_COLOR_TINT_SLIDER), 180);
    EXPECT_EQ(page().itemText(IDC_COLOR_PROMPT), "");
    EXPECT_FALSE(page().m_bPickWhite);
    EXPECT_TRUE(page().isItemEnabled(IDC_COLOR_BLACK_BALANCE));
    EXPECT_FALSE(view->m_bPickMode);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(+page().m_settings.white[c], +view->m_autoSettings.white[c]);
        EXPECT_EQ(+page().m_settings.black[c], +view->m_autoSettings.black[c]);
    }
    EXPECT_EQ(app()->m_activeExperiment.autoWhiteBalance[0], 1);
    EXPECT_TRUE(applyEnabled());
    // The loaded copy is not renewed by Reset.
    EXPECT_EQ(+page().m_loadedSettings.tint, 120);
}

TEST_F(ColorControlTest, APreviewReachesOnlyAnImageOfTheHalfTheSheetEdits)
{
    CVantorView* view = acquire();
    ASSERT_NE(view, nullptr);
    const auto start = view->m_pDisplayBits;
    // The sheet edits the Focus half; the image was made with the Acquire half.
    ASSERT_TRUE(runCommand(cmd::PropertiesFocus));
    sheet().setActivePage(CCamPropSht::PageColor);
    drag(page(), IDC_COLOR_BRIGHTNESS_SLIDER, 0);
    deliverPosted();
    EXPECT_EQ(view->m_pDisplayBits, start);
    EXPECT_NE(+view->m_settings.brightness, 0);
}

TEST_F(ColorControlTest, BalancePickMessagesBeforeTheWindowWasOpenedDoNothing)
{
    CVantorView* view = acquire();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(mainFrame()->m_pCamPropFrm, nullptr);
    mainFrame()->OnStartBalancePick();
    EXPECT_FALSE(view->m_bPickMode);
    view->m_bPickMode = 1;
    mainFrame()->OnBalancePointPicked();
    mainFrame()->OnApplyColorSettings();
    EXPECT_EQ(mainFrame()->m_pCamPropFrm, nullptr);
}

namespace {

class MonoColorControlTest : public SheetFixture {};

}  // namespace

TEST_F(MonoColorControlTest, WithoutAColourImageSaturationAndTintAreOff)
{
    ASSERT_EQ(app()->m_camera.colorMode, 1) << "the simulated monochrome camera reports mode 1";
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    sheet().setActivePage(CCamPropSht::PageColor);
    CRGBAdjust& p = sheet().m_rgb;
    for (int id : {IDC_COLOR_SATURATION_SLIDER, IDC_COLOR_SATURATION, IDC_COLOR_SATURATION_LABEL,
                   IDC_COLOR_TINT_SLIDER, IDC_COLOR_TINT, IDC_COLOR_TINT_LABEL})
        EXPECT_FALSE(p.isItemEnabled(id)) << id;
    EXPECT_TRUE(p.isItemEnabled(IDC_COLOR_BRIGHTNESS_SLIDER));
    // No image: no target, so the balance buttons are off and Reset keeps the levels.
    EXPECT_FALSE(p.isItemEnabled(IDC_COLOR_WHITE_BALANCE));
    EXPECT_FALSE(p.isItemEnabled(IDC_COLOR_BLACK_BALANCE));
    const DisplaySettings before = p.m_settings;
    click(p, IDC_COLOR_RESET);
    EXPECT_EQ(+p.m_settings.white[0], +before.white[0]);
    EXPECT_EQ(+p.m_settings.black[1], +before.black[1]);
    EXPECT_EQ(p.itemText(IDC_COLOR_SATURATION), "55");
    EXPECT_TRUE(applyEnabled());
}

TEST_F(ColorControlTest, TheSameSettingsAgainLeaveTheImageAsSaved)
{
    CVantorView* view = acquireAndOpen();
    ASSERT_NE(view, nullptr);
    CVantorDoc* doc = view->m_pDoc;
    doc->m_bUnsaved = 0;   // as after a save
    const auto start = view->m_pDisplayBits;
    // The image window taking the focus sends the page's settings again: nothing changes.
    mainFrame()->OnApplyColorSettings();
    EXPECT_EQ(doc->m_bUnsaved, 0);
    EXPECT_EQ(view->m_pDisplayBits, start);
    // A real change marks it.
    drag(page(), IDC_COLOR_CONTRAST_SLIDER, 30);
    deliverPosted();
    EXPECT_EQ(doc->m_bUnsaved, 1);
}
