#pragma once
// What the run tests share: quick raw images for both halves, small regions, a fixture of
// quick runs on the driven clock, and the state every run must leave behind.
#include "support/ProgramFixture.h"

#include "program/VantorApp.h"
#include "framework/ToolBar.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

namespace runtest {

// Both halves take one short raw frame in a new window, without a search or a save question.
inline void useQuickRawImages(ExperimentRecord& e)
{
    for (int h = 0; h < 2; ++h) {
        e.imageType[h] = ImageRaw;
        e.autoExposure[h] = 0;
        e.reuseWindow[h] = 0;
        e.saveOnClose[h] = 0;
        e.sequenceFrames[h] = 1;
        e.circularBuffer[h] = 0;
        e.exposureTime[h] = 0.01;
        e.exposureMode[h] = ExposureTimed;
    }
}

// Both halves read a 64 x 48 region at the chip's corner, unbinned: every frame is quick.
inline void useSmallRegions(ExperimentRecord& e)
{
    for (SettingsHalf h : {SettingsAcquire, SettingsFocus}) {
        half(e.serialOrigin, h) = half(e.parallelOrigin, h) = 0;
        half(e.serialBinning, h) = half(e.parallelBinning, h) = 1;
        half(e.serialSize, h) = 64;
        half(e.parallelSize, h) = 48;
    }
}

// The program on the driven clock with exposures that take their time, its runs taking quick
// raw frames of small regions; the case (Param) gives the Focus half's circular buffer as its
// member `circular`.
template <class Param>
class QuickRunTest : public qvtest::ProgramFixture, public ::testing::WithParamInterface<Param> {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        return qvtest::ProgramOptions::timedOnDrivenClock();
    }
    void SetUp() override
    {
        qvtest::ProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        ExperimentRecord& e = app()->m_activeExperiment;
        useQuickRawImages(e);
        useSmallRegions(e);
        half(e.circularBuffer, SettingsFocus) = this->GetParam().circular;
    }
};

// The run is over and nothing of it is left behind: idle, ready, no request, toolbar reset.
inline void expectRunEnded(const CVantorApp& app, CMainFrame* frame)
{
    EXPECT_EQ(app.Mode(), ModeIdle);
    EXPECT_EQ(app.Ready(), 1);
    EXPECT_EQ(app.Focusing(), 0);
    EXPECT_EQ(app.Scanning(), 0);
    EXPECT_EQ(app.Video(), 0);
    EXPECT_EQ(app.StopRequest(), 0);
    EXPECT_EQ(app.QuitRequest(), 0);
    fw::ToolBar* bar = frame->m_wndToolBar;
    for (int button : {cmd::Focus, cmd::Acquire, cmd::Scan, cmd::Video}) {
        EXPECT_TRUE(bar->isButtonEnabled(button)) << button;
        EXPECT_FALSE(bar->isButtonChecked(button)) << button;
    }
}

}  // namespace runtest
