/*
 * Keeps the record's fixed 40-byte name field NUL-padded on write and bounded on read, and copies
 * an open camera's settings into both halves of a record.
 */
#include "app/ExperimentRecord.h"

#include "camera/CameraState.h"

#include <algorithm>
#include <cstring>

void setExperimentName(ExperimentRecord& record, std::string_view name)
{
    // Cut to 39 bytes so the last byte stays NUL; a 50-character name keeps its first 39.
    const size_t n = std::min(name.size(), sizeof(record.name) - 1);
    // Clearing the whole field first leaves no bytes of a longer, earlier name behind the new one.
    std::memset(record.name, 0, sizeof(record.name));
    std::memcpy(record.name, name.data(), n);
}

std::string_view experimentName(const ExperimentRecord& record)
{
    const void* end = std::memchr(record.name, 0, sizeof(record.name));
    // With no NUL, the view spans all 40 bytes and never reads past the field.
    const size_t n = end ? static_cast<const char*>(end) - record.name : sizeof(record.name);
    return std::string_view(record.name, n);
}

void FillRecordFromCamera(ExperimentRecord& record, const CameraState& cam,
                          int32_t parallelOrigin, int32_t serialOrigin, int16_t setpoint)
{
    // A port at or beyond kMaxPorts is taken as 0 before it indexes the per-port speed and gain.
    const int port = cam.currentPort < kMaxPorts ? cam.currentPort : 0;
    for (int m = 0; m < 2; ++m) {
        record.readoutPort[m] = port;
        record.speedIndex[m] = cam.speedIndex[port];
        record.gainIndex[m] = cam.gainIndex[port];
        record.adcOffset[m] = cam.adcOffset;
        record.parallelSize[m] = cam.ccdHeight;
        record.serialSize[m] = cam.ccdWidth;
        record.parallelOrigin[m] = parallelOrigin;
        record.serialOrigin[m] = serialOrigin;
        record.regionChoice[m] = 6;
        // The set point arrives in hundredths of a degree: -2550 becomes -25.5.
        record.setPoint[m] = setpoint * 0.01;
        record.clearCount[m] = cam.clearCount;
        record.clearingMode[m] = cam.clearingMode;
        record.clockingMode[m] = cam.clockingMode;
        record.multiplicationGain[m] = cam.multGainCurrent;
    }
}
