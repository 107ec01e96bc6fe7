// Cameras files and the built-in cameras.
#include "SimTestSupport.h"
#include "support/CommaLocale.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <sys/stat.h>
#include <fstream>
#include <set>

#include <QTemporaryDir>

using namespace simtest;

namespace {

// Parses a two-camera text through camerasFrom and checks each field it sets on the first camera,
// then only the ADC-offset flag of the second. The blanks around "Lab Camera" and the "# pixels"
// comment after the size must be dropped, or the name and the width 640 would not match.
TEST(CameraFile, ReadsEveryKey)
{
    // The second camera holds a name, "adc-offset none", one port and one speed, which is as
    // little as the parser accepts: the refusal cases show that a camera without a port, or a port
    // without a speed, fails the whole file.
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
    // Only serial-number is given, so the camera keeps the number and holds no serial text.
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
    // The resolutions keep the file's order, 1 then 0, and are not sorted.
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
    // Gain lists become masks with bit i set for gain index i: "1-3" sets bits 1 to 3, giving
    // 0b1110, and "1,4" sets bits 1 and 4, giving 0b10010. Bit 0 stays clear in both because the
    // indices start at 1.
    EXPECT_EQ(c.ports[0].speeds[0].gainMask, 0b1110u);
    EXPECT_EQ(c.ports[0].speeds[1].gainMask, 0b10010u);
    EXPECT_FALSE(set.cameras[1].adcOffsetSupported);
}

// Each text must be refused, with a message naming the line (or the end of the file) where the
// parser stopped. No camera may survive, even when an earlier camera in the same text was
// complete.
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
        {"camera A\nadc-offset 65536\n", "line 2: \"65536\" is not a whole number from 0 to 65535"},
        {"camera A\nadc-offset -1\n", "line 2: \"-1\" is not a whole number from 0 to 65535"},
        {"camera A\nmult-gain 5 4 4\n", "line 2: the multiplication gain needs"},
        {"camera A\nsetpoint-range 100 -100\n", "line 2: the lower set point is above"},
        {"# nothing\n\n", "no camera described"},
    };
    for (const Case& c : cases) {
        camlib::SimCameraSet set;
        std::string error;
        EXPECT_FALSE(camlib::parseCameraFile(c.text, &set, &error)) << c.text;
        // rfind at position 0 returns 0 only when the message starts with the expected text, so a
        // case pins just the start of its message. That is why several cases give only the first
        // words.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
        // A refused file leaves the set empty, so callers never see the cameras read before the
        // failing line.
        EXPECT_TRUE(set.cameras.empty());
    }
}

// The document's own example, read as the document says under C and under a comma-decimal
// locale alike.
TEST(CameraFile, TheDocumentsExampleReadsUnderEveryLocale)
{
    // QV_SOURCE_DIR locates the source tree, so the example is read from the shipped documentation
    // itself.
    std::ifstream doc(std::string(QV_SOURCE_DIR) + "/docs/cameras-file.md");
    ASSERT_TRUE(doc) << "docs/cameras-file.md";
    std::string example, line;
    bool inFormat = false;
    // Collects the lines indented by four spaces under the "## Format" heading, with the indent
    // cut off. Any other "## " heading ends the section, so indented lines elsewhere in the
    // document are not taken.
    while (std::getline(doc, line)) {
        if (line.rfind("## ", 0) == 0)
            inFormat = line == "## Format";
        else if (inFormat && line.rfind("    ", 0) == 0)
            example += line.substr(4) + "\n";
    }
    // Guards that the example was found and holds a fractional dark current. Without it, the comma
    // pass could succeed without any real number having been read.
    ASSERT_NE(example.find("dark-current 0.5 6"), std::string::npos) << example;
    // Parses the same text twice; in the second pass a CommaLocale object is alive throughout, and
    // it ends with the unique_ptr at the end of that pass.
    for (const bool comma : {false, true}) {
        SCOPED_TRACE(comma ? "comma locale" : "C locale");
        std::unique_ptr<qvtest::CommaLocale> locale;
        if (comma)
            locale = std::make_unique<qvtest::CommaLocale>();
        camlib::SimCameraSet set;
        std::string error;
        ASSERT_TRUE(camlib::parseCameraFile(example, &set, &error)) << error;
        ASSERT_EQ(set.cameras.size(), 1u);
        const camlib::SimCameraDescription& c = set.cameras[0];
        EXPECT_EQ(c.name, "Bench Camera");
        EXPECT_EQ(c.width, 640);
        EXPECT_EQ(c.setpoint, -1000);
        EXPECT_EQ(c.adcOffset, 100);
        // The comparisons are exact on purpose: under a comma locale, "0.5" read by a locale-bound
        // parser would stop at the point and give 0, not 0.5.
        EXPECT_EQ(c.darkCurrent, 0.5);
        EXPECT_EQ(c.darkDoubling, 6.0);
        ASSERT_EQ(c.ports.size(), 1u);
        ASSERT_EQ(c.ports[0].speeds.size(), 2u);
        EXPECT_EQ(c.ports[0].speeds[0].readNoise, 8.0);
        EXPECT_EQ(c.ports[0].speeds[1].electronsPerAdu, 1.0);
    }
}

