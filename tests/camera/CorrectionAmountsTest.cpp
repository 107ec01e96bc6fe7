// The amounts kept for a run's frames: the pixels of the straightforward correction at every
// step, the steps themselves, and amounts that never outlive what they were made from.
#include "camera/CalibrationPixels.h"
#include "camera/CorrectionAmounts.h"

#include "support/ScopedPixelMemoryFaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using calib::CalibrationPixels;
using calib::CorrectionAmounts;
using Step = calib::CorrectionAmounts::Step;

StoredRegion region(int32_t serialOrigin, int32_t serialSize, int32_t parallelOrigin,
                    int32_t parallelSize, int32_t binning = 1)
{
    return StoredRegion{binning, binning, parallelOrigin, serialOrigin, parallelSize, serialSize};
}

size_t pixelsOf(const StoredRegion& r)
{
    return size_t(calib::regionColumns(r) * calib::regionRows(r));
}

// Limits the correction to one path for the life of a scope, and then gives back the path
// before (the scopes nest).
class CorrectionPathLimit {
public:
    explicit CorrectionPathLimit(calib::CorrectionPath widest) : m_before(calib::correctionPath())
    {
        calib::limitCorrectionPath(widest);
    }
    ~CorrectionPathLimit() { calib::limitCorrectionPath(m_before); }
    CorrectionPathLimit(const CorrectionPathLimit&) = delete;
    CorrectionPathLimit& operator=(const CorrectionPathLimit&) = delete;

private:
    calib::CorrectionPath m_before;
};

// --- The versions of calibration pixels

TEST(CalibrationPixels, EveryWriteAndEveryNewHolderTakesAVersionNeverSeenBefore)
{
    std::set<uint64_t> seen;
    CalibrationPixels pixels;
    auto isNew = [&](uint64_t v) { return v != 0 && seen.insert(v).second; };
    ASSERT_TRUE(isNew(pixels.version()));

    struct Write {
        const char* name;
        std::function<void(CalibrationPixels&)> write;
    };
    const std::vector<uint16_t> five{1, 2, 3, 4, 5};
    const Write writes[] = {
        {"assign a count", [](CalibrationPixels& p) { p.assign(6, 7); }},
        {"assign a range", [&](CalibrationPixels& p) { p.assign(five.data(), five.data() + 5); }},
        {"the same pixels again", [&](CalibrationPixels& p) { p.assign(five.data(), five.data() + 5); }},
        {"edit", [](CalibrationPixels& p) { p.edit([](std::span<MonoPixel> s) { s[0] = 9; }); }},
        {"edit writing nothing", [](CalibrationPixels& p) { p.edit([](std::span<MonoPixel>) {}); }},
        {"a vector moved in", [](CalibrationPixels& p) { p = std::vector<MonoPixel>{4, 4}; }},
        {"copied over", [](CalibrationPixels& p) { p = CalibrationPixels(); }},
        {"clear", [](CalibrationPixels& p) { p.clear(); }},
        {"clear when empty", [](CalibrationPixels& p) { p.clear(); }},
    };
    for (const Write& w : writes) {
        w.write(pixels);
        EXPECT_TRUE(isNew(pixels.version())) << w.name;
    }

    // An edit that throws half way has still changed the pixels.
    pixels.assign(3, 1);
    ASSERT_TRUE(isNew(pixels.version()));
    EXPECT_THROW(pixels.edit([](std::span<MonoPixel> s) {
        s[1] = 2;
        throw std::runtime_error("half way");
    }),
                 std::runtime_error);
    EXPECT_TRUE(isNew(pixels.version()));
    EXPECT_EQ(pixels[1], 2);

    // Copies and moves: both ends take new versions; the frame moved from holds nothing.
    CalibrationPixels copy(pixels);
    EXPECT_TRUE(isNew(copy.version()));
    EXPECT_EQ(copy.size(), 3u);
    const uint64_t before = pixels.version();
    CalibrationPixels moved(std::move(pixels));
    EXPECT_TRUE(isNew(moved.version()));
    EXPECT_TRUE(isNew(pixels.version())) << "the frame moved from";
    EXPECT_NE(pixels.version(), before);
    EXPECT_TRUE(pixels.empty());
    EXPECT_EQ(moved.size(), 3u);
    copy = std::move(moved);
    EXPECT_TRUE(isNew(copy.version()));
    EXPECT_TRUE(isNew(moved.version()));
    copy = copy;   // assigning itself writes nothing
    EXPECT_FALSE(isNew(copy.version()));

    // Reading leaves the version as it is.
    const uint64_t v = copy.version();
    uint64_t sum = 0;
    for (MonoPixel p : copy)
        sum += p;
    sum += copy[0] + *copy.data() + copy.size();
    EXPECT_EQ(copy.version(), v);
    EXPECT_GT(sum, 0u);
}

