// The image document: construction with the work of the operating mode, the frame and colour
// buffers, destruction, and the small helpers the acquisition routines share.
#include "document/VantorDoc.h"

#include "app/OrientationCode.h"
#include "app/VantorApp.h"
#include "camera/CameraAccess.h"
#include "framework/View.h"
#include "framework/MdiFrame.h"
#include "framework/MessageBox.h"
#include "framework/StringTable.h"
#include "document/AutoExposureDlg.h"
#include "document/DocumentDisplay.h"
#include "document/SequenceDlg.h"
#include "resources/DocumentStringIds.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <utility>

namespace {

// The largest frame buffer the document asks for (bytes); anything larger counts as an
// allocation failure rather than an attempt that could exhaust the machine.
constexpr uint64_t kMaxFrameBufferBytes = uint64_t(1) << 33;

}  // namespace

CVantorDoc::CVantorDoc()
{
    m_pApp = &theApp();
    ConnectFileCommands();
    fw::MdiFrame* frame = m_pApp->mainWindow();
    m_pSequenceDlg = std::make_unique<CSequenceDlg>(frame);

    m_pCamera = &m_pApp->m_camera;
    const int port = m_pCamera->currentPort < kMaxPorts ? m_pCamera->currentPort : 0;
    m_nHistogramSize = histogramLevels(m_pCamera->levels[port]);
    m_pHistogram.assign(size_t(m_nHistogramSize), 0);

    if (frame) {
        const fw::EdgeRect r = frame->screenRect();
        m_ptAutoExposure.setX(r.left + 40);
        // A main window that ends high on the screen keeps the window at the top of 0.
        if (r.bottom > 480)
            m_ptAutoExposure.setY(r.bottom - 136);
    }

    m_bColor = m_pApp->HasColorCamera() ? 1 : 0;
    if (m_pApp->Focusing() && !m_pApp->m_bApplyCorrection)
        m_bColor = 0;

    m_pAutoExposureDlg = std::make_unique<CAutoExposureDlg>(nullptr);

    SetCreatedNow();

    const ExperimentRecord& exp = m_pApp->m_activeExperiment;
    switch (m_pApp->Mode()) {
    case ModeIdle:
        setModified(true);
        break;
    case ModeAcquire:
        m_nFrames = std::clamp(half(exp.sequenceFrames, SettingsAcquire), 1, 65535);
        setModified(true);
        AcquireImage(true);
        break;
    case ModeScan:
        setModified(true);
        AcquireImage(true);
        break;
    case ModeFocus:
        m_nFrames = half(exp.circularBuffer, SettingsFocus) ? 3 : 1;
        setModified(true);
        AcquireFocus(true);
        break;
    case ModeBias:
        setModified(true);
        AcquireBias();
        break;
    case ModeDark:
        AcquireDark();
        break;
    case ModeCameraCheck:
        AcquireCheckBias();
        break;
    case ModeVideo:
        RunVideo();
        break;
    case ModeNewImage:
        setModified(true);
        CreateBlankImage();
        break;
    default:
        break;
    }
}

void CVantorDoc::SetCreatedNow()
{
    m_timeCreated = std::time(nullptr);
    std::tm local{};
    localtime_r(&m_timeCreated, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local);
    m_strDateTime = text;
}

CVantorDoc::~CVantorDoc()
{
    if (m_bAllocated)
        FreeImage();
    m_pAutoExposureDlg.reset();
    m_pTracker.reset();
    m_pSequenceDlg.reset();
}

uint64_t CVantorDoc::FrameBufferBytes() const
{
    return m_pPixels.empty() ? 0 : uint64_t(m_pPixels.size() - 1) * sizeof(MonoPixel);
}

MonoPixel* CVantorDoc::FrameBufferStart()
{
    return m_bAllocated && !m_pPixels.empty() ? m_pPixels.data() : nullptr;
}

