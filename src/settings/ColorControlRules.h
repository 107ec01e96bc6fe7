#pragma once
// The Color Control page's arithmetic, free of widgets: percentages and slider positions of the
// stored display settings, Reset, a picked balance point, and whether a preview changes what an
// image shows.
#include "app/DisplaySettings.h"

#include <cstdint>

namespace colorctl {

// Brightness, contrast and saturation are stored as 100 minus the percentage shown; their
// vertical sliders stand at the stored value (minimum at the top, so up raises the percentage).
constexpr int PercentMax = 100;
constexpr int TintMax = 180;
constexpr int TintSliderMax = 360;
inline int percentFromStored(int stored) { return PercentMax - stored; }
inline int storedFromPercent(int percent) { return PercentMax - percent; }
// The tint is stored as shown; its slider stands at 180 minus the tint.
inline int tintSliderPos(int tint) { return TintMax - tint; }
inline int tintFromSliderPos(int pos) { return TintMax - pos; }

// The values Reset gives: 50 %, 50 %, 55 % and tint 0.
constexpr int ResetBrightness = 50;
constexpr int ResetContrast = 50;
constexpr int ResetSaturation = 45;

// Reset: brightness, contrast, saturation and tint to their reset values; the colour levels
// from the view's automatic settings when there are any (else kept); mono levels and channel
// mask kept.
DisplaySettings resetSettings(const DisplaySettings& s, const DisplaySettings* autoLevels);

// Whether a view's automatic settings hold levels worked out for its image: the automatic levels
// always put white above 0, a view that never worked them out has a white of 0.
inline bool hasAutoLevels(const DisplaySettings& a) { return a.white[0] || a.white[1] || a.white[2]; }

enum class Pick { None, Black, White };

// A picked point: the black or the white levels take it, by the pick pending. Without a pick
// pending nothing changes (false).
bool applyBalancePoint(DisplaySettings& s, Pick pending, uint16_t red, uint16_t green,
                       uint16_t blue, uint16_t mono);

// Whether giving `page` to an image that shows `shown` changes the picture: a colour image out
// of pick mode takes its colour levels from the image itself, and a mono one has no colour
// levels, so those levels alone change nothing there.
bool previewChangesImage(const DisplaySettings& shown, const DisplaySettings& page, bool colour,
                         bool pickMode);

// An edit box's text that is a number still being typed ("", "-", "+", ".", "-."): no message
// while typing; the box is checked when it loses the focus and at Apply.
bool isIncompleteNumber(const char* text);

}  // namespace colorctl
