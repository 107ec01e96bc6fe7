// Every row of every page's table, both ways: a show loads the field into the page and Apply
// stores the page's value back into the half, over the tables themselves, so that a row added
// later is held to the same.
#include "SheetTestSupport.h"

#include "settings/ColorControlRules.h"

#include <cstring>
#include <set>
#include <string>

using namespace sheettest;

namespace {

// Three records for the same half: First is shown, then Shown is shown, then Replaced takes
// their place in the active experiment behind the pages' back before Apply. Every value is one
// the pages keep as it is (in the lists, on the chip, within the camera's ranges).
enum Which { First, Shown, Replaced };

template <class T>
T pick(Which w, T first, T shown, T replaced)
{
    return w == First ? first : w == Shown ? shown : replaced;
}

ExperimentRecord recordFor(Which w)
{
    ExperimentRecord e{};
    setExperimentName(e, "table");
    for (int i = 0; i < 2; ++i) {
        // Exposure
        e.autoExposure[i] = pick(w, 0, 1, 0);
        e.autoExposureLimit[i] = pick(w, 1.5, 3.5, 9.0);
        e.imageType[i] = pick<int32_t>(w, ImageRaw, ImageNormal, ImageBias);
        e.exposureMode[i] = pick(w, 1, 2, 4);
        e.exposureTime[i] = pick(w, 0.25, 0.5, 2.0);
        e.intensityTarget[i] = pick(w, 1000, 3000, 5000);
        e.sequenceFrames[i] = pick(w, 2, 4, 9);
        e.multiplicationGain[i] = pick<uint16_t>(w, 50, 100, 200);
        // Region/Binning
        e.regionChoice[i] = pick(w, 0, 5, 6);
        e.serialOrigin[i] = pick(w, 2, 8, 0);
        e.parallelOrigin[i] = pick(w, 4, 10, 0);
        e.serialSize[i] = pick(w, 20, 40, 100);
        e.parallelSize[i] = pick(w, 16, 30, 90);
        e.serialBinning[i] = pick(w, 1, 2, 4);
        e.parallelBinning[i] = pick(w, 1, 3, 4);
        e.eliminateFringe[i] = pick(w, 0, 1, 0);
        // Speed/Gain: port 0 has speeds 0 to 2, speed 2 gains 1 to 3; port 1 speed 0 gains 1, 2.
        e.readoutPort[i] = pick(w, 1, 0, 1);
        e.speedIndex[i] = pick(w, 0, 2, 1);
        e.gainIndex[i] = pick(w, 2, 3, 1);
        // Shutter
        e.shutterOpenDelay[i] = pick(w, 10, 30, 70);
        e.shutterCloseDelay[i] = pick(w, 20, 40, 80);
        e.shutterOpenMode[i] = pick(w, 0, 2, 4);
        // CCD Parameters
        e.clearCount[i] = pick(w, 1, 3, 7);
        e.clearingMode[i] = pick(w, 0, 2, 4);
        e.clockingMode[i] = pick(w, 0, 3, 6);
        e.adcOffset[i] = pick(w, 5, 12, 30);
        e.setPoint[i] = pick(w, -5.0, -15.0, -20.0);
        // Color Control: the percentages the page shows, stored as 100 minus them.
        DisplaySettings& d = e.display[i];
        d.brightness = colorctl::storedFromPercent(pick(w, 50, 40, 70));
        d.contrast = colorctl::storedFromPercent(pick(w, 50, 30, 80));
        d.saturation = colorctl::storedFromPercent(pick(w, 45, 20, 90));
        d.tint = pick(w, 0, 15, -40);
        d.channelMask = 7;
        for (int c = 0; c < 3; ++c) {
            d.black[c] = pick<uint16_t>(w, 0, 100, 200);
            d.white[c] = pick<uint16_t>(w, 4095, 3000, 2000);
        }
        d.monoBlack = pick<uint16_t>(w, 0, 150, 250);
        d.monoWhite = pick<uint16_t>(w, 4095, 3500, 2500);
        // Preferences (the fixed levels off, so that the balances are stored as shown)
        e.zoom[i] = pick(w, 0.5, 1.5, 0.25);
        e.sharpen[i] = pick(w, 0, 1, 0);
        e.scaling5To95[i] = pick(w, 1, 0, 1);
        e.autoWhiteBalance[i] = pick(w, 0, 1, 0);
        e.autoBlackBalance[i] = pick(w, 1, 0, 1);
        e.reuseWindow[i] = pick(w, 0, 1, 0);
        e.saveOnClose[i] = pick(w, 1, 0, 1);
        e.redChannel[i] = pick(w, 0, 1, 0);
        e.greenChannel[i] = pick(w, 1, 0, 1);
        e.blueChannel[i] = pick(w, 0, 1, 0);
        e.rotation[i] = pick(w, 2, 3, 1);
        e.mirrorX[i] = pick(w, 0, 1, 0);
        e.mirrorY[i] = pick(w, 1, 0, 1);
        e.circularBuffer[i] = pick(w, 0, 1, 0);
    }
    return e;
}

std::string bytesAt(const ExperimentRecord& r, const fields::Place& p)
{
    return std::string(reinterpret_cast<const char*>(&r) + p.offset, p.size);
}

class PageFieldTableTest : public SheetFixture, public ::testing::WithParamInterface<SettingsHalf> {
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        // The camera offers a multiplication gain of 1 to 4095.
        app()->m_camera.multGainAvailable = 1;
        app()->m_camera.multGainMin = 1;
        app()->m_camera.multGainMax = 4095;
    }
    void show(SettingsHalf h) { mainFrame()->ShowCameraSheet(h, CCamPropSht::PageExposure); }
};

