#pragma once
// The application's commands as the windows give them: the run buttons, a dropped file, a new
// blank image. The application object implements them at the top of the program, where every
// window class is known; the windows call them through this.
#include <cstdint>
#include <string>

class AppCommands {
public:
    virtual void OnAcquire() = 0;
    virtual void OnFocus() = 0;
    virtual void OnScan() = 0;
    virtual void OnVideo() = 0;
    virtual void NewImage(int32_t width, int32_t height) = 0;  // RGB Merge's blank image, as shown
    virtual void OpenDroppedFile(const std::string& path) = 0; // typed by its path, then probed

protected:
    ~AppCommands() = default;
};
