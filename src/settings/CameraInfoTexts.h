#pragma once
// The texts the camera dialogs show for a camera record: chip features, versions, the readout
// speed and gain. Plain functions over the record, no widgets.
#include "camera/CameraState.h"

#include <string>

namespace caminfo {

std::string coolingText(int16_t coolingMode);       // "air or water" / "dewar"
std::string mppText(int16_t mppCapability);         // "always off", "always on", "selectable", "unknown"
std::string presenceText(uint8_t summingWell);      // "present" / "absent"
std::string yesNoText(uint8_t frameTransfer);       // "yes" / "no"
// High byte "." low byte (camera and interface firmware).
std::string firmwareText(uint16_t v);
// (v >> 8) "." ((v >> 4) & 15) "." (v & 15) (library and driver versions).
std::string versionText(uint16_t v);
// A fixed-size text field of the record up to its first NUL.
std::string fieldText(const char* field, size_t size);
// The name of the open camera (the record's name at its handle; camera 0 for a handle out of
// range).
std::string openCameraName(const CameraState& cam);

// The current readout speed in kHz (1000000 / pixel time, integer division) and the current gain
// index of the current port, as the ADC Offset dialog shows them. A pixel time of 0 (no camera
// opened) gives an empty speed; a port or speed index out of range reads entry 0.
std::string speedKhzText(const CameraState& cam);
std::string gainText(const CameraState& cam);

}  // namespace caminfo