// Numbers are decimal whatever their leading zeros, hexadecimal only after 0x, reals with a
// point only; the same under C and under a comma-decimal locale.
TEST(CameraFile, NumbersReadTheSameUnderEveryLocale)
{
    struct Case {
        const char* line;       // after "camera A"
        int64_t width;          // of "size" lines; -1: not a size line
        double value;           // the set point or the dark current otherwise
        const char* error;      // nullptr: read
    };
    // Whole numbers are decimal despite leading zeros, so "08" is 8 and "0009" is 9. After 0x or
    // 0X they are hexadecimal, so "0x280" is 640. One leading sign is allowed, but "0x" without
    // digits and a doubled sign are refused. Reals take only a point, so "0,5" and "1,000" fail in
    // both locales. A hexadecimal real and "1e999" are refused as well.
    const Case cases[] = {
        {"size 0640 10", 640, 0, nullptr},
        {"size 08 10", 8, 0, nullptr},
        {"size 0009 10", 9, 0, nullptr},
        {"size 0x280 10", 640, 0, nullptr},
        {"size 0X0280 10", 640, 0, nullptr},
        {"size +640 10", 640, 0, nullptr},
        {"size 0x 10", -1, 0, "line 2: \"0x\" is not a whole number from 1 to 65535"},
        {"size 08x 10", -1, 0, "line 2: \"08x\" is not a whole number"},
        {"size --640 10", -1, 0, "line 2: \"--640\" is not a whole number"},
        {"size +-640 10", -1, 0, "line 2: \"+-640\" is not a whole number"},
        {"size 99999999999999999999 10", -1, 0, "line 2: \"99999999999999999999\" is not a whole"},
        {"setpoint -0500", -1, -500, nullptr},
        {"setpoint -0x10", -1, -16, nullptr},
        {"setpoint -00", -1, 0, nullptr},
        {"dark-current 0.5 6", -1, 0.5, nullptr},
        {"dark-current .5 6", -1, 0.5, nullptr},
        {"dark-current +0.5 6", -1, 0.5, nullptr},
        {"dark-current 5e-1 6", -1, 0.5, nullptr},
        {"dark-current 0,5 6", -1, 0, "line 2: \"0,5\" is not a number from 0 to 1e+06"},
        {"dark-current 1,000 6", -1, 0, "line 2: \"1,000\" is not a number"},
        {"dark-current +-1 6", -1, 0, "line 2: \"+-1\" is not a number"},
        {"dark-current 0x1p-1 6", -1, 0, "line 2: \"0x1p-1\" is not a number"},
        {"dark-current 1e999 6", -1, 0, "line 2: \"1e999\" is not a number"},
    };
    for (const bool comma : {false, true}) {
        std::unique_ptr<qvtest::CommaLocale> locale;
        if (comma)
            locale = std::make_unique<qvtest::CommaLocale>();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.line) + (comma ? " (comma locale)" : " (C locale)"));
            const std::string text =
                std::string("camera A\n") + c.line + "\nport P\nspeed 100 16 5 1 1\n";
            camlib::SimCameraSet set;
            std::string error;
            const bool read = camlib::parseCameraFile(text, &set, &error);
            if (c.error) {
                EXPECT_FALSE(read);
                EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
                continue;
            }
            ASSERT_TRUE(read) << error;
            const camlib::SimCameraDescription& cam = set.cameras[0];
            // A width of 0 or more marks a size line. Otherwise the key chooses the field:
            // "setpoint -0x10" must give -16, and "dark-current 5e-1 6" must give 0.5.
            if (c.width >= 0)
                EXPECT_EQ(cam.width, c.width);
            else if (std::string(c.line).rfind("setpoint", 0) == 0)
                EXPECT_EQ(cam.setpoint, c.value);
            else
                EXPECT_EQ(cam.darkCurrent, c.value);
        }
    }
}

