#pragma once
// The record of the open camera: what the camera library reported about the camera, its chip,
// its readout ports and speeds, and the settings the program last programmed. All zero until a
// camera is opened; copied whole to save and restore it.
#include "camera/CameraRegion.h"
#include "camera/ExposureMode.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

// Limits of the record.
constexpr int kMaxCameras = 8;
constexpr int kMaxPorts = 4;
constexpr int kMaxSpeeds = 8;
constexpr int kMaxGainIndex = 16;

struct SpeedEntry {
    uint16_t pixelTime;                  // ns; shown in kHz as 1000000 / pixelTime
    uint8_t bitDepth;                    // bits per pixel at this speed
    uint8_t gainValid[kMaxGainIndex + 1];// [g], g 1..16: gain index g is accepted; [0] unused
};

struct PortSpeedTable {
    uint8_t speedCount;                  // 0 to 8; entries from speedCount on are unused
    SpeedEntry speeds[kMaxSpeeds];
};

// Temperatures in hundredths of a degree Celsius, delays in milliseconds, pixel sizes and
// distances in nanometres, pixel times in nanoseconds.
struct CameraState {
    int16_t cameraCount;
    char cameraNames[kMaxCameras][32];
    uint16_t libraryVersion;             // shown as (v >> 8).((v >> 4) & 15).(v & 15)
    uint16_t cameraFirmware;             // shown as high byte.low byte
    int16_t handle;                      // the open camera; also its camera number
    uint16_t driverVersion;
    uint8_t portCount;                   // 1 to 4
    PortSpeedTable ports[kMaxPorts];
    uint8_t currentPort;
    uint8_t maxGain[kMaxPorts];
    char chipName[17];
    char serialText[34];
    uint16_t ccdWidth;
    uint16_t ccdHeight;
    int16_t mppCapability;
    uint8_t frameTransfer;
    uint8_t summingWell;
    uint32_t fullWell;
    int16_t coolingMode;
    int16_t setpointUpper;
    int16_t setpointLower;
    uint16_t serialPrescan;
    uint16_t serialPostscan;
    uint16_t serialPixelSize;
    uint16_t serialPixelDistance;
    uint16_t parallelPremask;
    uint16_t parallelPostmask;
    uint16_t parallelPixelSize;
    uint16_t parallelPixelDistance;
    int16_t speedIndex[kMaxPorts];
    int16_t gainIndex[kMaxPorts];
    CameraRegion region;                 // region the next exposure reads out
    double exposureTime;                 // seconds
    double readoutAllowance;             // seconds added before an exposure counts as timed out
    int16_t exposureMode;                // ExposureMode: ExposureTimed ... ExposureVariableTimed
    int16_t colorMode;                   // 2: colour mosaic sensor
    int16_t adcOffset;
    uint16_t clearCount;
    int16_t clearingMode;
    int16_t setpoint;
    int16_t clockingMode;
    uint16_t shutterOpenDelay;
    uint16_t shutterCloseDelay;
    int32_t levels[kMaxPorts];           // 2 to the bit depth of the port's speed when read
    uint16_t interfaceFirmware;          // shown as high byte.low byte
    uint8_t multGainAvailable;
    uint16_t multGainMin;
    uint16_t multGainMax;
    uint16_t multGainCurrent;
    uint8_t resolutionSelectable;        // exposure resolution switchable ms / us
    double unitsPerSecond;               // exposure units per second: 1000, 1000000 or 1
};
static_assert(std::is_trivially_copyable_v<CameraState>);
static_assert(std::is_standard_layout_v<CameraState>);

// The camera number to use for indexing and file names: the handle when it is 0 to 7, else 0.
inline int cameraNumber(const CameraState& cam)
{
    return cam.handle >= 0 && cam.handle < kMaxCameras ? cam.handle : 0;
}

// The chip name as text: up to its first NUL, never past the field.
inline std::string chipNameText(const CameraState& cam)
{
    return std::string(cam.chipName, strnlen(cam.chipName, sizeof cam.chipName));
}
