/*
 * Checks that half and halfIndex pick element 1 only for SettingsFocus, and element 0 otherwise,
 * SettingsNone included. It also checks that setExperimentName keeps at most 39 characters with
 * name[39] zero.
 */
#include "app/ExperimentRecord.h"

#include <gtest/gtest.h>

#include <string>

TEST(ExperimentRecord, HalfSelectsFocusElementOnlyForFocus)
{
    ExperimentRecord r{};
    r.exposureTime[0] = 1.5;
    r.exposureTime[1] = 0.25;
    const struct { SettingsHalf h; int index; double value; } cases[] = {
        {SettingsAcquire, 0, 1.5}, {SettingsFocus, 1, 0.25}, {SettingsNone, 0, 1.5}};
    for (const auto& c : cases) {
        EXPECT_EQ(halfIndex(c.h), c.index) << c.h;
        EXPECT_EQ(half(r.exposureTime, c.h), c.value) << c.h;
    }
    // half returns a reference, so writing through it sets the focus element and leaves element 0
    // alone.
    half(r.gainIndex, SettingsFocus) = 4;
    EXPECT_EQ(r.gainIndex[1], 4);
    EXPECT_EQ(r.gainIndex[0], 0);
}

TEST(ExperimentRecord, NameIsCutToFitAndTerminated)
{
    ExperimentRecord r{};
    const struct { std::string given; std::string kept; } cases[] = {
        {"", ""},
        {"Fluorescence", "Fluorescence"},
        {std::string(39, 'a'), std::string(39, 'a')},
        {std::string(40, 'b'), std::string(39, 'b')},
        {std::string(100, 'c'), std::string(39, 'c')},
    };
    for (const auto& c : cases) {
        // The 45 'z's fill the name to its cut length first, so every case writes over a full name
        // rather than a zeroed one.
        setExperimentName(r, std::string(45, 'z'));
        setExperimentName(r, c.given);
        EXPECT_EQ(experimentName(r), c.kept);
        EXPECT_EQ(r.name[39], '\0');
    }
}
