// The Color Control page's arithmetic: stored and shown values, Reset, balance points, when a
// preview changes an image, and numbers still being typed.
#include "settings/ColorControlRules.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace colorctl;

namespace {
// Gives every field a value away from the defaults the tests check for. In order, the fields are
// black levels, white levels, brightness, contrast, saturation, tint, mono black, mono white and
// channel mask, as the checks below read them.
DisplaySettings sample()
{
    return DisplaySettings{{10, 20, 30}, {3000, 3100, 3200}, 30, 60, 80, -45, 40, 3900, 5};
}
}  // namespace

TEST(ColorControlRules, SlidersStandAtTheStoredValueAndTheTintTurnedAbout180)
{
    // Stored and shown percentages add up to 100, so shown 30 is stored 70. Each pair is checked
    // in both directions.
    struct Case { int shown, stored; } percent[] = {{0, 100}, {30, 70}, {50, 50}, {100, 0}};
    for (auto c : percent) {
        EXPECT_EQ(storedFromPercent(c.shown), c.stored);
        EXPECT_EQ(percentFromStored(c.stored), c.shown);
    }
    // The slider position is 180 minus the tint: tint 180 sits at 0, tint -90 at 270.
    struct Tint { int tint, pos; } tints[] = {{180, 0}, {0, 180}, {-90, 270}, {-180, 360}};
    for (auto t : tints) {
        EXPECT_EQ(tintSliderPos(t.tint), t.pos);
        EXPECT_EQ(tintFromSliderPos(t.pos), t.tint);
    }
}

TEST(ColorControlRules, ResetTakesTheAutomaticLevelsWhenThereAreAny)
{
    const DisplaySettings s = sample();
    DisplaySettings autoLevels{{1, 2, 3}, {4000, 2000, 1000}, 0, 0, 0, 0, 0, 0, 0};
    // Black and white come from the automatic record. Brightness and contrast go to 50, saturation
    // to 45 and tint to 0.
    const DisplaySettings r = resetSettings(s, &autoLevels);
    EXPECT_EQ(+r.black[0], 1); EXPECT_EQ(+r.black[2], 3);
    EXPECT_EQ(+r.white[0], 4000); EXPECT_EQ(+r.white[2], 1000);
    EXPECT_EQ(+r.brightness, 50); EXPECT_EQ(+r.contrast, 50); EXPECT_EQ(+r.saturation, 45);
    EXPECT_EQ(+r.tint, 0);
    // Mono levels and channel mask stay.
    EXPECT_EQ(+r.monoBlack, 40); EXPECT_EQ(+r.monoWhite, 3900); EXPECT_EQ(+r.channelMask, 5);

    // No levels worked out for the view: the page's levels stay.
    const DisplaySettings none{};
    // A value-initialised record reports no automatic levels; one with levels set reports some.
    EXPECT_FALSE(hasAutoLevels(none));
    EXPECT_TRUE(hasAutoLevels(autoLevels));
    // With no automatic record the levels stay as they are, yet saturation still drops from 80 to
    // 45.
    const DisplaySettings kept = resetSettings(s, nullptr);
    EXPECT_EQ(+kept.white[1], 3100);
    EXPECT_EQ(+kept.black[1], 20);
    EXPECT_EQ(+kept.saturation, 45);
}

TEST(ColorControlRules, ABalancePointSetsThePendingLevelsOnly)
{
    DisplaySettings s = sample();
    // A white pick writes the three channel whites and the mono white, returns true, and leaves
    // the blacks alone.
    EXPECT_TRUE(applyBalancePoint(s, Pick::White, 900, 800, 700, 850));
    EXPECT_EQ(+s.white[0], 900); EXPECT_EQ(+s.white[1], 800); EXPECT_EQ(+s.white[2], 700);
    EXPECT_EQ(+s.monoWhite, 850);
    EXPECT_EQ(+s.black[0], 10);
    EXPECT_EQ(+s.monoBlack, 40);

    // The black pick leaves the whites from the earlier white pick in place.
    EXPECT_TRUE(applyBalancePoint(s, Pick::Black, 5, 6, 7, 8));
    EXPECT_EQ(+s.black[0], 5); EXPECT_EQ(+s.black[2], 7); EXPECT_EQ(+s.monoBlack, 8);
    EXPECT_EQ(+s.white[0], 900);

    const DisplaySettings before = s;
    // With no pick pending, the call returns false and leaves the record unchanged byte for byte.
    EXPECT_FALSE(applyBalancePoint(s, Pick::None, 1, 1, 1, 1));
    EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0);
}

TEST(ColorControlRules, APreviewChangesAnImageOnlyWhereItsFieldsCount)
{
    const DisplaySettings shown = sample();
    DisplaySettings levels = shown;
    levels.white[0] = 100;
    levels.monoWhite = 100;
    DisplaySettings brighter = shown;
    brighter.brightness = 20;
    DisplaySettings mask = shown;
    mask.channelMask = 7;
    DisplaySettings monoOnly = shown;
    monoOnly.monoBlack = 1;
    // The case holds a reference, so the settings records must outlive the table.
    struct Case {
        const DisplaySettings& page;
        bool colour, pick, changes;
    } cases[] = {
        {shown, true, false, false},
        {shown, false, false, false},
        {brighter, true, false, true},
        {brighter, false, false, true},
        {mask, true, false, true},
        // A colour image finds its own levels unless a balance point is being picked.
        {levels, true, false, false},
        {levels, true, true, true},
        {monoOnly, true, true, false},
        {monoOnly, false, false, true},
    };
    // Numbers each case in failure output so that a failing row can be found.
    int i = 0;
    for (const Case& c : cases)
        EXPECT_EQ(previewChangesImage(shown, c.page, c.colour, c.pick), c.changes) << "case " << i++;
}

TEST(ColorControlRules, NumbersStillBeingTypedAreTold)
{
    // Blanks, a lone sign or point, or a sign before a point count as still being typed, even with
    // spaces around them.
    for (const char* t : {"", " ", "-", "+", ".", "-.", " - "})
        EXPECT_TRUE(isIncompleteNumber(t)) << '"' << t << '"';
    // Whole numbers, and text that can never become a number such as "x" or "--", are judged at
    // once instead of waited for.
    for (const char* t : {"0", "-1", "30", "x", "1.5", "--"})
        EXPECT_FALSE(isIncompleteNumber(t)) << '"' << t << '"';
}