// A name is text: a NUL or another control character in it (or anywhere in a setting) refuses
// the file naming the line, and so does a set point outside the camera's set-point range.
TEST(CameraFile, ControlCharactersAndSetPointsOutsideTheRangeAreRefusedWithTheLine)
{
    using namespace std::string_literals;
    // The smallest port that still has a speed, appended so that each camera is complete and only
    // the tested line can be refused.
    const std::string speed = "port P\nspeed 100 16 5 1 1\n";
    struct Case {
        std::string text;
        std::string error;
    };
    // The literals with an embedded NUL carry the s suffix so that the std::string keeps the bytes
    // after the NUL; a plain char pointer would end there. Control characters are reported as two
    // hex digits, and the set-point messages show a range of -5000 to 2500 when the file gives
    // none.
    const Case cases[] = {
        {"camera A\0B\n"s + speed, "line 1: the line holds a control character (0x00)"},
        {"camera A\n" + speed + "camera B\0\n"s + speed,
         "line 4: the line holds a control character (0x00)"},
        {"camera A\nchip X\x01Y\n" + speed, "line 2: the line holds a control character (0x01)"},
        {"camera A\nserial-text 12\x7f\n" + speed,
         "line 2: the line holds a control character (0x7F)"},
        {"camera A\nport P\tQ\nspeed 100 16 5 1 1\n",
         "line 2: the line holds a control character (0x09)"},
        {"camera A\nsize 10\0 10\n"s + speed, "line 2: the line holds a control character (0x00)"},
        {"camera A\nsize 10\r10\n" + speed, "line 2: the line holds a control character (0x0D)"},
        {"camera A\nsetpoint -6000\n" + speed,
         "line 2: the set point -6000 is outside the set-point range -5000 to 2500"},
        {"camera A\nsetpoint 2501\n" + speed,
         "line 2: the set point 2501 is outside the set-point range -5000 to 2500"},
        // The range may follow the set point; the set point's line is named.
        {"camera A\nsetpoint -1000\nsetpoint-range 0 2000\n" + speed,
         "line 2: the set point -1000 is outside the set-point range 0 to 2000"},
        {"camera A\nsetpoint-range -3000 -2500\nsetpoint -2000\n" + speed + "camera B\n" + speed,
         "line 3: the set point -2000 is outside the set-point range -3000 to -2500"},
    };
    for (const Case& c : cases) {
        camlib::SimCameraSet set;
        std::string error;
        EXPECT_FALSE(camlib::parseCameraFile(c.text, &set, &error)) << c.error;
        // Unlike the refusal test above, the whole message is compared here, not just its start.
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(set.cameras.empty());
    }

    // Blanks and tabs between values, a tab before a comment, a NUL in a comment and a CRLF
    // line end are no control characters of a setting.
    const auto set = camerasFrom("camera  A \r\nsize\t64\t32\t# a\0comment\r\n"s + speed +
                                 "setpoint-range -8000 -6000\nsetpoint -7000\n");
    // The name loses its trailing blank and CR. Tabs separate the values, and the NUL after # lies
    // inside a comment. A set point of -7000 is accepted because the file's range is -8000 to
    // -6000, even though it lies below the range these messages show by default.
    ASSERT_EQ(set.cameras.size(), 1u);
    EXPECT_EQ(set.cameras[0].name, "A");
    EXPECT_EQ(set.cameras[0].width, 64);
    EXPECT_EQ(set.cameras[0].setpoint, -7000);

    // A range without a set point brings the default set point (-2000) into it.
    const auto ranged = camerasFrom("camera A\nsetpoint-range 0 2000\n" + speed +
                                    "camera B\nsetpoint-range -9000 -3000\n" + speed);
    // With only a range given, the default set point of -2000 moves to the nearest end: to 0 for
    // the range 0 to 2000, and to -3000 for -9000 to -3000.
    ASSERT_EQ(ranged.cameras.size(), 2u);
    EXPECT_EQ(ranged.cameras[0].setpoint, 0);
    EXPECT_EQ(ranged.cameras[1].setpoint, -3000);
}

