#pragma once
// The camera property window, as the windows below the main frame reach it. The main frame
// owns the window and implements this.
#include "app/AppTypes.h"

class CCamPropFrm;

class CameraWindowLink {
public:
    // The window; null until it is made.
    virtual CCamPropFrm* CameraPropertyWindow() const = 0;
    // Shows the window on half h with page 0 to 6 in front.
    virtual void ShowCameraSheet(SettingsHalf h, int page) = 0;

protected:
    ~CameraWindowLink() = default;
};

// The main window's, or null.
CameraWindowLink* cameraWindowLink();
