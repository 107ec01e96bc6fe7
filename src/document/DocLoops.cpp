// The Focus, Scan and Video loops: frame after frame until the operating mode changes, with
// the set point, multiplication gain and exposure taken over between frames.
#include "document/VantorDoc.h"

#include "app/VantorApp.h"
#include "camera/CameraAccess.h"
#include "camera/CameraReadout.h"
#include "camera/CameraSetpoint.h"
#include "cameralib/CameraLibrary.h"
#include "framework/Clock.h"
#include "framework/MdiFrame.h"
#include "framework/MessageBox.h"
#include "framework/Pump.h"
#include "framework/StringTable.h"
#include "framework/View.h"
#include "framework/WaitCursor.h"
#include "resources/DocumentStringIds.h"
#include "document/LiveCameraSettings.h"

#include <algorithm>
#include <array>
#include <cmath>

CameraRegion videoRegion(uint16_t ccdWidth, uint16_t ccdHeight)
{
    const uint16_t w = std::min<uint16_t>(660, ccdWidth);
    const uint16_t h = std::min<uint16_t>(500, ccdHeight);
    return CameraRegion{uint16_t((ccdWidth - w) / 2), w, 1, uint16_t((ccdHeight - h) / 2), h, 1};
}

namespace {

bool hasActiveImageView(AppState* app)
{
    fw::MdiFrame* frame = app->mainWindow();
    return frame && frame->activeChild() && frame->activeView();
}

// A few pixels spread over a frame. The camera's ring has few slots: a loop pass that lasts a
// whole round of it finds the newest frame at the address it showed last, and only the pixels
// tell a frame written there since (its noise alone changes them) from the one shown.
class FrameSample {
public:
    FrameSample() = default;
    FrameSample(const MonoPixel* frame, int64_t length)
    {
        count_ = int(std::min<int64_t>(length, kPixels));
        for (int i = 0; i < count_; ++i)
            pixels_[size_t(i)] = frame[(int64_t(i) * 2 + 1) * length / (2 * count_)];
    }
    bool operator==(const FrameSample&) const = default;

private:
    static constexpr int kPixels = 64;
    std::array<MonoPixel, kPixels> pixels_{};
    int count_ = 0;
};

}  // namespace

bool CVantorDoc::TakeChangesBetweenFrames(SettingsHalf h, bool firstPass,
                                          const LoopCamera& camera)
{
    CameraLibrary& lib = cameraLibrary();
    const ExperimentRecord& exp = m_pApp->m_activeExperiment;
    if (m_pApp->SetpointChanged()) {
        m_pApp->SetSetpointChanged(false);
        if (m_pApp->HasCameraPropertySheet()) {
            camera.pause();
            if (!lib.SetSetpoint(m_pCamera->handle,
                                 setpointToWrite(sheetSetpoint(half(exp.setPoint, h)),
                                                 m_pCamera->setpointLower,
                                                 m_pCamera->setpointUpper))) {
                fw::messageBox(res::IDS_SETPOINT_ERROR);
                return false;
            }
            if (!camera.setUpAgain(LoopChange::Setpoint))
                return false;
        }
    }
    if (m_pApp->GainChanged()) {
        m_pApp->SetGainChanged(false);
        if (m_pApp->HasCameraPropertySheet()) {
            camera.pause();
            const uint16_t gain = sheetMultGain(half(exp.multiplicationGain, h));
            if (!lib.SetParam(m_pCamera->handle, ParamMultiplicationGain, &gain)) {
                fw::messageBox(res::IDS_GAIN_ERROR);
                return false;
            }
            if (!camera.setUpAgain(LoopChange::Gain))
                return false;
        }
    }
    // A reused window takes the half's exposure time after its first frame.
    if (firstPass && half(exp.reuseWindow, m_nHalf)) {
        m_pApp->CopyHalfExposureTime(h);
        camera.pause();
        if (!camera.setUpAgain(LoopChange::ReusedWindowTime))
            return false;
    }
    if (m_pApp->ExposureChanged()) {
        m_pApp->CopyHalfExposureTime(h);
        m_pApp->CopyHalfExposureMode(h);
        camera.pause();
        if (!camera.setUpAgain(LoopChange::Exposure))
            return false;
    }
    return true;
}

