#pragma once
// The camera property sheet's arithmetic, free of widgets.
#include <cstdint>
#include <string>
#include <vector>

struct SpeedEntry;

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

// An exposure time (seconds) loaded into the Exposure page, brought into its range 0..100000:
// a disabled box never holds what Apply must refuse.
double timeInPageRange(double seconds);

// A set point in degrees brought into the camera's range (degrees); an empty range leaves it.
double clampSetpoint(double degrees, double min, double max);

// The Speed/Gain page's texts. A speed's rate in whole kHz (1000000 / pixel time in ns, the
// remainder dropped); a pixel time of 0 has no rate and gives an empty text.
std::string speedRateText(uint16_t pixelTimeNs);
// The bit depth shown for a speed: its own, or 12 when it reports 0.
unsigned shownBitDepth(uint8_t bitDepth);
// The gains a speed accepts, 1 up to the port's highest gain index (at most 16).
std::vector<int> acceptedGains(const SpeedEntry& speed, int maxGain);
// "1,2,4": the accepted gains, comma-separated.
std::string validGainsText(const std::vector<int>& gains);

// The CCD Parameters page's set-point rule: below the minimum gives the minimum, then above the
// maximum gives the maximum (degrees; a value equal to a limit is kept).
double limitSetpoint(double degrees, double min, double max);
// The range text, "%5.2f...%5.2f" of the minimum and the maximum in the C locale.
std::string setpointRangeText(double min, double max);

}  // namespace sheet
