#pragma once
// Where an image reader puts the pixels of a file it has checked, so that they go from the
// decoder straight into the buffer of their owner (the document's, for one), with no copy in
// between. The reader asks once, with the image's size, after every check it makes before
// decoding and before it decodes anything.
#include "camera/Pixels.h"

#include <cstdint>
#include <functional>

// Room for width x height colour pixels, row after row from the top; nullptr when there is
// none, in which case the destination has said why and the reader refuses the file without a
// message of its own.
using ColourDestination = std::function<Rgb48Pixel*(int32_t width, int32_t height)>;
