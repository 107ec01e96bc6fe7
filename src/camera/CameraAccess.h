#pragma once
// Finding, opening and reading cameras, setting up exposures and reporting camera failures.
// Each function makes a fixed sequence of camera-library calls with the record's handle, stops
// at the first call that fails and returns false; the caller reports GetLastErrorCode().
#include "camera/CameraState.h"

#include <cstdint>

// Counts and names the cameras, opens the first that opens and reads everything about it.
bool CamOpenFirst(CameraState* cam);
// Switches to camera n. A number not below the camera count calls nothing; when the new camera
// does not open, the old one stays open and the record unchanged.
bool CamSelect(CameraState* cam, uint16_t n);
// Reads every property, setting and speed table of the camera in `handle`.
bool CamReadParameters(CameraState* cam);
// Fills one SpeedEntry of a port while the camera is set to that port and speed.
bool CamReadSpeedEntry(CameraState* cam, int16_t port, int16_t speed);

// Sets up a sequence of `frames` frames (or, continuous, a circular buffer of that many) of the
// record's region, exposure time and mode; `bytes` receives the size of the buffer that the
// following start must receive.
bool CamSetupExposure(CameraState* cam, uint32_t* bytes, int32_t frames, bool continuous);
// Passes a changed exposure time to a running Variable Timed acquisition.
bool CamSetExposureTime(CameraState* cam);
// Shows "text", an empty line and "ZETRA error code = code" in an error box.
void CamShowError(int16_t code, const char* text);
// The codes the program reports itself with CamShowError: a frame that did not arrive in time,
// and a camera that would deliver more bytes than the image holds.
constexpr int16_t kCamErrorTimeout = 125;
constexpr int16_t kCamErrorPixelCount = 1;

// The exposure count for the record's time and units, kept within 32 bits.
uint32_t CamExposureCount(const CameraState& cam);
