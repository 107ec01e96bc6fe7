// The JPEG reader and probe over a buffer: a damaged file is refused, never the end of the
// process; whatever the reader takes has the probe's size and holds that many pixels.
#include "FuzzSupport.h"

#include "document/JpegImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    int64_t width = 0, height = 0;
    const bool probed = probeJpegImage(bytes, width, height);
    JpegImage image;
    std::string error;
    if (!readJpegImage(bytes, image, error))
        return 0;
    if (!probed || width != image.width || height != image.height)
        fuzz::fail("the JPEG reader and probe disagree");
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != size_t(image.width) * size_t(image.height))
        fuzz::fail("a JPEG read holds another number of pixels than its size");
    return 0;
}