TEST(CalibrationPixels, AFrameMadeWhereAnotherWasTakesANewVersion)
{
    std::set<uint64_t> seen;
    for (int i = 0; i < 50; ++i) {
        // Each lives at the same place on the stack, with the same pixels.
        CalibrationPixels p;
        p.assign(4, 1);
        EXPECT_TRUE(seen.insert(p.version()).second) << i;
    }
}

TEST(CalibrationPixels, AnAssignmentWithoutRoomLeavesNoPixels)
{
    CalibrationPixels p;
    p.assign(10, 3);
    const uint64_t v = p.version();
    EXPECT_THROW(p.assign(size_t(-1) / 2, 1), std::exception);
    EXPECT_TRUE(p.empty());
    EXPECT_NE(p.version(), v);
}

// --- The amounts

// Calibration frames of the chip columns 0..39 and rows 0..29 (the bias noisy around 100, the
// dark mostly small with a few large counts), and a zero-exposure-like frame.
struct World {
    StoredRegion calibrationRegion = region(0, 40, 0, 30);
    CalibrationPixels bias, dark;
    std::mt19937 random{5};

    World()
    {
        bias.assign(pixelsOf(calibrationRegion), 0);
        dark.assign(pixelsOf(calibrationRegion), 0);
        fill(bias, 100, 9);
        fill(dark, 3, 2);
        dark.edit([](std::span<MonoPixel> d) {
            for (size_t i = 0; i < d.size(); i += 37)
                d[i] = MonoPixel(3000 + i);
        });
    }

    void fill(CalibrationPixels& p, int level, int spread)
    {
        std::uniform_int_distribution<int> noise(-spread, spread);
        p.edit([&](std::span<MonoPixel> s) {
            for (MonoPixel& v : s)
                v = MonoPixel(std::max(0, level + noise(random)));
        });
    }

    std::vector<uint16_t> frameOf(const StoredRegion& r)
    {
        std::vector<uint16_t> f(pixelsOf(r));
        std::uniform_int_distribution<int> noise(-12, 12);
        for (auto& v : f)
            v = uint16_t(110 + noise(random));
        return f;
    }
};

// The straightforward correction of the frame, on the plain path.
std::vector<uint16_t> plainCorrected(std::vector<uint16_t> frame, const StoredRegion& r,
                                     const CalibrationPixels& bias, const StoredRegion& biasRegion,
                                     const CalibrationPixels& dark, const StoredRegion& darkRegion,
                                     double scale, int levels)
{
    CorrectionPathLimit limit(calib::CorrectionPath::Plain);
    EXPECT_TRUE(calib::subtractCalibration(frame.data(), calib::regionColumns(r), calib::regionRows(r), r,
                                           {bias.data(), bias.size(), biasRegion},
                                           {dark.data(), dark.size(), darkRegion}, scale, levels));
    return frame;
}

struct Correction {
    std::vector<uint16_t> pixels;
    Step step;
};

