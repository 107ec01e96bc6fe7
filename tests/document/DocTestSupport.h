#pragma once
// Helpers for the document tests: the running program with the simulated camera, a document
// made directly on it, and a timer that acts while the document's wait dispatches events.
#include "app/VantorApp.h"
#include "support/RunStateTestAccess.h"
#include "document/VantorDoc.h"
#include "support/ProgramFixture.h"

#include <QTimer>

#include <functional>
#include <memory>

namespace doctest {

// The program on the simulated cameras with the clock driven by the test and exposures that
// take their time on it (time scale 1).
class TimedDocFixture : public qvtest::ProgramFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        return qvtest::ProgramOptions::timedOnDrivenClock();
    }
    void SetUp() override
    {
        qvtest::ProgramFixture::SetUp();
        ASSERT_NE(app(), nullptr);
        ASSERT_TRUE(app()->m_bCameraOpen);
        qvtest::setMode(*app(), ModeIdle);
        // A small region keeps every frame quick.
        app()->m_camera.region = CameraRegion{0, 64, 1, 0, 48, 1};
        half(app()->m_activeExperiment.rotation, SettingsAcquire) = 0;
        half(app()->m_activeExperiment.autoExposure, SettingsAcquire) = 0;
        half(app()->m_activeExperiment.autoExposure, SettingsFocus) = 0;
    }
    // A document of the idle mode: nothing acquired yet.
    std::unique_ptr<CVantorDoc> makeDocument()
    {
        const OperatingMode mode = app()->Mode();
        qvtest::setMode(*app(), ModeIdle);
        auto doc = std::make_unique<CVantorDoc>();
        qvtest::setMode(*app(), mode);
        return doc;
    }
    // Seconds on the driven clock.
    static double now()
    {
        const fw::Clock& c = fw::clock();
        return double(c.counter()) / double(c.frequency());
    }
};

// Runs `tick` on every pass of the event dispatching while it lives.
class EveryPump {
public:
    explicit EveryPump(std::function<void()> tick) : tick_(std::move(tick))
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick_(); });
        timer_.start();
    }
private:
    std::function<void()> tick_;
    QTimer timer_;
};

}  // namespace doctest
