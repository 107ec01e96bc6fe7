// The Region/Binning page with cameras of even and odd chip size: the presets, the fringe, the
// read-only boxes, what Apply stores and refuses, and the region the next Acquire reads.
#include "PageTestSupport.h"

#include "resources/templates/RegionTemplate.h"
#include "settings/RegionRules.h"

using namespace res;
using namespace sheettest;
using namespace pagetest;

namespace {

const int presetIds[] = {IDC_REGION_CENTRAL,     IDC_REGION_TOP_LEFT, IDC_REGION_TOP_RIGHT,
                         IDC_REGION_BOTTOM_LEFT, IDC_REGION_BOTTOM_RIGHT, IDC_REGION_ROI,
                         IDC_REGION_FULL};

class RegionPageTest : public PageFixture {
protected:
    // The four boxes as shown: origin X, origin Y, size X, size Y.
    region::Rect shown()
    {
        // std::stoi throws on text that is not a number, so shown() is only called while all four
        // boxes hold valid integers.
        CPropRegion& r = regionPage();
        auto num = [&](int id) { return std::stoi(r.itemText(id)); };
        return {num(IDC_REGION_ORIGIN_X), num(IDC_REGION_ORIGIN_Y), num(IDC_REGION_SIZE_X),
                num(IDC_REGION_SIZE_Y)};
    }
    // Both halves get the region with the fringe off and binning 1 in each direction. This lets
    // the shown boxes be compared with the untrimmed figures.
    void setRegionOfInterest(const region::Rect& roi, int choice = region::PresetRoi)
    {
        ExperimentRecord& e = app()->m_activeExperiment;
        for (int i = 0; i < 2; ++i) {
            e.regionChoice[i] = choice;
            e.serialOrigin[i] = roi.originX;
            e.parallelOrigin[i] = roi.originY;
            e.serialSize[i] = roi.sizeX;
            e.parallelSize[i] = roi.sizeY;
            e.eliminateFringe[i] = 0;
            e.serialBinning[i] = e.parallelBinning[i] = 1;
        }
    }
    // Each box is typed into and then left before the next one, so the page checks and takes each
    // value on its own, in the order origin X, origin Y, size X, size Y.
    void typeRegion(const region::Rect& r)
    {
        CPropRegion& page = regionPage();
        for (auto [id, v] : {std::pair{IDC_REGION_ORIGIN_X, r.originX}, {IDC_REGION_ORIGIN_Y, r.originY},
                             {IDC_REGION_SIZE_X, r.sizeX}, {IDC_REGION_SIZE_Y, r.sizeY}}) {
            type(page, id, std::to_string(v));
            leave(page, id);
        }
    }
};

std::ostream& operator<<(std::ostream& os, const region::Rect& r)
{
    return os << r.originX << "," << r.originY << " " << r.sizeX << "x" << r.sizeY;
}

}  // namespace

namespace region {
// PrintTo sits in region's namespace so that gtest finds it through argument lookup and prints a
// failing Rect as "x,y wxh" instead of raw bytes.
void PrintTo(const Rect& r, std::ostream* os) { *os << r; }
}  // namespace region

