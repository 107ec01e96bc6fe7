/*
 * Runs each frame's bias and dark correction through a small state machine keyed on everything the
 * result depends on. A new key clears m_seen, so the first frame under a key is corrected directly
 * and only marks the key seen. The second allocates the buffer and records the amounts while
 * correcting. Later frames with the same key and buffer size only subtract those amounts. A failed
 * allocation drops the buffer and falls back to direct correction.
 */
#include "camera/CorrectionAmounts.h"

#include <bit>
#include <new>

namespace calib {

bool CorrectionAmounts::subtract(uint16_t* frame, int64_t rowLength, int64_t rows,
                                 const StoredRegion& frameRegion, const CalibrationPixels& bias,
                                 const StoredRegion& biasRegion, const CalibrationPixels& dark,
                                 const StoredRegion& darkRegion, double darkScale, int levels)
{
    const CalibrationFrame b{bias.data(), bias.size(), biasRegion};
    const CalibrationFrame d{dark.data(), dark.size(), darkRegion};
    if (!correctionApplies(frame, rowLength, rows, frameRegion, b, d, levels)) {
        m_lastStep = Step::Refused;
        return false;
    }
    const ScaleForm form = correctionScaleForm(darkScale);
    // The bias alone is the amounts: subtracting it is as cheap as subtracting them.
    if (form == ScaleForm::NoDark) {
        subtractCalibration(frame, rowLength, rows, frameRegion, b, d, darkScale, levels);
        m_lastStep = Step::Direct;
        return true;
    }

    // The scale enters the key as its bit pattern, so matching never depends on floating-point
    // comparison rules.
    const Key key{bias.version(), dark.version(), biasRegion,     darkRegion, frameRegion,
                  std::bit_cast<uint64_t>(darkScale), levels, correctionPath(), form};
    const int64_t count = rowLength * rows;
    if (key == m_key && m_kept && m_buffer.size() == size_t(count)) {
        subtractAmounts(frame, m_buffer.data(), count);
        m_lastStep = Step::FromAmounts;
        return true;
    }
    if (key != m_key) {
        m_key = key;
        m_seen = false;
    }
    // Cleared before recomputing, so an interrupted or failed fill never leaves old amounts marked
    // as valid under the new key.
    m_kept = false;
    if (m_seen && count > 0) {
        try {
            if (m_buffer.size() != size_t(count)) {
                // The old buffer goes first, so that two are never held.
                cpu::FillVector<uint16_t>().swap(m_buffer);
                m_buffer.resize(size_t(count));
            }
            subtractCalibration(frame, rowLength, rows, frameRegion, b, d, darkScale, levels,
                                m_buffer.data());
            m_kept = true;
            m_lastStep = Step::Kept;
            return true;
        } catch (const std::bad_alloc&) {
            cpu::FillVector<uint16_t>().swap(m_buffer);
        }
    }
    subtractCalibration(frame, rowLength, rows, frameRegion, b, d, darkScale, levels);
    m_seen = true;
    m_lastStep = Step::Direct;
    return true;
}

// Swapping with an empty vector gives the memory back, which clearing alone would keep.
void CorrectionAmounts::release() noexcept
{
    cpu::FillVector<uint16_t>().swap(m_buffer);
    m_key = Key{};
    m_seen = false;
    m_kept = false;
}

}  // namespace calib
