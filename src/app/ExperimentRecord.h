#pragma once
// One named experiment: every camera, exposure, display and preference setting, most of them
// as a pair [Acquire, Focus]. Stored in the experiment file exactly as held here: 584 bytes,
// little-endian, no padding.
#include "app/AppTypes.h"
#include "app/DisplaySettings.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

static_assert(std::endian::native == std::endian::little,
              "experiment records are stored as held in memory, little-endian");

#pragma pack(push, 1)
struct ExperimentRecord {
    char name[40];                  // NUL-terminated, at most 39 characters
    int32_t intensityTarget[2];     // level automatic exposure aims at
    int32_t imageType[2];           // ImageType
    double exposureTime[2];         // seconds
    double autoExposureLimit[2];    // longest exposure the search may choose, seconds
    double zoom[2];                 // 0.25 to 2.0
    int32_t completeFromCamera;     // 1: fill both halves from the camera when selected
    int32_t autoExposure[2];
    int32_t sharpen[2];
    int32_t scaling5To95[2];        // automatic levels clip a fixed share of the pixels
    int32_t autoWhiteBalance[2];
    int32_t autoBlackBalance[2];
    int32_t reuseWindow[2];
    int32_t saveOnClose[2];
    int32_t redChannel[2];
    int32_t greenChannel[2];
    int32_t blueChannel[2];
    int32_t fixedDisplayMin[2];     // keep the stored mono black level
    int32_t fixedDisplayMax[2];     // keep the stored mono white level
    int32_t colorMatrixOn[2];
    DisplaySettings display[2];
    int32_t clearCount[2];
    int32_t clearingMode[2];
    int32_t clockingMode[2];
    int32_t adcOffset[2];
    int32_t reserved1;              // kept as read
    double setPoint[2];             // degrees Celsius
    int32_t regionChoice[2];        // 0 central .. 5 region of interest, 6 full chip
    int32_t parallelBinning[2];
    int32_t serialBinning[2];
    int32_t parallelOrigin[2];
    int32_t serialOrigin[2];
    int32_t parallelSize[2];
    int32_t serialSize[2];
    int32_t eliminateFringe[2];
    int32_t shutterOpenDelay[2];    // milliseconds
    int32_t shutterCloseDelay[2];   // milliseconds
    int32_t shutterOpenMode[2];     // 0 Never, 1 Pre-exposure, 2 Pre-sequence, 3 Pre-trigger, 4 No change
    int32_t shutterFlag[2];         // stored as 0
    int32_t readoutPort[2];
    int32_t speedIndex[2];
    int32_t gainIndex[2];           // 1 to 16
    int32_t rotation[2];            // quarter turns
    int32_t mirrorX[2];
    int32_t mirrorY[2];
    int32_t sequenceFrames[2];
    double colorMatrix[9];          // one for both halves, row by row (output R, G, B)
    int32_t exposureMode[2];        // ExposureMode
    uint16_t multiplicationGain[2];
    int32_t circularBuffer[2];      // 1: Focus runs from the camera's circular buffer
    int32_t reserved2;              // kept as read
};
#pragma pack(pop)

