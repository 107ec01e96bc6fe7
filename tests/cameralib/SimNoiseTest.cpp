// The noise of the simulated sensor: the vector row kernel against the pixel model, and the
// statistics of frames (mean and variance by signal level, no correlation between neighbouring
// pixels or between frames), for the read-noise frames of zero exposure as for exposed ones.
#include "SimTestSupport.h"

#include "cameralib/SimNoise.h"
#include "cameralib/SimSensor.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace simtest;

namespace {

// The pixel model one pixel after the other, as the row kernel must give it.
std::vector<uint16_t> modelRow(const camlib::PixelModel& m, const std::vector<float>& flux,
                               uint64_t seed)
{
    camlib::SimRandom rnd(seed);
    std::vector<uint16_t> out(flux.size());
    size_t x = 0;
    for (; x + 1 < flux.size(); x += 2) {
        const uint64_t bits = rnd.next();
        out[x] = m.count(m.charge(flux[x], uint32_t(bits)), uint32_t(bits >> 16));
        out[x + 1] = m.count(m.charge(flux[x + 1], uint32_t(bits >> 32)), uint32_t(bits >> 48));
    }
    if (x < flux.size()) {
        const uint64_t bits = rnd.next();
        out[x] = m.count(m.charge(flux[x], uint32_t(bits)), uint32_t(bits >> 16));
    }
    return out;
}

TEST(SimNoise, RowKernelGivesThePixelModelBitForBit)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float openTime, dark, well, toAdu, readNoise, bias, maxCount; };
    const Case cases[] = {
        {1.0f, 10.0f, 100000.0f, 1.0f, 5.0f, 100.5f, 65535.0f},     // an ordinary exposure
        {0.001f, 0.0f, 30000.0f, 0.25f, 2.0f, 500.5f, 4095.0f},    // faint light, 12 bits
        {1000.0f, 1e6f, 20000.0f, 3.0f, 40.0f, 0.5f, 65535.0f},    // past the full well
        {0.0f, 0.0f, 0.0f, 1.0f, 1e6f, 0.5f, 255.0f},              // read noise beyond the range
        {1.0f, 0.0f, 1e9f, 1e12f, 0.0f, 0.5f, 65535.0f},           // past the converter's range
        {1.0f, nan, 1000.0f, 1.0f, nan, 0.5f, 65535.0f},           // non-numbers read 0
        {1.0f, inf, inf, 1.0f, 1.0f, 0.5f, 65535.0f},
    };
    std::vector<float> flux(37);
    for (size_t i = 0; i < flux.size(); ++i)
        flux[i] = i == 5 ? 0.0f : i == 6 ? 1e30f : float(i * i) * 37.0f;
    for (const Case& c : cases) {
        const camlib::PixelModel m{c.openTime, c.dark, c.well, c.toAdu, c.readNoise, c.bias,
                                   c.maxCount, camlib::gaussTable()};
        for (size_t w = 0; w <= flux.size(); ++w) {
            const std::vector<float> part(flux.begin(), flux.begin() + std::ptrdiff_t(w));
            const auto expected = modelRow(m, part, 99 + w);
            std::vector<uint16_t> got(w + 1, 0xABCD);
            camlib::SimRandom rnd(99 + w);
            camlib::noisyRow(m, part.data(), rnd, got.data(), int(w));
            EXPECT_EQ(got[w], 0xABCD) << "wrote past the row";
            got.resize(w);
            ASSERT_EQ(got, expected) << "width " << w << " dark " << c.dark;
        }
    }
}

// 1 count per electron, bias 100, no dark current; read noise 5 electrons at speed 0, 20 at
// speed 1; a flat scene of 1000 electrons per second.
std::string noiseCamera()
{
    return "camera Noise Mono\n"
           "chip TST-512\n"
           "size 512 384\n"
           "full-well 200000\n"
           "setpoint-range -5000 5000\n"
           "setpoint 2000\n"
           "adc-offset 100\n"
           "dark-current 0 6\n"
           "scene flat 1000\n"
           "port Main\n"
           "speed 1000 16 5 1 1\n"
           "speed 50 16 20 1 1\n";
}

double variance(const std::vector<uint16_t>& v)
{
    const double s = stddev(v);
    return s * s;
}

// Correlation of the pairs (a[i], b[i]).
double correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= double(a.size());
    mb /= double(b.size());
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

struct Neighbours {
    double across, down, nextFrame;
};

// Correlation of each pixel with its right neighbour, the one below and itself in the next frame.
Neighbours neighbourCorrelations(const std::vector<uint16_t>& f1, const std::vector<uint16_t>& f2,
                                 int w, int h)
{
    std::vector<double> a, b, c, d, e, g;
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x) {
            const size_t i = size_t(y) * w + x;
            a.push_back(f1[i]);
            b.push_back(f1[i + 1]);
            c.push_back(f1[i]);
            d.push_back(f1[i + size_t(w)]);
            e.push_back(f1[i]);
            g.push_back(f2[i]);
        }
    return {correlation(a, b), correlation(c, d), correlation(e, g)};
}

