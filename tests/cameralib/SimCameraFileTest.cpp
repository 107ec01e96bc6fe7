// Cameras files and the built-in cameras.
#include "SimTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <sys/stat.h>
#include <fstream>
#include <set>

#include <QTemporaryDir>

using namespace simtest;

namespace {

TEST(CameraFile, ReadsEveryKey)
{
    const auto set = camerasFrom(
        "# two cameras\n"
        "library-version 0x0312\n"
        "camera  Lab Camera  \n"
        "chip LC-1\n"
        "serial-number 123456\n"
        "size 640 480   # pixels\n"
        "serial-scan 12 4\n"
        "parallel-mask 2 3\n"
        "pixel-size 7400 7500\n"
        "pixel-distance 7600 7700\n"
        "full-well 25000\n"
        "frame-transfer 1\n"
        "summing-well 1\n"
        "mpp 2\n"
        "cooling 3\n"
        "setpoint-range -4000 1000\n"
        "setpoint -1000\n"
        "color-mode 2\n"
        "adc-offset 250\n"
        "clear-count 5\n"
        "clearing-mode 2\n"
        "clocking-mode 1\n"
        "shutter 10 20 3\n"
        "shutter-kind mechanical\n"
        "mult-gain 2 300 4\n"
        "resolutions 1 0\n"
        "resolution-current 0\n"
        "firmware 0x0102 0x0304\n"
        "driver-version 0x0205\n"
        "dark-current 0.25 7\n"
        "noise off\n"
        "scene flat 10 20 30\n"
        "scene-seed 99\n"
        "port Fast\n"
        "multiplies 1\n"
        "max-gain 4\n"
        "speed 50 12 10.5 2.5 1-3\n"
        "speed 1000 16 3 0.5 1,4\n"
        "camera Other\n"
        "adc-offset none\n"
        "port Only\n"
        "speed 100 16 5 1 2\n");
    ASSERT_EQ(set.cameras.size(), 2u);
    EXPECT_EQ(set.libraryVersion, 0x0312);
    const camlib::SimCameraDescription& c = set.cameras[0];
    EXPECT_EQ(c.name, "Lab Camera");
    EXPECT_EQ(c.chipName, "LC-1");
    EXPECT_FALSE(c.hasSerialText);
    EXPECT_EQ(c.serialNumber, 123456u);
    EXPECT_EQ(c.width, 640);
    EXPECT_EQ(c.height, 480);
    EXPECT_EQ(c.serialPrescan, 12);
    EXPECT_EQ(c.serialPostscan, 4);
    EXPECT_EQ(c.parallelPremask, 2);
    EXPECT_EQ(c.parallelPostmask, 3);
    EXPECT_EQ(c.serialPixelSize, 7400);
    EXPECT_EQ(c.parallelPixelSize, 7500);
    EXPECT_EQ(c.serialPixelDistance, 7600);
    EXPECT_EQ(c.parallelPixelDistance, 7700);
    EXPECT_EQ(c.fullWell, 25000u);
    EXPECT_EQ(c.frameTransfer, 1);
    EXPECT_EQ(c.summingWell, 1);
    EXPECT_EQ(c.mppCapability, 2);
    EXPECT_EQ(c.coolingMode, 3);
    EXPECT_EQ(c.setpointLower, -4000);
    EXPECT_EQ(c.setpointUpper, 1000);
    EXPECT_EQ(c.setpoint, -1000);
    EXPECT_EQ(c.colorMode, 2);
    EXPECT_TRUE(c.adcOffsetSupported);
    EXPECT_EQ(c.adcOffset, 250);
    EXPECT_EQ(c.clearCount, 5);
    EXPECT_EQ(c.clearingMode, 2);
    EXPECT_EQ(c.clockingMode, 1);
    EXPECT_EQ(c.shutterOpenDelay, 10);
    EXPECT_EQ(c.shutterCloseDelay, 20);
    EXPECT_EQ(c.shutterOpenMode, 3);
    EXPECT_EQ(c.shutterKind, camlib::SimShutterKind::Mechanical);
    EXPECT_TRUE(c.hasMultGain);
    EXPECT_EQ(c.multGainMin, 2);
    EXPECT_EQ(c.multGainMax, 300);
    EXPECT_EQ(c.multGainCurrent, 4);
    EXPECT_EQ(c.resolutions, (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(c.currentResolution, 0u);
    EXPECT_EQ(c.cameraFirmware, 0x0102);
    EXPECT_EQ(c.interfaceFirmware, 0x0304);
    EXPECT_EQ(c.driverVersion, 0x0205);
    EXPECT_DOUBLE_EQ(c.darkCurrent, 0.25);
    EXPECT_DOUBLE_EQ(c.darkDoubling, 7.0);
    EXPECT_FALSE(c.noise);
    EXPECT_EQ(c.scene, camlib::SimSceneKind::Flat);
    EXPECT_DOUBLE_EQ(c.sceneLevel[2], 30.0);
    EXPECT_EQ(c.sceneSeed, 99u);
    ASSERT_EQ(c.ports.size(), 1u);
    EXPECT_EQ(c.ports[0].name, "Fast");
    EXPECT_TRUE(c.ports[0].multiplies);
    EXPECT_EQ(c.ports[0].maxGainIndex, 4);
    ASSERT_EQ(c.ports[0].speeds.size(), 2u);
    EXPECT_EQ(c.ports[0].speeds[0].pixelTime, 50);
    EXPECT_EQ(c.ports[0].speeds[0].bitDepth, 12);
    EXPECT_DOUBLE_EQ(c.ports[0].speeds[0].readNoise, 10.5);
    EXPECT_DOUBLE_EQ(c.ports[0].speeds[0].electronsPerAdu, 2.5);
    EXPECT_EQ(c.ports[0].speeds[0].gainMask, 0b1110u);
    EXPECT_EQ(c.ports[0].speeds[1].gainMask, 0b10010u);
    EXPECT_FALSE(set.cameras[1].adcOffsetSupported);
}

TEST(CameraFile, RefusesBadDescriptionsWithTheLine)
{
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"size 10 10\n", "line 1: \"size\" before the first camera"},
        {"camera A\nport P\nspeed 100 16 5 1 1\nzoom 3\n", "line 4: unknown key \"zoom\""},
        {"camera A\nsize 0 10\n", "line 2: \"0\" is not a whole number from 1 to 65535"},
        {"camera A\nsize 10\n", "line 2: \"size\" takes 2 value(s)"},
        {"camera A\nspeed 100 16 5 1 1\n", "line 2: \"speed\" before the camera's first port"},
        {"camera A\nport P\nspeed 100 17 5 1 1\n", "line 3: \"17\" is not a whole number from 1 to 16"},
        {"camera A\nport P\nspeed 100 16 5 1 0-2\n", "line 3: \"0-2\" is not a list of gain"},
        {"camera A\nport P\nspeed 100 16 5 0 1\n", "line 3: \"0\" is not a number from 0.001 to 1e+06"},
        // Numbers that would make the physics overflow or divide by nothing.
        {"camera A\nport P\nspeed 100 16 0 1e-300 1\n", "line 3: \"1e-300\" is not a number from 0.001"},
        {"camera A\nport P\nspeed 100 16 1e7 1 1\n", "line 3: \"1e7\" is not a number from 0 to 1e+06"},
        {"camera A\nport P\nspeed 100 16 nan 1 1\n", "line 3: \"nan\" is not a number"},
        {"camera A\nsetpoint 2500\ndark-current 1 1e-300\n", "line 3: \"1e-300\" is not a number from 1 to 100"},
        {"camera A\ndark-current 1 0.5\n", "line 2: \"0.5\" is not a number from 1 to 100"},
        {"camera A\ndark-current 1e7 6\n", "line 2: \"1e7\" is not a number from 0 to 1e+06"},
        {"camera A\ndark-current inf 6\n", "line 2: \"inf\" is not a number"},
        {"camera A\nshutter-kind glass\n", "line 2: \"shutter-kind\" is none or mechanical"},
        {"camera A\nscene flat 2e9\n", "line 2: \"2e9\" is not a number from 0 to 1e+09"},
        {"camera A\nscene pattern 1 -1 1\n", "line 2: \"-1\" is not a number from 0 to 1e+09"},
        {"camera A\n", "end of file: camera \"A\" has no port"},
        {"camera A\nport P\ncamera B\n", "line 3: port \"P\" of camera \"A\" has no speed"},
        {"camera A\nport P\nspeed 1 16 1 1 1\ncamera A\n", "line 4: a second camera named \"A\""},
        {"camera 0123456789012345678901234567890123\n", "line 1: camera names have at most 31"},
        {"camera A\nmult-gain 5 4 4\n", "line 2: the multiplication gain needs"},
        {"camera A\nsetpoint-range 100 -100\n", "line 2: the lower set point is above"},
        {"# nothing\n\n", "no camera described"},
    };
    for (const Case& c : cases) {
        camlib::SimCameraSet set;
        std::string error;
        EXPECT_FALSE(camlib::parseCameraFile(c.text, &set, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
        EXPECT_TRUE(set.cameras.empty());
    }
}

// A speed accepts gain indices 1 to 16, those a gain choice can name; a higher one is refused
// with its line, since a speed of such gains could never take an image.
TEST(CameraFile, GainIndicesAreOneToSixteen)
{
    struct Case {
        const char* gains;
        uint32_t mask;   // 0: refused
    };
    const Case cases[] = {
        {"1-16", 0x1fffeu}, {"16", 1u << 16}, {"2,16", (1u << 2) | (1u << 16)},
        {"17", 0},          {"31", 0},        {"17-31", 0},
        {"16-17", 0},       {"1-31", 0},      {"1,17", 0},
    };
    for (const Case& c : cases) {
        const std::string text =
            std::string("camera A\nport P\nspeed 100 16 5 1 ") + c.gains + "\n";
        camlib::SimCameraSet set;
        std::string error;
        const bool read = camlib::parseCameraFile(text, &set, &error);
        EXPECT_EQ(read, c.mask != 0) << c.gains << " gave: " << error;
        if (c.mask != 0) {
            ASSERT_EQ(set.cameras.size(), 1u);
            EXPECT_EQ(set.cameras[0].ports[0].speeds[0].gainMask, c.mask) << c.gains;
        } else {
            EXPECT_EQ(error, std::string("line 3: \"") + c.gains +
                                 "\" is not a list of gain indices 1 to 16 (like 1-3 or 1,2,4)");
            EXPECT_TRUE(set.cameras.empty());
        }
    }
}

TEST(CameraFile, EnvironmentNamesTheFile)
{
    const char* old = std::getenv("QVIMAGE_CAMERAS");
    const std::string saved = old ? old : "";
    QTemporaryDir dir;
    const std::string path = dir.filePath("cams.txt").toStdString();
    {
        std::ofstream out(path);
        out << "camera From File\nport P\nspeed 100 16 5 1 1\n";
    }
    std::string error;
    setenv("QVIMAGE_CAMERAS", path.c_str(), 1);
    auto set = camlib::camerasFromEnvironment(&error);
    ASSERT_EQ(set.cameras.size(), 1u);
    EXPECT_EQ(set.cameras[0].name, "From File");
    EXPECT_TRUE(error.empty());

    setenv("QVIMAGE_CAMERAS", (path + ".missing").c_str(), 1);
    set = camlib::camerasFromEnvironment(&error);
    EXPECT_TRUE(set.cameras.empty());
    EXPECT_NE(error.find("cannot read"), std::string::npos);

    unsetenv("QVIMAGE_CAMERAS");
    error.clear();
    set = camlib::camerasFromEnvironment(&error);
    EXPECT_EQ(set.cameras.size(), camlib::builtInCameras().cameras.size());
    if (old)
        setenv("QVIMAGE_CAMERAS", saved.c_str(), 1);
}

// The cameras file is opened like every other file: a FIFO or a device is refused at once (not
// waited on, not read forever), and so is a file longer than a cameras file can be.
TEST(CameraFile, SpecialAndOversizedFilesAreRefusedAtOnce)
{
    QTemporaryDir dir;
    const std::string fifo = dir.filePath("fifo").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = dir.filePath("big.txt").toStdString();
    {
        std::ofstream out(big);
        out << "camera Big\nport P\nspeed 100 16 5 1 1\n";
        out << std::string(camlib::kMaxCameraFileBytes, '#');
    }
    const std::string exact = dir.filePath("exact.txt").toStdString();
    {
        std::ofstream out(exact);
        const std::string text = "camera Exact\nport P\nspeed 100 16 5 1 1\n#";
        out << text << std::string(camlib::kMaxCameraFileBytes - text.size(), ' ');
    }
    struct Case {
        std::string path;
        std::string error;   // empty: read
    };
    const std::vector<Case> cases = {
        {fifo, fifo + " is not a regular file"},
        {"/dev/zero", "/dev/zero is not a regular file"},
        {dir.path().toStdString(), dir.path().toStdString() + " is not a regular file"},
        {big, big + " is longer than a cameras file can be (1048576 bytes)"},
        {exact, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto done = std::async(std::launch::async, [&] {
            camlib::SimCameraSet set;
            std::string error;
            camlib::loadCameraFile(c.path, &set, &error);
            return std::make_pair(set.cameras.size(), error);
        });
        ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready)
            << "the cameras file is waited on";
        const auto [cameras, error] = done.get();
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(cameras, c.error.empty() ? 1u : 0u);
    }
}

TEST(BuiltInCameras, MonoColourAndMultiplyingCameras)
{
    const auto set = camlib::builtInCameras();
    ASSERT_GE(set.cameras.size(), 3u);
    const auto& mono = set.cameras[0];
    EXPECT_EQ(mono.width, 1392);
    EXPECT_EQ(mono.height, 1040);
    EXPECT_NE(mono.colorMode, 2);
    ASSERT_EQ(mono.ports.size(), 2u);
    std::set<int> depths;
    for (const auto& port : mono.ports)
        for (const auto& s : port.speeds) {
            depths.insert(s.bitDepth);
            EXPECT_NE(s.gainMask & 0x1FFFE, 0u);
        }
    EXPECT_GE(depths.size(), 2u);
    EXPECT_GE(mono.ports[0].speeds.size(), 2u);

    const auto& colour = set.cameras[1];
    EXPECT_EQ(colour.colorMode, 2);

    const auto& em = set.cameras[2];
    EXPECT_EQ(em.frameTransfer, 1);
    EXPECT_TRUE(em.hasMultGain);
    EXPECT_LT(em.multGainMin, em.multGainMax);
    EXPECT_EQ(em.resolutions.size(), 2u);
    bool multiplies = false;
    for (const auto& port : em.ports)
        multiplies = multiplies || port.multiplies;
    EXPECT_TRUE(multiplies);

    std::set<std::string> names;
    for (const auto& c : set.cameras) {
        EXPECT_LE(c.name.size(), 31u);
        names.insert(c.name);
    }
    EXPECT_EQ(names.size(), set.cameras.size());
}

}  // namespace
