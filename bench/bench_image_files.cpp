// Writing and reading a 16-megapixel 16-bit image as TIFF and as a raw image file, beside
// memcpy of the same 32 MiB in the same run; each reports its ratio to that copy, its floor.
// At the end the same image is written and read, in turns, by the program, by a plain write and
// read of the raw file's bytes in this process, and by Python's tifffile, each timed on its
// thread's CPU clock; the medians and the ratios to both are printed. The plain read is shown
// twice: into plain memory, as any program would, and into huge pages, as the readers do. Then
// 65535 one-pixel pages are read beside tifffile and a plain read, and a 60 MB profile is read
// at start and written at exit beside a plain read of it. The files live in the temporary
// folder.
//
// JPEG: a baseline file of 16 and of 64 megapixels (grey and colour, smooth and noisy, even and
// odd sizes) read into a colour buffer of the document's kind, beside the library's own decode
// of the same file to one row, interleaved, with the read's peak resident memory beside the
// colour buffer's size; then File Open in the whole program of the largest files the JPEG
// bounds admit (and of files just past them), from the name to the image shown.
#include "app/ProfileSettings.h"
#include "cpu/PixelMemory.h"
#include "document/JpegImageFile.h"
#include "document/RawImageFile.h"
#include "document/TiffImageFile.h"
#include "document/ZeroedBuffer.h"
#include "framework/DocTemplate.h"
#include "framework/Profile.h"
#include "framework/Pump.h"
#include "resources/Strings.h"

#include "BenchProgram.h"
#include "Floor.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <jpeglib.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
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
void copyFloor()
{
    static std::vector<uint16_t> out(kPixels);
    std::memcpy(out.data(), pixels().data(), kPixels * 2);
    benchmark::ClobberMemory();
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
    floorbench::runInterleaved(state, copyFloor, [&] {
        if (!writeTiffFile(p, job, error))
            state.SkipWithError(error.c_str());
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * 2));
}

void BM_ReadTiff16(benchmark::State& state)
{
    const std::string p = tempFile("qv-bench.tif");
    std::string error;
    writeTiffFile(p, tiffJob(), error);
    floorbench::runInterleaved(state, copyFloor, [&] {
        TiffImage image;
        if (readTiffFile(p, image, error) != TiffRead)
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(image.mono.data());
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * 2));
}

void BM_WriteRaw(benchmark::State& state)
{
    const std::string p = tempFile("qv-bench.img");
    const RawImageContent content = rawContent();
    std::string error;
    floorbench::runInterleaved(state, copyFloor, [&] {
        if (!writeRawImage(p, content, pixels(), error))
            state.SkipWithError(error.c_str());
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * 2));
}

