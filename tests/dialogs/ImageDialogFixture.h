#pragma once
// The program with a small simulated camera (colour or mono, no noise), for the image dialogs:
// raw acquisitions into new windows and the means of a rendered bitmap.
#include "support/ProgramFixture.h"

#include "app/ExperimentRecord.h"
#include "app/VantorApp.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <string>

namespace dlgtest {

inline std::string benchCamera(bool colour, const char* scene, int width = 96, int height = 64)
{
    return std::string("camera Bench ") + (colour ? "Colour" : "Mono") + "\n" +
           "chip BENCH-" + (colour ? "C" : "M") + "\n" +
           "serial-text B-1\n"
           "size " + std::to_string(width) + " " + std::to_string(height) + "\n" +
           (colour ? "color-mode 2\n" : "") +
           "adc-offset 100\n"
           "noise off\n"
           "dark-current 0 6\n"
           "scene " + scene + "\n"
           "port Normal\n"
           "speed 1000 12 1 1 1\n";
}

struct Means {
    double red = 0, green = 0, blue = 0;
};

inline Means bitmapMeans(const CVantorView& view)
{
    Means m;
    for (uint32_t p : view.m_pDisplayBits) {
        m.red += (p >> 16) & 0xFF;
        m.green += (p >> 8) & 0xFF;
        m.blue += p & 0xFF;
    }
    const double n = double(view.m_pDisplayBits.size());
    if (n > 0) {
        m.red /= n;
        m.green /= n;
        m.blue /= n;
    }
    return m;
}

class ImageDialogFixture : public qvtest::ProgramFixture {
protected:
    virtual bool colourCamera() const { return false; }
    virtual const char* scene() const { return "pattern 3000 1500 1000"; }
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.camerasFile = benchCamera(colourCamera(), scene());
        return o;
    }

    void SetUp() override
    {
        qvtest::ProgramFixture::SetUp();
        ASSERT_NE(mainFrame(), nullptr);
        // The main frame makes both tool-window objects when it is built with their classes.
        ASSERT_TRUE(mainFrame()->m_pColorBalanceDlg && mainFrame()->m_pScalingDlg)
            << "main frame built without the Color Balance and Display Scaling windows";
    }

    // The Acquire half shows the image as it is: raw, no automatic balance or fixed levels,
    // no orientation, a new window every time.
    void prepareAcquireHalf(double exposure = 1.0)
    {
        ExperimentRecord& e = app()->m_activeExperiment;
        e.imageType[0] = ImageRaw;
        e.exposureTime[0] = exposure;
        e.autoExposure[0] = 0;
        e.autoWhiteBalance[0] = e.autoBlackBalance[0] = 0;
        e.fixedDisplayMax[0] = e.fixedDisplayMin[0] = 0;
        e.rotation[0] = e.mirrorX[0] = e.mirrorY[0] = 0;
        e.sharpen[0] = 0;
        e.colorMatrixOn[0] = 0;
        e.redChannel[0] = e.greenChannel[0] = e.blueChannel[0] = 1;
        e.display[0].brightness = e.display[0].contrast = e.display[0].saturation = 50;
        e.display[0].tint = 0;
        e.reuseWindow[0] = 0;
        e.saveOnClose[0] = 0;
        e.sequenceFrames[0] = 1;
        e.shutterOpenMode[0] = 1;
    }

    // One raw acquisition into a new window; its view, or null.
    CVantorView* acquire(double exposure = 1.0)
    {
        prepareAcquireHalf(exposure);
        if (!runCommand(cmd::Acquire))
            return nullptr;
        pumpUntil([&] { return app()->Mode() == ModeIdle && app()->Ready(); });
        CVantorDoc* doc = activeDocument();
        if (!doc || doc->views().empty())
            return nullptr;
        return dynamic_cast<CVantorView*>(doc->views().front());
    }
};

}  // namespace dlgtest
