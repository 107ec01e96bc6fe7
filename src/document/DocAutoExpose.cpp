// Measuring the current frame and the automatic exposure search on the document.
#include "document/VantorDoc.h"

#include "app/VantorApp.h"
#include "framework/Dialog.h"
#include "document/AutoExposureDlg.h"

#include <algorithm>
#include <span>

namespace {

// The focus mode searches the focus half of the settings and every other mode the acquire half, so
// AutoExposureStep and AutoExpose read and write the same half.
SettingsHalf searchHalf(const AppState& app)
{
    return app.Mode() == ModeFocus ? SettingsFocus : SettingsAcquire;
}

}  // namespace

void CVantorDoc::ComputeHistogram()
{
    const ExperimentRecord& exp = m_pApp->m_activeExperiment;
    HistogramParams params;
    params.badPixelCount = m_pApp->m_nBadPixelCount;
    // The scaling follows the document's own half, not the half the search uses.
    params.scaling5to95 = half(exp.scaling5To95, m_nHalf) != 0;
    // Without an allocated frame, the statistics come from a null frame of zero size.
    const bool hasFrame = m_pFrame && m_bAllocated;
    const FrameStatistics s =
        computeHistogram(hasFrame ? m_pFrame : nullptr, hasFrame ? CameraRowLength() : 0,
                         hasFrame ? CameraRows() : 0, std::span<int32_t>(m_pHistogram), params);
    m_nMean = s.mean;
    m_nHighLevel = s.highLevel;
    m_nLowLevel = s.lowLevel;
    m_nPeak = s.peak;
    // The peak is kept by the application, so the next AutoExpose can begin from it before any
    // trial exposure.
    m_pApp->RecordLastPeak(m_nPeak);
    m_bSaturated = s.saturated ? 1 : 0;
    // Each half keeps its own peak, so AutoExposureStep reads the peak of the half it searches.
    if (m_pApp->Mode() == ModeFocus)
        m_nPeakFocus = m_nPeak;
    else
        m_nPeakAcquire = m_nPeak;
}

void CVantorDoc::ComputeRegionMinMax()
{
    const ExperimentRecord& exp = m_pApp->m_activeExperiment;
    const SettingsHalf h = m_nHalf;
    // The region is held in chip pixels; it is placed relative to the chip position of the
    // image's first pixel (0 for images read from files), and only its part inside the image
    // is scanned.
    const PixelRect rect = regionInFrame(
        half(exp.serialOrigin, h), half(exp.serialSize, h), half(exp.serialBinning, h),
        half(exp.parallelOrigin, h), half(exp.parallelSize, h), half(exp.parallelBinning, h),
        m_nSerialOrigin, m_nParallelOrigin);
    // With no frame the region's statistics are reset to empty, though the region itself was still
    // computed.
    if (!m_pFrame || !m_bAllocated) {
        m_regionStats = RegionStats{};
        return;
    }
    // Colour is used only when the colour buffer covers the whole image; otherwise only the mono
    // frame is scanned.
    const bool colour = m_bColor && m_pRgb.size() >= size_t(int64_t(m_nWidth) * m_nHeight);
    const uint16_t* rgb = colour ? &m_pRgb.front().red : nullptr;
    m_regionStats = computeRegionMinMax(m_pFrame, rgb, CameraRowLength(), CameraRows(), rect);
}

void CVantorDoc::AutoExposureStep()
{
    ExperimentRecord& exp = m_pApp->m_activeExperiment;
    const SettingsHalf m = searchHalf(*m_pApp);
    AutoExposureInput in;
    in.exposureSeconds = half(exp.exposureTime, m);
    in.target = half(exp.intensityTarget, m);
    in.peak = m == SettingsFocus ? m_nPeakFocus : m_nPeakAcquire;
    in.limitSeconds = half(exp.autoExposureLimit, m);
    in.unitsPerSecond = m_pCamera->unitsPerSecond;
    // The search state is carried between calls in m_nAutoExposureState, and each step writes its
    // trial time back into the experiment's half.
    const AutoExposureStepResult r = autoExposureStep(in, m_nAutoExposureState);
    m_nAutoExposureState = r.state;
    half(exp.exposureTime, m) = r.exposureSeconds;
    // updateData(false) pushes m_strExposure into the exposure label, and only when the step chose
    // a new trial time.
    if (r.newTrialTime) {
        m_pAutoExposureDlg->m_strExposure = autoExposureText(r.exposureSeconds);
        if (m_pAutoExposureDlg->hasWindow())
            m_pAutoExposureDlg->updateData(false);
    }
}