TEST_F(RegionPageTest, EveryPresetForAnEvenAndAnOddChipWithAndWithoutTheFringe)
{
    using region::Rect;
    const Rect roi{100, 50, 200, 150};
    struct Chip {
        int camera;
        Rect presets[7];
    };
    // Presets are in button order. On the 1024 chip each quarter is 512 square, and central starts
    // at (1024-512)/2 = 256. On the 1025 by 771 chip the right quarters start at 1025-512 = 513
    // and the bottom ones at 771-385 = 386. The odd camera's region-of-interest preset is the
    // whole chip, because its experiment was never given the smaller roi.
    const Chip chips[] = {
        {EvenCamera,
         {{256, 256, 512, 512}, {0, 0, 512, 512}, {512, 0, 512, 512}, {0, 512, 512, 512},
          {512, 512, 512, 512}, roi, {0, 0, 1024, 1024}}},
        {OddCamera,
         {{256, 192, 512, 385}, {0, 0, 512, 385}, {513, 0, 512, 385}, {0, 386, 512, 385},
          {513, 386, 512, 385}, {0, 0, 1025, 771}, {0, 0, 1025, 771}}},
    };
    for (const Chip& chip : chips) {
        SCOPED_TRACE(testing::Message() << "camera " << chip.camera);
        // The page made for the first camera takes the second chip at the switch, with the
        // region of interest of the new camera's experiment (the whole chip).
        if (chip.camera == EvenCamera)
            setRegionOfInterest(roi);
        else
            switchTo(chip.camera);
        ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
        sheet().setActivePage(CCamPropSht::PageRegion);
        CPropRegion& r = regionPage();
        for (int p = 0; p < 7; ++p) {
            SCOPED_TRACE(testing::Message() << "preset " << p);
            // Clicking the fringe box twice must trim and then restore the preset, so the fringe
            // is off again when the next preset is clicked.
            click(r, presetIds[p]);
            EXPECT_EQ(r.m_nPreset, p);
            EXPECT_EQ(shown(), chip.presets[p]);
            for (int id : {IDC_REGION_ORIGIN_X, IDC_REGION_ORIGIN_Y, IDC_REGION_SIZE_X,
                           IDC_REGION_SIZE_Y})
                EXPECT_EQ(isReadOnly(r, id), p != region::PresetRoi) << id;
            click(r, IDC_REGION_FRINGE);
            EXPECT_EQ(shown(), region::trimFringe(chip.presets[p])) << "fringe on";
            click(r, IDC_REGION_FRINGE);
            EXPECT_EQ(shown(), chip.presets[p]) << "fringe off again";
        }
        // The trimmed figures themselves, for the even chip's central region and full chip.
        if (chip.camera == EvenCamera) {
            click(r, IDC_REGION_FRINGE);
            click(r, IDC_REGION_CENTRAL);
            // The fringe moves each origin in by 12 and shortens each size by 24: 256+12 = 268 and
            // 512-24 = 488, and the full chip becomes 12,12 with 1000 by 1000.
            EXPECT_EQ(shown(), (Rect{268, 268, 488, 488}));
            click(r, IDC_REGION_FULL);
            EXPECT_EQ(shown(), (Rect{12, 12, 1000, 1000}));
            click(r, IDC_REGION_FRINGE);
        }
    }
}

