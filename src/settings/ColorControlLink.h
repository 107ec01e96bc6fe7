#pragma once
// What the main frame needs of the camera property window's Color Control page for balance
// picks. The property window provides it and hands it to CMainFrame::m_pColorControl.
#include <cstdint>

class ColorControlLink {
public:
    virtual ~ColorControlLink() = default;
    // The camera property window exists and its Color Control page has a window.
    virtual bool ColorControlHasWindow() const = 0;
    // A picked balance point: red, green, blue and mono levels.
    virtual void SetBalancePoint(uint16_t red, uint16_t green, uint16_t blue, uint16_t mono) = 0;
};
