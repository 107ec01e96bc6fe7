#pragma once
// A small image-window world for the view tests: the application object without start-up, a
// plain MDI main window, and the image template with the program's document, frame and view.
// Documents are made with a frame already in place, as an acquisition leaves them.
#include "cpu/PixelMemoryFaults.h"
#include "program/VantorApp.h"
#include "support/RunStateTestAccess.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/MdiFrame.h"
#include "framework/Pump.h"
#include "mainwnd/ChildFrame.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace viewtest {

// What the next document holds when the template makes it.
struct FrameSpec {
    int cameraWidth = 3;                  // as the camera delivers it
    int cameraHeight = 2;
    std::vector<uint16_t> pixels;         // camera order
    DocState state = DocAcquired;
    int32_t color = 0;
    CameraRegion acquired{0, 3, 1, 0, 2, 1};
    // The operating mode once the document is made (the run that made it), e.g. ModeAcquire.
    OperatingMode modeAfter = ModeIdle;
    // Once the frame is in place, pixel memory of at least this many bytes is refused (the
    // view then finds no room for its bitmap); 0: none. The test restores the faults.
    size_t refusePixelMemoryFrom = 0;
};

inline FrameSpec& nextFrame()
{
    static FrameSpec spec;
    return spec;
}

// The program's document with the next frame in place, as the acquisition routines leave it.
class PreparedDoc : public CVantorDoc {
public:
    PreparedDoc()
    {
        const FrameSpec& s = nextFrame();
        if (s.pixels.empty()) {
            qvtest::setMode(*m_pApp, s.modeAfter);
            return;
        }
        m_bColor = s.color;
        AllocImage(s.cameraWidth, s.cameraHeight, uint32_t(2 * s.cameraWidth * s.cameraHeight));
        std::memcpy(m_pFrame, s.pixels.data(), s.pixels.size() * sizeof(uint16_t));
        m_acquiredRegion = s.acquired;
        m_nSerialOrigin = s.acquired.serialOrigin;
        m_nParallelOrigin = s.acquired.parallelOrigin;
        m_nState = s.state;
        if (s.refusePixelMemoryFrom != 0)
            cpu::pixelMemoryFaults().refuseFrom = s.refusePixelMemoryFrom;
        qvtest::setMode(*m_pApp, s.modeAfter);
    }
};

class ViewWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<CVantorApp>();
        main = new fw::MdiFrame;
        main->resize(1400, 1000);
        main->show();
        app->setMainWindow(main);
        app->setDocTemplate(fw::DocTemplate::make<PreparedDoc, CChildFrame, CVantorView>("Image"));
        qvtest::setMode(*app, ModeIdle);
        app->SetReady(true);
        app->m_camera.levels[0] = 4096;
        app->m_camera.ports[0].speeds[0].bitDepth = 12;
        app->m_nBadPixelCount = 100;
        app->m_dRedGreenRatio = 0.83;
        app->m_dBlueRedRatio = 0.515;
        app->m_dBlueGreenRatio = 0.427;
        ExperimentRecord& e = app->m_activeExperiment;
        for (int h = 0; h < 2; ++h) {
            e.zoom[h] = 1.0;
            e.redChannel[h] = e.greenChannel[h] = e.blueChannel[h] = 1;
            e.display[h].brightness = 50;
            e.display[h].contrast = 50;
            e.display[h].saturation = 50;
            e.exposureTime[h] = 1.0;
        }
        nextFrame() = FrameSpec{};
    }

    void TearDown() override
    {
        app->closeAllDocuments();
        fw::pumpAll();
        fw::runPendingDestruction();
        app->setMainWindow(nullptr);
        delete main;
        fw::runPendingDestruction();
        app.reset();
    }

    // Fixed mono levels 0 .. 256: camera level v (below 256) is shown as grey v.
    void useIdentityGreyLevels()
    {
        ExperimentRecord& e = app->m_activeExperiment;
        for (int h = 0; h < 2; ++h) {
            e.fixedDisplayMin[h] = e.fixedDisplayMax[h] = 1;
            e.display[h].monoBlack = 0;
            e.display[h].monoWhite = 256;
        }
    }

    void setOrientation(int code)
    {
        ExperimentRecord& e = app->m_activeExperiment;
        for (int h = 0; h < 2; ++h) {
            e.rotation[h] = code & 1;
            e.mirrorY[h] = (code >> 1) & 1;
            e.mirrorX[h] = (code >> 2) & 1;
        }
    }

    // A new image window for the frame: made, initialised and first activated by the template.
    CVantorDoc* openImage(const FrameSpec& spec)
    {
        nextFrame() = spec;
        auto* doc = dynamic_cast<CVantorDoc*>(app->newDocument());
        nextFrame() = FrameSpec{};
        return doc;
    }

    static CVantorView* viewOf(CVantorDoc* doc)
    {
        return doc && !doc->views().empty() ? dynamic_cast<CVantorView*>(doc->views().front()) : nullptr;
    }
    static CChildFrame* frameOf(CVantorDoc* doc)
    {
        return doc && !doc->frames().empty() ? dynamic_cast<CChildFrame*>(doc->frames().front()) : nullptr;
    }

    std::unique_ptr<CVantorApp> app;
    fw::MdiFrame* main = nullptr;
};

}  // namespace viewtest
