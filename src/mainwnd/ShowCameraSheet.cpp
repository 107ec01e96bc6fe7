// The main frame's side of the camera property window: showing it for a half and a page, and
// the commands that open it.
#include "app/ExperimentRecord.h"
#include "app/VantorApp.h"
#include "document/VantorDoc.h"
#include "mainwnd/MainFrame.h"
#include "settings/CamPropFrm.h"
#include "settings/CamPropSht.h"
#include "settings/SheetRules.h"

#include <algorithm>

namespace {

// The Color Control step before the page is loaded: the half's automatic and unfixed levels
// are taken from the active image, whatever half or camera it was acquired with.
void takeLevelsFromImage(ExperimentRecord& exp, SettingsHalf h, const CVantorDoc& doc)
{
    DisplaySettings& d = half(exp.display, h);
    if (half(exp.autoBlackBalance, h))
        for (int c = 0; c < 3; ++c)
            d.black[c] = doc.m_wChannelLow[c];
    if (half(exp.autoWhiteBalance, h))
        for (int c = 0; c < 3; ++c)
            d.white[c] = doc.m_wChannelHigh[c];
    if (!half(exp.fixedDisplayMax, h))
        d.monoWhite = uint16_t(doc.m_nHighLevel);
    if (!half(exp.fixedDisplayMin, h))
        d.monoBlack = uint16_t(doc.m_nLowLevel);
}

}  // namespace

