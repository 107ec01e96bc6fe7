/*
 * Fills the framework string table with the texts of the exposure engine, the calibration frames,
 * the focus, scan and video loops, and the raw, TIFF, JPEG and bitmap readers and writers. Each
 * addString call binds one id from DocumentStringIds.h to one literal, and nothing is computed or
 * checked. Messages about files use numbered markers (%1 the path, %2 and %3 further values),
 * while the loop status lines use printf-style %ld.
 */
#include "resources/Strings.h"
#include "resources/DocumentStringIds.h"
#include "framework/StringTable.h"

namespace res {

// Texts that read the same still keep separate ids, such as IDS_RAW_CANNOT_OPEN and
// IDS_IMAGE_CANNOT_OPEN, so rewording one leaves the other reader's message unchanged.
void registerDocumentStrings()
{
    // Exposure engine and buffers
    fw::addString(IDS_CANNOT_SETUP_EXPOSURE, "Cannot setup exposure");
    fw::addString(IDS_CANNOT_START_EXPOSURE, "Cannot start exposure");
    fw::addString(IDS_DATA_COLLECTION_ERROR, "Error during data collection");
    fw::addString(IDS_DATA_COLLECTION_TIMEOUT, "TIMEOUT: data collection took too long");
    fw::addString(IDS_PIXEL_COUNT_MISMATCH, "Image dimensions don't match pixel count");
    fw::addString(IDS_CANNOT_ALLOCATE_IMAGE, "Error: could not allocate image memory");
    fw::addString(IDS_CANNOT_FREE_IMAGE, "Error: could not free image memory");

    // Bias and dark frames
    fw::addString(IDS_CALIBRATION_MEMORY,
                  "Unable to allocate sufficient memory. \nPlease close any unnecessary "
                  "applications or images.");
    fw::addString(IDS_RESTORE_LIGHT, "Please restore light to the camera.");

    // Focus, Scan and Video loops
    fw::addString(IDS_SETPOINT_ERROR, "Error setting temperature setpoint.");
    // This text and the setpoint one above repeat IDS_ERR_MULT_GAIN and IDS_ERR_SETPOINT of
    // MainStrings.cpp word for word, but under other ids. A rewording must be made in both files
    // for the two to stay alike.
    fw::addString(IDS_GAIN_ERROR, "Error setting avalanche gain.");
    // %ld is a printf conversion, so the image number passed with it must be a long. The same
    // holds for the scan and video lines below, and none of the three takes numbered markers.
    fw::addString(IDS_FOCUS_STATUS, "Focus Mode: Image #%ld");
    fw::addString(IDS_SCAN_STATUS, "Scan Mode: Image #%ld");
    fw::addString(IDS_VIDEO_STATUS, "Video Mode: Image #%ld");

    // Raw image files; %1 is the file's path.
    fw::addString(IDS_RAW_CANNOT_OPEN, "Cannot open the file %1.");
    // Only the marker %1 is replaced, with the path, so the file name can stand first in the
    // sentence.
    fw::addString(IDS_RAW_NOT_RAW_IMAGE, "%1 is not a raw image file.");
    // %2 and %3 fill the two sides of the reported size: with 0 and 480 the user reads "gives an
    // image size of 0 x 480 pixels, which cannot be read."
    fw::addString(IDS_RAW_BAD_SIZE,
                  "%1 gives an image size of %2 x %3 pixels, which cannot be read.");
    fw::addString(IDS_RAW_TRUNCATED,
                  "%1 is shorter than the image it describes. The file may be damaged.");
    fw::addString(IDS_RAW_READ_FAILED, "Error reading the file %1.");
    fw::addString(IDS_RAW_REGION_MISMATCH,
                  "The region stored in %1 does not match its image size.");
    fw::addString(IDS_RAW_CANNOT_CREATE, "Cannot create the file %1.");
    // Write errors end with "The image has not been saved." so the user knows nothing was saved.
    // IDS_RAW_CANNOT_CREATE is the one raw save text without that ending.
    fw::addString(IDS_RAW_WRITE_FAILED, "Error writing the file %1. The image has not been saved.");
    fw::addString(IDS_RAW_INVALID_IMAGE,
                  "The image cannot be written to %1: its size of %2 x %3 pixels is not valid.");

    // TIFF, JPEG and BMP files; %1 is the file's path.
    fw::addString(IDS_IMAGE_CANNOT_OPEN, "Cannot open the file %1.");
    fw::addString(IDS_IMAGE_NOT_REGULAR, "%1 is not a regular file and cannot be opened as an image.");
    fw::addString(IDS_IMAGE_TOO_LARGE, "%1 is too large to be read.");
    fw::addString(IDS_IMAGE_READ_FAILED, "Error reading the file %1.");
    // Adjacent literals are joined by the compiler with nothing between them, so the space that
    // ends the first piece ("per ") is the only space between those words.
    fw::addString(IDS_TIFF_UNSUPPORTED,
                  "%1 is not a TIFF file this program reads: uncompressed, 8 or 16 bits per "
                  "sample, grey or RGB.");
    fw::addString(IDS_IMAGE_BAD_SIZE,
                  "%1 gives an image size of %2 x %3 pixels, which cannot be read.");
    fw::addString(IDS_IMAGE_TRUNCATED,
                  "%1 is shorter than the image it describes. The file may be damaged.");
    fw::addString(IDS_JPEG_UNREADABLE, "%1 is not a JPEG file this program can read.");
    fw::addString(IDS_BMP_UNSUPPORTED, "%1 is not an uncompressed 24-bit bitmap file.");
    fw::addString(IDS_IMAGE_CANNOT_CREATE, "Cannot create the file %1. The image has not been saved.");
    fw::addString(IDS_IMAGE_WRITE_FAILED, "Error writing the file %1. The image has not been saved.");
    fw::addString(IDS_SAVE_READ_ONLY, "The file %1 is write-protected. The image has not been saved.");
    fw::addString(IDS_SAVE_DISK_FULL,
                  "Error writing the file %1: the disk is full. The image has not been saved.");
    fw::addString(IDS_IMAGE_NO_DISPLAY,
                  "The image has no display to write to %1. The image has not been saved.");
    fw::addString(IDS_TIFF_PAGES_DIFFER, "The pages of %1 differ in size or kind.");
    // The figures in parentheses are fixed text, not markers. Only %1, %2 and %3 are replaced, so
    // any change to those figures is made in this literal.
    fw::addString(IDS_IMAGE_BEYOND_LIMIT,
                  "%1 gives an image size of %2 x %3 pixels, beyond the largest this program "
                  "reads (1048576 pixels a side, 268435456 pixels in all, 8 GB of frames).");
    // Each TIFF text from here to IDS_TIFF_PLANES names one property of the file and repeats what
    // is accepted, the same rules IDS_TIFF_UNSUPPORTED gives in a single sentence.
    fw::addString(IDS_TIFF_COMPRESSED,
                  "%1 is a compressed TIFF file. This program reads only uncompressed TIFF files.");
    fw::addString(IDS_TIFF_PALETTE,
                  "%1 is a palette TIFF file. This program reads only grey and RGB TIFF files.");
    fw::addString(IDS_TIFF_PHOTOMETRIC,
                  "%1 is neither a grey (black is zero) nor an RGB TIFF file. This program reads "
                  "only those.");
    fw::addString(IDS_TIFF_TILED,
                  "%1 is a tiled TIFF file. This program reads only TIFF files stored in strips.");
    fw::addString(IDS_TIFF_SIGNED,
                  "%1 holds signed samples. This program reads only unsigned 8- and 16-bit "
                  "samples.");
    fw::addString(IDS_TIFF_FLOATING,
                  "%1 holds floating-point samples. This program reads only unsigned 8- and "
                  "16-bit samples.");
    // %2 fills the bits per sample and %3 the samples per pixel, in the order the sentence names
    // them.
    fw::addString(IDS_TIFF_DEPTH,
                  "%1 has %2 bits and %3 samples per pixel. This program reads only 8 or 16 bits "
                  "per sample, 1 (grey) or 3 (RGB) samples per pixel.");
    fw::addString(IDS_TIFF_PLANES,
                  "%1 keeps its colours in separate planes. This program reads only TIFF files "
                  "whose samples are stored together.");
    // %2 is the page limit for a file of this length, so the number shown varies from file to
    // file.
    fw::addString(IDS_TIFF_TOO_MANY_PAGES,
                  "%1 has more pages than this program reads (at most %2 for a file of its "
                  "length).");
    fw::addString(IDS_BMP_RLE,
                  "%1 is a compressed (RLE) bitmap file. This program reads only uncompressed "
                  "24-bit bitmap files.");
    fw::addString(IDS_BMP_PALETTE,
                  "%1 is a palette bitmap file of %2 bits per pixel. This program reads only "
                  "uncompressed 24-bit bitmap files.");
    fw::addString(IDS_BMP_DEPTH,
                  "%1 is a bitmap file of %2 bits per pixel. This program reads only "
                  "uncompressed 24-bit bitmap files.");
    fw::addString(IDS_JPEG_IMPLAUSIBLE,
                  "%1 claims %2 x %3 pixels, more than the image data in the file can hold. The "
                  "file may be damaged.");
    // The pixel limits in the progressive and arithmetic-coded texts are fixed text; %2 and %3
    // only report the file's own size.
    fw::addString(IDS_JPEG_PROGRESSIVE_LIMIT,
                  "%1 is a progressive JPEG file of %2 x %3 pixels. This program reads "
                  "progressive files up to 33554432 pixels.");
    fw::addString(IDS_JPEG_ARITHMETIC_LIMIT,
                  "%1 is an arithmetic-coded JPEG file of %2 x %3 pixels. This program reads "
                  "arithmetic-coded files up to 4194304 pixels.");
    // Three markers: %1 is the path, %2 the file's scan count and %3 the highest count allowed for
    // its size.
    fw::addString(IDS_JPEG_TOO_MANY_SCANS,
                  "%1 is a JPEG file of %2 scans. This program reads at most %3 scans for an "
                  "image of this size.");
    fw::addString(IDS_JPEG_PRECISION,
                  "%1 is a JPEG file of %2 bits per sample. This program reads only 8-bit JPEG "
                  "files.");
    fw::addString(IDS_JPEG_LOSSLESS,
                  "%1 is a lossless JPEG file. This program reads only baseline, extended and "
                  "progressive JPEG files.");
    fw::addString(IDS_JPEG_HIERARCHICAL,
                  "%1 is a hierarchical JPEG file. This program reads only baseline, extended and "
                  "progressive JPEG files.");
    fw::addString(IDS_JPEG_CMYK,
                  "%1 is a CMYK JPEG file. This program reads only grey and colour (YCbCr or RGB) "
                  "JPEG files.");
    fw::addString(IDS_JPEG_YCCK,
                  "%1 is a YCCK JPEG file. This program reads only grey and colour (YCbCr or RGB) "
                  "JPEG files.");
    fw::addString(IDS_JPEG_COMPONENTS,
                  "%1 is a JPEG file of %2 components. This program reads only grey and colour "
                  "(YCbCr or RGB) JPEG files.");
    fw::addString(IDS_TIFF_TOO_LARGE,
                  "%1 would be larger than 4 GB, more than a TIFF file can hold. The image has "
                  "not been saved.");
    // This text sends the user to the three formats of IDS_SAVE_FILTER_COLOUR, the list that has
    // no raw entry.
    fw::addString(IDS_RAW_NO_MONO,
                  "The image has no monochrome counts to store in the raw image file %1. Save it "
                  "as a TIFF, JPEG or bitmap file. The image has not been saved.");
    // A filter is a series of label and pattern pairs divided by "|" and closed by a doubled "|".
    // This one holds three pairs; the full list below adds a fourth pair for raw .img files.
    fw::addString(IDS_SAVE_FILTER_COLOUR,
                  "TIFF Files (*.tif)|*.tif|JPEG Files (*.jpg)|*.jpg|Bitmap Files (*.bmp)|*.bmp||");
    // The save commands.
    fw::addString(IDS_SAVE_QUESTION, "Do you want to save %1?");
    fw::addString(IDS_SAVE_FILTER,
                  "TIFF Files (*.tif)|*.tif|JPEG Files (*.jpg)|*.jpg|Bitmap Files (*.bmp)|*.bmp|"
                  "Raw Image Files (*.img)|*.img||");
}

}  // namespace res
