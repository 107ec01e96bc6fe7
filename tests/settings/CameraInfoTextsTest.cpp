// The camera dialogs' texts from a record that is not all it should be: no camera opened yet,
// indices out of range, fields without their terminating NUL.
#include "settings/CameraInfoTexts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CameraInfoTextsTest, SpeedAndGainOfAnyRecord)
{
    CameraState cam{};
    // Nothing opened: no pixel time, so no speed, and nothing is divided.
    EXPECT_EQ(caminfo::speedKhzText(cam), "");
    EXPECT_EQ(caminfo::gainText(cam), "0");

    cam.ports[0].speeds[0].pixelTime = 3;          // 333333 kHz, integer division
    cam.ports[1].speeds[2].pixelTime = 65535;      // 15 kHz
    cam.gainIndex[0] = 2;
    cam.gainIndex[1] = 16;
    EXPECT_EQ(caminfo::speedKhzText(cam), "333333");
    cam.currentPort = 1;
    cam.speedIndex[1] = 2;
    EXPECT_EQ(caminfo::speedKhzText(cam), "15");
    EXPECT_EQ(caminfo::gainText(cam), "16");
    // A port or speed index the record cannot hold reads entry 0.
    cam.speedIndex[1] = 9;
    cam.ports[1].speeds[0].pixelTime = 250;
    EXPECT_EQ(caminfo::speedKhzText(cam), "4000");
    cam.speedIndex[1] = -1;
    EXPECT_EQ(caminfo::speedKhzText(cam), "4000");
    cam.currentPort = 200;
    EXPECT_EQ(caminfo::speedKhzText(cam), "333333");
    EXPECT_EQ(caminfo::gainText(cam), "2");
}

TEST(CameraInfoTextsTest, NamesStopAtTheirFieldsEnd)
{
    CameraState cam{};
    std::memset(cam.chipName, 'C', sizeof cam.chipName);   // no NUL at all
    EXPECT_EQ(caminfo::fieldText(cam.chipName, sizeof cam.chipName), std::string(17, 'C'));
    std::strcpy(cam.cameraNames[0], "First");
    std::strcpy(cam.cameraNames[3], "Fourth");
    cam.handle = 3;
    EXPECT_EQ(caminfo::openCameraName(cam), "Fourth");
    // A handle that is no camera number names camera 0.
    for (int16_t h : {int16_t(8), int16_t(-1), int16_t(1000)}) {
        cam.handle = h;
        EXPECT_EQ(caminfo::openCameraName(cam), "First") << h;
    }
}

TEST(CameraInfoTextsTest, VersionsAndFeatures)
{
    EXPECT_EQ(caminfo::versionText(0x0245), "2.4.5");
    EXPECT_EQ(caminfo::firmwareText(0x0203), "2.3");
    EXPECT_EQ(caminfo::firmwareText(0x1234), "18.52");
    EXPECT_EQ(caminfo::versionText(0x1234), "18.3.4");
    for (int16_t mpp : {int16_t(0), int16_t(4), int16_t(-1)})
        EXPECT_EQ(caminfo::mppText(mpp), "unknown") << mpp;
    EXPECT_EQ(caminfo::coolingText(0), "air or water");
    EXPECT_EQ(caminfo::coolingText(-3), "dewar");
    EXPECT_EQ(caminfo::presenceText(2), "present");
    EXPECT_EQ(caminfo::yesNoText(0), "no");
}

}  // namespace
