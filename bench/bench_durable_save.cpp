// The wall time of a save of a 1392 x 1040 16-bit TIFF over the file before, as the program
// saves (whole, durable), beside the floor: the same bytes written plainly into a new file and
// renamed over the old one, without and with the syncs (the file before the rename, the folder
// after). In turns, 21 rounds; medians with the 10th and 90th percentiles, in ms. The files live
// in the folder given as an argument, else in the temporary folder; options ("-...", those the
// other benchmarks take) are passed over.
#include "document/TiffImageFile.h"
#include "resources/Strings.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 1392;
constexpr int kHeight = 1040;
constexpr int kRounds = 21;

double wallSeconds(const std::function<bool()>& work, bool& ok)
{
    const auto start = std::chrono::steady_clock::now();
    ok = work() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool plainSave(const std::string& folder, const std::string& target,
               const std::vector<uint16_t>& pixels, bool sync)
{
    const std::string temporary = folder + "/.plain.tif.tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const size_t bytes = pixels.size() * 2;
    bool ok = ::write(fd, pixels.data(), bytes) == ssize_t(bytes);
    if (sync)
        ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (ok && sync) {
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = dir >= 0 && ::fsync(dir) == 0;
        if (dir >= 0)
            ::close(dir);
    }
    return ok;
}

void report(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    auto at = [&](double q) { return times[size_t(q * double(times.size() - 1) + 0.5)] * 1e3; };
    std::printf("%-40s median %8.2f ms   p10 %8.2f   p90 %8.2f\n", what, at(0.5), at(0.1), at(0.9));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication qt(argc, argv);
    res::registerStrings();
    std::string folder = std::filesystem::temp_directory_path().string();
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-')
            folder = argv[i];
    std::vector<uint16_t> pixels(size_t(kWidth) * kHeight);
    std::mt19937 noise(7);
    for (uint16_t& p : pixels)
        p = uint16_t(noise());
    TiffWriteJob job;
    job.kind = TiffMono16;
    job.width = kWidth;
    job.height = kHeight;
    job.description = "benchmark";
    job.dateTime = "2026:01:01 00:00:00";
    job.page = [&](int32_t) {
        TiffPage page;
        page.mono = pixels;
        return page;
    };
    const std::string saved = folder + "/qv-bench-save.tif";
    const std::string plain = folder + "/qv-bench-plain.tif";
    std::string error;
    bool ok = writeTiffFile(saved, job, error) && plainSave(folder, plain, pixels, false);
    std::vector<double> program, floor, floorSynced;
    for (int round = 0; round < kRounds; ++round) {
        program.push_back(wallSeconds([&] { return writeTiffFile(saved, job, error); }, ok));
        floor.push_back(wallSeconds([&] { return plainSave(folder, plain, pixels, false); }, ok));
        floorSynced.push_back(wallSeconds([&] { return plainSave(folder, plain, pixels, true); }, ok));
    }
    std::printf("A save of a %d x %d 16-bit TIFF over the file before, wall time, %d rounds, in %s\n",
                kWidth, kHeight, kRounds, folder.c_str());
    report("the program's save", program);
    report("plain write and rename", floor);
    report("plain write, syncs and rename", floorSynced);
    std::remove(saved.c_str());
    std::remove(plain.c_str());
    if (!ok) {
        std::fprintf(stderr, "a write failed: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