// A charge-free row is the pool's run from the place the row's bits choose, each index turned by
// the row's mask, wrapping round at the pool's end: every width, every place in four indices,
// runs across the wrap.
TEST(SimNoise, ChargeFreeRowIsThePoolRunTurnedByTheMask)
{
    std::vector<uint16_t> counts(size_t(camlib::kGaussMask) + 1);
    for (size_t i = 0; i < counts.size(); ++i)
        counts[i] = uint16_t(i * 40503u + 17u);
    const uint16_t* pool = camlib::noiseIndexPool();
    const uint32_t size = camlib::kNoisePoolSize;
    for (const uint32_t mask : {0u, 1u, 0x8000u, 0xBEEFu, 0xFFFFu})
        for (const uint32_t at : {0u, 1u, 2u, 3u, 4097u, size - 5, size - 1})
            for (const int w : {1, 3, 4, 5, 7, 8, 9, 1392}) {
                const uint64_t rowBits = uint64_t(mask) << 32 | at;
                std::vector<uint16_t> got(size_t(w) + 1, 0xABCD);
                camlib::readNoiseRow(counts.data(), rowBits, got.data(), w);
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(got[size_t(x)], counts[pool[(at + uint32_t(x)) % size] ^ mask])
                        << "mask " << mask << " at " << at << " width " << w << " x " << x;
                EXPECT_EQ(got[size_t(w)], 0xABCD) << "written past the row";
            }
}

TEST(SimNoise, ReadNoiseFramesAtZeroExposure)
{
    OpenCamera cam(camerasFrom(noiseCamera()));
    const int w = 512, h = 384;
    // About 190000 pixels: the sampling error of a correlation is about 0.0023.
    for (int speed : {0, 1}) {
        SCOPED_TRACE(speed);
        ASSERT_TRUE(cam.lib->SetSpeedIndex(cam.h, int16_t(speed)));
        const double readNoise = speed == 0 ? 5.0 : 20.0;
        const auto f1 = cam.frame(cam.fullChip(), 0), f2 = cam.frame(cam.fullChip(), 0);
        ASSERT_EQ(f1.size(), size_t(w) * h);
        EXPECT_NEAR(mean(f1), 100.0, 0.1);
        EXPECT_NEAR(std::sqrt(variance(f1)), readNoise, readNoise * 0.02);
        EXPECT_NE(f1, f2);
        const Neighbours n = neighbourCorrelations(f1, f2, w, h);
        EXPECT_LT(std::fabs(n.across), 0.012);
        EXPECT_LT(std::fabs(n.down), 0.012);
        EXPECT_LT(std::fabs(n.nextFrame), 0.012);
        // No row repeats another: rows drawn from the same part of the pool are turned apart.
        std::vector<std::vector<uint16_t>> rows;
        for (int y = 0; y < h; ++y)
            rows.emplace_back(f1.begin() + std::ptrdiff_t(y) * w, f1.begin() + std::ptrdiff_t(y + 1) * w);
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(std::adjacent_find(rows.begin(), rows.end()), rows.end());
    }
}

TEST(SimNoise, VarianceFollowsTheSignalLevel)
{
    OpenCamera cam(camerasFrom(noiseCamera()));
    const int w = 512, h = 384;
    // Exposure in milliseconds: signal 1000 e-/s x t; variance = signal + read noise squared.
    for (uint32_t ms : {0u, 10u, 100u, 1000u, 10000u}) {
        SCOPED_TRACE(ms);
        const double signal = 1000.0 * ms / 1000.0;
        const auto f1 = cam.frame(cam.fullChip(), ms), f2 = cam.frame(cam.fullChip(), ms);
        const double expected = signal + 25.0;
        EXPECT_NEAR(mean(f1), 100.0 + signal, 0.05 * std::sqrt(expected) + 0.6);
        EXPECT_NEAR(variance(f1), expected, expected * 0.03 + 0.5);
        const Neighbours n = neighbourCorrelations(f1, f2, w, h);
        EXPECT_LT(std::fabs(n.across), 0.012);
        EXPECT_LT(std::fabs(n.down), 0.012);
        EXPECT_LT(std::fabs(n.nextFrame), 0.012);
    }
}

// A read-noise frame holds the counts of the model with no charge, each noise value as often as
// the model's table of noise gives it: the frame's moments are the table's.
TEST(SimNoise, ReadNoiseFrameHasTheModelsMoments)
{
    camlib::SimCameraSet set = camerasFrom(noiseCamera());
    const camlib::SimSensor sensor(set.cameras.at(0));
    camlib::SimExposure e;
    e.region = LibraryRegion{0, 511, 1, 0, 383, 1};
    e.exposureSeconds = 0.0;
    e.readNoiseAdu = 7.5;
    e.bias = 300;
    e.fullWell = 200000;
    e.bitDepth = 12;
    const camlib::PixelModel m{0.0f, 0.0f, 200000.0f, 1.0f, 7.5f, 300.5f, 4095.0f,
                               camlib::gaussTable()};
    double tableMean = 0, tableSquares = 0;
    for (uint32_t i = 0; i <= camlib::kGaussMask; ++i) {
        const double v = m.count(0.0f, i);
        tableMean += v;
        tableSquares += v * v;
    }
    tableMean /= camlib::kGaussMask + 1.0;
    const double tableVariance = tableSquares / (camlib::kGaussMask + 1.0) - tableMean * tableMean;
    std::vector<uint16_t> frame(512 * 384);
    sensor.makeFrame(e, 3, frame.data());
    const double sampleError = std::sqrt(tableVariance / double(frame.size()));
    EXPECT_NEAR(mean(frame), tableMean, 5 * sampleError);
    EXPECT_NEAR(variance(frame), tableVariance, tableVariance * 0.02);
    // Each frame is its frame number's own, and the same number gives the same frame.
    std::vector<uint16_t> again(frame.size()), next(frame.size());
    sensor.makeFrame(e, 3, again.data());
    sensor.makeFrame(e, 4, next.data());
    EXPECT_EQ(frame, again);
    EXPECT_NE(frame, next);
}

}  // namespace
