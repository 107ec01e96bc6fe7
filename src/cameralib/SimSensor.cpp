/*
 * Turns a seeded scene into frames of counts. Unless the scene is flat, the constructor lays out a
 * gradient plus Gaussian blobs and stars placed by the description's seed. For chips of at most
 * keptPixels it also computes the whole chip's flux once; otherwise fluxRow computes rows on
 * demand. makeFrame turns the exposure into a PixelModel and fills each region row by one of four
 * paths: noiseless, read noise alone from the shared pool, unbinned rows through noisyRow, or
 * binned sums. The frame number seeds the noise, so the same number and settings give the same
 * frame.
 */
#include "cameralib/SimSensor.h"

#include "cameralib/SimNoise.h"
#include "cameralib/SimRandom.h"
#include "cpu/UpperVectorState.h"

#include <algorithm>
#include <cmath>

namespace camlib {

int regionWidth(const LibraryRegion& r)
{
    if (r.serialBinning == 0 || r.serialLast < r.serialFirst)
        return 0;
    // Integer division drops leftover chip pixels: first 0, last 9 and binning 3 give 10 / 3 = 3
    // pixels, and column 9 is not read.
    return (r.serialLast - r.serialFirst + 1) / r.serialBinning;
}

int regionHeight(const LibraryRegion& r)
{
    if (r.parallelBinning == 0 || r.parallelLast < r.parallelFirst)
        return 0;
    return (r.parallelLast - r.parallelFirst + 1) / r.parallelBinning;
}

double darkRate(const SimCameraDescription& desc, double celsius)
{
    const double doubling = desc.darkDoubling > 0.0 ? desc.darkDoubling : 6.0;
    // A missing or non-positive doubling falls back to 6 degrees. With darkCurrent 0.5 at -15 °C
    // the rate is 0.5 × 2^(-35/6), about 0.0088 electrons/pixel/s.
    return desc.darkCurrent * std::exp2((celsius - 20.0) / doubling);
}

SimSensor::SimSensor(const SimCameraDescription& desc, int64_t keptPixels)
    : width_(desc.width), height_(desc.height), colour_(desc.colorMode == 2),
      flat_(desc.scene == SimSceneKind::Flat)
{
    const double mono = (desc.sceneLevel[0] + desc.sceneLevel[1] + desc.sceneLevel[2]) / 3.0;
    for (int c = 0; c < 3; ++c) {
        level_[c] = colour_ ? desc.sceneLevel[c] : mono;
        flatLevel_[c] = colour_ ? float(desc.sceneLevel[c]) : float(mono);
    }
    if (!flat_)
        buildPattern(desc);
    // The pixel count is taken in 64 bits so a large chip cannot overflow it. An empty chip keeps
    // nothing.
    if (int64_t(width_) * height_ <= keptPixels && width_ > 0 && height_ > 0) {
        kept_.resize(size_t(width_) * height_);
        for (int y = 0; y < height_; ++y)
            computeRow(y, &kept_[size_t(y) * width_]);
    }
}

const float* SimSensor::fluxRow(int y, float* scratch) const
{
    if (!kept_.empty())
        return &kept_[size_t(y) * width_];
    computeRow(y, scratch);
    return scratch;
}

// A dim gradient, soft blobs of several sizes and colours, and point-like stars.
void SimSensor::buildPattern(const SimCameraDescription& desc)
{
    SimRandom rnd(desc.sceneSeed * 0x9E3779B97F4A7C15ull + 17);
    const double scale = std::min(width_, height_) / 1040.0;
    struct Shape { double cx, cy, sigma, amplitude, colour[3]; };
    std::vector<Shape> shapes;
    for (int i = 0; i < 14; ++i) {
        Shape s;
        s.cx = rnd.uniform() * width_;
        s.cy = rnd.uniform() * height_;
        s.sigma = std::max(2.0, (10.0 + rnd.uniform() * 80.0) * scale);
        s.amplitude = 0.15 + 0.6 * rnd.uniform();
        for (double& c : s.colour)
            c = 0.15 + 0.85 * rnd.uniform();
        shapes.push_back(s);
    }
    for (int i = 0; i < 90; ++i) {
        Shape s;
        s.cx = rnd.uniform() * width_;
        s.cy = rnd.uniform() * height_;
        s.sigma = 1.2 + 0.6 * rnd.uniform();
        s.amplitude = 0.3 + 0.7 * rnd.uniform();
        for (double& c : s.colour)
            c = 0.5 + 0.5 * rnd.uniform();
        shapes.push_back(s);
    }
    for (const Shape& s : shapes) {
        // Each box reaches 4 sigma, where the Gaussian has fallen below exp(-8), about 0.0003 of
        // its peak.
        const int r = int(std::ceil(4.0 * s.sigma));
        Spot spot;
        spot.x0 = std::max(0, int(s.cx) - r);
        spot.x1 = std::min(width_ - 1, int(s.cx) + r);
        spot.y0 = std::max(0, int(s.cy) - r);
        spot.y1 = std::min(height_ - 1, int(s.cy) + r);
        if (spot.x0 > spot.x1 || spot.y0 > spot.y1)
            continue;
        // The Gaussian is separable: ex and ey hold its weight along each axis, so computeRow
        // multiplies two stored values per pixel.
        const double k = -0.5 / (s.sigma * s.sigma);
        for (int x = spot.x0; x <= spot.x1; ++x)
            spot.ex.push_back(std::exp(k * (x - s.cx) * (x - s.cx)));
        for (int y = spot.y0; y <= spot.y1; ++y)
            spot.ey.push_back(std::exp(k * (y - s.cy) * (y - s.cy)));
        for (int c = 0; c < 3; ++c)
            spot.level[c] = s.amplitude * level_[c] * (colour_ ? s.colour[c] : 1.0);
        spots_.push_back(std::move(spot));
    }
}

void SimSensor::computeRow(int y, float* row) const
{
    if (flat_) {
        for (int x = 0; x < width_; ++x)
            row[x] = flatLevel_[colour_ ? mosaicChannel(x, y) : 0];
        return;
    }
    for (int x = 0; x < width_; ++x) {
        // The background rises linearly from 0.06 of the level at the top left to 0.14 at the
        // bottom right. max(1, …) keeps a one-pixel chip from dividing by 0.
        const float weight = float(0.06 + 0.05 * double(x) / std::max(1, width_ - 1) +
                                   0.03 * double(y) / std::max(1, height_ - 1));
        row[x] = float(weight * level_[colour_ ? mosaicChannel(x, y) : 0]);
    }
    for (const Spot& s : spots_) {
        if (y < s.y0 || y > s.y1)
            continue;
        const double wy = s.ey[size_t(y - s.y0)];
        for (int x = s.x0; x <= s.x1; ++x) {
            const int c = colour_ ? mosaicChannel(x, y) : 0;
            row[x] += float(s.level[c] * wy * s.ex[size_t(x - s.x0)]);
        }
    }
}

namespace {

// Hands out 16 random bits at a time.
class RandomBits {
public:
    explicit RandomBits(SimRandom& rnd) : rnd_(rnd) {}
    uint32_t next16()
    {
        if (left_ == 0) {
            bits_ = rnd_.next();
            left_ = 4;
        }
        const uint32_t v = uint32_t(bits_ & 0xFFFF);
        bits_ >>= 16;
        --left_;
        return v;
    }
private:
    SimRandom& rnd_;
    uint64_t bits_ = 0;
    int left_ = 0;
};

}  // namespace

void SimSensor::makeFrame(const SimExposure& e, uint64_t frameNumber, uint16_t* out) const
{
    const int w = regionWidth(e.region), h = regionHeight(e.region);
    const int sb = e.region.serialBinning, pb = e.region.parallelBinning;
    if (w <= 0 || h <= 0)
        return;
    cpu::clearUpperVectorState();
    // Every factor is brought within a range whose sums and products stay finite in float
    // (a non-number counts as 0), so that no conversion to an integer is undefined.
    auto bounded = [](double v, double most) { return v > 0.0 ? float(std::min(v, most)) : 0.0f; };
    PixelModel m;
    m.openTime = e.shutterOpen ? bounded(e.exposureSeconds, 1e9) : 0.0f;
    m.dark = bounded(e.darkRate * e.exposureSeconds, 1e12);
    m.well = float(e.fullWell);
    m.toAdu = bounded(e.aduPerElectron * e.multiplication, 1e12);
    m.readNoise = bounded(e.readNoiseAdu, 1e12);
    m.bias = float(e.bias) + 0.5f;   // + 0.5: round to the nearest count
    m.maxCount = float((1 << std::clamp(e.bitDepth, 1, 16)) - 1);
    m.gauss = gaussTable();
    SimRandom rnd(frameNumber * 0xD1B54A32D192ED03ull + 0x1234567);
    RandomBits pool(rnd);
    const bool readNoiseOnly = e.noise && m.chargeFree();   // binned or not: no charge to sum
    // prepare rebuilds the table only when read noise, bias or range differ from the last
    // charge-free frame. readNoise_ and rows_ are mutable scratch held by the sensor, so makeFrame
    // calls on one sensor must not overlap.
    if (readNoiseOnly)
        readNoise_.prepare(m);

    // The chip rows a binned row sums, side by side: the kept scene's own rows when they lie
    // one after the other there, else worked out into scratch.
    if (kept_.empty())
        rows_.resize(size_t(width_) * size_t(pb));
    for (int y = 0; y < h; ++y) {
        uint16_t* dst = out + size_t(y) * w;
        const int chipRow = e.region.parallelFirst + y * pb;
        const float* rows = nullptr;
        if (!kept_.empty()) {
            // In the kept scene the pb rows already lie one after another, width_ apart, so no
            // copy is made.
            rows = &kept_[size_t(chipRow) * width_];
        } else if (!readNoiseOnly) {
            for (int py = 0; py < pb; ++py)
                fluxRow(chipRow + py, &rows_[size_t(py) * width_]);
            rows = rows_.data();
        }
        const float* src = rows ? rows + e.region.serialFirst : nullptr;
        if (!e.noise) {
            for (int x = 0; x < w; ++x) {
                float charge = 0.0f;
                for (int py = 0; py < pb; ++py) {
                    const float* p = src + size_t(py) * width_ + size_t(x) * sb;
                    for (int px = 0; px < sb; ++px)
                        charge += std::min(m.mean(p[px]), m.well);
                }
                dst[x] = m.quiet(charge);
            }
        } else if (readNoiseOnly) {
            // One 64-bit draw per row picks the pool start from its low bits and the index mask
            // from its high bits.
            readNoiseRow(readNoise_.table(), rnd.next(), dst, w);
        } else if (sb == 1 && pb == 1) {
            noisyRow(m, src, rnd, dst, w);
        } else {
            // Binning sums the charge of the chip pixels, then reads the sum once.
            for (int x = 0; x < w; ++x) {
                float charge = 0.0f;
                for (int py = 0; py < pb; ++py) {
                    const float* p = src + size_t(py) * width_ + size_t(x) * sb;
                    for (int px = 0; px < sb; ++px)
                        charge += m.charge(p[px], pool.next16());
                }
                dst[x] = m.count(charge, pool.next16());
            }
        }
    }
}

}  // namespace camlib
