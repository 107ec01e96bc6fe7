// Writing and reading a 16-megapixel 16-bit image as TIFF and as a raw image file, beside
// memcpy of the same 32 MiB in the same run; each reports its ratio to that copy, its floor.
// The files live in the temporary folder.
#include "document/RawImageFile.h"
#include "document/TiffImageFile.h"
#include "resources/Strings.h"

#include "Floor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 4096;
constexpr size_t kPixels = size_t(kSide) * kSide;

const std::vector<uint16_t>& pixels()
{
    static const std::vector<uint16_t> v = [] {
        std::vector<uint16_t> p(kPixels);
        for (size_t i = 0; i < p.size(); ++i)
            p[i] = uint16_t((i * 2654435761u) >> 20);
        return p;
    }();
    return v;
}

// The floor of every file benchmark: a copy of the image's bytes.
floorbench::FloorRatio copyFloor()
{
    static std::vector<uint16_t> out(kPixels);
    return floorbench::FloorRatio([] {
        std::memcpy(out.data(), pixels().data(), kPixels * 2);
        benchmark::ClobberMemory();
    });
}

std::string tempFile(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

TiffWriteJob tiffJob()
{
    TiffWriteJob job;
    job.kind = TiffMono16;
    job.width = kSide;
    job.height = kSide;
    job.description = "benchmark";
    job.dateTime = "2026:01:01 00:00:00";
    job.page = [](int32_t) {
        TiffPage page;
        page.mono = pixels();
        return page;
    };
    return job;
}

RawImageContent rawContent()
{
    RawImageContent c;
    c.width = kSide;
    c.height = kSide;
    c.description = "benchmark";
    return c;
}

void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint16_t> out(kPixels);
    for (auto _ : state) {
        std::memcpy(out.data(), pixels().data(), kPixels * 2);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * 2));
}

void BM_WriteTiff16(benchmark::State& state)
{
    const std::string p = tempFile("qv-bench.tif");
    const TiffWriteJob job = tiffJob();
    std::string error;
    floorbench::FloorRatio ratio = copyFloor();
    for (auto _ : state)
        if (!writeTiffFile(p, job, error))
            state.SkipWithError(error.c_str());
    ratio.report(state);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * 2));
}

void BM_ReadTiff16(benchmark::State& state)
{
    const std::string p = tempFile("qv-bench.tif");
    std::string error;
    writeTiffFile(p, tiffJob(), error);
    floorbench::FloorRatio ratio = copyFloor();
    for (auto _ : state) {
        TiffImage image;
        if (readTiffFile(p, image, error) != TiffRead)
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(image.mono.data());
    }
    ratio.report(state);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * 2));
}

void BM_WriteRaw(benchmark::State& state)
{
    const std::string p = tempFile("qv-bench.img");
    const RawImageContent content = rawContent();
    std::string error;
    floorbench::FloorRatio ratio = copyFloor();
    for (auto _ : state)
        if (!writeRawImage(p, content, pixels(), error))
            state.SkipWithError(error.c_str());
    ratio.report(state);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * 2));
}

void BM_ReadRaw(benchmark::State& state)
{
    const std::string p = tempFile("qv-bench.img");
    std::string error;
    writeRawImage(p, rawContent(), pixels(), error);
    floorbench::FloorRatio ratio = copyFloor();
    for (auto _ : state) {
        RawImageContent content;
        if (!readRawImage(p, content, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(content.pixels.data());
    }
    ratio.report(state);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * 2));
}

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTiff16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTiff16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRaw)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    res::registerStrings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(tempFile("qv-bench.tif").c_str());
    std::remove(tempFile("qv-bench.img").c_str());
    return 0;
}