void CMainFrame::ShowCameraSheet(SettingsHalf h, int page)
{
    h = h == SettingsFocus ? SettingsFocus : SettingsAcquire;
    CVantorApp& app = *m_pApp;
    app.m_nSettingsMode = h;
    if (!m_pCamPropFrm) {
        auto* frame = new CCamPropFrm(this);
        if (!frame->Create(CCamPropFrm::CaptionTextFor(h))) {
            delete frame;
            return;
        }
        m_pCamPropFrm = frame;
        m_pColorControl = &frame->m_pSheet->m_rgb;   // balance picks go to its Color Control page
        frame->centreOver(this);
    }
    CCamPropSht& sheet = *m_pCamPropFrm->m_pSheet;
    sheet.SetShownHalf(h);
    ExperimentRecord& exp = app.m_activeExperiment;

    // Each page is activated in turn (made and initialised the first time), then loaded.
    sheet.setActivePage(CCamPropSht::PageExposure);
    CExposure& e = sheet.m_exposure;
    e.m_bAutomatic = half(exp.autoExposure, h);
    e.m_dUpperLimit = sheet::timeInPageRange(half(exp.autoExposureLimit, h));
    e.m_nImageType = half(exp.imageType, h);
    e.m_nExposureMode = half(exp.exposureMode, h);
    e.m_dHalfTime = sheet::timeInPageRange(half(exp.exposureTime, h));
    e.m_dDarkTime = sheet::timeInPageRange(app.m_dDarkExposure);
    e.m_dLoadedDarkTime = e.m_dDarkTime;
    e.m_dExposureTime = e.m_nImageType == ImageDark ? e.m_dDarkTime : e.m_dHalfTime;
    e.m_nTarget = std::clamp(half(exp.intensityTarget, h), 0, 65535);
    e.m_nSequenceSize = unsigned(std::clamp(half(exp.sequenceFrames, h), 1, 65535));
    e.m_nMultGain = half(exp.multiplicationGain, h);
    e.InitControls();

    sheet.setActivePage(CCamPropSht::PageRegion);
    CPropRegion& r = sheet.m_region;
    r.m_nPreset = sheet::positionInList(half(exp.regionChoice, h), 7, 6);
    r.m_nOriginX = half(exp.serialOrigin, h);
    r.m_nOriginY = half(exp.parallelOrigin, h);
    r.m_nSizeX = half(exp.serialSize, h);
    r.m_nSizeY = half(exp.parallelSize, h);
    r.m_nBinX = unsigned(std::max(1, half(exp.serialBinning, h)));
    r.m_nBinY = unsigned(std::max(1, half(exp.parallelBinning, h)));
    r.m_bEliminateFringe = half(exp.eliminateFringe, h);
    r.ShowPreset();

    sheet.setActivePage(CCamPropSht::PageSpeed);
    CPropSpeed& s = sheet.m_speed;
    s.m_nPortIndex = half(exp.readoutPort, h);
    s.m_nSpeedIndex = half(exp.speedIndex, h);
    s.m_nGain = half(exp.gainIndex, h);
    s.LoadSpeeds();

    sheet.setActivePage(CCamPropSht::PageShutter);
    CPropShutter& sh = sheet.m_shutter;
    sh.m_nCloseDelay = unsigned(std::max(0, half(exp.shutterCloseDelay, h)));
    sh.m_nOpenDelay = unsigned(std::max(0, half(exp.shutterOpenDelay, h)));
    sh.m_nOpenMode = sheet::positionInList(half(exp.shutterOpenMode, h), 5, 1);
    sh.updateData(false);

    sheet.setActivePage(CCamPropSht::PageParms);
    CPropParms& p = sheet.m_parms;
    p.m_dTemperature = CCamPropSht::ReadTemperature();
    p.m_dSetpointMin = app.m_camera.setpointLower * 0.01;
    p.m_dSetpointMax = app.m_camera.setpointUpper * 0.01;
    p.m_dSetpoint = half(exp.setPoint, h);
    p.m_nAdcOffset = half(exp.adcOffset, h);
    p.m_nClearingMode = sheet::positionInList(half(exp.clearingMode, h), 6, 1);
    p.m_nClockingMode = sheet::positionInList(half(exp.clockingMode, h), 8, 1);
    p.m_nClearCount = unsigned(std::clamp(half(exp.clearCount, h), 0, 65535));
    p.updateData(false);

    if (CVantorDoc* doc = ActiveImageDocument())
        takeLevelsFromImage(exp, h, *doc);
    sheet.m_rgb.m_settings = half(exp.display, h);
    sheet.setActivePage(CCamPropSht::PageColor);
    if (sheet.m_rgb.m_bInitialized)
        sheet.m_rgb.Refresh();

    sheet.setActivePage(CCamPropSht::PagePreferences);
    CPreference& pr = sheet.m_pref;
    pr.m_nZoomIndex = sheet::zoomIndexFromFactor(half(exp.zoom, h));
    pr.m_bSharpen = half(exp.sharpen, h);
    pr.m_b5To95Scaling = half(exp.scaling5To95, h);
    pr.m_bAutoWhite = half(exp.autoWhiteBalance, h);
    pr.m_bAutoBlack = half(exp.autoBlackBalance, h);
    pr.m_bReuseWindow = half(exp.reuseWindow, h);
    pr.m_bSaveOnClose = half(exp.saveOnClose, h);
    pr.m_bRed = half(exp.redChannel, h);
    pr.m_bGreen = half(exp.greenChannel, h);
    pr.m_bBlue = half(exp.blueChannel, h);
    pr.m_nOrientation = half(exp.rotation, h);
    pr.m_bMirrorX = half(exp.mirrorX, h);
    pr.m_bMirrorY = half(exp.mirrorY, h);
    pr.m_bCircularBuffer = half(exp.circularBuffer, h);
    pr.Refresh();

    sheet.setActivePage(std::clamp(page, 0, sheet.pageCount() - 1));
    // Showing a hidden window gives it the focus, and with it its caption; a visible window
    // keeps its caption until it next gains the focus.
    if (!m_pCamPropFrm->isVisible()) {
        m_pCamPropFrm->UpdateCaption();
        m_pCamPropFrm->show();
    }
    sheet.StartTemperatureTimer();
}

void CMainFrame::OnCameraSettingsAcquire() { ShowCameraSheet(SettingsAcquire, 0); }

void CMainFrame::OnCameraSettingsFocus() { ShowCameraSheet(SettingsFocus, 0); }

void CMainFrame::OnExposure()
{
    ShowCameraSheet(m_pApp->m_nSettingsMode == SettingsFocus ? SettingsFocus : SettingsAcquire,
                    CCamPropSht::PageExposure);
    m_bExposureShown = 1;
}

void CMainFrame::OnBrightnessContrast()
{
    SettingsHalf h = m_pApp->m_nSettingsMode == SettingsFocus ? SettingsFocus : SettingsAcquire;
    if (CVantorDoc* doc = ActiveImageDocument())
        h = doc->m_nHalf;
    ShowCameraSheet(h, CCamPropSht::PageColor);
    m_bColorControlShown = 1;
}
