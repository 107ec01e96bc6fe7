/*
 * Holds a stored calibration frame's pixels and stamps each state with a version from one
 * process-wide counter, so no two states share one. Every constructor, assignment, assign and
 * clear takes a new version. Where copying or assigning throws, the pixels are cleared, which also
 * renews, before the exception goes on.
 */
#include "camera/CalibrationPixels.h"

#include <atomic>
#include <new>
#include <utility>

namespace calib {

namespace {

std::atomic<uint64_t> g_lastVersion{0};

// fetch_add returns the old count, so the first version is 1; relaxed order suffices because only
// uniqueness matters.
uint64_t newVersion() noexcept { return g_lastVersion.fetch_add(1, std::memory_order_relaxed) + 1; }

}  // namespace

CalibrationPixels::CalibrationPixels() : m_version(newVersion()) {}

CalibrationPixels::CalibrationPixels(const CalibrationPixels& other)
    : m_pixels(other.m_pixels), m_version(newVersion())
{
}

CalibrationPixels::CalibrationPixels(CalibrationPixels&& other) noexcept
    : m_pixels(std::move(other.m_pixels)), m_version(newVersion())
{
    other.clear();
}

CalibrationPixels& CalibrationPixels::operator=(const CalibrationPixels& other)
{
    if (this != &other) {
        try {
            m_pixels = other.m_pixels;
        } catch (...) {
            clear();
            throw;
        }
        renew();
    }
    return *this;
}

CalibrationPixels& CalibrationPixels::operator=(CalibrationPixels&& other) noexcept
{
    if (this != &other) {
        m_pixels = std::move(other.m_pixels);
        renew();
        other.clear();
    }
    return *this;
}

CalibrationPixels& CalibrationPixels::operator=(std::vector<MonoPixel>&& pixels) noexcept
{
    m_pixels = std::move(pixels);
    renew();
    return *this;
}

void CalibrationPixels::clear() noexcept
{
    // Swapping with an empty vector gives the memory back, which vector::clear would keep.
    std::vector<MonoPixel>().swap(m_pixels);
    renew();
}

void CalibrationPixels::assign(const MonoPixel* first, const MonoPixel* last)
{
    try {
        m_pixels.assign(first, last);
    } catch (...) {
        clear();
        throw;
    }
    renew();
}

void CalibrationPixels::assign(size_t count, MonoPixel value)
{
    try {
        m_pixels.assign(count, value);
    } catch (...) {
        clear();
        throw;
    }
    renew();
}

void CalibrationPixels::renew() noexcept { m_version = newVersion(); }

}  // namespace calib
