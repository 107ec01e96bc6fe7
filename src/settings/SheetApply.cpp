// The sheet's Apply: every created page back into the half the window shows.
#include "settings/CamPropSht.h"

#include "app/ExperimentRecord.h"
#include "app/MainWindowLink.h"
#include "app/VantorApp.h"
#include "framework/DataExchange.h"
#include "framework/MdiFrame.h"
#include "framework/PrivateMessage.h"
#include "resources/CommandIds.h"
#include "resources/templates/SpeedTemplate.h"
#include "settings/SheetRules.h"

#include <QLineEdit>
#include <algorithm>

bool CCamPropSht::ReadPages()
{
    // Read in the order of the steps; a refused value stops Apply with that page shown and the
    // field focused (the framework has given its message).
    for (CCamPage* p : std::initializer_list<CCamPage*>{&m_pref, &m_region, &m_speed, &m_shutter,
                                                        &m_parms, &m_exposure, &m_rgb}) {
        if (!p->m_bInitialized)
            continue;
        int failed = 0;
        if (p->ReadPageForApply(&failed))
            continue;
        setActivePage(indexOf(p));
        if (QWidget* w = p->control(failed)) {
            w->setFocus(Qt::OtherFocusReason);
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->selectAll();
        }
        return false;
    }
    m_exposure.KeepShownTime();
    return true;
}

void CCamPropSht::OnApply()
{
    CVantorApp& app = theApp();
    const SettingsHalf m = m_nShownHalf;
    if (!ReadPages())
        return;   // Apply stays enabled, nothing is stored
    if (m_pref.m_bInitialized)
        StorePreferences(m);
    if (m_region.m_bInitialized)
        StoreRegion(m);
    if (m_speed.m_bInitialized)
        StoreSpeed(m);
    if (m_shutter.m_bInitialized)
        StoreShutter(m);
    if (m_parms.m_bInitialized)
        StoreParms(m);
    if (m_exposure.m_bInitialized)
        StoreExposure(m);
    if (m_rgb.m_bInitialized)
        StoreColor(m);

    enableButton(IdApply, false);
    if (MainWindowLink* main = mainWindowLink()) {
        // The experiment's camera settings changed: the next run programs the camera again.
        main->ForgetProgrammedHalf();
        fw::postPrivateMessage(app.mainWindow(), MsgExperimentChanged, 1, 0);
    }
    if (app.m_nMode == ModeIdle)
        app.m_nSettingsMode = SettingsNone;
}

void CCamPropSht::StorePreferences(SettingsHalf m)
{
    ExperimentRecord& exp = theApp().m_activeExperiment;
    CPreference& p = m_pref;
    bool showAgain = false;
    auto balance = [&](int& page, int32_t& stored, int32_t& fixed) {
        if (page != stored) {
            stored = page;
            if (page)
                fixed = 0;
        } else if (fixed) {
            page = 0;
            stored = 0;
            showAgain = true;
        }
    };
    balance(p.m_bAutoBlack, half(exp.autoBlackBalance, m), half(exp.fixedDisplayMin, m));
    balance(p.m_bAutoWhite, half(exp.autoWhiteBalance, m), half(exp.fixedDisplayMax, m));
    if (showAgain)
        p.updateData(false);
    half(exp.zoom, m) = sheet::zoomFactorFromIndex(p.m_nZoomIndex);
    half(exp.sharpen, m) = p.m_bSharpen;
    half(exp.scaling5To95, m) = p.m_b5To95Scaling;
    half(exp.reuseWindow, m) = p.m_bReuseWindow;
    half(exp.saveOnClose, m) = p.m_bSaveOnClose;
    half(exp.redChannel, m) = p.m_bRed;
    half(exp.greenChannel, m) = p.m_bGreen;
    half(exp.blueChannel, m) = p.m_bBlue;
    half(exp.circularBuffer, m) = p.m_bCircularBuffer;
    for (int i = 0; i < 2; ++i) {
        exp.rotation[i] = p.m_nOrientation;
        exp.mirrorX[i] = p.m_bMirrorX;
        exp.mirrorY[i] = p.m_bMirrorY;
    }
}

