// The exposure engine: set-up, start and wait of an acquisition into the frame buffer, and the
// two routines that take one image or sequence and the first image of a Focus run.
#include "document/VantorDoc.h"

#include "app/VantorApp.h"
#include "camera/CameraAccess.h"
#include "camera/CameraReadout.h"
#include "cameralib/CameraLibrary.h"
#include "framework/Clock.h"
#include "framework/Pump.h"
#include "framework/StringTable.h"
#include "framework/WaitCursor.h"
#include "document/ProgressDlg.h"
#include "resources/DocumentStringIds.h"

#include <algorithm>
#include <cstdio>

namespace {

// Once the data is due and not yet in, the pause between two polls grows with the delay, from
// a tenth of a millisecond up to five, so that a late end is still seen at once.
constexpr double kShortestOverduePause = 100e-6;
constexpr double kLongestOverduePause = 5e-3;
// The progress window moves at most this often: each move is a repaint, and on a display
// server that shares the window's memory, two more wake-ups for the server's reply.
constexpr double kProgressStep = 0.1;

double overduePause(double overdue)
{
    return std::clamp(overdue / 4.0, kShortestOverduePause, kLongestOverduePause);
}

void showDataCollectionError(uint32_t bytes)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s %ld",
                  fw::loadString(res::IDS_DATA_COLLECTION_ERROR).c_str(), long(bytes));
    CamShowError(cameraLibrary().GetLastErrorCode(), text);
}

double secondsSince(int64_t start) { return fw::secondsBetween(start, fw::clock().counter()); }

}  // namespace

bool CVantorDoc::SetupExposure(bool allocate)
{
    if (!CamSetupExposure(m_pCamera, &m_nAcquireBytes, m_nFrames, IsContinuous())) {
        CamShowError(cameraLibrary().GetLastErrorCode(),
                     fw::loadString(res::IDS_CANNOT_SETUP_EXPOSURE).c_str());
        m_bFailureShown = 1;
        return false;
    }
    const CameraRegion& r = m_pCamera->region;
    const int32_t width = r.serialSize / std::max<int32_t>(r.serialBinning, 1);
    const int32_t height = r.parallelSize / std::max<int32_t>(r.parallelBinning, 1);
    // A set-up whose data would not fit the buffer (the region grew during a run) allocates
    // the image again before anything is started.
    if (allocate || !m_bAllocated || m_nAcquireBytes > FrameBufferBytes()) {
        AllocImage(width, height, m_nAcquireBytes);
        if (!m_bAllocated) {
            m_bFailureShown = 1;
            return false;
        }
    }
    // Every set-up, a buffer reused or not, places the frames on the chip where the camera's
    // region now lies: the mosaic phase, a dragged region and the region statistics follow it.
    m_nSerialOrigin = r.serialOrigin;
    m_nParallelOrigin = r.parallelOrigin;
    m_acquiredRegion = r;
    m_pApp->SetExposureChanged(false);
    return true;
}

void CVantorDoc::ReportTimeout()
{
    CamShowError(kCamErrorTimeout, fw::loadString(res::IDS_DATA_COLLECTION_TIMEOUT).c_str());
    cameraLibrary().AbortExposure(m_pCamera->handle, ShutterStateClose);
}

bool CVantorDoc::StartExposure()
{
    m_pApp->SetExposureChanged(false);
    MonoPixel* start = FrameBufferStart();
    if (!start || m_nAcquireBytes > FrameBufferBytes()) {
        CamShowError(kCamErrorPixelCount, fw::loadString(res::IDS_PIXEL_COUNT_MISMATCH).c_str());
        m_bFailureShown = 1;
        return false;
    }
    // Every acquisition fills the buffer from its first frame.
    m_pFrame = start;
    m_nCurrentFrame = 0;
    CameraLibrary& lib = cameraLibrary();
    m_nStartCounter = fw::clock().counter();
    const bool ok = IsContinuous() ? lib.StartContinuous(m_pCamera->handle, start, m_nAcquireBytes)
                                   : lib.StartSequence(m_pCamera->handle, start);
    if (!ok) {
        // Reported here once; the caller does not report it again as a stop.
        CamShowError(lib.GetLastErrorCode(), fw::loadString(res::IDS_CANNOT_START_EXPOSURE).c_str());
        m_bFailureShown = 1;
        return false;
    }
    return true;
}