TEST_F(RegionPageTest, ATypedRegionOfInterestIsTrimmedOnceWhateverTheFringeDoes)
{
    using region::Rect;
    setRegionOfInterest({0, 0, 1024, 1024});
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    sheet().setActivePage(CCamPropSht::PageRegion);
    CPropRegion& r = regionPage();
    EXPECT_FALSE(isReadOnly(r, IDC_REGION_SIZE_X)) << "shown for the region of interest";
    // Fringe off: typed, trimmed, shown as typed again.
    typeRegion({100, 60, 300, 200});
    click(r, IDC_REGION_FRINGE);
    EXPECT_EQ(shown(), (Rect{112, 72, 276, 176}));
    click(r, IDC_REGION_FRINGE);
    EXPECT_EQ(shown(), (Rect{100, 60, 300, 200}));
    // Fringe on: what is typed is what is shown, at every later refresh too.
    click(r, IDC_REGION_FRINGE);
    typeRegion({40, 50, 60, 70});
    // Leaving the binning box only forces a refresh; the typed region must come through it
    // unchanged.
    leave(r, IDC_REGION_BIN_X);
    EXPECT_EQ(shown(), (Rect{40, 50, 60, 70}));
    click(r, IDC_REGION_CENTRAL);
    click(r, IDC_REGION_ROI);
    EXPECT_EQ(shown(), (Rect{40, 50, 60, 70})) << "never trimmed twice";
    click(r, IDC_REGION_FRINGE);
    // Turning the fringe off widens a region that was typed with the fringe on: 40-12 = 28 and
    // 60+24 = 84.
    EXPECT_EQ(shown(), (Rect{28, 38, 84, 94}));
    // The fringe is on again before Apply, so the stored origin and size are the typed 40 and 60,
    // together with the fringe flag 1.
    click(r, IDC_REGION_FRINGE);
    pressApply();
    const ExperimentRecord& e = app()->m_activeExperiment;
    EXPECT_EQ(e.serialOrigin[0], 40);
    EXPECT_EQ(e.serialSize[0], 60);
    EXPECT_EQ(e.eliminateFringe[0], 1);

    // A region stored with the fringe on is loaded again as it was stored, not trimmed again.
    switchTo(OddCamera);
    // Switching away and back gives the even camera a fresh experiment, so the stored region is
    // written by hand below and then loaded directly with LoadRegion.
    switchTo(EvenCamera);
    ExperimentRecord& now = app()->m_activeExperiment;
    for (int i = 0; i < 2; ++i) {
        now.regionChoice[i] = region::PresetRoi;
        now.serialOrigin[i] = 40;
        now.parallelOrigin[i] = 50;
        now.serialSize[i] = 60;
        now.parallelSize[i] = 70;
        now.eliminateFringe[i] = 1;
    }
    regionPage().LoadRegion();
    EXPECT_EQ(shown(), (Rect{40, 50, 60, 70}));
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    sheet().setActivePage(CCamPropSht::PageRegion);
    click(r, IDC_REGION_FULL);
    // Coming back to the region-of-interest preset must show the stored figures, not ones trimmed
    // a second time.
    click(r, IDC_REGION_ROI);
    EXPECT_EQ(shown(), (Rect{40, 50, 60, 70}));
}

TEST_F(RegionPageTest, FixedSerialBinningChipAndReadOnlyBoxesFollowThePreset)
{
    setRegionOfInterest({0, 0, 1024, 1024}, region::PresetFullCcd);
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    CPropRegion& r = regionPage();
    EXPECT_TRUE(r.isItemEnabled(IDC_REGION_BIN_X));
    EXPECT_TRUE(isReadOnly(r, IDC_REGION_ORIGIN_X));
    switchTo(FixedBinningCamera);
    EXPECT_FALSE(r.isItemEnabled(IDC_REGION_BIN_X)) << "a chip named with 253";
    EXPECT_TRUE(r.isItemEnabled(IDC_REGION_BIN_Y));
    switchTo(EvenCamera);
    EXPECT_TRUE(r.isItemEnabled(IDC_REGION_BIN_X)) << "enabled again for another chip";

    // A show of a half whose choice is the region of interest shows it as stored; the boxes
    // stay as the last refresh made them until the next one.
    setRegionOfInterest({10, 20, 30, 40});
    ASSERT_TRUE(runCommand(cmd::PropertiesFocus));
    EXPECT_TRUE(r.isItemChecked(IDC_REGION_ROI));
    for (int id : {IDC_REGION_ORIGIN_X, IDC_REGION_ORIGIN_Y, IDC_REGION_SIZE_X, IDC_REGION_SIZE_Y})
        EXPECT_TRUE(isReadOnly(r, id)) << id;
    EXPECT_EQ(shown(), (region::Rect{10, 20, 30, 40}));
    click(r, IDC_REGION_ROI);
    for (int id : {IDC_REGION_ORIGIN_X, IDC_REGION_ORIGIN_Y, IDC_REGION_SIZE_X, IDC_REGION_SIZE_Y})
        EXPECT_FALSE(isReadOnly(r, id)) << id;
}

