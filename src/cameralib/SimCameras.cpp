/*
 * Builds the three built-in simulated camera descriptions and returns them together from
 * builtInCameras: a monochrome chip, a colour chip and a chip with multiplication gain. Each
 * description starts as a default SimCameraDescription and is filled in field by field; fields a
 * camera does not set keep the struct's defaults. Its read-out ports are listed in order. Each
 * port's speeds are made by speed, with the allowed gains given as a bit mask made by gains.
 */
#include "cameralib/SimCameraDescription.h"

namespace camlib {
namespace {

// Sets bit g for each listed gain, so gains({1, 2, 3}) is 0b1110, that is 14. Each value must lie
// in 0 to 31 for the shift to be defined, and a repeated value sets the same bit once.
constexpr uint32_t gains(std::initializer_list<int> list)
{
    uint32_t mask = 0;
    for (int g : list)
        mask |= 1u << g;
    return mask;
}

// The argument order is pixel time, bit depth, read noise, electrons per count, gain mask.
// readNoise and ePerAdu are both doubles, so swapping them still compiles.
SimSpeed speed(uint16_t pixelTime, int16_t bits, double readNoise, double ePerAdu, uint32_t mask)
{
    SimSpeed s;
    s.pixelTime = pixelTime;
    s.bitDepth = bits;
    s.readNoise = readNoise;
    s.electronsPerAdu = ePerAdu;
    s.gainMask = mask;
    return s;
}

SimCameraDescription monoCamera()
{
    SimCameraDescription c;
    c.name = "Simulated Mono 1392";
    c.chipName = "QVS-1392M";
    c.serialText = "M1392-00417";
    c.width = 1392;
    c.height = 1040;
    c.serialPrescan = 24;
    c.serialPostscan = 8;
    c.parallelPremask = 4;
    c.parallelPostmask = 4;
    c.serialPixelSize = c.parallelPixelSize = 6450;
    c.serialPixelDistance = c.parallelPixelDistance = 6450;
    c.fullWell = 18000;
    c.mppCapability = 1;
    c.coolingMode = 1;
    c.setpointLower = -3000;
    c.setpointUpper = 2500;
    c.setpoint = -1500;
    // SimSensor treats only colorMode 2 as a colour mosaic, so this chip is mono. It then uses the
    // mean of its three equal scene levels, which is 4000.
    c.colorMode = 1;
    c.adcOffset = 100;
    c.cameraFirmware = 0x0204;
    c.interfaceFirmware = 0x0110;
    c.driverVersion = 0x0231;
    c.darkCurrent = 0.5;
    c.sceneSeed = 1392;
    c.sceneLevel[0] = c.sceneLevel[1] = c.sceneLevel[2] = 4000.0;

    SimPort normal;
    normal.name = "Normal";
    // The vector keeps the listed order, so a speed's index within the port is its place in this
    // list.
    normal.speeds = {speed(100, 12, 9.0, 4.5, gains({1, 2, 3})),
                     speed(50, 12, 14.0, 4.5, gains({1, 2})),
                     speed(1000, 14, 6.0, 1.2, gains({1, 2, 3}))};
    SimPort lowNoise;
    lowNoise.name = "Low noise";
    lowNoise.speeds = {speed(2000, 16, 4.0, 0.3, gains({1, 2})),
                       speed(500, 16, 5.0, 0.3, gains({1}))};
    c.ports = {normal, lowNoise};
    return c;
}

SimCameraDescription colourCamera()
{
    SimCameraDescription c;
    c.name = "Simulated Colour 1392";
    c.chipName = "QVS-1392C";
    c.hasSerialText = false;   // reports a serial number only
    c.serialNumber = 70315;
    c.width = 1392;
    c.height = 1040;
    c.serialPrescan = 24;
    c.serialPostscan = 8;
    c.fullWell = 16000;
    c.coolingMode = 1;
    c.setpointLower = -2500;
    c.setpointUpper = 2500;
    c.setpoint = -1000;
    // colorMode 2 makes SimSensor lay a red, green and blue filter mosaic over the scene, with one
    // sceneLevel per filter.
    c.colorMode = 2;
    c.adcOffset = 120;
    c.cameraFirmware = 0x0203;
    c.interfaceFirmware = 0x0110;
    c.driverVersion = 0x0231;
    c.darkCurrent = 0.8;
    c.sceneSeed = 2020;
    c.sceneLevel[0] = c.sceneLevel[1] = c.sceneLevel[2] = 3500.0;

    SimPort port;
    port.name = "Normal";
    port.speeds = {speed(100, 12, 10.0, 4.0, gains({1, 2, 3})),
                   speed(250, 14, 7.0, 1.0, gains({1, 2}))};
    c.ports = {port};
    return c;
}

SimCameraDescription multiplyingCamera()
{
    SimCameraDescription c;
    c.name = "Simulated EM 512";
    c.chipName = "QVS-FT512";
    c.serialText = "EM512-0093";
    c.width = 512;
    c.height = 512;
    c.serialPrescan = 16;
    c.parallelPremask = 0;
    c.serialPixelSize = c.parallelPixelSize = 16000;
    c.serialPixelDistance = c.parallelPixelDistance = 16000;
    c.fullWell = 180000;
    c.frameTransfer = 1;
    c.coolingMode = 2;
    c.setpointLower = -8000;
    c.setpointUpper = 2000;
    c.setpoint = -6000;
    c.colorMode = 1;
    c.adcOffset = 200;
    c.hasMultGain = true;
    c.multGainMin = 1;
    c.multGainMax = 1000;
    c.multGainCurrent = 1;
    c.resolutions = {0, 1};
    c.currentResolution = 0;
    c.cameraFirmware = 0x0301;
    c.interfaceFirmware = 0x0120;
    c.driverVersion = 0x0240;
    c.darkCurrent = 0.02;
    c.sceneSeed = 512;
    c.sceneLevel[0] = c.sceneLevel[1] = c.sceneLevel[2] = 20000.0;

    SimPort multiplying;
    multiplying.name = "Multiplication";
    // Only this port sets the multiplying flag; the Normal port below leaves it unset.
    multiplying.multiplies = true;
    multiplying.speeds = {speed(100, 16, 40.0, 12.0, gains({1, 2})),
                          speed(200, 16, 25.0, 12.0, gains({1, 2}))};
    SimPort normal;
    normal.name = "Normal";
    normal.speeds = {speed(1000, 16, 6.0, 3.0, gains({1, 2, 3}))};
    c.ports = {multiplying, normal};
    return c;
}

}  // namespace

SimCameraSet builtInCameras()
{
    SimCameraSet set;
    set.cameras = {monoCamera(), colourCamera(), multiplyingCamera()};
    return set;
}

}  // namespace camlib