Correction corrected(CorrectionAmounts& amounts, std::vector<uint16_t> frame, const StoredRegion& r,
                     const World& w, double scale, int levels = 4096)
{
    EXPECT_TRUE(amounts.subtract(frame.data(), calib::regionColumns(r), calib::regionRows(r), r, w.bias,
                                 w.calibrationRegion, w.dark, w.calibrationRegion, scale, levels));
    return Correction{frame, amounts.lastStep()};
}

const char* stepName(Step s)
{
    switch (s) {
    case Step::Refused: return "refused";
    case Step::Direct: return "direct";
    case Step::Kept: return "kept";
    case Step::FromAmounts: return "from amounts";
    }
    return "?";
}

// The first frame is corrected directly, the second keeps its amounts, the ones after subtract
// them: the same pixels as the straightforward correction at every step, on every path, for
// frames of the calibration frames' width and for frames inside them (a run per row).
TEST(CorrectionAmounts, EveryFrameOfARunAsTheStraightforwardCorrection)
{
    std::vector<calib::CorrectionPath> paths{calib::CorrectionPath::Plain};
    for (int p = 1; p <= int(calib::processorCorrectionPath()); ++p)
        paths.push_back(calib::CorrectionPath(p));
    World w;
    for (calib::CorrectionPath path : paths)
        for (const StoredRegion& r : {w.calibrationRegion, region(3, 21, 5, 11), region(0, 40, 29, 1)})
            for (double scale : {0.7, 1.4, 2.0, -0.5, 20000.0}) {
                CorrectionPathLimit limit(path);
                CorrectionAmounts amounts;
                const Step steps[] = {Step::Direct, Step::Kept, Step::FromAmounts, Step::FromAmounts};
                for (Step want : steps) {
                    // A new frame each time: the amounts hold for any frame.
                    const auto frame = w.frameOf(r);
                    const auto expected = plainCorrected(frame, r, w.bias, w.calibrationRegion, w.dark,
                                                         w.calibrationRegion, scale, 4096);
                    const Correction got = corrected(amounts, frame, r, w, scale);
                    ASSERT_EQ(got.step, want) << "path " << int(path) << ", scale " << scale;
                    ASSERT_EQ(got.pixels, expected) << "path " << int(path) << ", scale " << scale
                                                    << ", " << stepName(want);
                    EXPECT_NE(got.pixels, frame);
                }
                EXPECT_EQ(amounts.bufferPixels(), pixelsOf(r));
            }
}

// A scale whose dark adds nothing has the bias subtracted directly, with no buffer.
TEST(CorrectionAmounts, NoBufferWhenTheDarkAddsNothing)
{
    World w;
    for (double scale : {0.0, -0.0, 1e-9, std::numeric_limits<double>::quiet_NaN()}) {
        CorrectionAmounts amounts;
        for (int i = 0; i < 4; ++i) {
            const auto frame = w.frameOf(w.calibrationRegion);
            const Correction got = corrected(amounts, frame, w.calibrationRegion, w, scale);
            EXPECT_EQ(got.step, Step::Direct) << scale;
            EXPECT_EQ(got.pixels, plainCorrected(frame, w.calibrationRegion, w.bias, w.calibrationRegion,
                                                 w.dark, w.calibrationRegion, scale, 4096))
                << scale;
        }
        EXPECT_EQ(amounts.bufferPixels(), 0u) << scale;
    }
}

