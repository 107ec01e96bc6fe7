#pragma once
// The amount each pixel of a frame loses to the bias and dark correction depends only on the
// calibration frames, the dark scale, the level count and the frame's region, never on the
// frame. A run corrects many frames alike, so the amounts are kept, once, in one buffer of the
// frame's size, and the frames after only subtract them. They are keyed by everything they
// were worked out from (the versions of the calibration pixels included), so they are never
// used for anything else.
#include "camera/Calibration.h"
#include "camera/CalibrationPixels.h"
#include "camera/CameraRegion.h"
#include "cpu/PixelMemory.h"

#include <cstdint>

namespace calib {

class CorrectionAmounts {
public:
    // What a correction did.
    enum class Step {
        Refused,      // the calibration frames do not serve the frame: left as it is
        Direct,       // corrected from the calibration frames, nothing kept
        Kept,         // corrected from the calibration frames, the amounts kept
        FromAmounts,  // the kept amounts subtracted
    };

    // As subtractCalibration, with the same pixels. A frame at a scale whose dark adds nothing
    // has the bias alone subtracted; otherwise the first frame with a new key is corrected
    // directly, the second with the same key keeps its amounts (a single image never holds a
    // buffer), and the ones after it subtract them. Without memory for the amounts the frame
    // is corrected directly.
    bool subtract(uint16_t* frame, int64_t rowLength, int64_t rows, const StoredRegion& frameRegion,
                  const CalibrationPixels& bias, const StoredRegion& biasRegion,
                  const CalibrationPixels& dark, const StoredRegion& darkRegion, double darkScale,
                  int levels);

    // Gives the buffer back; the next frames start afresh.
    void release() noexcept;

    Step lastStep() const { return m_lastStep; }
    // Amounts the buffer holds room for (0 without a buffer).
    size_t bufferPixels() const { return m_buffer.size(); }

private:
    struct Key {
        uint64_t biasVersion = 0, darkVersion = 0;
        StoredRegion biasRegion{}, darkRegion{}, frameRegion{};
        uint64_t scaleBits = 0;
        int levels = 0;
        CorrectionPath path = CorrectionPath::Plain;
        ScaleForm form = ScaleForm::Double;
        bool operator==(const Key&) const = default;
    };

    cpu::FillVector<uint16_t> m_buffer;
    Key m_key{};
    bool m_seen = false;    // a frame with m_key was corrected
    bool m_kept = false;    // m_buffer holds the amounts of m_key
    Step m_lastStep = Step::Refused;
};

}  // namespace calib
