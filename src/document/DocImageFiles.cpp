// The document's TIFF, JPEG and BMP readers and writers: the codecs fed from and into the
// document's buffers and its first view's display pixels.
#include "document/VantorDoc.h"

#include "app/VantorApp.h"
#include "document/DocumentDisplay.h"
#include "document/BmpImageFile.h"
#include "document/JpegImageFile.h"
#include "document/TiffImageFile.h"
#include "framework/MessageBox.h"
#include "framework/WaitCursor.h"
#include "document/SequenceDlg.h"
#include "resources/DocumentStringIds.h"
#include "document/ImageFileBytes.h"

#include <algorithm>
#include <cstring>

namespace {

// The picture as the first view shows it.
bool displayedPixels(CVantorDoc& doc, std::vector<uint32_t>& pixels, int32_t& width,
                     int32_t& height)
{
    const DocumentDisplay* view = doc.views().empty() ? nullptr : documentDisplay(doc.views().front());
    return view && view->DisplayedPixels(pixels, width, height);
}

std::vector<uint8_t> packedRgb(const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgb[3 * i] = uint8_t(pixels[i] >> 16);
        rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
        rgb[3 * i + 2] = uint8_t(pixels[i]);
    }
    return rgb;
}

// Takes over a colour image read from a file.
void takeColour(CVantorDoc& doc, int32_t width, int32_t height, std::vector<Rgb48Pixel>& rgb)
{
    doc.m_nFrames = 1;
    doc.AllocImage(width, height,
                   uint32_t(std::min<int64_t>(2 * int64_t(width) * height, UINT32_MAX)));
    if (doc.m_bAllocated && doc.m_pRgb.size() == rgb.size())
        std::copy(rgb.begin(), rgb.end(), doc.m_pRgb.begin());
    doc.m_bColor = 1;
    doc.m_bColourOnly = 1;
}

}  // namespace

int CVantorDoc::ReadTiff(const std::string& path)
{
    fw::WaitCursor wait;
    m_strReadError.clear();
    TiffImage image;
    const int code = readTiffFile(path, image, m_strReadError);
    if (code == TiffNotTiff)
        return code;
    if (code == TiffRead || code == TiffCompressed || code == TiffPhotometric) {
        m_nFileType = static_cast<ImageFileType>(image.kind);
        m_bColor = (image.kind == TiffRgb24 || image.kind == TiffRgb48) ? 1 : 0;
        m_strDescription = image.description;
        m_strUser = image.user;
        if (image.hasDateTime) {
            m_strDateTime = image.dateTime;
        } else {
            SetCreatedNow();
        }
    }
    if (code != TiffRead)
        return code;

    m_nFrames = image.frames;
    AllocImage(image.width, image.height,
               uint32_t(std::min<uint64_t>(2 * uint64_t(image.width) * image.height * image.frames,
                                           UINT32_MAX)));
    if (!m_bAllocated) {
        m_nFrames = 1;
        return TiffUnsupported;   // the allocation failure has been shown
    }
    for (int c = 0; c < 3; ++c) {
        m_wChannelLow[c] = uint16_t(std::min<int32_t>(image.channelLow[c], m_nHistogramSize));
        m_wChannelHigh[c] = image.channelHigh[c];
    }
    m_bColourOnly = m_bColor;
    if (m_bColor)
        m_pRgb.assign(image.rgb.begin(), image.rgb.end());
    else
        std::copy(image.mono.begin(), image.mono.end(), m_pPixels.begin());
    // Not frames of the camera: never corrected.
    m_acquiredRegion = CameraRegion{};
    return TiffRead;
}

bool CVantorDoc::ReadJpeg(const std::string& path)
{
    fw::WaitCursor wait;
    JpegImage image;
    std::string error;
    if (!readJpegFile(path, image, error)) {
        fw::messageBox(error);
        return false;
    }
    takeColour(*this, image.width, image.height, image.rgb);
    m_acquiredRegion = CameraRegion{};
    return m_bAllocated != 0;
}