// Every change of what the amounts were made from starts afresh: the next frame is corrected
// directly with the new calibration, and the one after keeps new amounts. Each change gives
// other amounts, so that amounts kept too long would show.
TEST(CorrectionAmounts, EveryChangeOfWhatTheAmountsWereMadeFromIsSeen)
{
    struct Setting {
        StoredRegion frame, biasRegion, darkRegion;
        double scale = 1.5;
        int levels = 4096;
        calib::CorrectionPath path = calib::processorCorrectionPath();
    };
    struct Change {
        const char* name;
        std::function<void(World&, Setting&)> apply;
        bool changesAmounts = true;
    };
    const Change changes[] = {
        {"bias edited", [](World& w, Setting&) { w.fill(w.bias, 100, 9); }},
        {"dark edited", [](World& w, Setting&) { w.fill(w.dark, 40, 30); }},
        {"one dark pixel edited",
         [](World& w, Setting& s) {
             const size_t at = size_t((s.frame.parallelOrigin) * 40 + s.frame.serialOrigin);
             w.dark.edit([at](std::span<MonoPixel> d) { d[at] = MonoPixel(d[at] + 50); });
         }},
        {"bias replaced",
         [](World& w, Setting&) {
             CalibrationPixels other(w.bias);
             w.fill(other, 100, 9);
             w.bias = std::move(other);
         }},
        {"dark replaced by a vector",
         [](World& w, Setting&) { w.dark = std::vector<MonoPixel>(pixelsOf(w.calibrationRegion), 25); }},
        {"dark frame of another region",
         [](World& w, Setting& s) {
             // The same pixels, as if taken a column to the left of the chip position.
             s.darkRegion = region(1, 40, 0, 30);
             (void)w;
         }},
        {"bias frame of another region", [](World&, Setting& s) { s.biasRegion = region(0, 40, 1, 30); }},
        {"another frame region", [](World&, Setting& s) { s.frame = region(4, 20, 6, 10); }},
        {"another scale", [](World&, Setting& s) { s.scale = 2.8; }},
        {"a scale one unit below", [](World&, Setting& s) { s.scale = std::nextafter(1.5, 0.0); }},
        {"a negative scale", [](World&, Setting& s) { s.scale = -1.5; }},
        {"fewer levels", [](World&, Setting& s) { s.levels = 100; }},
        // The same amounts, made again on the path now in force.
        {"the plain path", [](World&, Setting& s) { s.path = calib::CorrectionPath::Plain; }, false},
    };
    for (const Change& c : changes) {
        World w;
        Setting s;
        s.frame = region(4, 20, 6, 10);
        s.frame.serialOrigin = 2;
        s.biasRegion = s.darkRegion = w.calibrationRegion;
        CorrectionAmounts amounts;
        auto run = [&](Step want, const char* when) {
            CorrectionPathLimit limit(s.path);
            const auto frame = w.frameOf(s.frame);
            const auto expected =
                plainCorrected(frame, s.frame, w.bias, s.biasRegion, w.dark, s.darkRegion, s.scale, s.levels);
            std::vector<uint16_t> got = frame;
            ASSERT_TRUE(amounts.subtract(got.data(), calib::regionColumns(s.frame), calib::regionRows(s.frame),
                                         s.frame, w.bias, s.biasRegion, w.dark, s.darkRegion, s.scale, s.levels))
                << c.name << ", " << when;
            EXPECT_EQ(amounts.lastStep(), want) << c.name << ", " << when;
            ASSERT_EQ(got, expected) << c.name << ", " << when;
        };
        run(Step::Direct, "first");
        run(Step::Kept, "second");
        run(Step::FromAmounts, "third");
        // The amounts before the change, for the frame after it.
        const auto probe = w.frameOf(s.frame);
        const auto before =
            plainCorrected(probe, s.frame, w.bias, s.biasRegion, w.dark, s.darkRegion, s.scale, s.levels);
        c.apply(w, s);
        if (c.changesAmounts && pixelsOf(s.frame) == probe.size()) {
            const auto after =
                plainCorrected(probe, s.frame, w.bias, s.biasRegion, w.dark, s.darkRegion, s.scale, s.levels);
            ASSERT_NE(after, before) << c.name << " changes no amount";
        }
        run(Step::Direct, "after the change");
        run(Step::Kept, "second after the change");
        run(Step::FromAmounts, "third after the change");
    }
}

