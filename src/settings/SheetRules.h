#pragma once
// The camera property sheet's arithmetic, free of widgets.
#include <cstdint>

namespace sheet {

// The manual exposure time's step for a time t (seconds) before the step.
double exposureStep(double t);
// One step of the up-down control: down (delta < 0) subtracts the step, anything else adds it;
// a result below 0 becomes 0.
double stepExposureTime(double t, int delta);

// The Initial Zoom list: index 0..7 stands for 25 % to 200 %.
constexpr int ZoomItems = 8;
// The list position for a zoom factor: the whole part of 4 x zoom, minus 1, brought into 0..7.
int zoomIndexFromFactor(double zoom);
// The zoom factor of a list position: (index + 1) x 0.25, the position brought into 0..7 first.
double zoomFactorFromIndex(int index);

// With the circular buffer on and both sizes odd, one size changes so that the pixel count is
// even: X - 1 when X > 1, else Y - 1 when Y > 1, else X + 1. True when a size was changed.
bool evenCircularBufferSize(bool circularBuffer, int& sizeX, int& sizeY);

// A list position brought into a list of `count` items: out of range gives `fallback` when that
// is in range, else 0 (or -1 for an empty list).
int positionInList(int index, int count, int fallback = 0);

// The multiplication gain as it may be stored: within min..max when the camera has a range,
// else within the 16 bits of the record.
uint16_t clampMultGain(unsigned gain, bool available, unsigned min, unsigned max);

// A set point in degrees brought into the camera's range (degrees); an empty range leaves it.
double clampSetpoint(double degrees, double min, double max);

}  // namespace sheet