TEST_F(RegionPageTest, WhatEnablesApply)
{
    setRegionOfInterest({0, 0, 1024, 1024}, region::PresetFullCcd);
    app()->m_camera.region = CameraRegion{0, 1024, 1, 0, 1024, 1};
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    sheet().setActivePage(CCamPropSht::PageRegion);
    CPropRegion& r = regionPage();
    // Apply is switched off here so that only the leaves below decide whether it is enabled.
    sheet().enableButton(CCamPropSht::IdApply, false);   // whatever the show's loading did
    // Leaving boxes that hold the camera's region and binning changes nothing.
    for (int id : {IDC_REGION_BIN_X, IDC_REGION_BIN_Y, IDC_REGION_ORIGIN_X, IDC_REGION_SIZE_Y})
        leave(r, id);
    EXPECT_FALSE(applyEnabled());
    // The camera bins 2 in X: leaving the box with 1 in it is a change.
    app()->m_camera.region.serialBinning = 2;
    // The leave compares the box with the camera's region as it is now, so changing the camera's
    // binning to 2 makes the unchanged "1" count as a change.
    leave(r, IDC_REGION_BIN_X);
    EXPECT_TRUE(applyEnabled());
    pressApply();
    ASSERT_FALSE(applyEnabled());
    // A preset button enables Apply even when the region stays the same.
    click(r, IDC_REGION_FULL);
    EXPECT_TRUE(applyEnabled());
    pressApply();
    // Typing enables it at once.
    click(r, IDC_REGION_ROI);
    pressApply();
    type(r, IDC_REGION_SIZE_X, "1024");
    // Typing enables Apply as soon as the text differs; retyping the text already in the box does
    // not.
    EXPECT_FALSE(applyEnabled()) << "the same text is no change";
    type(r, IDC_REGION_SIZE_X, "1000");
    EXPECT_TRUE(applyEnabled());
}

TEST_F(RegionPageTest, ApplyStoresTheRegionFieldsAndTheCameraRegionOnly)
{
    switchTo(OddCamera);
    setRegionOfInterest({0, 0, 1025, 771}, region::PresetFullCcd);
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    baselineApply();
    CPropRegion& r = regionPage();
    sheet().setActivePage(CCamPropSht::PageRegion);
    // On the odd chip the bottom-right preset is 513,386 with 512 by 385. The fringe then makes it
    // 525,398 with 488 by 361, which gives the stored values below.
    click(r, IDC_REGION_BOTTOM_RIGHT);
    type(r, IDC_REGION_BIN_X, "2");
    leave(r, IDC_REGION_BIN_X);
    type(r, IDC_REGION_BIN_Y, "3");
    leave(r, IDC_REGION_BIN_Y);
    click(r, IDC_REGION_FRINGE);
    pressApply();

    // Each region field is written as an int32 at the offset noted with it. Every other byte must
    // still match the baseline taken by baselineApply.
    std::string expected = recordBefore;
    put<int32_t>(expected, 336, region::PresetBottomRight);   // region choice
    put<int32_t>(expected, 344, 3);     // parallel binning
    put<int32_t>(expected, 352, 2);     // serial binning
    put<int32_t>(expected, 360, 398);   // parallel origin: 386 + 12
    put<int32_t>(expected, 368, 525);   // serial origin: 513 + 12
    put<int32_t>(expected, 376, 361);   // parallel size: 385 - 24
    put<int32_t>(expected, 384, 488);   // serial size: 512 - 24
    put<int32_t>(expected, 392, 1);     // eliminate fringe
    const std::string after = bytesOf(app()->m_activeExperiment);
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(uint8_t(after[i]), uint8_t(expected[i])) << "byte " << i;

    // The camera record: its region and nothing else.
    CameraState cam{};
    // The baseline camera record is copied and only its region is replaced, so the byte comparison
    // proves that Apply wrote the region and nothing else.
    std::memcpy(&cam, cameraBefore.data(), sizeof cam);
    cam.region = CameraRegion{525, 488, 2, 398, 361, 3};
    EXPECT_EQ(cameraBytes(app()->m_camera), cameraBytes(cam));
}

