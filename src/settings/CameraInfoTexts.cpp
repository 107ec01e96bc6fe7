/*
 * Formats fields of the camera record as display strings: codes map to fixed words, packed version
 * words split into dotted numbers, and fixed-size text fields stop at their first NUL.
 */
#include "settings/CameraInfoTexts.h"

#include <cstdio>
#include <cstring>

namespace caminfo {

// Any nonzero mode reads as dewar.
std::string coolingText(int16_t coolingMode) { return coolingMode == 0 ? "air or water" : "dewar"; }

std::string mppText(int16_t mppCapability)
{
    switch (mppCapability) {
    case 1: return "always off";
    case 2: return "always on";
    case 3: return "selectable";
    default: return "unknown";
    }
}

std::string presenceText(uint8_t summingWell) { return summingWell ? "present" : "absent"; }

std::string yesNoText(uint8_t frameTransfer) { return frameTransfer ? "yes" : "no"; }

std::string firmwareText(uint16_t v)
{
    char text[16];
    // 0x0203 gives "2.3".
    std::snprintf(text, sizeof text, "%d.%d", v >> 8, v & 0xFF);
    return text;
}

std::string versionText(uint16_t v)
{
    char text[24];
    // 0x1234 gives "18.3.4".
    std::snprintf(text, sizeof text, "%d.%d.%d", v >> 8, (v >> 4) & 0xF, v & 0xF);
    return text;
}

std::string fieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

std::string openCameraName(const CameraState& cam)
{
    const char* name = cam.cameraNames[cameraNumber(cam)];
    return fieldText(name, sizeof cam.cameraNames[0]);
}

namespace {

// A port past the table falls back to port 0 instead of indexing beyond it.
int currentPortOf(const CameraState& cam) { return cam.currentPort < kMaxPorts ? cam.currentPort : 0; }

}  // namespace

std::string speedKhzText(const CameraState& cam)
{
    const int port = currentPortOf(cam);
    const int s = cam.speedIndex[port];
    const SpeedEntry& entry = cam.ports[port].speeds[s >= 0 && s < kMaxSpeeds ? s : 0];
    if (entry.pixelTime == 0)
        return {};
    char text[24];
    // Pixel time 250 gives "4000"; the division truncates, so 300 gives "3333".
    std::snprintf(text, sizeof text, "%lu", 1000000ul / entry.pixelTime);
    return text;
}

std::string gainText(const CameraState& cam)
{
    char text[16];
    // The int cast prints the index as a number whatever its stored width.
    std::snprintf(text, sizeof text, "%d", int(cam.gainIndex[currentPortOf(cam)]));
    return text;
}

}  // namespace caminfo