static_assert(sizeof(ExperimentRecord) == 584);
static_assert(offsetof(ExperimentRecord, name) == 0);
static_assert(offsetof(ExperimentRecord, intensityTarget) == 40);
static_assert(offsetof(ExperimentRecord, imageType) == 48);
static_assert(offsetof(ExperimentRecord, exposureTime) == 56);
static_assert(offsetof(ExperimentRecord, autoExposureLimit) == 72);
static_assert(offsetof(ExperimentRecord, zoom) == 88);
static_assert(offsetof(ExperimentRecord, completeFromCamera) == 104);
static_assert(offsetof(ExperimentRecord, autoExposure) == 108);
static_assert(offsetof(ExperimentRecord, sharpen) == 116);
static_assert(offsetof(ExperimentRecord, scaling5To95) == 124);
static_assert(offsetof(ExperimentRecord, autoWhiteBalance) == 132);
static_assert(offsetof(ExperimentRecord, autoBlackBalance) == 140);
static_assert(offsetof(ExperimentRecord, reuseWindow) == 148);
static_assert(offsetof(ExperimentRecord, saveOnClose) == 156);
static_assert(offsetof(ExperimentRecord, redChannel) == 164);
static_assert(offsetof(ExperimentRecord, greenChannel) == 172);
static_assert(offsetof(ExperimentRecord, blueChannel) == 180);
static_assert(offsetof(ExperimentRecord, fixedDisplayMin) == 188);
static_assert(offsetof(ExperimentRecord, fixedDisplayMax) == 196);
static_assert(offsetof(ExperimentRecord, colorMatrixOn) == 204);
static_assert(offsetof(ExperimentRecord, display) == 212);
static_assert(offsetof(ExperimentRecord, display) + sizeof(DisplaySettings) == 248);
static_assert(offsetof(ExperimentRecord, clearCount) == 284);
static_assert(offsetof(ExperimentRecord, clearingMode) == 292);
static_assert(offsetof(ExperimentRecord, clockingMode) == 300);
static_assert(offsetof(ExperimentRecord, adcOffset) == 308);
static_assert(offsetof(ExperimentRecord, reserved1) == 316);
static_assert(offsetof(ExperimentRecord, setPoint) == 320);
static_assert(offsetof(ExperimentRecord, regionChoice) == 336);
static_assert(offsetof(ExperimentRecord, parallelBinning) == 344);
static_assert(offsetof(ExperimentRecord, serialBinning) == 352);
static_assert(offsetof(ExperimentRecord, parallelOrigin) == 360);
static_assert(offsetof(ExperimentRecord, serialOrigin) == 368);
static_assert(offsetof(ExperimentRecord, parallelSize) == 376);
static_assert(offsetof(ExperimentRecord, serialSize) == 384);
static_assert(offsetof(ExperimentRecord, eliminateFringe) == 392);
static_assert(offsetof(ExperimentRecord, shutterOpenDelay) == 400);
static_assert(offsetof(ExperimentRecord, shutterCloseDelay) == 408);
static_assert(offsetof(ExperimentRecord, shutterOpenMode) == 416);
static_assert(offsetof(ExperimentRecord, shutterFlag) == 424);
static_assert(offsetof(ExperimentRecord, readoutPort) == 432);
static_assert(offsetof(ExperimentRecord, speedIndex) == 440);
static_assert(offsetof(ExperimentRecord, gainIndex) == 448);
static_assert(offsetof(ExperimentRecord, rotation) == 456);
static_assert(offsetof(ExperimentRecord, mirrorX) == 464);
static_assert(offsetof(ExperimentRecord, mirrorY) == 472);
static_assert(offsetof(ExperimentRecord, sequenceFrames) == 480);
static_assert(offsetof(ExperimentRecord, colorMatrix) == 488);
static_assert(offsetof(ExperimentRecord, exposureMode) == 560);
static_assert(offsetof(ExperimentRecord, multiplicationGain) == 568);
static_assert(offsetof(ExperimentRecord, circularBuffer) == 572);
static_assert(offsetof(ExperimentRecord, reserved2) == 580);

// The element of a pair that a half selects, e.g. half(rec.exposureTime, m_nSettingsMode).
template <class T>
T& half(T (&pair)[2], SettingsHalf h) { return pair[halfIndex(h)]; }
template <class T>
const T& half(const T (&pair)[2], SettingsHalf h) { return pair[halfIndex(h)]; }

// Puts a name into the record, cut to 39 characters and NUL-terminated.
void setExperimentName(ExperimentRecord& record, std::string_view name);
// The record's name; stops at the end of the field when the field holds no NUL.
std::string_view experimentName(const ExperimentRecord& record);

struct CameraState;
// Both halves' camera fields from the open camera: its current port with that port's speed
// and gain, the ADC offset, the whole chip as the region (choice 6), clearing and clocking,
// the multiplication gain; the origins and the set point (hundredths of a degree) as given.
void FillRecordFromCamera(ExperimentRecord& record, const CameraState& cam,
                          int32_t parallelOrigin, int32_t serialOrigin, int16_t setpoint);
