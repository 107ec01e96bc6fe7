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
    return desc.darkCurrent * std::exp2((celsius - 20.0) / doubling);
}

SimSensor::SimSensor(const SimCameraDescription& desc)
    : width_(desc.width), height_(desc.height), flux_(size_t(desc.width) * desc.height, 0.0f)
{
    if (desc.scene == SimSceneKind::Flat)
        buildFlat(desc);
    else
        buildPattern(desc);
}

void SimSensor::buildFlat(const SimCameraDescription& desc)
{
    const bool colour = desc.colorMode == 2;
    const float mono = float((desc.sceneLevel[0] + desc.sceneLevel[1] + desc.sceneLevel[2]) / 3.0);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            flux_[size_t(y) * width_ + x] =
                colour ? float(desc.sceneLevel[mosaicChannel(x, y)]) : mono;
}

// A dim gradient, soft blobs of several sizes and colours, and point-like stars.
void SimSensor::buildPattern(const SimCameraDescription& desc)
{
    const bool colour = desc.colorMode == 2;
    SimRandom rnd(desc.sceneSeed * 0x9E3779B97F4A7C15ull + 17);
    auto level = [&](int channel) {
        return colour ? desc.sceneLevel[channel]
                      : (desc.sceneLevel[0] + desc.sceneLevel[1] + desc.sceneLevel[2]) / 3.0;
    };
    std::vector<float> planeWeight(size_t(width_) * height_, 0.0f);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            planeWeight[size_t(y) * width_ + x] = float(
                0.06 + 0.05 * double(x) / std::max(1, width_ - 1) +
                0.03 * double(y) / std::max(1, height_ - 1));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const size_t i = size_t(y) * width_ + x;
            flux_[i] = float(planeWeight[i] * level(colour ? mosaicChannel(x, y) : 0));
        }

    const double scale = std::min(width_, height_) / 1040.0;
    struct Spot { double cx, cy, sigma, amplitude, colour[3]; };
    std::vector<Spot> spots;
    for (int i = 0; i < 14; ++i) {
        Spot s;
        s.cx = rnd.uniform() * width_;
        s.cy = rnd.uniform() * height_;
        s.sigma = std::max(2.0, (10.0 + rnd.uniform() * 80.0) * scale);
        s.amplitude = 0.15 + 0.6 * rnd.uniform();
        for (double& c : s.colour)
            c = 0.15 + 0.85 * rnd.uniform();
        spots.push_back(s);
    }
    for (int i = 0; i < 90; ++i) {
        Spot s;
        s.cx = rnd.uniform() * width_;
        s.cy = rnd.uniform() * height_;
        s.sigma = 1.2 + 0.6 * rnd.uniform();
        s.amplitude = 0.3 + 0.7 * rnd.uniform();
        for (double& c : s.colour)
            c = 0.5 + 0.5 * rnd.uniform();
        spots.push_back(s);
    }

    std::vector<double> ex, ey;
    for (const Spot& s : spots) {
        const int r = int(std::ceil(4.0 * s.sigma));
        const int x0 = std::max(0, int(s.cx) - r), x1 = std::min(width_ - 1, int(s.cx) + r);
        const int y0 = std::max(0, int(s.cy) - r), y1 = std::min(height_ - 1, int(s.cy) + r);
        if (x0 > x1 || y0 > y1)
            continue;
        ex.assign(size_t(x1 - x0 + 1), 0.0);
        ey.assign(size_t(y1 - y0 + 1), 0.0);
        const double k = -0.5 / (s.sigma * s.sigma);
        for (int x = x0; x <= x1; ++x)
            ex[size_t(x - x0)] = std::exp(k * (x - s.cx) * (x - s.cx));
        for (int y = y0; y <= y1; ++y)
            ey[size_t(y - y0)] = std::exp(k * (y - s.cy) * (y - s.cy));
        double channelLevel[3];
        for (int c = 0; c < 3; ++c)
            channelLevel[c] = s.amplitude * level(c) * (colour ? s.colour[c] : 1.0);
        for (int y = y0; y <= y1; ++y) {
            float* row = &flux_[size_t(y) * width_];
            const double wy = ey[size_t(y - y0)];
            for (int x = x0; x <= x1; ++x) {
                const int c = colour ? mosaicChannel(x, y) : 0;
                row[x] += float(channelLevel[c] * wy * ex[size_t(x - x0)]);
            }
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
    if (readNoiseOnly)
        readNoise_.prepare(m);

    for (int y = 0; y < h; ++y) {
        uint16_t* dst = out + size_t(y) * w;
        const int chipRow = e.region.parallelFirst + y * pb;
        const float* src = &flux_[size_t(chipRow) * width_ + e.region.serialFirst];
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
