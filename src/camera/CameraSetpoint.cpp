#include "camera/CameraSetpoint.h"

#include <cmath>

int16_t setpointToWrite(double degrees, int16_t lower, int16_t upper)
{
    // Brought into the range while still a double, so that no value outside 16 bits (and no
    // non-number) is ever converted.
    double s = std::trunc(degrees * 100.0);
    if (std::isnan(s))
        s = 0.0;
    if (s < lower)
        s = lower;
    if (s > upper)
        s = upper;
    if (s < -32768.0)
        s = -32768.0;
    if (s > 32767.0)
        s = 32767.0;
    return int16_t(s);
}