void BM_ReadRaw(benchmark::State& state)
{
    const std::string p = tempFile("qv-bench.img");
    std::string error;
    writeRawImage(p, rawContent(), pixels(), error);
    floorbench::runInterleaved(state, copyFloor, [&] {
        RawImageContent content;
        if (!readRawImage(p, content, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(content.pixels.data());
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * 2));
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

long threadFaults()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt + u.ru_majflt;
}

template <typename F>
double timed(F&& f)
{
    const double t0 = threadSeconds();
    f();
    return threadSeconds() - t0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The raw file's bytes written and read with plain calls, as any program would.
std::vector<uint8_t> rawFileBytes()
{
    std::string error;
    writeRawImage(tempFile("qv-bench.img"), rawContent(), pixels(), error);
    std::FILE* f = std::fopen(tempFile("qv-bench.img").c_str(), "rb");
    std::vector<uint8_t> bytes(size_t(rawImageFileSize(kSide, kSide)));
    if (f) {
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
            bytes.clear();
        std::fclose(f);
    }
    return bytes;
}

void plainWrite(const std::string& p, const std::vector<uint8_t>& bytes)
{
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
}

void readInto(const std::string& p, uint8_t* bytes, size_t size)
{
    const int fd = ::open(p.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes + done, size - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    benchmark::DoNotOptimize(bytes);
    ::close(fd);
}

// Into a fresh buffer, as a reader must: plain memory, in small pages.
void plainRead(const std::string& p, size_t size)
{
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    readInto(p, bytes.get(), size);
}

// Into a fresh buffer in huge pages, as the program's readers do.
void hugePageRead(const std::string& p, size_t size)
{
    cpu::FillVector<uint8_t> bytes(size);
    readInto(p, bytes.data(), size);
}

// Seconds tifffile takes to write and to read the same image, on its thread's CPU clock: one
// run of `rounds` writes and reads; the medians of the run, or negative when Python is missing.
bool tifffileSeconds(int rounds, double& write, double& read)
{
    const std::string data = tempFile("qv-bench.u16");
    if (std::FILE* f = std::fopen(data.c_str(), "wb")) {
        std::fwrite(pixels().data(), 2, kPixels, f);
        std::fclose(f);
    }
    const std::string command =
        "/usr/bin/python3 -c \"import numpy,tifffile,time,sys,statistics\n"
        "a=numpy.fromfile(sys.argv[1],dtype='<u2').reshape(" + std::to_string(kSide) + "," +
        std::to_string(kSide) + ")\n"
        "w=[];r=[]\n"
        "for i in range(" + std::to_string(rounds) + "):\n"
        " t=time.thread_time();tifffile.imwrite(sys.argv[2],a,description='benchmark');w.append(time.thread_time()-t)\n"
        " t=time.thread_time();b=tifffile.imread(sys.argv[2]);r.append(time.thread_time()-t)\n"
        "print(statistics.median(w),statistics.median(r))\" " + data + " " + tempFile("qv-bench-tifffile.tif") +
        " 2>/dev/null";
    write = read = -1.0;
    std::FILE* p = popen(command.c_str(), "r");
    if (!p)
        return false;
    const bool ok = std::fscanf(p, "%lf %lf", &write, &read) == 2;
    pclose(p);
    std::remove(data.c_str());
    std::remove(tempFile("qv-bench-tifffile.tif").c_str());
    return ok;
}

// The program's writers and readers, the plain calls and tifffile, in turns, then the ratios.
void printRatios()
{
    constexpr int kRounds = 9;
    const std::string tif = tempFile("qv-bench.tif"), img = tempFile("qv-bench.img"),
                      plain = tempFile("qv-bench-plain.img");
    const std::vector<uint8_t> bytes = rawFileBytes();
    const TiffWriteJob job = tiffJob();
    const RawImageContent content = rawContent();
    std::vector<double> tw, tr, rw, rr, pw, pr, hr, fw, fr;
    std::string error;
    for (int i = 0; i < kRounds; ++i) {
        tw.push_back(timed([&] { writeTiffFile(tif, job, error); }));
        tr.push_back(timed([&] {
            TiffImage image;
            readTiffFile(tif, image, error);
            benchmark::DoNotOptimize(image.mono.data());
        }));
        rw.push_back(timed([&] { writeRawImage(img, content, pixels(), error); }));
        rr.push_back(timed([&] {
            RawImageContent c;
            readRawImage(img, c, error);
            benchmark::DoNotOptimize(c.pixels.data());
        }));
        pw.push_back(timed([&] { plainWrite(plain, bytes); }));
        pr.push_back(timed([&] { plainRead(plain, bytes.size()); }));
        hr.push_back(timed([&] { hugePageRead(plain, bytes.size()); }));
        double w = 0, r = 0;
        if (i % 3 == 0 && tifffileSeconds(3, w, r)) {
            fw.push_back(w);
            fr.push_back(r);
        }
    }
    std::remove(plain.c_str());
    const double mtw = median(tw), mtr = median(tr), mrw = median(rw), mrr = median(rr),
                 mpw = median(pw), mpr = median(pr), mhr = median(hr), mfw = median(fw), mfr = median(fr);
    std::printf("\n16 MP 16-bit, medians of %d rounds, thread CPU time in ms\n", kRounds);
    std::printf("TIFF write %.2f  tifffile %.2f  ratio %.2f\n", mtw * 1e3, mfw * 1e3,
                mfw > 0 ? mtw / mfw : 0.0);
    std::printf("TIFF read  %.2f  tifffile %.2f  ratio %.2f\n", mtr * 1e3, mfr * 1e3,
                mfr > 0 ? mtr / mfr : 0.0);
    std::printf(".img write %.2f  plain %.2f  ratio %.2f\n", mrw * 1e3, mpw * 1e3,
                mpw > 0 ? mrw / mpw : 0.0);
    std::printf(".img read  %.2f  plain %.2f  ratio %.2f\n", mrr * 1e3, mpr * 1e3,
                mpr > 0 ? mrr / mpr : 0.0);
    std::printf(".img read  %.2f  plain into huge pages %.2f  ratio %.2f\n", mrr * 1e3,
                mhr * 1e3, mhr > 0 ? mrr / mhr : 0.0);
}

// Seconds tifffile takes to read a file, on its thread's CPU clock; negative without Python.
double tifffileReadSeconds(const std::string& path)
{
    const std::string command =
        "/usr/bin/python3 -c \"import tifffile,time,sys\n"
        "t=time.thread_time();a=tifffile.imread(sys.argv[1]);print(time.thread_time()-t)\" " +
        path + " 2>/dev/null";
    double seconds = -1.0;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        if (std::fscanf(p, "%lf", &seconds) != 1)
            seconds = -1.0;
        pclose(p);
    }
    return seconds;
}

// 65535 one-pixel pages: the program's read beside a plain read of the file and tifffile's;
// then a 60 MB profile whose lines all sit in the program's section, read at start and written
// at exit, beside a plain read of it. Three rounds in turns, medians.
void printManyPagesAndProfile()
{
    constexpr int kRounds = 3;
    const std::string tif = tempFile("qv-bench-pages.tif");
    TiffWriteJob job;
    job.kind = TiffMono8;
    job.width = job.height = 1;
    job.pages = 65535;
    const uint16_t pixel = 7;
    job.page = [&](int32_t) {
        TiffPage page;
        page.mono = std::span(&pixel, 1);
        return page;
    };
    std::string error;
    writeTiffFile(tif, job, error);
    const size_t tifBytes = size_t(std::filesystem::file_size(tif));

    const std::string folder = tempFile("qv-bench-profile");
    std::filesystem::create_directories(folder);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    const std::string ini = folder + "/" + kProfileRegistryKey + ".ini";
    {
        std::string text = "[QV%20IMAGE%20PARAMETERS]\nLAST%20DARK%20NUMBER=321\n";
        unsigned seed = 12345;
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
        for (size_t line = 0; text.size() < (60u << 20); ++line) {
            std::string junk(40 + next() % 60, 'x');
            for (char& c : junk)
                c = char(' ' + next() % 94);
            text += (next() % 2 ? "k" + std::to_string(line) + "=" : std::string()) + junk + "\n";
        }
        plainWrite(ini, std::vector<uint8_t>(text.begin(), text.end()));
    }
    const size_t iniBytes = size_t(std::filesystem::file_size(ini));

    std::vector<double> pages, pagesPlain, pagesTifffile, start, exit, profilePlain;
    for (int i = 0; i < kRounds; ++i) {
        pages.push_back(timed([&] {
            TiffImage image;
            readTiffFile(tif, image, error);
            benchmark::DoNotOptimize(image.mono.data());
        }));
        pagesPlain.push_back(timed([&] { plainRead(tif, tifBytes); }));
        const double t = tifffileReadSeconds(tif);
        if (t >= 0)
            pagesTifffile.push_back(t);
        fw::Profile::setRegistryKey(kProfileRegistryKey);   // read the file again
        ProfileSettings settings;
        start.push_back(timed([&] { settings.Read(); }));
        settings.m_nBadPixelCount = 100 + i;
        exit.push_back(timed([&] { settings.Write(); }));
        profilePlain.push_back(timed([&] { plainRead(ini, iniBytes); }));
    }
    std::filesystem::remove_all(folder);
    std::remove(tif.c_str());
    std::printf("\n65535 one-pixel pages, medians of %d rounds, thread CPU time in ms\n", kRounds);
    std::printf("TIFF read %.2f  tifffile %.2f  ratio %.2f  plain read %.2f\n",
                median(pages) * 1e3, median(pagesTifffile) * 1e3,
                median(pagesTifffile) > 0 ? median(pages) / median(pagesTifffile) : 0.0,
                median(pagesPlain) * 1e3);
    std::printf("60 MB profile: start %.2f  exit %.2f  plain read %.2f  ratios %.2f %.2f\n",
                median(start) * 1e3, median(exit) * 1e3, median(profilePlain) * 1e3,
                median(start) / median(profilePlain), median(exit) / median(profilePlain));
}

// A JPEG made by the library: width x height, grey or colour (4:2:0, the library's default),
// smooth (a ramp) or noisy (the ramp and uniform noise of a quarter of the range), with the
// library's scans or those of `scans`.
struct JpegMade {
    int width = 0;
    int height = 0;
    bool colour = true;
    bool noisy = false;
    bool arithmetic = false;
    bool progressive = false;            // the library's own progressive script
    std::vector<jpeg_scan_info> scans;   // a script of its own; empty: none
};

JpegMade made(int width, int height, bool colour, bool noisy, bool arithmetic = false,
              bool progressive = false)
{
    JpegMade how;
    how.width = width;
    how.height = height;
    how.colour = colour;
    how.noisy = noisy;
    how.arithmetic = arithmetic;
    how.progressive = progressive;
    return how;
}

std::string encodeJpeg(const JpegMade& how)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    const int components = how.colour ? 3 : 1;
    info.image_width = JDIMENSION(how.width);
    info.image_height = JDIMENSION(how.height);
    info.input_components = components;
    info.in_color_space = how.colour ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, how.noisy ? 95 : 85, TRUE);
    info.arith_code = how.arithmetic ? TRUE : FALSE;
    if (how.progressive)
        jpeg_simple_progression(&info);
    if (!how.scans.empty()) {
        info.scan_info = how.scans.data();
        info.num_scans = int(how.scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(how.width) * components);
    std::mt19937 random(17);
    while (info.next_scanline < info.image_height) {
        const unsigned y = info.next_scanline;
        for (size_t i = 0; i < row.size(); ++i) {
            unsigned v = unsigned(i / components * 3 + y * 2 + (i % components) * 60);
            if (how.noisy)
                v += random() % 64;
            row[i] = uint8_t(v);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// A progressive script of `count` scans (at least 2 + components) that all carry data: the DC
// coefficients first at reduced precision and then refined, then for each component bands of
// AC coefficients, each sent at reduced precision and refined bit by bit.
std::vector<jpeg_scan_info> progressiveScans(int components, int count)
{
    std::vector<jpeg_scan_info> s;
    auto add = [&s](int comps, int first, int ss, int se, int ah, int al) {
        jpeg_scan_info scan{};
        scan.comps_in_scan = comps;
        for (int k = 0; k < comps; ++k)
            scan.component_index[k] = first + k;
        scan.Ss = ss;
        scan.Se = se;
        scan.Ah = ah;
        scan.Al = al;
        s.push_back(scan);
    };
    add(components, 0, 0, 0, 0, 1);
    add(components, 0, 0, 0, 1, 0);
    const int ac = std::max(count - 2, components);
    for (int c = 0; c < components; ++c) {
        const int mine = ac / components + (c < ac % components ? 1 : 0);
        const int bands = std::clamp((mine + 2) / 3, 1, 63);
        for (int b = 0; b < bands; ++b) {
            const int passes = mine / bands + (b < mine % bands ? 1 : 0);
            const int ss = 1 + b * 63 / bands, se = (b + 1) * 63 / bands;
            for (int p = passes - 1; p >= 0; --p)
                add(1, c, ss, se, p == passes - 1 ? 0 : p + 1, p);
        }
    }
    return s;
}

std::string writeJpegMade(const JpegMade& how, const char* name)
{
    const std::string path = tempFile(name);
    const std::string bytes = encodeJpeg(how);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

// The library's own decode of the file to one row, through its own file source: the floor of
// the read.
void libraryDecode(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return;
    jpeg_decompress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    std::vector<uint8_t> row(size_t(info.output_width) * size_t(info.output_components));
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
    }
    benchmark::DoNotOptimize(row.data());
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(f);
}

// The program's read into a colour buffer of the document's kind, made when the reader asks.
void programRead(const std::string& path)
{
    ZeroedBuffer<Rgb48Pixel> buffer;
    std::string error;
    const bool read = readJpegFile(
        path,
        [&buffer](int32_t w, int32_t h) {
            ZeroedBuffer<Rgb48Pixel>(size_t(w) * size_t(h)).swap(buffer);
            return buffer.data();
        },
        error);
    if (!read)
        std::fprintf(stderr, "JPEG read refused: %s\n", error.c_str());
    benchmark::DoNotOptimize(buffer.data());
}

// Resident memory now and at its peak since the last reset (kB).
long residentKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + key.size());
    return -1;
}

// The peak resident memory `work` adds (kB), from the kernel's high-water mark, reset first,
// with the heap's free memory given back before, so that what the work takes from it counts.
long peakAddedKb(const std::function<void()>& work)
{
    malloc_trim(0);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const long before = residentKb("VmRSS");
    work();
    return residentKb("VmHWM") - before;
}

void printJpegReads()
{
    const int rounds = floorbench::benchRounds();
    const std::vector<std::pair<const char*, JpegMade>> cases = {
        {"16 MP colour smooth 4096 x 4096", made(4096, 4096, true, false)},
        {"16 MP colour noisy 4096 x 4096", made(4096, 4096, true, true)},
        {"16 MP grey noisy 4096 x 4096", made(4096, 4096, false, true)},
        {"16 MP colour noisy 4095 x 4097", made(4095, 4097, true, true)},
        {"64 MP colour smooth 8192 x 8192", made(8192, 8192, true, false)},
        {"64 MP colour noisy 8192 x 8192", made(8192, 8192, true, true)},
        {"64 MP grey noisy 8192 x 8192", made(8192, 8192, false, true)},
        {"64 MP colour noisy 8191 x 8193", made(8191, 8193, true, true)},
    };
    std::printf("\nJPEG read into a colour buffer against the library's decode to one row, %d "
                "rounds interleaved, thread CPU time\n", rounds);
    std::printf("%-34s %8s %9s %9s %7s %7s %7s %10s %10s %9s\n", "file", "MB", "read ms",
                "decode ms", "x", "x lo", "x hi", "peak MB", "buffer MB", "rows over");
    for (const auto& [what, how] : cases) {
        const std::string path = writeJpegMade(how, "qv-bench-read.jpg");
        const floorbench::Interleaved r =
            floorbench::interleave([&] { libraryDecode(path); }, [&] { programRead(path); }, rounds);
        const long peak = peakAddedKb([&] { programRead(path); });
        const double bufferMb = 6.0 * how.width * how.height / 1048576.0;
        const double peakMb = double(peak) / 1024.0;
        const double rowMb = 6.0 * how.width / 1048576.0;
        std::printf("%-34s %8.1f %9.1f %9.1f %7.3f %7.3f %7.3f %10.1f %10.1f %9.1f\n", what,
                    double(std::filesystem::file_size(path)) / 1048576.0,
                    r.taskSeconds.median * 1e3, r.floorSeconds.median * 1e3, r.ratio.median,
                    r.ratio.low, r.ratio.high, peakMb, bufferMb, (peakMb - bufferMb) / rowMb);
        std::remove(path.c_str());
    }
}

// File Open of the largest files the JPEG bounds admit, and of a file just past the scan bound,
// in the whole program: from the name to the image shown, thread CPU time, each window closed
// before the next open. A refused file shows its message (printed) at once.
void printLargestJpegOpens(benchprogram::Program& program)
{
    constexpr int kRounds = 3;
    CVantorApp* app = program.app();
    struct Case {
        std::string what;
        JpegMade how;
        int scans;   // a progressive script of this many scans; 0: the library's own
    };
    // The most scans the bounds allow at the progressive limit, and one more.
    const int most = int(jpegScansAllowed(kJpegMaxProgressivePixels));
    const std::string mostText = std::to_string(most) + " scans";
    const std::string pastText = std::to_string(most + 1) + " scans";
    const std::vector<Case> cases = {
        {"baseline colour noisy 16384 x 16384 (the largest image)", made(16384, 16384, true, true), 0},
        {"progressive colour noisy 8192 x 4096, the library's 10 scans",
         made(8192, 4096, true, true, false, true), 0},
        {"progressive grey noisy 8192 x 4096, " + mostText, made(8192, 4096, false, true), most},
        {"progressive colour noisy 8192 x 4096, " + mostText, made(8192, 4096, true, true), most},
        {"progressive grey noisy 8192 x 4096, " + pastText, made(8192, 4096, false, true), most + 1},
        {"arithmetic colour noisy 2048 x 2048, 128 scans", made(2048, 2048, true, true, true), 128},
        {"progressive colour noisy 4000 x 3000, 100 scans", made(4000, 3000, true, true), 100},
        {"progressive grey noisy 4000 x 3000, 100 scans", made(4000, 3000, false, true), 100},
    };
    std::printf("\nFile Open of the largest JPEGs the bounds admit, medians of %d rounds, thread "
                "CPU time in ms\n", kRounds);
    for (const Case& c : cases) {
        JpegMade how = c.how;
        if (c.scans > 0)
            how.scans = progressiveScans(how.colour ? 3 : 1, c.scans);
        const std::string path = tempFile("qv-bench-largest.jpg");
        const std::string made = encodeJpeg(how);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(made.data(), std::streamsize(made.size()));
        const std::vector<uint8_t> bytes(made.begin(), made.end());
        const uint64_t scans = jpegScanCount(bytes);
        std::vector<double> times;
        bool opened = true;
        for (int i = 0; i < kRounds; ++i) {
            times.push_back(floorbench::threadSecondsOf([&] {
                app->OpenDroppedFile(path);
                fw::pumpAll();
            }));
            opened = opened && !app->docTemplate()->documents().empty();
            app->closeAllDocuments();
            fw::pumpAll();
            fw::runPendingDestruction();
        }
        const floorbench::Spread t = floorbench::spreadOf(times);
        std::printf("%-66s %4llu scans %7.1f MB  %s %8.1f  (%.1f to %.1f)\n", c.what.c_str(),
                    static_cast<unsigned long long>(scans), double(bytes.size()) / 1048576.0,
                    opened ? "opened" : "refused", t.median * 1e3, t.low * 1e3, t.high * 1e3);
        std::remove(path.c_str());
    }
}

// File Open in the whole program, from the name to the image shown, in turns with the plain
// read of the same bytes; each window closed before the next open.
void printFileOpen(benchprogram::Program& program)
{
    constexpr int kRounds = 9;
    CVantorApp* app = program.app();
    const std::string tif = tempFile("qv-bench.tif"), img = tempFile("qv-bench.img"),
                      plain = tempFile("qv-bench-plain.img");
    std::string error;
    writeTiffFile(tif, tiffJob(), error);
    writeRawImage(img, rawContent(), pixels(), error);
    const std::vector<uint8_t> bytes = rawFileBytes();
    plainWrite(plain, bytes);
    // Page faults of the opens, which load leaves alone.
    long faults = 0;
    auto open = [&](const std::string& p) {
        const long before = threadFaults();
        const double t = timed([&] {
            app->OpenDroppedFile(p);
            fw::pumpAll();
        });
        faults += threadFaults() - before;
        return t;
    };
    auto close = [&] {
        app->closeAllDocuments();
        fw::pumpAll();
        fw::runPendingDestruction();
    };
    std::vector<double> ot, oi, pr;
    for (int i = 0; i < kRounds; ++i) {
        ot.push_back(open(tif));
        close();
        oi.push_back(open(img));
        close();
        pr.push_back(timed([&] { plainRead(plain, bytes.size()); }));
    }
    std::remove(plain.c_str());
    const double mpr = median(pr);
    std::printf("File Open, reader to image shown, medians of %d rounds, thread CPU time in ms\n",
                kRounds);
    std::printf("File Open TIFF %.2f  .img %.2f  plain read %.2f  (%ld page faults an open)\n",
                median(ot) * 1e3, median(oi) * 1e3, mpr * 1e3, faults / (2 * kRounds));
}

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTiff16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTiff16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRaw)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRaw)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QTemporaryDir programDir, configDir;
    benchprogram::prepareEnvironment(programDir, configDir);
    QApplication qt(argc, argv);
    res::registerStrings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    printManyPagesAndProfile();
    printJpegReads();
    {
        benchprogram::Program program(camlib::builtInCameras());
        if (program.app() && program.mainFrame()) {
            printFileOpen(program);
            printLargestJpegOpens(program);
        }
    }
    std::remove(tempFile("qv-bench.tif").c_str());
    std::remove(tempFile("qv-bench.img").c_str());
    return 0;
}