void CVantorDoc::AllocImage(int32_t width, int32_t height, uint32_t byteCount)
{
    const int64_t frames = std::max<int32_t>(m_nFrames, 1);
    const uint64_t w = uint64_t(std::max<int32_t>(width, 0));
    const uint64_t h = uint64_t(std::max<int32_t>(height, 0));
    const uint64_t imageBytes = 2 * w * h * uint64_t(frames);
    if (uint64_t(byteCount) > imageBytes + 2)
        CamShowError(kCamErrorPixelCount, fw::loadString(res::IDS_PIXEL_COUNT_MISMATCH).c_str());

    m_pCorrected.assign(size_t(frames), 0);
    const SettingsHalf halfNow = m_pApp->Focusing() ? SettingsFocus : SettingsAcquire;

    bool keep = false;
    if (m_bAllocated) {
        const uint64_t shown = 2 * uint64_t(std::max(m_nWidth, 0)) *
                               uint64_t(std::max(m_nHeight, 0)) * uint64_t(frames);
        // The buffer stays when it receives the camera's bytes and every frame of the image.
        if (byteCount <= FrameBufferBytes() + 2 && shown <= FrameBufferBytes())
            keep = true;
        else
            FreeImage();
    }

    if (keep) {
        m_pFrame = m_pPixels.data();
        m_nCurrentFrame = 0;
    } else if (width > 0 && height > 0) {
        // The document's own half turns it: the Focus half for a Focus run's image, else the
        // Acquire half. Its view is turned by the same half.
        const int code = orient::halfOrientationCode(m_pApp->m_activeExperiment, halfNow);
        m_nOrientation = code;
        m_bAxesExchanged = orient::swapsAxes(code) ? 1 : 0;
        m_nWidth = m_bAxesExchanged ? height : width;
        m_nHeight = m_bAxesExchanged ? width : height;
        m_pApp->SetImageSize(m_nWidth, m_nHeight);

        // The larger of the image and what the camera delivers, so that the camera never
        // writes past the end; one spare pixel after it.
        const uint64_t bytes = std::max<uint64_t>(imageBytes, byteCount);
        bool ok = bytes <= kMaxFrameBufferBytes;
        if (ok) {
            try {
                FrameBuffer(size_t((bytes + 1) / 2 + 1)).swap(m_pPixels);   // zero
                ColourBuffer(size_t(w * h)).swap(m_pRgb);
            } catch (const std::bad_alloc&) {
                ok = false;
            }
        }
        if (ok) {
            m_pFrame = m_pPixels.data();
            m_nCurrentFrame = 0;
            m_bAllocated = 1;
        } else {
            FrameBuffer().swap(m_pPixels);
            ColourBuffer().swap(m_pRgb);
            m_pFrame = nullptr;
            m_bAllocated = 0;
            fw::messageBox(res::IDS_CANNOT_ALLOCATE_IMAGE, fw::MsgIcon::Error);
        }
    }

    m_nHalf = halfNow;
    // What the pixels are is for the caller that fills them to say.
    m_bColourOnly = 0;
    m_bEightBitCounts = 0;
    m_bFileRgb8 = 0;
    decltype(m_pRgbPages)().swap(m_pRgbPages);
    m_bSaturated = 0;
    m_nPeak = 0;
    m_nHighLevel = 0;
    m_nLowLevel = 0;
}

void CVantorDoc::KeepShownSize()
{
    if (!m_bAxesExchanged)
        return;
    std::swap(m_nWidth, m_nHeight);
    m_pApp->SetImageSize(m_nWidth, m_nHeight);
}

CVantorDoc::FileRows CVantorDoc::FileRowsFor(bool counts) const
{
    FileRows rows{m_nOrientation & 7, CameraRowLength(), CameraRows(), false};
    if (!m_pApp || (counts && m_bColor))
        return rows;
    const int readCode = orient::halfOrientationCode(m_pApp->m_activeExperiment, SettingsAcquire);
    if (readCode == rows.code)
        return rows;
    rows.code = readCode;
    rows.width = orient::swapsAxes(readCode) ? m_nHeight : m_nWidth;
    rows.height = orient::swapsAxes(readCode) ? m_nWidth : m_nHeight;
    rows.turned = true;
    return rows;
}

void CVantorDoc::FreeImage()
{
    if (!m_bAllocated)
        return;
    FrameBuffer().swap(m_pPixels);
    m_pFrame = nullptr;
    m_nCurrentFrame = 0;
    m_bAllocated = 0;
    ColourBuffer().swap(m_pRgb);
}

void CVantorDoc::SelectFrame(int32_t n)
{
    const int32_t frames = std::max(m_nFrames, 1);
    n = std::clamp(n, 0, frames - 1);
    const size_t pixels = size_t(std::max(m_nWidth, 0)) * size_t(std::max(m_nHeight, 0));
    if (MonoPixel* start = FrameBufferStart(); start && (size_t(n) + 1) * pixels <= m_pPixels.size())
        m_pFrame = start + size_t(n) * pixels;
    m_nCurrentFrame = n;
    if (!m_pRgbPages.empty() && m_pRgbPages.size() >= (size_t(n) + 1) * pixels &&
        m_pRgb.size() == pixels) {
        std::copy_n(m_pRgbPages.begin() + std::ptrdiff_t(size_t(n) * pixels), pixels, m_pRgb.begin());
        m_nState = DocLoaded;
        return;
    }
    m_nState = m_bColourOnly ? DocLoaded : DocAcquired;
}

bool CVantorDoc::IsShownInActiveView() const
{
    fw::MdiFrame* main = m_pApp ? m_pApp->mainWindow() : nullptr;
    fw::View* view = main ? main->activeView() : nullptr;
    return view && documentDisplay(view) && view->document() == this;
}

void CVantorDoc::CreateBlankImage()
{
    AllocImage(m_pApp->ImageWidth(), m_pApp->ImageHeight(),
               uint32_t(std::min<int64_t>(2 * int64_t(std::max(m_pApp->ImageWidth(), 0)) *
                                              std::max(m_pApp->ImageHeight(), 0),
                                          UINT32_MAX)));
    // The image is asked for as it is shown.
    KeepShownSize();
    // The caller fills the colour buffer; the frame buffer holds no counts of its own.
    m_bColourOnly = 1;
    updateAllViews();
}

bool CVantorDoc::IsContinuous() const { return m_pApp->Mode() == ModeFocus && m_nFrames > 1; }

void CVantorDoc::SetRunStatusText(const char* format)
{
    char text[96];
    std::snprintf(text, sizeof text, format, long(m_pApp->m_nImageCounter));
    m_pApp->SetLevelsPane(text);
}

void CVantorDoc::RunFailureExit()
{
    m_nState = DocIdle;
    m_pApp->AbandonRun();
}
