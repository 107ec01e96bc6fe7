#pragma once
// Description of one simulated camera: what the library reports about it and how its sensor
// behaves. Built in (SimCameras.cpp) or read from a cameras file (SimCameraFile.h).
#include <cstdint>
#include <string>
#include <vector>

namespace camlib {

struct SimSpeed {
    uint16_t pixelTime = 100;        // ns per pixel
    int16_t bitDepth = 16;
    double readNoise = 8.0;          // electrons rms per read-out pixel
    double electronsPerAdu = 1.0;    // at gain index 1; gain index g divides it by g
    uint32_t gainMask = 0x2;         // bit g set: gain index g accepted
};

struct SimPort {
    std::string name;
    std::vector<SimSpeed> speeds;
    int16_t maxGainIndex = -1;       // -1: the highest gain any speed accepts
    bool multiplies = false;         // the multiplication gain acts on this port
};

enum class SimSceneKind { Pattern, Flat };

// None: the camera has no shutter of its own; light reaches the chip unless the user blocks it.
// Mechanical: the camera opens and closes its shutter by the open mode and the shutter calls.
enum class SimShutterKind { None, Mechanical };

struct SimCameraDescription {
    std::string name;
    std::string chipName;
    bool hasSerialText = true;
    std::string serialText;
    uint32_t serialNumber = 0;

    uint16_t width = 512, height = 512;
    uint16_t serialPrescan = 0, serialPostscan = 0;
    uint16_t parallelPremask = 0, parallelPostmask = 0;
    uint16_t serialPixelSize = 6450, parallelPixelSize = 6450;          // nm
    uint16_t serialPixelDistance = 6450, parallelPixelDistance = 6450;  // nm
    uint32_t fullWell = 18000;
    uint8_t frameTransfer = 0;
    uint8_t summingWell = 0;
    int16_t mppCapability = 0;
    int16_t coolingMode = 1;
    int16_t setpointLower = -5000, setpointUpper = 2500;                // 1/100 degree C
    int16_t setpoint = -2000;
    int16_t colorMode = 1;                                               // 2: colour mosaic
    bool adcOffsetSupported = true;
    uint16_t adcOffset = 100;                                            // bias in counts
    uint16_t clearCount = 2;
    int16_t clearingMode = 1;
    int16_t clockingMode = 0;
    uint16_t shutterOpenDelay = 0, shutterCloseDelay = 0;               // ms
    int16_t shutterOpenMode = 1;
    SimShutterKind shutterKind = SimShutterKind::None;

    bool hasMultGain = false;
    uint16_t multGainMin = 0, multGainMax = 4095, multGainCurrent = 0;

    std::vector<uint32_t> resolutions;   // empty: milliseconds only, not reported
    uint32_t currentResolution = 0;      // 0 ms, 1 us, anything else seconds

    uint16_t cameraFirmware = 0x0100, interfaceFirmware = 0x0100, driverVersion = 0x0100;

    double darkCurrent = 0.1;            // electrons/pixel/s at 20 degrees C
    double darkDoubling = 6.0;           // degrees C per doubling of the dark current
    bool noise = true;                   // shot and read noise

    SimSceneKind scene = SimSceneKind::Pattern;
    double sceneLevel[3] = {2000.0, 2000.0, 2000.0};   // electrons/pixel/s: pattern peak, or flat R G B
    uint32_t sceneSeed = 1;

    std::vector<SimPort> ports;
};

struct SimCameraSet {
    uint16_t libraryVersion = 0x0253;
    std::vector<SimCameraDescription> cameras;
};

// The built-in cameras: a cooled monochrome camera (1392 x 1040, two ports), a colour-mosaic
// camera and a frame-transfer camera with multiplication gain and switchable resolution.
SimCameraSet builtInCameras();

}  // namespace camlib