TEST_F(RegionPageTest, ARefusedBinningOrARegionOffTheChipStoresNothing)
{
    setRegionOfInterest({0, 0, 1024, 1024});
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    baselineApply();
    CPropRegion& r = regionPage();
    struct Case {
        int id;
        const char* text;
        const char* message;
    };
    // On the 1024 chip origins must be between 0 and 1023, and sizes and binning between 1 and
    // 1024. Text that is not a number, and negative binning, get their own messages.
    const Case cases[] = {
        {IDC_REGION_BIN_X, "0", "Please enter an integer between 1 and 1024."},
        {IDC_REGION_BIN_Y, "1025", "Please enter an integer between 1 and 1024."},
        {IDC_REGION_ORIGIN_X, "1024", "Please enter an integer between 0 and 1023."},
        {IDC_REGION_SIZE_X, "1025", "Please enter an integer between 1 and 1024."},
        {IDC_REGION_ORIGIN_Y, "-1", "Please enter an integer between 0 and 1023."},
        {IDC_REGION_SIZE_Y, "0", "Please enter an integer between 1 and 1024."},
        {IDC_REGION_SIZE_X, "abc", "Please enter an integer."},
        {IDC_REGION_BIN_X, "-2", "Please enter a positive integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.text);
        // Another page is in front when Apply is pressed.
        sheet().setActivePage(CCamPropSht::PageShutter);
        const std::string good = r.itemText(c.id);
        r.setItemText(c.id, c.text);
        messages().expect(c.message);
        pressApply();
        EXPECT_EQ(messages().pending(), 0u);
        // A refused Apply brings the Region page to the front, puts focus on the bad box, leaves
        // Apply enabled and keeps the Acquire half.
        EXPECT_EQ(sheet().activeIndex(), CCamPropSht::PageRegion) << "shown on its page";
        EXPECT_EQ(window()->focusWidget(), r.control(c.id));
        EXPECT_EQ(bytesOf(app()->m_activeExperiment), recordBefore) << "nothing stored";
        EXPECT_EQ(cameraBytes(app()->m_camera), cameraBefore);
        EXPECT_TRUE(applyEnabled());
        EXPECT_EQ(app()->SettingsMode(), SettingsAcquire);
        // Delivering the posted messages after a refusal must deliver nothing, so the refused
        // Apply posts no follow-up work.
        deliverPosted();
        EXPECT_TRUE(posted.empty());
        // The good text is put back so that the next case has only its own bad box.
        r.setItemText(c.id, good);
    }
    // With the values mended the Apply goes through.
    r.setItemText(IDC_REGION_SIZE_X, "1000");
    pressApply();
    EXPECT_EQ(app()->m_activeExperiment.serialSize[0], 1000);
}

TEST_F(RegionPageTest, WithoutACameraApplyKeepsTheHalfsRegion)
{
    setRegionOfInterest({10, 20, 30, 40}, region::PresetCentral);
    // The camera is marked as closed. The Full preset then shows zeros, and binning 0 raises no
    // message.
    app()->m_bCameraOpen = 0;
    ASSERT_TRUE(runCommand(cmd::Exposure));
    const std::string before = bytesOf(app()->m_activeExperiment);
    const CameraRegion regionBefore = app()->m_camera.region;
    CPropRegion& r = regionPage();
    sheet().setActivePage(CCamPropSht::PageRegion);
    click(r, IDC_REGION_FULL);
    EXPECT_EQ(shown(), (region::Rect{0, 0, 0, 0})) << "no chip, no region";
    type(r, IDC_REGION_BIN_X, "0");
    pressApply();   // no message: there is no region to check or store
    const std::string after = bytesOf(app()->m_activeExperiment);
    // Bytes 336 to 399 cover the region fields whose offsets are listed in the Apply test above.
    for (size_t i = 336; i < 400; ++i)
        EXPECT_EQ(after[i], before[i]) << "byte " << i;
    EXPECT_EQ(std::memcmp(&app()->m_camera.region, &regionBefore, sizeof regionBefore), 0);
    // The camera is marked open again at the end of the test.
    app()->m_bCameraOpen = 1;
}

TEST_F(RegionPageTest, AcquireAfterApplyReadsTheNewRegionAtEachBinning)
{
    setRegionOfInterest({0, 0, 1024, 1024}, region::PresetFullCcd);
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    CPropRegion& r = regionPage();
    sheet().setActivePage(CCamPropSht::PageRegion);
    // Top right on the 1024 chip is origin 512,0 with 512 by 512. The image is 512/bin pixels wide
    // and high, for example 170 at bin 3.
    click(r, IDC_REGION_TOP_RIGHT);
    for (unsigned bin = 1; bin <= 4; ++bin) {
        SCOPED_TRACE(bin);
        type(r, IDC_REGION_BIN_X, std::to_string(bin));
        leave(r, IDC_REGION_BIN_X);
        type(r, IDC_REGION_BIN_Y, std::to_string(bin));
        leave(r, IDC_REGION_BIN_Y);
        pressApply();
        CVantorDoc* doc = acquire();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->m_nWidth, int(512 / bin));
        EXPECT_EQ(doc->m_nHeight, int(512 / bin));
        EXPECT_EQ(doc->m_nSerialOrigin, 512);
        const auto args = lastSetup();
        ASSERT_GE(args.size(), 9u);
        // serial first, last, binning; parallel first, last, binning
        EXPECT_EQ(args[3], 512);
        EXPECT_EQ(args[4], 1023);
        EXPECT_EQ(args[5], bin);
        EXPECT_EQ(args[6], 0);
        EXPECT_EQ(args[7], 511);
        EXPECT_EQ(args[8], bin);
    }
}

