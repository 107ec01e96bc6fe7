#pragma once
// Bias and dark correction of a camera frame, in place.
#include "camera/CalibrationScale.h"
#include "camera/CameraRegion.h"

#include <cstddef>
#include <cstdint>

namespace calib {

// A stored calibration frame: its pixels in camera order and the region they cover.
struct CalibrationFrame {
    const uint16_t* pixels;
    size_t pixelCount;
    StoredRegion region;
};

// Columns and rows of the frame a region describes (size / binning, integer division).
int64_t regionColumns(const StoredRegion& region);
int64_t regionRows(const StoredRegion& region);

// True when stored covers region: both binnings equal and at least 1, sizes not negative, and
// stored reaches from at or before region's origins to at or past its far edges.
bool regionCovers(const StoredRegion& stored, const StoredRegion& region);

// True when the calibration frame can serve a frame of region: it covers the region and holds
// every pixel its own region describes.
bool calibrationServes(const CalibrationFrame& calibration, const StoredRegion& region);

// Subtracts bias + trunc(dark x darkScale), limited to 0 .. levels - 1, from every pixel of the
// frame (rowLength x rows pixels taken with frameRegion), going to 0 rather than below.
// Corrects only when the frame's size is the one frameRegion describes and both calibration
// frames serve that region; otherwise leaves the frame as it is, reads neither calibration
// frame and returns false. Returns true when the frame was corrected.
bool subtractCalibration(uint16_t* frame, int64_t rowLength, int64_t rows,
                         const StoredRegion& frameRegion, const CalibrationFrame& bias,
                         const CalibrationFrame& dark, double darkScale, int levels);

// As subtractCalibration, keeping in `amounts` (rowLength x rows, laid out as the frame) the
// amount each pixel lost; amounts are untouched when the frame is not corrected.
bool subtractCalibration(uint16_t* frame, int64_t rowLength, int64_t rows,
                         const StoredRegion& frameRegion, const CalibrationFrame& bias,
                         const CalibrationFrame& dark, double darkScale, int levels,
                         uint16_t* amounts);

// True when subtractCalibration corrects the frame with these arguments.
bool correctionApplies(const uint16_t* frame, int64_t rowLength, int64_t rows,
                       const StoredRegion& frameRegion, const CalibrationFrame& bias,
                       const CalibrationFrame& dark, int levels);

// Each pixel of the frame less its amount kept by subtractCalibration, or 0 below it.
void subtractAmounts(uint16_t* frame, const uint16_t* amounts, int64_t count);

// The instructions the subtraction uses. Every path gives the bits of the plain one.
enum class CorrectionPath { Plain = 0, Sse2 = 1, Avx2 = 2 };

// The widest path this processor runs.
CorrectionPath processorCorrectionPath();

// The path the subtraction takes now: the processor's, or the narrower one asked for.
CorrectionPath correctionPath();

// Limits the subtraction to `widest` (never wider than the processor's); Avx2 lifts the limit.
void limitCorrectionPath(CorrectionPath widest);

// The form the vector paths take for a dark scale now (see CalibrationScale.h).
ScaleForm correctionScaleForm(double darkScale);

// Keeps the vector paths to the double-precision form at every scale, so that it can be
// compared with the plain path as the other forms are; false gives each scale its own form.
void keepScalesInDouble(bool keep);

}  // namespace calib
