/*
 * Works out the Color Control page's changes to the display settings without touching any widget.
 * resetSettings and applyBalancePoint build new level and tone values, previewChangesImage
 * compares two settings, and isIncompleteNumber spots partly typed numbers.
 */
#include "settings/ColorControlRules.h"

#include <cstring>
#include <string>

namespace colorctl {

DisplaySettings resetSettings(const DisplaySettings& s, const DisplaySettings* autoLevels)
{
    // Works on a copy, so the mono levels and the channel mask of s pass through unchanged.
    DisplaySettings r = s;
    // A null autoLevels keeps the colour levels of s.
    if (autoLevels) {
        std::memcpy(r.black, autoLevels->black, sizeof r.black);
        std::memcpy(r.white, autoLevels->white, sizeof r.white);
    }
    // These are stored values: 50 shows as 50 %, and saturation 45 shows as 100 − 45 = 55 %.
    r.brightness = ResetBrightness;
    r.contrast = ResetContrast;
    r.saturation = ResetSaturation;
    r.tint = 0;
    return r;
}

bool applyBalancePoint(DisplaySettings& s, Pick pending, uint16_t red, uint16_t green,
                       uint16_t blue, uint16_t mono)
{
    // The block is packed: its fields are set one by one, never through a pointer.
    if (pending == Pick::Black) {
        s.black[0] = red;
        s.black[1] = green;
        s.black[2] = blue;
        s.monoBlack = mono;
    } else if (pending == Pick::White) {
        s.white[0] = red;
        s.white[1] = green;
        s.white[2] = blue;
        s.monoWhite = mono;
    } else {
        return false;
    }
    return true;
}

bool previewChangesImage(const DisplaySettings& shown, const DisplaySettings& page, bool colour,
                         bool pickMode)
{
    // Any difference in tone or channel mask changes the picture, whatever the image kind or pick
    // mode.
    if (shown.brightness != page.brightness || shown.contrast != page.contrast ||
        shown.saturation != page.saturation || shown.tint != page.tint ||
        shown.channelMask != page.channelMask)
        return true;
    // memcmp over the whole arrays compares all three channels at once.
    if (colour)
        return pickMode && (std::memcmp(shown.black, page.black, sizeof page.black) != 0 ||
                            std::memcmp(shown.white, page.white, sizeof page.white) != 0);
    // A mono image depends only on its mono levels.
    return shown.monoBlack != page.monoBlack || shown.monoWhite != page.monoWhite;
}

bool isIncompleteNumber(const char* text)
{
    // A null text is read as empty, and empty counts as incomplete.
    std::string t(text ? text : "");
    const auto first = t.find_first_not_of(" \t");
    if (first == std::string::npos)
        return true;
    // Trims both ends, so " -. " becomes "-." (true), while " -1" becomes "-1" (false).
    t = t.substr(first, t.find_last_not_of(" \t") - first + 1);
    return t == "-" || t == "+" || t == "." || t == "-." || t == "+.";
}

}  // namespace colorctl
