#pragma once
// The noise of a simulated sensor's read-out, row by row: the pixel model (shot noise, read
// noise, conversion, the converter's range) and the kernels that fill a row of counts with it.
#include "cameralib/SimRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace camlib {

struct PixelModel {
    float openTime, dark, well, toAdu, readNoise, bias, maxCount;
    const float* gauss;

    // Mean charge of one chip pixel.
    float mean(float flux) const { return flux * openTime + dark; }
    // The charge a pixel holds: its mean with shot noise, within the full well.
    float charge(float flux, uint32_t bits) const
    {
        const float m = mean(flux);
        return std::min(std::max(m + std::sqrt(m) * gauss[bits & kGaussMask], 0.0f), well);
    }
    // Conversion, read noise, bias and the converter's range.
    uint16_t count(float charge, uint32_t bits) const
    {
        return toCount(charge * toAdu + bias + readNoise * gauss[bits & kGaussMask]);
    }
    uint16_t quiet(float charge) const { return toCount(charge * toAdu + bias); }
    // Within the converter's range before the conversion (a non-number reads 0).
    uint16_t toCount(float c) const
    {
        c = c > 0.0f ? std::min(c, maxCount) : 0.0f;
        return uint16_t(int32_t(c));
    }
    // No pixel collects any charge: the frame is read noise alone.
    bool chargeFree() const { return openTime == 0.0f && dark == 0.0f; }
};

// One row of unbinned pixels with shot and read noise: one random draw serves two pixels.
// Four pixels at a time go through the vector unit, with the same results as pixel by pixel.
void noisyRow(const PixelModel& m, const float* flux, SimRandom& rnd, uint16_t* dst, int w);

// The counts of a charge-free pixel for every 16 bits of noise, built once for a model.
class ReadNoiseCounts {
public:
    // Makes the table fit the model's bias, read noise and range (kept when they are the same).
    void prepare(const PixelModel& m);
    const uint16_t* table() const { return table_.data(); }

private:
    std::vector<uint16_t> table_;
    float readNoise_ = -1.0f, bias_ = 0.0f, maxCount_ = 0.0f;
};

// Entries of the pool of noise indices that charge-free rows read from.
constexpr uint32_t kNoisePoolSize = 1u << 20;
const uint16_t* noiseIndexPool();

// One row of a charge-free frame: the counts of a run of the noise pool that starts at a place
// the row's random bits choose, each index turned by a 16-bit mask the bits also choose, so that
// rows that share part of the pool still hold unrelated values.
void readNoiseRow(const uint16_t* counts, uint64_t rowBits, uint16_t* dst, int w);

}  // namespace camlib