void CCamPropSht::StoreRegion(SettingsHalf m)
{
    CVantorApp& app = theApp();
    ExperimentRecord& exp = app.m_activeExperiment;
    CPropRegion& r = m_region;
    // Without a camera there is no region to store: the half keeps its own.
    if (!app.m_bCameraOpen || app.m_camera.ccdWidth == 0 || app.m_camera.ccdHeight == 0)
        return;
    if (sheet::evenCircularBufferSize(half(exp.circularBuffer, m) != 0, r.m_nSizeX, r.m_nSizeY)) {
        // A region widened at the chip's right edge moves left, so that it stays on the chip.
        if (r.m_nOriginX > 0 && r.m_nOriginX + r.m_nSizeX > int(app.m_camera.ccdWidth))
            r.m_nOriginX = int(app.m_camera.ccdWidth) - r.m_nSizeX;
        r.updateData(false);
    }
    // Binning of at least 1, within the camera record's 16 bits.
    r.m_nBinX = std::clamp(r.m_nBinX, 1u, 65535u);
    r.m_nBinY = std::clamp(r.m_nBinY, 1u, 65535u);
    // A running loop keeps the region its buffer was made for; the next run takes the
    // experiment's region.
    if (app.m_nMode == ModeIdle) {
        CameraRegion& cr = app.m_camera.region;
        cr.serialOrigin = uint16_t(r.m_nOriginX);
        cr.serialSize = uint16_t(r.m_nSizeX);
        cr.serialBinning = uint16_t(r.m_nBinX);
        cr.parallelOrigin = uint16_t(r.m_nOriginY);
        cr.parallelSize = uint16_t(r.m_nSizeY);
        cr.parallelBinning = uint16_t(r.m_nBinY);
    }
    half(exp.regionChoice, m) = r.m_nPreset;
    half(exp.serialOrigin, m) = r.m_nOriginX;
    half(exp.parallelOrigin, m) = r.m_nOriginY;
    half(exp.serialSize, m) = r.m_nSizeX;
    half(exp.parallelSize, m) = r.m_nSizeY;
    half(exp.serialBinning, m) = int32_t(r.m_nBinX);
    half(exp.parallelBinning, m) = int32_t(r.m_nBinY);
    half(exp.eliminateFringe, m) = r.m_bEliminateFringe;
}

void CCamPropSht::StoreSpeed(SettingsHalf m)
{
    ExperimentRecord& exp = theApp().m_activeExperiment;
    CPropSpeed& s = m_speed;
    // A list without a selection keeps the half's value.
    if (int port = s.listIndex(res::IDC_SPEED_PORT); port >= 0)
        half(exp.readoutPort, m) = port;
    if (int speed = s.listIndex(res::IDC_SPEED_SPEED); speed >= 0)
        half(exp.speedIndex, m) = speed;
    if (int g = s.listIndex(res::IDC_SPEED_GAIN); g >= 0) {
        int gain = 0;
        if (fw::parseInt(s.listItemText(res::IDC_SPEED_GAIN, g), gain) && gain >= 1 && gain <= 16)
            half(exp.gainIndex, m) = gain;
    }
}

void CCamPropSht::StoreShutter(SettingsHalf m)
{
    ExperimentRecord& exp = theApp().m_activeExperiment;
    CPropShutter& s = m_shutter;
    s.m_nStartOpenDelay = int(s.m_nOpenDelay);
    s.m_nStartCloseDelay = int(s.m_nCloseDelay);
    s.m_nStartOpenMode = s.m_nOpenMode;
    half(exp.shutterOpenDelay, m) = int32_t(s.m_nOpenDelay);
    half(exp.shutterCloseDelay, m) = int32_t(s.m_nCloseDelay);
    if (s.m_nOpenMode >= 0)
        half(exp.shutterOpenMode, m) = s.m_nOpenMode;
    half(exp.shutterFlag, m) = 0;
}

