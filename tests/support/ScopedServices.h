#pragma once
// Scoped installers for the program's global services: each installs its service for its own
// lifetime and puts the default back when it ends, also when a test fails half-way. Message
// boxes have theirs in the message recorders, which install themselves.
#include "cameralib/CameraLibrary.h"
#include "cameralib/LibClock.h"
#include "framework/Clock.h"

namespace qvtest {

template <class Service, void (*Install)(Service*)>
class ScopedService {
public:
    explicit ScopedService(Service* service) { Install(service); }
    ~ScopedService() { Install(nullptr); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;
};

// The camera library in force.
using ScopedCameraLibrary = ScopedService<CameraLibrary, &setCameraLibrary>;
// The program's high-resolution counter.
using ScopedClock = ScopedService<fw::Clock, &fw::setClock>;
// The camera library's own time source.
using ScopedLibClock = ScopedService<const camlib::LibClock, &camlib::setLibClock>;

}  // namespace qvtest
