/*
 * Turns ratios into slider positions by scaling with green's position, and positions back into
 * ratios by dividing, with guards that keep both results finite.
 */
#include "dialogs/BalanceRatios.h"

#include <cmath>

namespace balance {
namespace {

int positionOf(double ratio)
{
    const double p = ratio * kGreenPosition;
    // Negative, zero and NaN products all fail p > 0.0. Example: a ratio of 1.2345 gives 617.25,
    // truncated to 617.
    if (!(p > 0.0))   // also NaN
        return kSliderMin;
    if (p >= kSliderMax)
        return kSliderMax;
    return static_cast<int>(std::trunc(p));
}

double divisor(int position) { return position == 0 ? 1.0 : double(position); }

}  // namespace

SliderPositions positionsFromRatios(double redGreen, double blueGreen)
{
    SliderPositions p;
    p.red = positionOf(redGreen);
    p.green = kGreenPosition;
    p.blue = positionOf(blueGreen);
    return p;
}

Ratios ratiosFromPositions(int red, int green, int blue)
{
    Ratios r;
    r.redGreen = double(red) / divisor(green);
    r.blueGreen = double(blue) / divisor(green);
    r.blueRed = double(blue) / divisor(red);
    return r;
}

}  // namespace balance
