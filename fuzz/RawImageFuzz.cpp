// The .img readers: the document reader, the header probe and the dark-file reader. Whatever a
// reader accepts must agree with the others and survive a write and a second read unchanged.
#include "FuzzSupport.h"

#include "document/RawImageFile.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeInput(fuzz::scratchFolder(), "input.img", data, size);
    std::string error;

    RawImageHeaderInfo header;
    const bool probed = readRawImageHeader(path, header, error);

    DarkFrameFile dark;
    if (readDarkFrameFile(path, dark, error)) {
        // The dark-file reader takes a file without the colour flag; the probe, as the
        // document reader, does not.
        const bool withoutFlag = int64_t(size) == rawImageFileSize(dark.width, dark.height) - 1;
        if ((!probed && !withoutFlag) ||
            (probed && (dark.width != header.width || dark.height != header.height)))
            fuzz::fail("dark-file reader accepts what the probe refuses");
        if (dark.pixels.size() != size_t(dark.width) * size_t(dark.height))
            fuzz::fail("dark frame pixel count differs from its size");
    }

    RawImageContent content;
    if (!readRawImage(path, content, error))
        return 0;
    if (!probed || content.width != header.width || content.height != header.height)
        fuzz::fail("reader accepts what the probe refuses");
    if (content.pixels.size() != size_t(content.width) * size_t(content.height))
        fuzz::fail("pixel count differs from the image size");

    // Written back and read again, the image is the same; texts that fill their field without
    // a NUL are cut to fit when written, so the second writing must equal the first.
    std::ostringstream out;
    if (!writeRawImage(out, content))
        fuzz::fail("an image that was read cannot be written");
    const std::string bytes = out.str();
    const std::string again = fuzz::writeInput(fuzz::scratchFolder(), "again.img",
                                               reinterpret_cast<const uint8_t*>(bytes.data()),
                                               bytes.size());
    RawImageContent reread;
    if (!readRawImage(again, reread, error))
        fuzz::fail("an image written back cannot be read");
    if (reread.pixels != content.pixels || reread.width != content.width ||
        reread.height != content.height || reread.colorFlag != content.colorFlag ||
        reread.exposureMs != content.exposureMs || reread.peak != content.peak ||
        reread.highLevel != content.highLevel || reread.lowLevel != content.lowLevel)
        fuzz::fail("an image changes when written and read again");
    std::ostringstream second;
    if (!writeRawImage(second, reread) || second.str() != bytes)
        fuzz::fail("a second write differs from the first");
    return 0;
}