bool CVantorDoc::ReadBmp(const std::string& path)
{
    BmpImage image;
    std::string error;
    if (!readBmpFile(path, image, error)) {
        fw::messageBox(error);
        return false;
    }
    takeColour(*this, image.width, image.height, image.rgb);
    m_acquiredRegion = CameraRegion{};
    return m_bAllocated != 0;
}

bool CVantorDoc::WriteTiff(const std::string& path, ImageFileType type)
{
    fw::WaitCursor wait;
    TiffWriteJob job;
    job.kind = static_cast<TiffKind>(std::clamp<int>(type, FileTypeTiff8, FileTypeTiff48));
    job.description = m_strDescription;
    job.dateTime = m_strDateTime;
    job.user = m_strUser;
    job.pages = std::max(m_nFrames, 1);
    std::string error;
    std::vector<uint32_t> shown;
    std::vector<uint8_t> rgb8;
    switch (job.kind) {
    case TiffMono8:
    case TiffMono16:
        // The rows as the buffer holds them, like the raw file.
        job.width = CameraRowLength();
        job.height = CameraRows();
        if (!m_bAllocated || !m_pFrame) {
            fw::messageBox(imageFileMessage(res::IDS_IMAGE_NO_DISPLAY, path));
            return false;
        }
        break;
    case TiffRgb24:
        if (!displayedPixels(*this, shown, job.width, job.height)) {
            fw::messageBox(imageFileMessage(res::IDS_IMAGE_NO_DISPLAY, path));
            return false;
        }
        break;
    case TiffRgb48:
        job.width = CameraRowLength();
        job.height = CameraRows();
        if (int64_t(m_pRgb.size()) < int64_t(std::max(job.width, 0)) * std::max(job.height, 0)) {
            fw::messageBox(imageFileMessage(res::IDS_IMAGE_NO_DISPLAY, path));
            return false;
        }
        break;
    }
    const size_t pixels = size_t(std::max(job.width, 0)) * size_t(std::max(job.height, 0));
    job.page = [&](int32_t page) {
        // With the Sequence Control window shown each page shows its own frame first.
        if (m_bSequenceShown && m_pSequenceDlg && job.pages > 1) {
            m_pSequenceDlg->m_nFrameNumber = page;
            m_pSequenceDlg->ShowFrame();
            if (job.kind == TiffRgb24) {
                int32_t w = 0, h = 0;
                if (!displayedPixels(*this, shown, w, h) || w != job.width || h != job.height)
                    shown.assign(pixels, 0);
                rgb8.clear();
            }
        }
        TiffPage p;
        switch (job.kind) {
        case TiffMono8:
        case TiffMono16:
            if (m_pFrame && uint64_t(m_pFrame - m_pPixels.data()) + pixels <= m_pPixels.size())
                p.mono = std::span<const uint16_t>(m_pFrame, pixels);
            break;
        case TiffRgb24:
            if (rgb8.empty())
                rgb8 = packedRgb(shown);
            p.rgb8 = rgb8;
            break;
        case TiffRgb48:
            p.rgb48 = std::span<const Rgb48Pixel>(m_pRgb.data(), pixels);
            break;
        }
        return p;
    };
    if (!writeTiffFile(path, job, error)) {
        fw::messageBox(error);
        return false;
    }
    return true;
}

bool CVantorDoc::WriteJpeg(const std::string& path, int quality)
{
    fw::WaitCursor wait;
    std::vector<uint32_t> shown;
    int32_t width = 0, height = 0;
    if (!displayedPixels(*this, shown, width, height)) {
        fw::messageBox(imageFileMessage(res::IDS_IMAGE_NO_DISPLAY, path));
        return false;
    }
    std::string error;
    if (!writeJpegFile(path, width, height, packedRgb(shown), quality, error)) {
        fw::messageBox(error);
        return false;
    }
    return true;
}

bool CVantorDoc::WriteBmp(const std::string& path)
{
    std::vector<uint32_t> shown;
    int32_t width = 0, height = 0;
    if (!displayedPixels(*this, shown, width, height)) {
        fw::messageBox(imageFileMessage(res::IDS_IMAGE_NO_DISPLAY, path));
        return false;
    }
    std::string error;
    if (!writeBmpFile(path, width, height, shown, error)) {
        fw::messageBox(error);
        return false;
    }
    return true;
}
