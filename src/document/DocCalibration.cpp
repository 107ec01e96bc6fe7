// Bias and dark frames taken in the document with the shutter kept closed, and the dark files
// they leave in the program folder.
#include "document/VantorDoc.h"

#include "app/ProfileRanges.h"
#include "app/VantorApp.h"
#include "camera/CameraAccess.h"
#include "cameralib/CameraLibrary.h"
#include "framework/MessageBox.h"
#include "framework/StringTable.h"
#include "framework/WaitCursor.h"
#include "resources/DocumentStringIds.h"
#include "resources/MainStringIds.h"
#include "resources/SettingsStringIds.h"

#include <algorithm>
#include <cstdio>
#include <new>

std::string darkFileName(const std::string& folder, int cameraNumber, int32_t number)
{
    const char letter = char('A' + (cameraNumber >= 0 && cameraNumber < 8 ? cameraNumber : 0));
    char name[32];
    std::snprintf(name, sizeof name, "/zDrk%c%03d.img", letter, int(darkNumberInRange(number)));
    return folder + name;
}

// The number after the one the name was made with: 000 to 999, then 000 again.
int32_t nextDarkNumber(int32_t number) { return (darkNumberInRange(number) + 1) % 1000; }

bool subtractBiasFrame(std::span<MonoPixel> dark, int32_t rowLength, int32_t rows,
                       const CameraRegion& darkRegion, std::span<const MonoPixel> bias,
                       const StoredRegion& biasRegion)
{
    if (rowLength <= 0 || rows <= 0 || dark.size() < size_t(int64_t(rowLength) * rows))
        return false;
    const int64_t serialBinning = std::max<int64_t>(biasRegion.serialBinning, 1);
    const int64_t parallelBinning = std::max<int64_t>(biasRegion.parallelBinning, 1);
    const int64_t biasRowLength = biasRegion.serialSize / serialBinning;
    const int64_t biasRows = biasRegion.parallelSize / parallelBinning;
    const int64_t dx = (int64_t(darkRegion.serialOrigin) - biasRegion.serialOrigin) / serialBinning;
    const int64_t dy =
        (int64_t(darkRegion.parallelOrigin) - biasRegion.parallelOrigin) / parallelBinning;
    // Every bias pixel the mapping reads must lie inside the bias frame.
    if (dx < 0 || dy < 0 || dx + rowLength > biasRowLength || dy + rows > biasRows ||
        int64_t(bias.size()) < biasRowLength * biasRows)
        return false;
    for (int64_t r = 0; r < rows; ++r) {
        MonoPixel* d = dark.data() + r * rowLength;
        const MonoPixel* b = bias.data() + (r + dy) * biasRowLength + dx;
        for (int64_t c = 0; c < rowLength; ++c)
            d[c] = d[c] > b[c] ? MonoPixel(d[c] - b[c]) : MonoPixel(0);
    }
    return true;
}

namespace {

// Opens the closed-shutter bracket: stop, close and keep the shutter closed. False, after the
// library's message, when the camera refused either: no frame is taken then, since the shutter
// may be open.
bool closeShutter(CVantorDoc& doc)
{
    CameraLibrary& lib = cameraLibrary();
    const int16_t handle = doc.m_pCamera->handle;
    int textId = 0;
    if (!lib.AbortExposure(handle, ShutterStateClose))
        textId = res::IDS_SHUTTER_STATE_ERROR;
    else if (!lib.SetShutterOpenMode(handle, 0))
        textId = res::IDS_ERR_OPEN_MODE;
    if (textId == 0)
        return true;
    CamShowError(lib.GetLastErrorCode(), fw::loadString(textId).c_str());
    doc.m_bFailureShown = 1;
    return false;
}

// Closes the bracket, whatever came before: the shutter open mode of the document's half again.
// A refusal is said; the frame, taken with the shutter closed, stays good.
void restoreShutter(const CVantorDoc& doc)
{
    CameraLibrary& lib = cameraLibrary();
    const int32_t mode = half(doc.m_pApp->m_activeExperiment.shutterOpenMode, doc.m_nHalf);
    if (!lib.SetShutterOpenMode(doc.m_pCamera->handle, int16_t(mode)))
        CamShowError(lib.GetLastErrorCode(), fw::loadString(res::IDS_ERR_OPEN_MODE).c_str());
}

// Copies the current frame; false (after the message) when the memory cannot be had.
bool copyFrame(const MonoPixel* frame, int64_t count, calib::CalibrationPixels& to)
{
    try {
        to.assign(frame, frame + count);
    } catch (const std::bad_alloc&) {
        fw::messageBox(res::IDS_CALIBRATION_MEMORY);
        return false;
    }
    return true;
}

}  // namespace