void CVantorDoc::RunContinuous()
{
    // The command cleared both requests when the run began; a stop raised since (Cancel
    // during the first image) must still end the run.
    m_pApp->SetQuitRequest(false);
    std::fill(m_pCorrected.begin(), m_pCorrected.end(), uint8_t(0));
    if (!hasActiveImageView(m_pApp))
        m_pApp->SetReady(true);
    else if (!RunContinuousFrames())
        RunFailureExit();
    m_pApp->SetStopRequest(false);
    m_pApp->SetQuitRequest(false);
}

bool CVantorDoc::RunContinuousFrames()
{
    const ExperimentRecord& exp = m_pApp->m_activeExperiment;
    const SettingsHalf runHalf = m_pApp->Mode() == ModeFocus ? SettingsFocus : SettingsAcquire;
    if (half(exp.autoExposure, runHalf) && !m_pApp->m_bAutoExposureOk)
        AutoExpose(false);
    else if (!SetupExposure(false))
        return false;

    // The camera runs frame by frame: a set point or gain reaches it between frames as it is,
    // a new exposure time needs a new set-up (a Variable Timed exposure only its new time).
    LoopCamera camera;
    camera.pause = [] {};
    camera.setUpAgain = [this](LoopChange change) {
        switch (change) {
        case LoopChange::Setpoint:
        case LoopChange::Gain:
            return true;
        case LoopChange::ReusedWindowTime:
            return SetupExposure(false);
        case LoopChange::Exposure:
            if (m_pCamera->exposureMode == ExposureVariableTimed) {
                CamSetExposureTime(m_pCamera);
                return true;
            }
            return SetupExposure(false);
        }
        return true;
    };

    for (bool firstPass = true;; firstPass = false) {
        if (m_pApp->Mode() != ModeScan && m_pApp->Mode() != ModeFocus) {
            m_pApp->SetReady(true);
            return true;
        }
        if (m_pApp->StopRequest())
            return false;
        m_nState = DocAcquiring;
        std::fill(m_pCorrected.begin(), m_pCorrected.end(), uint8_t(0));
        if (!StartExposure() || !WaitForExposure())
            return false;
        m_nState = DocAcquired;
        UpdateDisplay();
        updateAllViews();

        ++m_pApp->m_nImageCounter;
        SetRunStatusText(fw::loadString(m_pApp->Mode() == ModeFocus ? res::IDS_FOCUS_STATUS
                                                                     : res::IDS_SCAN_STATUS)
                             .c_str());
        // A wait that found its frame complete at once dispatched nothing; one waiting event
        // per frame keeps the buttons that end the run working. It is dispatched before the
        // changes are read, so that a change made now applies to the next frame.
        fw::pumpOne();

        const SettingsHalf modeHalf =
            m_pApp->Mode() == ModeFocus ? SettingsFocus : SettingsAcquire;
        if (!TakeChangesBetweenFrames(modeHalf, firstPass, camera) || m_pApp->StopRequest())
            return false;
    }
}