// Camera names count characters, and fit the 32 bytes in which the library hands a name over,
// so that every camera the file names can be opened by its name.
TEST(CameraFile, CameraNamesCountCharactersAndOpenByTheirName)
{
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    const std::string e = "\xc3\xa9";   // one character, two bytes
    struct Case {
        std::string name;
        std::string error;   // empty: read
    };
    // Names are limited to 31 characters and to 31 bytes. Fifteen two-byte characters plus "a"
    // make 16 characters in 31 bytes and are read; sixteen two-byte characters make 32 bytes and
    // fail on bytes. Thirty-one of them make 62 bytes but only 31 characters, so they too fail on
    // bytes. Thirty-two fail on characters, so the character count is checked before the byte
    // count.
    const Case cases[] = {
        {repeat("a", 31), ""},
        {repeat(e, 15) + "a", ""},                       // 16 characters, 31 bytes
        {repeat("a", 32), "line 1: camera names have at most 31 characters"},
        {repeat(e, 16), "line 1: camera names take at most 31 bytes as UTF-8"},
        {repeat(e, 31), "line 1: camera names take at most 31 bytes as UTF-8"},
        {repeat(e, 32), "line 1: camera names have at most 31 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camlib::SimCameraSet set;
        std::string error;
        const bool read =
            camlib::parseCameraFile("camera " + c.name + "\nport P\nspeed 100 16 5 1 1\n", &set,
                                    &error);
        EXPECT_EQ(read, c.error.empty());
        EXPECT_EQ(error, c.error);
        if (!read)
            continue;
        OpenCamera cam(std::move(set));
        EXPECT_EQ(cam.h, 0);
    }
}

// The ADC offset is a count of 0 to 65535, the bias of every pixel, above 32767 too.
TEST(CameraFile, AnAdcOffsetAboveHalfTheRangeIsTheBias)
{
    // These offsets straddle the int16 sign: GetAdcOffset reports 40000 as -25536, and the
    // uint16_t cast gets 40000 back.
    for (const int offset : {0, 100, 32767, 40000, 65535}) {
        SCOPED_TRACE(offset);
        // With noise off, a flat scene of 0 and no dark current, each of the 8 by 4 (32) pixels
        // must equal the offset exactly.
        OpenCamera cam(camerasFrom("camera A\nsize 8 4\nnoise off\nscene flat 0\n"
                                   "dark-current 0 6\nadc-offset " +
                                   std::to_string(offset) + "\nport P\nspeed 100 16 5 1 1\n"));
        int16_t read = 0;
        ASSERT_TRUE(cam.lib->GetAdcOffset(cam.h, &read));
        EXPECT_EQ(uint16_t(read), offset);
        const std::vector<uint16_t> pixels = cam.frame(cam.fullChip(), 0);
        ASSERT_EQ(pixels.size(), 32u);
        for (const uint16_t p : pixels)
            EXPECT_EQ(p, offset);
        // Written as the ADC Offset dialog writes it: its 16 bits.
        ASSERT_TRUE(cam.lib->SetAdcOffset(cam.h, int16_t(uint16_t(65535 - offset))));
        for (const uint16_t p : cam.frame(cam.fullChip(), 0))
            EXPECT_EQ(p, 65535 - offset);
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
    // Indices 1 to 16 set bits 1 to 16, so "1-16" gives 0x1fffe. Any index above 16 refuses the
    // whole list, even when it is mixed with valid ones, as in "1,17" or "16-17".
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
    // The old value is copied into a string at once, because setenv may invalidate the pointer
    // that getenv returned.
    const char* old = std::getenv("QVIMAGE_CAMERAS");
    const std::string saved = old ? old : "";
    QTemporaryDir dir;
    const std::string path = dir.filePath("cams.txt").toStdString();
    {
        // The inner scope closes the stream, so the text is written out before
        // camerasFromEnvironment reads the file.
        std::ofstream out(path);
        out << "camera From File\nport P\nspeed 100 16 5 1 1\n";
    }
    std::string error;
    setenv("QVIMAGE_CAMERAS", path.c_str(), 1);
    auto set = camlib::camerasFromEnvironment(&error);
    ASSERT_EQ(set.cameras.size(), 1u);
    EXPECT_EQ(set.cameras[0].name, "From File");
    EXPECT_TRUE(error.empty());

    // A named file that cannot be read gives no cameras and an error, rather than the built-in
    // set.
    setenv("QVIMAGE_CAMERAS", (path + ".missing").c_str(), 1);
    set = camlib::camerasFromEnvironment(&error);
    EXPECT_TRUE(set.cameras.empty());
    EXPECT_NE(error.find("cannot read"), std::string::npos);

    // With the variable unset, the built-in cameras are returned, as many as builtInCameras gives.
    unsetenv("QVIMAGE_CAMERAS");
    error.clear();
    set = camlib::camerasFromEnvironment(&error);
    EXPECT_EQ(set.cameras.size(), camlib::builtInCameras().cameras.size());
    // The variable is set again only if it existed before; otherwise it stays unset, as the
    // unsetenv above left it.
    if (old)
        setenv("QVIMAGE_CAMERAS", saved.c_str(), 1);
}

// The cameras file is opened like every other file: a FIFO or a device is refused at once (not
// waited on, not read forever), and so is a file longer than a cameras file can be.
TEST(CameraFile, SpecialAndOversizedFilesAreRefusedAtOnce)
{
    QTemporaryDir dir;
    const std::string fifo = dir.filePath("fifo").toStdString();
    // Opening a FIFO for reading with no writer blocks, so this file tests that the loader refuses
    // it before opening it to wait.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = dir.filePath("big.txt").toStdString();
    {
        std::ofstream out(big);
        out << "camera Big\nport P\nspeed 100 16 5 1 1\n";
        // A valid camera followed by kMaxCameraFileBytes comment characters, so the file goes past
        // the limit by the length of the camera text.
        out << std::string(camlib::kMaxCameraFileBytes, '#');
    }
    const std::string exact = dir.filePath("exact.txt").toStdString();
    {
        std::ofstream out(exact);
        const std::string text = "camera Exact\nport P\nspeed 100 16 5 1 1\n#";
        // Pads the file to exactly kMaxCameraFileBytes. The padding follows a "#" on the last
        // line, so it is comment, and a file of exactly the limit must still be read.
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
        // The load runs on its own thread, so a loader that blocks shows up as the 20-second wait
        // timing out rather than as a hung test run.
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
        // A file that is read yields its one camera; a refused one yields none.
        EXPECT_EQ(cameras, c.error.empty() ? 1u : 0u);
    }
}

TEST(BuiltInCameras, MonoColourAndMultiplyingCameras)
{
    const auto set = camlib::builtInCameras();
    // The first three built-in cameras are taken by position: a monochrome one, a colour one and a
    // frame-transfer one with multiplication gain.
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
            // 0x1FFFE covers gain indices 1 to 16, so each speed must offer at least one gain that
            // a gain choice can name.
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
        // size() counts bytes, so each built-in name fits the 31-byte limit of the file's names.
        // The set check then requires every name to be distinct, so each can be opened by its
        // name.
        EXPECT_LE(c.name.size(), 31u);
        names.insert(c.name);
    }
    EXPECT_EQ(names.size(), set.cameras.size());
}

}  // namespace
