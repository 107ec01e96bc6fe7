#pragma once
// Small helpers for the simulated-library tests: cameras from text, an opened camera on a
// hand-driven clock, frames taken and measured.
#include "cameralib/SimCameraFile.h"
#include "cameralib/SimCameraLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace simtest {

inline camlib::SimCameraSet camerasFrom(const std::string& text)
{
    camlib::SimCameraSet set;
    std::string error;
    EXPECT_TRUE(camlib::parseCameraFile(text, &set, &error)) << error;
    return set;
}

// A library over the given cameras, initialised, on a manual clock, with camera 0 open.
struct OpenCamera {
    explicit OpenCamera(camlib::SimCameraSet set, int camera = 0)
        : lib(std::make_unique<camlib::SimCameraLibrary>(std::move(set)))
    {
        lib->setClock(&clock);
        lib->setTimeScale(0.0);
        lib->setCallLogLimit(camlib::kTestCallLogLimit);
        EXPECT_TRUE(lib->InitLibrary());
        EXPECT_TRUE(lib->InitExposure());
        char name[camlib::kCameraNameBytes + 1] = {};
        EXPECT_TRUE(lib->GetCameraName(int16_t(camera), name));
        EXPECT_TRUE(lib->OpenCamera(name, &h, 0));
    }

    LibraryRegion fullChip(uint16_t bin = 1) const
    {
        const auto& desc = lib->cameras().cameras[size_t(h)];
        return LibraryRegion{0, uint16_t(desc.width - 1), bin, 0, uint16_t(desc.height - 1), bin};
    }

    // One frame of `region` exposed for `time` units; the library runs without frame time.
    std::vector<uint16_t> frame(const LibraryRegion& region, uint32_t time)
    {
        uint32_t bytes = 0;
        EXPECT_TRUE(lib->SetupSequence(h, 1, 1, &region, 0, time, &bytes));
        std::vector<uint16_t> pixels(bytes / 2, 0);
        EXPECT_TRUE(lib->StartSequence(h, pixels.data()));
        int16_t status = 0;
        uint32_t arrived = 0;
        EXPECT_TRUE(lib->PollStatus(h, &status, &arrived));
        EXPECT_EQ(status, StatusDone);
        EXPECT_EQ(arrived, bytes);
        return pixels;
    }

    camlib::ManualLibClock clock;
    std::unique_ptr<camlib::SimCameraLibrary> lib;
    int16_t h = -1;
};

inline double mean(const std::vector<uint16_t>& v)
{
    double sum = 0;
    for (uint16_t p : v)
        sum += p;
    return v.empty() ? 0.0 : sum / double(v.size());
}

inline double stddev(const std::vector<uint16_t>& v)
{
    const double m = mean(v);
    double sum = 0;
    for (uint16_t p : v)
        sum += (p - m) * (p - m);
    return v.size() < 2 ? 0.0 : std::sqrt(sum / double(v.size() - 1));
}

}  // namespace simtest
