#pragma once
// JPEGs of every kind the program's reader does not read, each with the words its refusal uses.
// The colour spaces are encoded by the library; the precisions and processes it cannot encode
// are the frame header of each kind (all the reader looks at before it would decode) over the
// tables and data of a library-made grey file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace qvtest {

// A 16 x 8 JPEG encoded by the library from `components` samples a pixel in `input`, stored in
// `stored` (with the Adobe marker the library writes for it unless `adobe` is false).
inline std::string encodedJpeg(J_COLOR_SPACE input, int components, J_COLOR_SPACE stored,
                               bool adobe = true)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = 16;
    info.image_height = 8;
    info.input_components = components;
    info.in_color_space = input;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, stored);
    if (!adobe)
        info.write_Adobe_marker = FALSE;
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(16) * size_t(components));
    while (info.next_scanline < info.image_height) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = uint8_t(i * 7 + info.next_scanline * 13);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// A library-made grey file whose frame header is rewritten: its marker, and its precision.
// With `hierarchical` a define-hierarchical-progression segment (the frame header's body) goes
// before the frame.
inline std::string withFrame(uint8_t marker, uint8_t precision, bool hierarchical = false)
{
    std::string bytes = encodedJpeg(JCS_GRAYSCALE, 1, JCS_GRAYSCALE);
    const size_t sof = bytes.find("\xFF\xC0");
    if (sof == std::string::npos)
        return {};
    bytes[sof + 1] = char(marker);
    bytes[sof + 4] = char(precision);
    if (hierarchical) {
        const size_t length = size_t(uint8_t(bytes[sof + 2])) << 8 | uint8_t(bytes[sof + 3]);
        bytes.insert(sof, "\xFF\xDE" + bytes.substr(sof + 2, length));
    }
    return bytes;
}

struct JpegKindNotRead {
    const char* what;
    std::string bytes;
    std::string reason;   // the refusal after the file's name
};

inline std::vector<JpegKindNotRead> jpegKindsNotRead()
{
    const std::string eightBit = " bits per sample. This program reads only 8-bit JPEG files.";
    const std::string process = " JPEG file. This program reads only baseline, extended and "
                                "progressive JPEG files.";
    const std::string colours =
        " This program reads only grey and colour (YCbCr or RGB) JPEG files.";
    return {
        {"12-bit extended", withFrame(0xC1, 12), " is a JPEG file of 12" + eightBit},
        {"12-bit progressive", withFrame(0xC2, 12), " is a JPEG file of 12" + eightBit},
        {"12-bit arithmetic", withFrame(0xC9, 12), " is a JPEG file of 12" + eightBit},
        {"16-bit lossless", withFrame(0xC3, 16), " is a lossless" + process},
        {"8-bit lossless", withFrame(0xC3, 8), " is a lossless" + process},
        {"lossless arithmetic", withFrame(0xCB, 12), " is a lossless" + process},
        {"hierarchical with its progression", withFrame(0xC5, 8, true), " is a hierarchical" + process},
        {"hierarchical 12-bit", withFrame(0xC5, 12, true), " is a hierarchical" + process},
        {"differential progressive", withFrame(0xC6, 8), " is a hierarchical" + process},
        {"differential lossless", withFrame(0xC7, 8), " is a hierarchical" + process},
        {"differential arithmetic", withFrame(0xCD, 8), " is a hierarchical" + process},
        {"CMYK", encodedJpeg(JCS_CMYK, 4, JCS_CMYK), " is a CMYK JPEG file." + colours},
        {"CMYK without the Adobe marker", encodedJpeg(JCS_CMYK, 4, JCS_CMYK, false),
         " is a CMYK JPEG file." + colours},
        {"YCCK", encodedJpeg(JCS_CMYK, 4, JCS_YCCK), " is a YCCK JPEG file." + colours},
        {"two components", encodedJpeg(JCS_UNKNOWN, 2, JCS_UNKNOWN),
         " is a JPEG file of 2 components." + colours},
    };
}

}  // namespace qvtest
