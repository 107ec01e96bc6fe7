// The Acquire command: one image, one sequence, one dark frame or one bias frame with the
// Acquire half of the current experiment, in a new window or again in the active one.
#include "program/VantorApp.h"

#include "program/AppRunScope.h"
#include "display/Orientation.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/CLocaleText.h"
#include "framework/MessageBox.h"
#include "framework/StringTable.h"
#include "framework/WaitCursor.h"
#include "mainwnd/MainFrame.h"
#include "document/SequenceDlg.h"
#include "resources/AppStringIds.h"
#include "resources/CommandIds.h"

#include <QPointer>

#include <cstdio>

namespace {

std::string darkImageTitle(double seconds)
{
    return fw::formatInCLocale(fw::loadString(res::IDS_DARK_IMAGE_TITLE).c_str(), seconds);
}

bool isOrdinaryImage(int32_t type) { return type == ImageNormal || type == ImageRaw; }

void showSequenceControl(CVantorDoc* doc)
{
    if (doc && doc->m_nFrames > 1 && doc->m_pSequenceDlg && !doc->m_pSequenceDlg->hasWindow()) {
        doc->m_pSequenceDlg->Create();
        doc->m_bSequenceShown = 1;
    }
}

}  // namespace

void CVantorApp::OnAcquire()
{
    fw::WaitCursor wait;
    if (Scanning() || Focusing())
        return;
    // Another run or a calibration in progress: this press starts nothing.
    if (Mode() != ModeAcquire && IsRunInProgress())
        return;

    SetStopRequest(false);
    BringMainWindowToTop();

    // Second press while the acquisition waits: stop it.
    if (Mode() == ModeAcquire) {
        SetStopRequest(true);
        SetToolbarEnabled(cmd::Acquire, false);
        SetMode(ModeIdle);
        return;
    }

    RunScope run(*this);
    BeginRun();
    const SettingsHalf h = SettingsAcquire;
    if (!ProgramHalf(h)) {
        EndRun();
        return;
    }

    SetLevelsPane(fw::loadString(res::IDS_ACQUIRING_IMAGE));
    SetToolbarEnabled(cmd::Scan, false);
    SetToolbarEnabled(cmd::Focus, false);
    SetToolbarEnabled(cmd::Video, false);
    SetToolbarChecked(cmd::Acquire, true);

    CopyHalfRegion(h);
    SetOpModeWindow(ModeAcquire);

    int32_t type = half(m_activeExperiment.imageType, h);
    if (type < ImageNormal || type > ImageBias)
        type = ImageRaw;  // a damaged record: an uncorrected image
    const bool ordinary = isOrdinaryImage(type);
    switch (type) {
    case ImageNormal:
        if (!IsBiasValid())
            CheckCamera();
        if (!IsDarkValid() && !LoadDarkFrame()) {
            EndRun();
            return;
        }
        // The camera check and the calibration wrote their own texts; the acquisition's is back.
        SetLevelsPane(fw::loadString(res::IDS_ACQUIRING_IMAGE));
        m_bApplyCorrection = 1;
        SetMode(ModeAcquire);
        break;
    case ImageRaw:
        m_bApplyCorrection = 0;
        SetMode(ModeAcquire);
        break;
    case ImageDark:
        if (fw::messageBox(res::IDS_DARK_IMAGE_PROMPT, fw::MsgIcon::Warning,
                           fw::MsgButtons::OkCancel) != fw::MsgAnswer::Ok) {
            EndRun();
            return;
        }
        m_bApplyCorrection = 0;
        SetMode(ModeDark);
        break;
    case ImageBias:
        m_bApplyCorrection = 0;
        SetMode(ModeBias);
        break;
    }

    // Again into the active window when the experiment asks for it and the window fits.
    if (ordinary && half(m_activeExperiment.reuseWindow, h)) {
        if (QPointer<CVantorDoc> doc = FindReusableDocument(h, true)) {
            doc->AcquireImage(false);
            if (StopRequest())
                ReportAbort();
            WarnIfSaturated(doc);
            showSequenceControl(doc);
            EndRun();
            return;
        }
    }

    // The dark frame's title shows the exposure the acquisition took.
    QPointer<CVantorDoc> doc = OpenRunWindow(std::string());
    if (doc && type == ImageDark)
        doc->setTitle(darkImageTitle(m_dDarkExposure));
    else if (doc && type == ImageBias)
        doc->setTitle(fw::loadString(res::IDS_BIAS_IMAGE_TITLE));

    SetReady(true);
    SetToolbarEnabled(cmd::Acquire, true);
    SetOpModeWindow(ModeIdle);
    if (StopRequest())
        ReportAbort();
    if (ordinary)
        showSequenceControl(doc);
    EndRun();
}

CVantorDoc* CVantorApp::FindReusableDocument(SettingsHalf h, bool acquireCommand)
{
    const ExperimentRecord& e = m_activeExperiment;
    if (!half(e.reuseWindow, h))
        return nullptr;
    CMainFrame* frame = MainFrame();
    if (!frame)
        return nullptr;
    CVantorDoc* doc = frame->ActiveImageDocument();
    CVantorView* view = frame->ActiveImageView();
    if (!doc || !view || doc->isClosing())
        return nullptr;

    const CameraRegion& r = m_camera.region;
    if (r.serialBinning == 0 || r.parallelBinning == 0)
        return nullptr;
    const int32_t w = r.serialSize / r.serialBinning;
    const int32_t ht = r.parallelSize / r.parallelBinning;
    const bool turned = orient::swapsAxes(view->m_nOrientation);
    const int32_t wantWidth = turned ? ht : w;
    const int32_t wantHeight = turned ? w : ht;
    if (doc->m_nWidth != wantWidth || doc->m_nHeight != wantHeight)
        return nullptr;
    if (acquireCommand && doc->m_nFrames != half(e.sequenceFrames, h))
        return nullptr;
    // The window shows its image as a new window of this half would.
    if (view->m_nOrientation != orient::halfOrientationCode(e, h))
        return nullptr;
    const std::string& title = doc->title();
    if (title.find('.') != std::string::npos)
        return nullptr;
    if (acquireCommand && title.find('-') != std::string::npos)
        return nullptr;
    return doc;
}

void CVantorApp::ReportAbort()
{
    SetStopRequest(false);
    SetReady(true);
    SetToolbarEnabled(cmd::Acquire, true);
    SetOpModeWindow(ModeIdle);
    fw::messageBox(res::IDS_EXPOSURE_ABORTED);
}
