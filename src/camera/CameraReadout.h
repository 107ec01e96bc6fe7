#pragma once
// How long the camera takes to read out a frame: the moment a waiting loop can next expect data.
#include "camera/CameraState.h"

// Seconds one frame of the record's region takes to read out at the current port's current
// speed (its pixel time for every binned pixel); 0 when the record names no speed.
double CamReadoutSeconds(const CameraState& cam);

// Seconds one frame takes from its start to its last pixel: the exposure and the read-out.
double CamFrameSeconds(const CameraState& cam);
