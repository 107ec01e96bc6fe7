/*
 * Chooses the camera library in force: an installed one when set, else a simulated library built
 * once, on first use, from the cameras the environment names.
 */
#include "cameralib/CameraLibrary.h"

#include "cameralib/SimCameraFile.h"
#include "cameralib/SimCameraLibrary.h"

#include <cstdio>
#include <memory>

namespace {

CameraLibrary& defaultLibrary()
{
    static const std::unique_ptr<camlib::SimCameraLibrary> library = [] {
        std::string error;
        camlib::SimCameraSet cameras = camlib::camerasFromEnvironment(&error);
        // A bad cameras file is reported once on stderr, and the library then starts with an empty
        // camera set.
        if (!error.empty())
            std::fprintf(stderr, "QVIMAGE_CAMERAS: %s; no cameras are attached\n", error.c_str());
        return std::make_unique<camlib::SimCameraLibrary>(std::move(cameras));
    }();
    return *library;
}

CameraLibrary* current = nullptr;

}  // namespace

CameraLibrary& cameraLibrary() { return current ? *current : defaultLibrary(); }
void setCameraLibrary(CameraLibrary* library) { current = library; }
