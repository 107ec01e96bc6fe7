#pragma once
// How one image is shown. Stored raw inside each experiment record (once per half) and so in
// the experiment file: 36 bytes, little-endian, no padding.
#include <cstddef>
#include <cstdint>
#include <cstring>

#pragma pack(push, 1)
struct DisplaySettings {
    uint16_t black[3];     // camera level shown as black: red, green, blue
    uint16_t white[3];     // camera level shown at full brightness: red, green, blue
    int32_t brightness;    // 100 minus the percentage shown
    int32_t contrast;      // 100 minus the percentage shown
    int32_t saturation;    // 100 minus the percentage shown
    int32_t tint;          // hue turn in degrees, -180..180
    uint16_t monoBlack;    // camera level shown as black in a mono image
    uint16_t monoWhite;    // camera level shown as white in a mono image
    int32_t channelMask;   // red 4 + green 2 + blue 1
};
#pragma pack(pop)

static_assert(sizeof(DisplaySettings) == 36);
static_assert(offsetof(DisplaySettings, white) == 6);
static_assert(offsetof(DisplaySettings, brightness) == 12);
static_assert(offsetof(DisplaySettings, contrast) == 16);
static_assert(offsetof(DisplaySettings, saturation) == 20);
static_assert(offsetof(DisplaySettings, tint) == 24);
static_assert(offsetof(DisplaySettings, monoBlack) == 28);
static_assert(offsetof(DisplaySettings, monoWhite) == 30);
static_assert(offsetof(DisplaySettings, channelMask) == 32);

// The two settings show a colour (or a mono) image alike: the levels of the other kind of image
// are not looked at.
inline bool showTheSamePicture(const DisplaySettings& a, const DisplaySettings& b, bool colour)
{
    if (a.brightness != b.brightness || a.contrast != b.contrast ||
        a.saturation != b.saturation || a.tint != b.tint || a.channelMask != b.channelMask)
        return false;
    if (colour)
        return std::memcmp(a.black, b.black, sizeof a.black) == 0 &&
               std::memcmp(a.white, b.white, sizeof a.white) == 0;
    return a.monoBlack == b.monoBlack && a.monoWhite == b.monoWhite;
}
