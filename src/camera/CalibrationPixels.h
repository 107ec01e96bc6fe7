#pragma once
// The pixels of a stored bias or dark frame. Every change to them, and every new holder of
// them, takes a version that no calibration frame has had before, so that what is worked out
// from the pixels (the amounts of CorrectionAmounts) can tell whether it still holds. The
// pixels are written only through the functions below.
#include "camera/Pixels.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace calib {

class CalibrationPixels {
public:
    CalibrationPixels();
    CalibrationPixels(const CalibrationPixels& other);
    // The pixels move; the frame moved from holds none and takes a version of its own too.
    CalibrationPixels(CalibrationPixels&& other) noexcept;
    CalibrationPixels& operator=(const CalibrationPixels& other);
    CalibrationPixels& operator=(CalibrationPixels&& other) noexcept;
    CalibrationPixels& operator=(std::vector<MonoPixel>&& pixels) noexcept;

    bool empty() const { return m_pixels.empty(); }
    size_t size() const { return m_pixels.size(); }
    const MonoPixel* data() const { return m_pixels.data(); }
    const MonoPixel& operator[](size_t i) const { return m_pixels[i]; }
    const MonoPixel* begin() const { return m_pixels.data(); }
    const MonoPixel* end() const { return m_pixels.data() + m_pixels.size(); }

    // This state of the pixels; never 0, never the same for two states.
    uint64_t version() const { return m_version; }

    // No pixels, their memory given back.
    void clear() noexcept;
    // The pixels [first, last); throws std::bad_alloc without room, leaving none.
    void assign(const MonoPixel* first, const MonoPixel* last);
    void assign(size_t count, MonoPixel value);

    // Lets `change` write the pixels in place; the version changes however it returns.
    template <class Change>
    void edit(Change&& change)
    {
        struct NewVersion {
            CalibrationPixels& pixels;
            ~NewVersion() { pixels.renew(); }
        } after{*this};
        change(std::span<MonoPixel>(m_pixels));
    }

private:
    void renew() noexcept;

    std::vector<MonoPixel> m_pixels;
    uint64_t m_version;
};

}  // namespace calib