void CCamPropSht::StoreParms(SettingsHalf m)
{
    CVantorApp& app = theApp();
    ExperimentRecord& exp = app.m_activeExperiment;
    CPropParms& p = m_parms;
    if (app.m_bCameraOpen) {
        const double typed = p.m_dSetpoint;
        p.m_dSetpoint = sheet::clampSetpoint(p.m_dSetpoint, p.m_dSetpointMin, p.m_dSetpointMax);
        if (p.m_dSetpoint != typed)
            p.updateData(false);   // the box shows what is stored
    }
    half(exp.clearCount, m) = int32_t(std::min(p.m_nClearCount, 0x7fffffffu));
    if (p.m_nClearingMode >= 0)
        half(exp.clearingMode, m) = p.m_nClearingMode;
    if (p.m_nClockingMode >= 0)
        half(exp.clockingMode, m) = p.m_nClockingMode;
    half(exp.adcOffset, m) = p.m_nAdcOffset;
    half(exp.setPoint, m) = p.m_dSetpoint;
    if (p.m_dSetpoint != p.m_dStartSetpoint)
        app.SetSetpointChanged(true);
    p.m_nStartClearCount = int(p.m_nClearCount);
    p.m_nStartAdcOffset = p.m_nAdcOffset;
    p.m_nStartClearingMode = p.m_nClearingMode;
    p.m_dStartSetpoint = p.m_dSetpoint;
    p.m_nStartClockingMode = p.m_nClockingMode;
}

void CCamPropSht::StoreExposure(SettingsHalf m)
{
    CVantorApp& app = theApp();
    ExperimentRecord& exp = app.m_activeExperiment;
    CExposure& e = m_exposure;
    half(exp.autoExposure, m) = e.m_bAutomatic;
    half(exp.autoExposureLimit, m) = e.m_dUpperLimit;
    half(exp.imageType, m) = e.m_nImageType;
    if (e.m_nExposureMode != half(exp.exposureMode, m))
        app.SetExposureChanged(true);
    half(exp.exposureMode, m) = e.m_nExposureMode;
    // The time goes to the dark time for a dark image, else to the half's own time. A dark
    // time left as the page took it is no change: Calibrate or a dark file may have set the
    // application's since.
    if (e.m_nImageType == ImageDark) {
        if (e.m_dDarkTime != e.m_dLoadedDarkTime) {
            if (e.m_dDarkTime != app.m_dDarkExposure)
                app.SetExposureChanged(true);
            app.m_dDarkExposure = e.m_dDarkTime;
        }
    } else {
        if (e.m_dHalfTime != half(exp.exposureTime, m))
            app.SetExposureChanged(true);
        half(exp.exposureTime, m) = e.m_dHalfTime;
    }
    e.TakeDarkTime(sheet::timeInPageRange(app.m_dDarkExposure));
    half(exp.intensityTarget, m) = e.m_nTarget;
    half(exp.sequenceFrames, m) = int32_t(e.m_nSequenceSize);
    e.m_nMultGain = sheet::clampMultGain(e.m_nMultGain, e.m_bMultGainAvailable, e.m_nMultGainMin,
                                         e.m_nMultGainMax);
    half(exp.multiplicationGain, m) = uint16_t(e.m_nMultGain);
    if (e.m_nMultGain != e.m_nLoadedMultGain)
        app.SetGainChanged(true);
    e.updateData(false);
    e.m_dLoadedTime = e.m_dExposureTime;
    e.m_dLoadedLimit = e.m_dUpperLimit;
    e.m_nLoadedTarget = e.m_nTarget;
    e.m_nLoadedImageType = e.m_nImageType;
    e.m_nLoadedExposureMode = e.m_nExposureMode;
    e.m_nLoadedSequenceSize = e.m_nSequenceSize;
    e.m_nLoadedMultGain = e.m_nMultGain;
}

void CCamPropSht::StoreColor(SettingsHalf m)
{
    ExperimentRecord& exp = theApp().m_activeExperiment;
    m_rgb.StoreValues();
    half(exp.display, m) = m_rgb.m_settings;
    m_rgb.m_loadedSettings = m_rgb.m_settings;
}