// A frame the calibration frames do not serve is left as it is and keeps nothing; the amounts
// kept before stand for the frames that they do serve.
TEST(CorrectionAmounts, RefusedFramesAreLeftAlone)
{
    World w;
    CorrectionAmounts amounts;
    const StoredRegion r = w.calibrationRegion;
    corrected(amounts, w.frameOf(r), r, w, 1.4);
    corrected(amounts, w.frameOf(r), r, w, 1.4);
    ASSERT_EQ(amounts.lastStep(), Step::Kept);
    struct Case {
        const char* name;
        StoredRegion frame;
        int64_t rowLength, rows;
    };
    const Case cases[] = {
        {"past the calibration frames", region(30, 20, 0, 5), 20, 5},
        {"another binning", region(0, 40, 0, 30, 2), 20, 15},
        {"rows not of the region's length", r, 30, 40},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> frame(size_t(c.rowLength * c.rows), 77);
        EXPECT_FALSE(amounts.subtract(frame.data(), c.rowLength, c.rows, c.frame, w.bias, r, w.dark, r, 1.4, 4096))
            << c.name;
        EXPECT_EQ(amounts.lastStep(), Step::Refused) << c.name;
        EXPECT_EQ(frame, std::vector<uint16_t>(frame.size(), 77)) << c.name;
    }
    CalibrationPixels none;
    std::vector<uint16_t> frame(pixelsOf(r), 77);
    EXPECT_FALSE(amounts.subtract(frame.data(), 40, 30, r, none, r, w.dark, r, 1.4, 4096));
    EXPECT_EQ(frame, std::vector<uint16_t>(frame.size(), 77));
    const auto next = w.frameOf(r);
    const Correction got = corrected(amounts, next, r, w, 1.4);
    EXPECT_EQ(got.step, Step::FromAmounts);
    EXPECT_EQ(got.pixels, plainCorrected(next, r, w.bias, r, w.dark, r, 1.4, 4096));
}

// One buffer, of the frame's size: kept across changes of the same size, made anew for another
// size, given back by release; without room for it the frames are corrected directly.
TEST(CorrectionAmounts, OneBufferOfTheFramesSize)
{
    World w;
    CorrectionAmounts amounts;
    const StoredRegion whole = w.calibrationRegion, part = region(2, 10, 3, 7);
    auto twice = [&](const StoredRegion& r, double scale) {
        corrected(amounts, w.frameOf(r), r, w, scale);
        const auto frame = w.frameOf(r);
        const Correction got = corrected(amounts, frame, r, w, scale);
        EXPECT_EQ(got.pixels, plainCorrected(frame, r, w.bias, whole, w.dark, whole, scale, 4096));
        return got.step;
    };
    EXPECT_EQ(twice(whole, 1.4), Step::Kept);
    EXPECT_EQ(amounts.bufferPixels(), pixelsOf(whole));
    EXPECT_EQ(twice(whole, 0.7), Step::Kept);
    EXPECT_EQ(amounts.bufferPixels(), pixelsOf(whole));
    EXPECT_EQ(twice(part, 0.7), Step::Kept);
    EXPECT_EQ(amounts.bufferPixels(), pixelsOf(part));
    amounts.release();
    EXPECT_EQ(amounts.bufferPixels(), 0u);
    EXPECT_EQ(corrected(amounts, w.frameOf(part), part, w, 0.7).step, Step::Direct);

    qvtest::ScopedPixelMemoryFaults noRoom({1});
    for (int i = 0; i < 3; ++i) {
        const auto frame = w.frameOf(whole);
        const Correction got = corrected(amounts, frame, whole, w, 1.4);
        EXPECT_EQ(got.step, Step::Direct) << i;
        EXPECT_EQ(got.pixels, plainCorrected(frame, whole, w.bias, whole, w.dark, whole, 1.4, 4096)) << i;
    }
    EXPECT_EQ(amounts.bufferPixels(), 0u);
}

}  // namespace