void CVantorDoc::RunFocusCircular()
{
    fw::WaitCursor wait;
    CameraLibrary& lib = cameraLibrary();
    bool firstPass = true;
    int64_t lastNewFrame = fw::clock().counter();
    MonoPixel* bufferStart = FrameBufferStart();
    const void* lastFrame = nullptr;
    FrameSample lastSample;

    auto normalEnd = [&] {
        lib.StopContinuous(m_pCamera->handle, ShutterStateClose);
        m_pFrame = FrameBufferStart();
        m_nCurrentFrame = 0;
        // The loop reads neither request; none may be left for the next run.
        m_pApp->SetStopRequest(false);
        m_pApp->SetQuitRequest(false);
    };
    auto failureEnd = [&] {
        RunFailureExit();
        m_pFrame = FrameBufferStart();
        m_nCurrentFrame = 0;
        m_pApp->SetStopRequest(false);
        m_pApp->SetQuitRequest(false);
    };
    // Starts the continuous acquisition again; false after its failure has been shown.
    auto restart = [&] {
        m_pFrame = bufferStart;
        lastFrame = nullptr;
        if (!SetupExposure(false) || !StartExposure())
            return false;
        bufferStart = FrameBufferStart();
        std::fill(m_pCorrected.begin(), m_pCorrected.end(), uint8_t(0));
        lastNewFrame = fw::clock().counter();
        return true;
    };

    // The camera fills its circular buffer on its own: it is stopped for every change and
    // started again after it.
    LoopCamera camera;
    camera.pause = [&] { lib.StopContinuous(m_pCamera->handle, ShutterStateClose); };
    camera.setUpAgain = [&](LoopChange) { return restart(); };

    if (!hasActiveImageView(m_pApp) || m_pApp->Mode() != ModeFocus || !bufferStart)
        return normalEnd();

    while (m_pApp->Mode() == ModeFocus) {
        // The newest complete frame, as the camera reports it; an address outside the buffer
        // (or inside a frame) is never shown.
        void* newest = nullptr;
        const int64_t frameLength =
            m_nFrames > 0 ? int64_t(m_nAcquireBytes / sizeof(MonoPixel)) / m_nFrames : 0;
        int32_t slot = -1;
        if (lib.GetNewestFrame(m_pCamera->handle, &newest) && newest && frameLength > 0) {
            const auto* p = static_cast<const MonoPixel*>(newest);
            const int64_t offset = p - bufferStart;
            if (p >= bufferStart && offset % frameLength == 0 && offset / frameLength < m_nFrames &&
                uint64_t(offset + frameLength) * sizeof(MonoPixel) <= FrameBufferBytes())
                slot = int32_t(offset / frameLength);
        }
        FrameSample sample;
        if (slot >= 0)
            sample = FrameSample(bufferStart + slot * frameLength, frameLength);
        const bool isNew = slot >= 0 && (newest != lastFrame || sample != lastSample);

        const int64_t now = fw::clock().counter();
        const double allowed = m_pCamera->readoutAllowance + m_pCamera->exposureTime;
        if (isNew) {
            // A frame is rendered once, when it is new; the window keeps showing it until the
            // camera replaces it.
            m_nState = DocAcquiring;
            m_pFrame = bufferStart + slot * frameLength;
            m_nCurrentFrame = slot;
            // Each slot is corrected once for every new frame the camera puts there.
            if (size_t(slot) < m_pCorrected.size())
                m_pCorrected[size_t(slot)] = 0;
            m_nState = DocAcquired;
            UpdateDisplay();
            updateAllViews();
            lastNewFrame = now;
            lastFrame = newest;
            // Taken as shown: the display update may correct the frame in place.
            lastSample = FrameSample(m_pFrame, frameLength);
            ++m_pApp->m_nImageCounter;
            SetRunStatusText(fw::loadString(res::IDS_FOCUS_STATUS).c_str());
            // The one waiting event of this pass, dispatched before the changes are read so
            // that a change made now is taken before the next frame is shown.
            fw::pumpOne();
        } else if (m_pCamera->exposureMode == ExposureTimed &&
                   fw::secondsBetween(lastNewFrame, now) > allowed) {
            ReportTimeout();
            return failureEnd();
        } else {
            // Nothing new: rest until the camera's next frame can be due (or the time allowed
            // for it runs out), waking for any event meanwhile.
            const double sinceStart = fw::secondsBetween(m_nStartCounter, now);
            const double frame = CamFrameSeconds(*m_pCamera);
            double rest = 0.0;
            if (frame > 0.0 && sinceStart >= 0.0) {
                const double due = (std::floor(sinceStart / frame) + 1.0) * frame;
                rest = due - sinceStart;
            }
            if (m_pCamera->exposureMode == ExposureTimed)
                rest = std::min(rest, allowed - fw::secondsBetween(lastNewFrame, now) + 1e-4);
            fw::pumpOrRest(rest);
        }

        if (!TakeChangesBetweenFrames(SettingsFocus, firstPass, camera))
            return failureEnd();
        firstPass = false;
    }
    normalEnd();
}

void CVantorDoc::RunVideo()
{
    fw::WaitCursor wait;
    m_nState = DocAcquiring;
    m_bUnsaved = 0;
    m_pApp->SetStopRequest(false);
    m_pApp->SetQuitRequest(false);
    const CameraState saved = *m_pCamera;

    m_pCamera->region = videoRegion(m_pCamera->ccdWidth, m_pCamera->ccdHeight);
    m_nFrames = 1;
    if (SetupExposure(true)) {
        while (m_pApp->Mode() == ModeVideo) {
            if (!StartExposure() || !WaitForExposure())
                break;
            ++m_pApp->m_nImageCounter;
            SetRunStatusText(fw::loadString(res::IDS_VIDEO_STATUS).c_str());
            if (m_pApp->StopRequest()) {
                m_pApp->SetStopRequest(false);
                break;
            }
            fw::pumpOne();
        }
    }

    // The record as it was, except the exposure resolution the camera now really has.
    const double unitsPerSecond = m_pCamera->unitsPerSecond;
    *m_pCamera = saved;
    m_pCamera->unitsPerSecond = unitsPerSecond;
    m_pApp->SetStopRequest(false);
    m_pApp->SetQuitRequest(false);
}
