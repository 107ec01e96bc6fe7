#pragma once
// The mono lookup table: one display colour for each camera level 0 .. levels - 1.
#include <cstdint>

namespace mono {

// Spreads the greyCount greys evenly over black .. white: levels below black are 0, levels from
// white up are the last grey, and a level shared by two greys takes the later one. With white
// below black the table is a threshold: 0 below white, the last grey from white up. Only the
// entries lut[0 .. levels - 1] are written. Without greys (greyCount 0) every entry is 0.
void buildMonoLut(uint32_t* lut, int levels, int black, int white, const uint32_t* greys,
                  int greyCount);

}  // namespace mono