TEST_F(RegionPageTest, TheRegionOfInterestButtonShowsTheRegionThePageWasMadeWith)
{
    setRegionOfInterest({200, 100, 300, 200});
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    // Closing the sheet means the next command shows it again, reading the half's new stored
    // region.
    sheet().button(CCamPropSht::IdClose)->click();
    // Meanwhile a region is drawn in an image window: a show reads it as stored...
    setRegionOfInterest({120, 80, 100, 60});
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    sheet().setActivePage(CCamPropSht::PageRegion);
    CPropRegion& r = regionPage();
    EXPECT_EQ(shown(), (region::Rect{120, 80, 100, 60}));
    // ...without recomputing the page's presets: the button brings back the page's own.
    click(r, IDC_REGION_FULL);
    click(r, IDC_REGION_ROI);
    // The region-of-interest button brings back the region the page was made with, 200,100 with
    // 300 by 200, not the one read at the later show. With the fringe on this becomes 212,112 with
    // 276 by 176.
    EXPECT_EQ(shown(), (region::Rect{200, 100, 300, 200}));
    click(r, IDC_REGION_FRINGE);
    EXPECT_EQ(shown(), (region::Rect{212, 112, 276, 176}));
}

TEST_F(RegionPageTest, TheCircularBufferRuleKeepsARegionAtTheChipsEdgeOnTheChip)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    // half() picks the Focus half's element of a per-half array; only that half has the circular
    // buffer turned on.
    half(e.circularBuffer, SettingsFocus) = 1;
    setRegionOfInterest({1023, 5, 1, 1});
    ASSERT_TRUE(runCommand(cmd::PropertiesFocus));
    // Apply is enabled by hand because nothing was typed; it is the Apply that enforces the rule.
    EnableApply();
    pressApply();
    EXPECT_EQ(half(e.serialOrigin, SettingsFocus), 1022);
    // A 1-pixel-wide region at serial 1023 is widened to an even count of 2 and moved back to
    // 1022, so 1022+2 = 1024 still ends on the chip. The parallel size of 1 is not changed.
    EXPECT_EQ(half(e.serialSize, SettingsFocus), 2) << "an even pixel count";
    EXPECT_EQ(half(e.parallelSize, SettingsFocus), 1);
    EXPECT_EQ(shown(), (region::Rect{1022, 5, 2, 1}));
    EXPECT_EQ(app()->m_camera.region.serialOrigin, 1022);
}
