// The TIFF reader and probe over a buffer: whatever the reader takes holds the pixels its size
// gives, and the probe accepts it too.
#include "FuzzSupport.h"

#include "document/TiffImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    TiffProbe probe;
    const bool probed = probeTiffImage(bytes, probe);
    TiffImage image;
    std::string error;
    if (readTiffImage(bytes, image, error) != TiffRead)
        return 0;
    if (!probed)
        fuzz::fail("the TIFF reader takes what the probe refuses");
    if (image.width <= 0 || image.height <= 0 || image.frames <= 0)
        fuzz::fail("a TIFF read with a size that is not positive");
    const size_t pixels = size_t(image.width) * size_t(image.height);
    const bool colour = image.kind == TiffRgb24 || image.kind == TiffRgb48;
    const size_t held = pixels * size_t(image.frames);
    if (colour ? image.rgb.size() != held : image.mono.size() != held)
        fuzz::fail("a TIFF read holds another number of pixels than its size");
    return 0;
}
