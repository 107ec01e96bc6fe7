// The bias and dark correction of a whole frame against the floor of its task (a plain streaming
// subtract-and-clamp of the same frame), at 696 x 520, 1392 x 1040 and 16 MP, on a frame like a
// zero exposure (bias plus noise, with the calibration frames of such a camera) and on flat
// frames, at dark scales of every kind: none (a zero exposure), a Focus exposure's small one,
// fractions (0.7 and 1.4 with products that double precision rounds up to whole numbers), a
// negative one and one whose products pass 2^30. Each frame is laid afresh, untimed,
// before every timed call. With plain:1 the plain path is timed instead of the processor's own.
// The frames of a run (BM_RunCorrection), through the amounts the program keeps: the first
// frame at a new key (corrected directly), the second (corrected, its amounts kept in the buffer
// there is) and the steady ones (the amounts subtracted), against the same floor on the same
// calibration pixels. Beside them, the once-per-scale search for the scale's form.
#include "camera/Calibration.h"
#include "camera/CalibrationPixels.h"
#include "camera/CorrectionAmounts.h"

#include "Floor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <span>
#include <string>

namespace {

struct Frames {
    cpu::PixelVector<uint16_t> source, frame, bias, dark;
};

// A zero exposure of the simulated mono camera: bias 100 and read noise 9 in the frame and the
// bias frame; a bias-subtracted 10 s dark of about 1 count with the noise of two frames, cut at 0.
Frames makeFrames(int64_t n, bool noisy)
{
    Frames f{cpu::PixelVector<uint16_t>(size_t(n)), cpu::PixelVector<uint16_t>(size_t(n)),
             cpu::PixelVector<uint16_t>(size_t(n)), cpu::PixelVector<uint16_t>(size_t(n))};
    std::mt19937 random(1040);
    std::normal_distribution<double> noise(0.0, 9.0);
    auto count = [](double v) { return uint16_t(std::clamp(std::lround(v), 0L, 4095L)); };
    for (size_t i = 0; i < size_t(n); ++i) {
        if (noisy) {
            f.source[i] = count(100.0 + noise(random));
            f.bias[i] = count(100.0 + noise(random));
            f.dark[i] = count(1.0 + 1.41 * noise(random));
        } else {
            f.source[i] = 1000;
            f.bias[i] = 100;
            f.dark[i] = 10;
        }
    }
    return f;
}

const double kScales[] = {0.0, 0.01, 0.7, 1.4, 1.5, -0.5, 20000.0};

void BM_Correction(benchmark::State& state)
{
    const int32_t width = int32_t(state.range(0)), height = int32_t(state.range(1));
    const bool noisy = state.range(2) != 0;
    const double scale = kScales[state.range(3)];
    const bool plain = state.range(4) != 0;
    const int64_t n = int64_t(width) * height;
    Frames f = makeFrames(n, noisy);
    StoredRegion region{};
    region.parallelBinning = region.serialBinning = 1;
    region.serialSize = width;
    region.parallelSize = height;
    const calib::CalibrationFrame bias{f.bias.data(), f.bias.size(), region};
    const calib::CalibrationFrame dark{f.dark.data(), f.dark.size(), region};
    calib::limitCorrectionPath(plain ? calib::CorrectionPath::Plain : calib::CorrectionPath::Avx2);
    bool corrected = true;
    floorbench::runInterleavedFresh(
        state, [&] { std::memcpy(f.frame.data(), f.source.data(), size_t(n) * 2); },
        [&] { floorbench::subtractAndClampPass(f.frame.data(), f.bias.data(), f.dark.data(), n); },
        [&] {
            corrected = calib::subtractCalibration(f.frame.data(), width, height, region, bias, dark,
                                                   scale, 4096) && corrected;
            benchmark::DoNotOptimize(f.frame.data());
        });
    calib::limitCorrectionPath(calib::CorrectionPath::Avx2);
    if (!corrected)
        state.SkipWithError("the frame was not corrected");
    const char* paths[] = {"plain", "SSE2", "AVX2"};
    const char* forms[] = {"no dark", "integer", "double"};
    const calib::IntegerScale& form = calib::planScale(scale).integer;
    const bool integer = calib::correctionScaleForm(scale) == calib::ScaleForm::Integer;
    state.SetLabel(std::string(noisy ? "zero exposure" : "flat") + ", dark scale " +
                   std::to_string(scale) + ", " +
                   paths[int(plain ? calib::CorrectionPath::Plain : calib::processorCorrectionPath())] +
                   (plain ? "" : std::string(" ") + forms[int(calib::correctionScaleForm(scale))]) +
                   (!plain && integer && form.whole ? " whole" : "") +
                   (!plain && integer && form.roundUp == calib::RoundUp::All ? " rounding up" : "") +
                   (!plain && integer && form.roundUp == calib::RoundUp::ByRatio ? " rounding up by ratio" : ""));
}
BENCHMARK(BM_Correction)
    ->ArgNames({"width", "height", "noisy", "scale", "plain"})
    ->ArgsProduct({{696}, {520}, {1, 0}, {0, 1, 2, 3, 4, 5, 6}, {0}})
    ->ArgsProduct({{1392}, {1040}, {1, 0}, {0, 1, 2, 3, 4, 5, 6}, {0}})
    ->ArgsProduct({{4096}, {4096}, {1, 0}, {0, 1, 2, 3, 4, 5, 6}, {0}})
    ->ArgsProduct({{1392}, {1040}, {1, 0}, {0, 1}, {1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A frame of a run: step 0 the first at a new key, 1 the second (its amounts kept), 2 a steady
// one. The key is renewed untimed before each first and second frame by a write that leaves
// the bias pixels as they are; the second frame's buffer is there from the frame before.
void BM_RunCorrection(benchmark::State& state)
{
    const int32_t width = int32_t(state.range(0)), height = int32_t(state.range(1));
    const bool noisy = state.range(2) != 0;
    const double scale = kScales[state.range(3)];
    const int step = int(state.range(4));
    const int64_t n = int64_t(width) * height;
    Frames f = makeFrames(n, noisy);
    calib::CalibrationPixels bias, dark;
    bias.assign(f.bias.data(), f.bias.data() + n);
    dark.assign(f.dark.data(), f.dark.data() + n);
    StoredRegion region{};
    region.parallelBinning = region.serialBinning = 1;
    region.serialSize = width;
    region.parallelSize = height;
    calib::CorrectionAmounts amounts;
    cpu::PixelVector<uint16_t> scratch(static_cast<size_t>(n));
    auto correct = [&](uint16_t* frame) {
        return amounts.subtract(frame, width, height, region, bias, region, dark, region, scale, 4096);
    };
    using Step = calib::CorrectionAmounts::Step;
    // Two frames before the first timed one, so that the buffer is there.
    correct(scratch.data());
    correct(scratch.data());
    const bool kept = calib::correctionScaleForm(scale) != calib::ScaleForm::NoDark;
    const Step want = !kept || step == 0 ? Step::Direct : step == 1 ? Step::Kept : Step::FromAmounts;
    bool asWanted = true;
    floorbench::runInterleavedFresh(
        state,
        [&] {
            if (step < 2 && kept) {
                bias.edit([](std::span<MonoPixel>) {});
                if (step == 1)
                    correct(scratch.data());
            }
            std::memcpy(f.frame.data(), f.source.data(), size_t(n) * 2);
        },
        [&] { floorbench::subtractAndClampPass(f.frame.data(), bias.data(), dark.data(), n); },
        [&] {
            asWanted = correct(f.frame.data()) && amounts.lastStep() == want && asWanted;
            benchmark::DoNotOptimize(f.frame.data());
        });
    if (!asWanted)
        state.SkipWithError("the frames were not corrected as the step has it");
    const char* steps[] = {"first frame", "second frame, amounts kept", "steady frame"};
    state.SetLabel(std::string(noisy ? "zero exposure" : "flat") + ", dark scale " + std::to_string(scale) +
                   ", " + steps[step] +
                   (kept ? "" : " (bias alone, nothing kept)"));
}
BENCHMARK(BM_RunCorrection)
    ->ArgNames({"width", "height", "noisy", "scale", "step"})
    ->ArgsProduct({{696}, {520}, {1, 0}, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2}})
    ->ArgsProduct({{1392}, {1040}, {1, 0}, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2}})
    ->ArgsProduct({{4096}, {4096}, {1, 0}, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The search for a dark scale's form, made once per scale (the correction keeps the last one).
void BM_ScalePlan(benchmark::State& state)
{
    const double scale = kScales[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(calib::planScale(scale));
    state.SetLabel("dark scale " + std::to_string(scale));
}
BENCHMARK(BM_ScalePlan)->ArgName("scale")->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