bool CVantorDoc::AutoExpose(bool allocate)
{
    ExperimentRecord& exp = m_pApp->m_activeExperiment;
    const SettingsHalf m = searchHalf(*m_pApp);
    CAutoExposureDlg& dlg = *m_pAutoExposureDlg;

    m_pCamera->exposureMode = ExposureTimed;
    if (!dlg.hasWindow()) {
        // The window reopens where finish stored its corner after the previous search.
        dlg.m_nLeft = m_ptAutoExposure.x();
        dlg.m_nTop = m_ptAutoExposure.y();
        dlg.Create();
        // If Create made no window, OnInitDialog never ran, so the flag is cleared here instead.
        if (!dlg.hasWindow())
            dlg.m_bCancelled = 0;
    }

    // A peak from an earlier frame gives a first step before any exposure; a saturated time is cut
    // first.
    if (m_pApp->LastPeakValid()) {
        m_nPeak = m_pApp->LastPeak();
        (m == SettingsFocus ? m_nPeakFocus : m_nPeakAcquire) = m_nPeak;
        half(exp.exposureTime, m) =
            cutSaturatedExposure(half(exp.exposureTime, m), m_nPeak, m_nHistogramSize);
        AutoExposureStep();
        m_pApp->CopyHalfExposureTime(m);
    }

    dlg.m_strExposure = autoExposureText(half(exp.exposureTime, m));
    if (dlg.hasWindow())
        dlg.updateData(false);

    // Each trial takes a single frame; finish restores the count.
    const int32_t frames = m_nFrames;
    m_nFrames = 1;
    // Reset after the early step, so the loop always starts searching even if that step ended the
    // search.
    m_nAutoExposureState = AutoExpSearching;

    // DestroyWindow also sets the cancelled flag and records the corner that becomes
    // m_ptAutoExposure.
    auto finish = [&](bool result) {
        m_nFrames = frames;
        dlg.DestroyWindow();
        m_ptAutoExposure = QPoint(dlg.m_nLeft, dlg.m_nTop);
        m_pApp->m_bAutoExposureOk = result ? 1 : 0;
        return result;
    };

    if (!SetupExposure(allocate)) {
        finish(false);
        m_nState = DocIdle;
        m_pApp->AbandonExposure();
        // The failure has been shown; no stop request is raised, so that it is not reported
        // a second time as a stop.
        return false;
    }

    int trials = 0;
    // The loop ends after kAutoExposureMaxTrials trials, when the state leaves searching, when an
    // exposure fails, on a stop request (cleared here), or on cancel.
    while (trials < kAutoExposureMaxTrials && m_nAutoExposureState == AutoExpSearching) {
        if (!StartExposure() || !WaitForExposure())
            break;
        if (m_pApp->StopRequest()) {
            m_pApp->SetStopRequest(false);
            break;
        }
        ComputeHistogram();
        half(exp.exposureTime, m) =
            cutSaturatedExposure(half(exp.exposureTime, m), m_nPeak, m_nHistogramSize);
        AutoExposureStep();
        m_pApp->CopyHalfExposureTime(m);
        // The next exposure is set up only while the search goes on.
        if (m_nAutoExposureState == AutoExpSearching && !SetupExposure(false))
            break;
        if (dlg.m_bCancelled)
            break;
        // A trial that ended in a break is not counted; autoExposeSucceeded judges by the final
        // state and this count.
        ++trials;
    }
    return finish(autoExposeSucceeded(m_nAutoExposureState, trials));
}