namespace {

// A bias frame into the application's: the shutter closed, a zero timed exposure, one frame
// when `oneFrame` (else the document's frame count). False when it was not taken (a failure,
// a stop or no memory); the application then holds no bias frame.
bool takeBiasFrame(CVantorDoc& doc, bool oneFrame)
{
    AppState& app = *doc.m_pApp;
    doc.m_bFailureShown = 0;
    doc.m_nState = DocAcquiring;
    app.m_pBias.clear();

    const bool closed = closeShutter(doc);
    doc.m_pCamera->exposureMode = ExposureTimed;
    doc.m_pCamera->exposureTime = 0.0;
    doc.m_bUnsaved = 0;

    bool ok = false;
    if (closed) {
        const int32_t frames = doc.m_nFrames;
        if (oneFrame)
            doc.m_nFrames = 1;
        const bool setUp = doc.SetupExposure(true);
        doc.m_nFrames = frames;
        ok = setUp && doc.StartExposure() && doc.WaitForExposure();
    }
    restoreShutter(doc);
    // A frame cut short by a stop is no bias frame.
    if (!ok || app.StopRequest())
        return false;
    if (!copyFrame(doc.m_pFrame, int64_t(doc.CameraRowLength()) * doc.CameraRows(), app.m_pBias))
        return false;
    app.m_biasRegion = toStoredRegion(doc.m_acquiredRegion);
    return true;
}

}  // namespace

void CVantorDoc::AcquireCheckBias()
{
    fw::WaitCursor wait;
    takeBiasFrame(*this, true);
}

void CVantorDoc::AcquireBias()
{
    fw::WaitCursor wait;
    if (!takeBiasFrame(*this, false))
        return;
    m_nState = DocAcquired;
    m_pApp->EndAcquisition();
}

void CVantorDoc::AcquireDark()
{
    fw::WaitCursor wait;
    m_nState = DocAcquiring;
    m_pApp->DropDarkFrame();

    if (!m_pApp->IsBiasValid())
        AcquireCheckBias();
    // Without a bias frame of this region the dark frame could not be made usable.
    if (!m_pApp->IsBiasValid() || m_pApp->StopRequest())
        return;

    m_bFailureShown = 0;
    m_bUnsaved = 0;
    m_pCamera->exposureMode = ExposureTimed;
    m_pCamera->exposureTime = m_pApp->m_dDarkExposure;
    const bool ok = closeShutter(*this) && SetupExposure(true) && StartExposure() &&
                    WaitForExposure();
    restoreShutter(*this);
    // A dark exposure failed, stopped or not taken in the dark leaves no dark frame and no file.
    if (!ok || m_pApp->StopRequest())
        return;

    m_nAdcOffset = m_pCamera->adcOffset;
    m_nExposureMs = int32_t(m_pApp->m_dDarkExposure * 1000.0);
    m_nFileType = FileTypeImg;

    // A dark file that cannot be written has been reported; its number is used again.
    SaveDarkFile();

    const int32_t rowLength = CameraRowLength();
    const int32_t rows = CameraRows();
    if (!copyFrame(m_pFrame, int64_t(rowLength) * rows, m_pApp->m_pDark))
        return;
    bool subtracted = false;
    m_pApp->m_pDark.edit([&](std::span<MonoPixel> dark) {
        subtracted = subtractBiasFrame(dark, rowLength, rows, m_acquiredRegion, m_pApp->m_pBias,
                                       m_pApp->m_biasRegion);
    });
    if (!subtracted) {
        m_pApp->DropDarkFrame();
        return;
    }
    m_pApp->m_darkRegion = toStoredRegion(m_acquiredRegion);

    m_nState = DocAcquired;
    m_pApp->EndAcquisition();
    fw::messageBox(res::IDS_RESTORE_LIGHT);
}
