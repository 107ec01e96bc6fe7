// Opening and saving a document: the raw image file, and the types this version cannot handle.
#include "document/VantorDoc.h"

#include "app/RecentImageList.h"
#include "app/VantorApp.h"
#include "document/RawImageFile.h"
#include "framework/MessageBox.h"
#include "framework/StringTable.h"
#include "resources/DocumentStringIds.h"

#include <algorithm>
#include <cstring>

namespace {

const char* typeName(ImageFileType type)
{
    switch (type) {
    case FileTypeTiff8:
    case FileTypeTiff16:
    case FileTypeTiff24:
    case FileTypeTiff48:
        return "TIFF";
    case FileTypeJpeg:
        return "JPEG";
    case FileTypeBmp:
        return "Bitmap";
    default:
        return "Raw image";
    }
}

void reportType(int id, ImageFileType type)
{
    std::string text = fw::loadString(id);
    const size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, typeName(type));
    fw::messageBox(text);
}

}  // namespace

bool CVantorDoc::OnOpenDocument(const std::string& path)
{
    m_bUnsaved = 0;
    m_strPath = path;
    const ImageFileType type = m_pApp->m_nOpenFileType;
    if (type == FileTypeJpeg || type == FileTypeBmp) {
        reportType(res::IDS_FILE_TYPE_NOT_READABLE, type);
        return false;
    }
    // Every other type (TIFF types and FileTypeAny included) is read as a raw image file.
    RawImageContent content;
    std::string error;
    if (!readRawImage(path, content, error)) {
        fw::messageBox(error);
        return false;
    }
    m_strDescription = content.description;
    m_strUser = content.user;
    m_strDateTime = content.dateTime;
    AllocImage(content.width, content.height,
               uint32_t(std::min<int64_t>(2 * int64_t(content.width) * content.height, UINT32_MAX)));
    m_nHighLevel = content.highLevel;
    m_nLowLevel = content.lowLevel;
    std::copy(content.channelLow.begin(), content.channelLow.end(), m_wChannelLow);
    std::copy(content.channelHigh.begin(), content.channelHigh.end(), m_wChannelHigh);
    if (m_bAllocated && m_pFrame)
        std::copy(content.pixels.begin(), content.pixels.end(), m_pFrame);
    m_nPeak = content.peak;
    m_nAdcOffset = content.adcOffset;
    m_nExposureMs = content.exposureMs;
    // Only a flag of 1 marks a colour image; any other value is a monochrome one.
    m_bColor = (m_bColor & ~0xFF) | (content.colorFlag == 1 ? 1 : 0);
    // Not frames of the camera: never corrected again.
    m_acquiredRegion = CameraRegion{};
    m_nSerialOrigin = 0;
    m_nParallelOrigin = 0;
    m_nFileType = FileTypeImg;
    m_nState = DocAcquired;
    return true;
}

bool CVantorDoc::OnSaveDocument(const std::string& path)
{
    if (m_nFileType != FileTypeAny && m_nFileType != FileTypeImg) {
        reportType(res::IDS_FILE_TYPE_NOT_WRITABLE, m_nFileType);
        return false;
    }
    RawImageContent content;
    content.description = m_strDescription;
    content.user = m_strUser;
    content.dateTime = m_strDateTime;
    // The rows as the buffer holds them: a document turned by an odd rotation is stored with
    // the camera's row length, so that it reads back into the same picture.
    content.width = CameraRowLength();
    content.height = CameraRows();
    content.region = toStoredRegion(m_pCamera->region);
    content.highLevel = m_nHighLevel;
    content.lowLevel = m_nLowLevel;
    std::copy(std::begin(m_wChannelLow), std::end(m_wChannelLow), content.channelLow.begin());
    std::copy(std::begin(m_wChannelHigh), std::end(m_wChannelHigh), content.channelHigh.begin());
    content.peak = m_nPeak;
    content.adcOffset = m_nAdcOffset;
    content.exposureMs = m_nExposureMs;
    content.colorFlag = uint8_t(m_bColor & 0xFF);

    const int64_t count = int64_t(std::max(content.width, 0)) * std::max(content.height, 0);
    std::vector<uint16_t> blank;
    std::span<const uint16_t> pixels;
    if (m_bAllocated && m_pFrame && uint64_t(count) * 2 <= FrameBufferBytes()) {
        pixels = std::span<const uint16_t>(m_pFrame, size_t(count));
    } else {
        // An image without a filled frame buffer is stored as black.
        blank.assign(size_t(std::clamp<int64_t>(count, 0, kRawMaxPixels)), 0);
        pixels = blank;
    }
    std::string error;
    if (!writeRawImage(path, content, pixels, error)) {
        fw::messageBox(error);
        return false;
    }
    if (m_pApp->m_nMode != ModeBias && m_pApp->m_pImageMRU)
        m_pApp->m_pImageMRU->add(path);
    setModified(false);
    return true;
}