bool CVantorDoc::WaitForExposure()
{
    fw::WaitCursor wait;
    CameraLibrary& lib = cameraLibrary();
    const int16_t handle = m_pCamera->handle;
    const bool focusing = m_pApp->Mode() == ModeFocus;
    const int32_t frames = std::max(m_nFrames, 1);
    const double total = frames * m_pCamera->exposureTime;
    const double expected = 2.0 * double(CameraRowLength()) * CameraRows() * frames;

    std::unique_ptr<CProgressDlg> progress;
    if (!focusing && total > 1.0) {
        progress = std::make_unique<CProgressDlg>(0);
        if (!progress->Create())
            progress.reset();
    }
    const int64_t start = fw::clock().counter();
    // When the camera's data is due: every frame exposed and read out.
    const double dueSeconds = frames * CamFrameSeconds(*m_pCamera);
    const double timeoutSeconds = (m_pCamera->readoutAllowance + m_pCamera->exposureTime) * frames;

    int16_t status = 1;
    uint32_t bytes = 0;
    int percent = 0;
    int shown = 0;          // the percentage the progress window shows
    double nextMove = 0.0;  // when the progress window may move again
    bool quit = m_pApp->QuitRequest() != 0;
    while (!quit) {
        if (m_pApp->StopRequest()) {
            lib.AbortExposure(handle, ShutterStateClose);
            return true;
        }
        const double elapsed = secondsSince(start);
        if (!lib.PollStatus(handle, &status, &bytes)) {
            // The box comes while the progress window is still up, then the window goes.
            showDataCollectionError(bytes);
            progress.reset();
            m_bFailureShown = 1;
            return false;
        }
        if (status == StatusDone)
            break;
        if (!focusing) {
            if (percent < 99 && total > 1.0)
                percent = int(elapsed / total * 99.0);
            else
                percent = 99 + (expected > 0 ? int(bytes / expected) : 0);
            if (progress) {
                // The window moves on its own schedule, whatever else wakes the wait (input,
                // other timers): a new percentage at most once a step.
                if (percent > 0 && percent != shown && elapsed >= nextMove) {
                    progress->SetPos(percent);
                    shown = percent;
                    nextMove = elapsed + kProgressStep;
                }
                if (progress->CheckCancel())
                    m_pApp->SetStopRequest(true);
            }
        }
        if (m_pCamera->exposureMode == ExposureTimed && timeoutSeconds < elapsed) {
            // The box comes while the progress window is still up, then the window goes.
            ReportTimeout();
            progress.reset();
            m_bFailureShown = 1;
            return false;
        }
        if (status != StatusExposing && status != StatusReading) {
            fw::pumpOne();
            break;
        }
        // Rests until the data is due, the progress window is to move or the time runs out;
        // an event (Stop, Cancel, a click) ends the rest at once.
        double next = dueSeconds > elapsed ? dueSeconds : elapsed + overduePause(elapsed - dueSeconds);
        // A percentage not shown yet is due at the next step; else the next one's moment.
        if (progress && percent != shown)
            next = std::min(next, std::max(nextMove, elapsed));
        else if (progress && percent < 99)
            next = std::min(next, std::max(nextMove, (percent + 1) * total / 99.0));
        if (m_pCamera->exposureMode == ExposureTimed && timeoutSeconds >= elapsed)
            next = std::min(next, timeoutSeconds + kShortestOverduePause);
        if (m_pApp->StopRequest())
            next = elapsed;
        fw::pumpOrRest(next - secondsSince(start));
        quit = m_pApp->QuitRequest() != 0;
    }

    if (quit) {
        // The wait consumes the request that closing the main window raised.
        lib.AbortExposure(handle, ShutterStateClose);
        m_pApp->SetQuitRequest(false);
        return false;
    }

    progress.reset();
    if (!lib.GetFinalStatus(handle, &status, &bytes)) {
        showDataCollectionError(bytes);
        m_bFailureShown = 1;
        return false;
    }
    if (status == StatusFailed) {
        // A failed acquisition is said as such, never passed on as a stop.
        showDataCollectionError(bytes);
        m_bFailureShown = 1;
        return false;
    }
    return true;
}

namespace {

// One image or sequence with half h of the current experiment: by an automatic-exposure search
// when the half asks for one (a sequence is then taken again at the time found), else by the
// half's exposure mode; rendered unless noDisplay.
void acquireWithHalf(CVantorDoc& doc, SettingsHalf h, bool noDisplay)
{
    AppState& app = *doc.m_pApp;
    app.SetQuitRequest(false);
    doc.m_bFailureShown = 0;
    const ExperimentRecord& exp = app.m_activeExperiment;
    doc.m_nState = DocAcquiring;
    doc.m_bUnsaved = 1;
    app.CopyHalfExposureTime(h);

    bool ok = true;
    if (half(exp.autoExposure, h)) {
        doc.AutoExpose(noDisplay);
        ok = !doc.m_bFailureShown && doc.m_nState == DocAcquiring;
        if (ok && doc.m_nFrames > 1) {
            doc.FreeImage();
            ok = doc.SetupExposure(true) && doc.StartExposure() && doc.WaitForExposure();
        }
    } else {
        app.CopyHalfExposureMode(h);
        ok = doc.SetupExposure(true) && doc.StartExposure() && doc.WaitForExposure();
    }

    if (ok) {
        doc.m_nState = DocAcquired;
        if (!noDisplay)
            doc.UpdateDisplay();
        doc.updateAllViews();
    }
}

}  // namespace

void CVantorDoc::AcquireImage(bool noDisplay)
{
    fw::WaitCursor wait;
    acquireWithHalf(*this, SettingsAcquire, noDisplay);
    // A reused window returns the program to idle also after a failure, so that the next
    // Acquire starts a run instead of being taken for a second press.
    if (!noDisplay && m_pApp->Mode() == ModeAcquire) {
        m_pApp->EndAcquisition();
    }
}

void CVantorDoc::AcquireFocus(bool noDisplay)
{
    fw::WaitCursor wait;
    acquireWithHalf(*this, SettingsFocus, noDisplay);
}
