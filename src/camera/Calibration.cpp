/*
 * Checks that a camera frame and its bias and dark calibration frames agree in binning, extent and
 * size. If they do, it subtracts from each pixel, in place, an amount worked out from the
 * calibration pixels under it, handing contiguous runs to the kernels of CalibrationRuns. place
 * finds where the frame's first pixel lies in each calibration frame. The instruction path is the
 * narrower of the processor's widest and a process-wide limit. The vector paths take their scale
 * form from a plan cached per thread, unless a process-wide flag keeps them to the double form.
 */
#include "camera/Calibration.h"

#include "camera/CalibrationRuns.h"
#include "cpu/UpperVectorState.h"

#include <algorithm>
#include <atomic>
#include <bit>

namespace calib {

int64_t regionColumns(const StoredRegion& region)
{
    // Binning 0 or below gives 0 rather than a division by zero; e.g. serialSize 1024 at binning 2
    // gives 512.
    return region.serialBinning > 0 ? int64_t{region.serialSize} / region.serialBinning : 0;
}

int64_t regionRows(const StoredRegion& region)
{
    return region.parallelBinning > 0 ? int64_t{region.parallelSize} / region.parallelBinning : 0;
}

bool regionCovers(const StoredRegion& stored, const StoredRegion& region)
{
    // Binnings below 1 would give 0 columns or rows and make place divide by them, so such a
    // stored region covers nothing.
    if (stored.parallelBinning < 1 || stored.serialBinning < 1)
        return false;
    if (stored.parallelBinning != region.parallelBinning ||
        stored.serialBinning != region.serialBinning)
        return false;
    if (stored.parallelSize < 0 || stored.serialSize < 0 || region.parallelSize < 0 ||
        region.serialSize < 0)
        return false;
    // Edges are summed in 64 bits so origin + size cannot overflow; e.g. stored origin 0 size 2048
    // covers a region at origin 512 size 1024, ending at 1536.
    const int64_t storedRowEnd = int64_t{stored.parallelOrigin} + stored.parallelSize;
    const int64_t storedColumnEnd = int64_t{stored.serialOrigin} + stored.serialSize;
    const int64_t rowEnd = int64_t{region.parallelOrigin} + region.parallelSize;
    const int64_t columnEnd = int64_t{region.serialOrigin} + region.serialSize;
    return stored.parallelOrigin <= region.parallelOrigin &&
           stored.serialOrigin <= region.serialOrigin && storedRowEnd >= rowEnd &&
           storedColumnEnd >= columnEnd;
}

bool calibrationServes(const CalibrationFrame& calibration, const StoredRegion& region)
{
    if (!calibration.pixels || !regionCovers(calibration.region, region))
        return false;
    // The counts come from the calibration's own region, since its buffer is laid out with that
    // region's row length, not the frame's.
    const int64_t columns = regionColumns(calibration.region);
    const int64_t rows = regionRows(calibration.region);
    // Both are below 2^31, so the product fits.
    return static_cast<uint64_t>(columns * rows) <= calibration.pixelCount;
}

namespace {

// Where a frame of region starts inside a covering calibration frame.
struct Placement {
    const uint16_t* first;  // calibration pixel behind the frame's first pixel
    int64_t rowLength;      // calibration row length
};

Placement place(const CalibrationFrame& calibration, const StoredRegion& region)
{
    const StoredRegion& stored = calibration.region;
    // Offsets are unbinned origin differences divided by the shared binning; e.g. stored serial
    // origin 100 and frame serial origin 104 at binning 2 put the frame's first column 2 pixels
    // into each calibration row.
    const int64_t rowOffset =
        (int64_t{region.parallelOrigin} - stored.parallelOrigin) / region.parallelBinning;
    const int64_t columnOffset =
        (int64_t{region.serialOrigin} - stored.serialOrigin) / region.serialBinning;
    const int64_t rowLength = regionColumns(stored);
    return Placement{calibration.pixels + rowOffset * rowLength + columnOffset, rowLength};
}

// Avx2 is the widest path, so this starting value sets no limit; each global is a lone value that
// publishes no other data, so relaxed order suffices.
std::atomic<int> g_pathLimit{int(CorrectionPath::Avx2)};
std::atomic<bool> g_doubleForm{false};

// The plan of the scale this thread used last: a run corrects all its frames at one scale.
const ScalePlan& planOf(double scale)
{
    thread_local bool known = false;
    thread_local uint64_t bits = 0;
    thread_local ScalePlan plan;
    // Compared by bits, so a NaN scale still matches itself and 0.0 and -0.0 get separate plans;
    // the returned reference holds only until this thread plans another scale.
    const uint64_t b = std::bit_cast<uint64_t>(scale);
    if (!known || b != bits) {
        plan = planScale(scale);
        bits = b;
        known = true;
    }
    return plan;
}

// One run on the path given; plan is the scale's (unused by the plain path).
void correctRun(CorrectionPath path, const runs::Run& run, double scale, int64_t top,
                const ScalePlan& plan)
{
    if (path == CorrectionPath::Plain) {
        runs::plain(run, scale, top);
        return;
    }
    const bool wide = path == CorrectionPath::Avx2;
    // The forced double form overrides the plan's choice; correctionScaleForm reports the same
    // choice.
    const ScaleForm form =
        g_doubleForm.load(std::memory_order_relaxed) ? ScaleForm::Double : plan.form;
    switch (form) {
    case ScaleForm::NoDark:
        (wide ? runs::biasOnlyAvx2 : runs::biasOnlySse2)(run, scale, top);
        return;
    case ScaleForm::Integer:
        (wide ? runs::integerAvx2 : runs::integerSse2)(run, plan.integer, scale, top);
        return;
    case ScaleForm::Double:
        (wide ? runs::doubleAvx2 : runs::doubleSse2)(run, scale, top);
        return;
    }
}

}  // namespace

CorrectionPath processorCorrectionPath()
{
#if defined(__x86_64__)
    // The processor is asked once, on the first call; a 32-bit SSE2 build takes SSE2 without
    // asking.
    static const CorrectionPath widest =
        __builtin_cpu_supports("avx2") ? CorrectionPath::Avx2 : CorrectionPath::Sse2;
    return widest;
#elif defined(__SSE2__)
    return CorrectionPath::Sse2;
#else
    return CorrectionPath::Plain;
#endif
}

CorrectionPath correctionPath()
{
    // The enumerators grow with width, so min picks the narrower; e.g. an SSE2-only processor with
    // no limit gives Sse2, and a limit of Plain gives Plain anywhere.
    return CorrectionPath(
        std::min(int(processorCorrectionPath()), g_pathLimit.load(std::memory_order_relaxed)));
}

void limitCorrectionPath(CorrectionPath widest)
{
    g_pathLimit.store(int(widest), std::memory_order_relaxed);
}

ScaleForm correctionScaleForm(double darkScale)
{
    return g_doubleForm.load(std::memory_order_relaxed) ? ScaleForm::Double
                                                          : planOf(darkScale).form;
}

void keepScalesInDouble(bool keep) { g_doubleForm.store(keep, std::memory_order_relaxed); }

bool correctionApplies(const uint16_t* frame, int64_t rowLength, int64_t rows,
                       const StoredRegion& frameRegion, const CalibrationFrame& bias,
                       const CalibrationFrame& dark, int levels)
{
    if (!frame || levels < 1 || rowLength < 0 || rows < 0)
        return false;
    // The frame must be exactly the binned size of its region, since run lengths and calibration
    // offsets are derived from that region.
    if (rowLength != regionColumns(frameRegion) || rows != regionRows(frameRegion))
        return false;
    return calibrationServes(bias, frameRegion) && calibrationServes(dark, frameRegion);
}

bool subtractCalibration(uint16_t* frame, int64_t rowLength, int64_t rows,
                         const StoredRegion& frameRegion, const CalibrationFrame& bias,
                         const CalibrationFrame& dark, double darkScale, int levels)
{
    return subtractCalibration(frame, rowLength, rows, frameRegion, bias, dark, darkScale, levels,
                               nullptr);
}

bool subtractCalibration(uint16_t* frame, int64_t rowLength, int64_t rows,
                         const StoredRegion& frameRegion, const CalibrationFrame& bias,
                         const CalibrationFrame& dark, double darkScale, int levels,
                         uint16_t* amounts)
{
    cpu::clearUpperVectorState();
    if (!correctionApplies(frame, rowLength, rows, frameRegion, bias, dark, levels))
        return false;

    const Placement b = place(bias, frameRegion);
    const Placement d = place(dark, frameRegion);
    // The highest level an amount may reach, held to 16 bits; e.g. levels 4096 gives 4095, levels
    // 100000 gives 65535.
    const int64_t top = std::min<int64_t>(levels - 1, 0xFFFF);
    const CorrectionPath path = correctionPath();
    static const ScalePlan kUnplanned;
    // No planning is done for the plain path; it gets a default plan.
    const ScalePlan& plan = path == CorrectionPath::Plain ? kUnplanned : planOf(darkScale);
    // Calibration frames of the frame's own width lie under it as one run.
    if (b.rowLength == rowLength && d.rowLength == rowLength) {
        correctRun(path, runs::Run{frame, b.first, d.first, rowLength * rows, amounts}, darkScale,
                   top, plan);
        return true;
    }
    // Otherwise each row is its own run, stepping the frame and amounts by rowLength and each
    // calibration frame by its own row length.
    for (int64_t r = 0; r < rows; ++r)
        correctRun(path,
                   runs::Run{frame + r * rowLength, b.first + r * b.rowLength,
                             d.first + r * d.rowLength, rowLength,
                             amounts ? amounts + r * rowLength : nullptr},
                   darkScale, top, plan);
    return true;
}

void subtractAmounts(uint16_t* frame, const uint16_t* amounts, int64_t count)
{
    cpu::clearUpperVectorState();
    // Null buffers or a count of 0 or less change nothing, and nothing reports it.
    if (!frame || !amounts || count <= 0)
        return;
    switch (correctionPath()) {
    case CorrectionPath::Plain:
        runs::subtractAmountsPlain(frame, amounts, count);
        return;
    case CorrectionPath::Sse2:
        runs::subtractAmountsSse2(frame, amounts, count);
        return;
    case CorrectionPath::Avx2:
        runs::subtractAmountsAvx2(frame, amounts, count);
        return;
    }
}

}  // namespace calib