TEST_P(PageFieldTableTest, EveryRowLoadsTheHalfAndApplyStoresWhatThePageHolds)
{
    const SettingsHalf h = GetParam();
    const SettingsHalf other = h == SettingsFocus ? SettingsAcquire : SettingsFocus;
    const ExperimentRecord first = recordFor(First), shown = recordFor(Shown),
                           replaced = recordFor(Replaced);

    app()->m_activeExperiment = first;
    show(h);
    app()->m_activeExperiment = shown;
    show(h);
    app()->m_activeExperiment = replaced;
    pressApply();
    const ExperimentRecord& stored = app()->m_activeExperiment;

    std::set<size_t> offsets;
    int rows = 0;
    for (const CCamPropSht::PageEntry& entry : sheet().Pages()) {
        const std::string page = entry.page->windowTitle().toStdString();
        ASSERT_TRUE(entry.page->m_bInitialized) << page;
        const auto places = entry.page->RecordFields(h);
        const auto placesOfOther = entry.page->RecordFields(other);
        ASSERT_EQ(places.size(), placesOfOther.size()) << page;
        for (size_t i = 0; i < places.size(); ++i, ++rows) {
            const fields::Place& p = places[i];
            const std::string row = page + " row " + std::to_string(i) + " (record offset " +
                                    std::to_string(p.offset) + ")";
            ASSERT_LE(p.offset + p.size, sizeof(ExperimentRecord)) << row;
            EXPECT_TRUE(offsets.insert(p.offset).second) << row << ": a field named twice";
            // The records must tell a value loaded or stored from the others: a new row needs
            // its values in recordFor.
            ASSERT_NE(bytesAt(shown, p), bytesAt(first, p)) << row << ": give it values";
            ASSERT_NE(bytesAt(shown, p), bytesAt(replaced, p)) << row << ": give it values";

            EXPECT_EQ(bytesAt(stored, p), bytesAt(shown, p))
                << row << ": Apply did not store what the show loaded";
            const fields::Place& q = placesOfOther[i];
            if (p.halves == fields::Halves::Both)
                EXPECT_EQ(bytesAt(stored, q), bytesAt(shown, q)) << row << ": both halves";
            else
                EXPECT_EQ(bytesAt(stored, q), bytesAt(replaced, q)) << row << ": the other half";
        }
    }
    EXPECT_GT(rows, 0);
}

INSTANTIATE_TEST_SUITE_P(BothHalves, PageFieldTableTest,
                         ::testing::Values(SettingsAcquire, SettingsFocus),
                         [](const auto& info) {
                             return std::string(info.param == SettingsFocus ? "Focus" : "Acquire");
                         });

}  // namespace
