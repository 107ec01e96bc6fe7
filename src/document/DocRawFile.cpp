// Opening and saving a document: the choice of reader and writer by type, and the raw image file.
#include "document/VantorDoc.h"

#include "app/RecentImageList.h"
#include "app/VantorApp.h"
#include "camera/CameraState.h"
#include "document/ImageFileBytes.h"
#include "document/PictureOrder.h"
#include "document/RawImageFile.h"
#include "document/TiffImageFile.h"
#include "framework/MessageBox.h"
#include "framework/StringTable.h"
#include "resources/DocumentStringIds.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <span>
#include <vector>

bool CVantorDoc::OnOpenDocument(const std::string& path)
{
    m_bUnsaved = 0;
    m_strPath = path;
    // Devices, FIFOs and folders are refused before any reader could wait on them.
    if (!isRegularFile(path)) {
        fw::messageBox(imageFileMessage(
            std::filesystem::exists(path) ? res::IDS_IMAGE_NOT_REGULAR : res::IDS_IMAGE_CANNOT_OPEN,
            path));
        return false;
    }
    const ImageFileType type = m_pApp->m_nOpenFileType;
    int tiffCode = TiffNotTiff;
    switch (type) {
    case FileTypeJpeg:
    case FileTypeBmp:
        if (!ReadColourFile(path, type))
            return false;
        m_nState = DocLoaded;
        m_nFileType = type;
        return true;
    case FileTypeImg:
        break;
    default:
        // Any other file that is not a TIFF this reader takes is tried as a raw image file.
        tiffCode = ReadTiff(path);
        m_nState = DocLoaded;
        if (tiffCode == TiffRead)
            return true;
        // A TIFF with no room for its pages has said so; it is no raw file either.
        if (tiffCode == TiffNoRoom)
            return false;
        break;
    }
    RawImageContent content;
    std::string error;
    bool read = false;
    try {
        read = readRawImage(path, content, error);
    } catch (const std::bad_alloc&) {
        fw::messageBox(res::IDS_CANNOT_ALLOCATE_IMAGE, fw::MsgIcon::Error);
        return false;
    }
    if (!read) {
        // A TIFF that was refused says why rather than that it is no raw file.
        fw::messageBox(tiffCode != TiffNotTiff && !m_strReadError.empty() ? m_strReadError
                                                                             : error);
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
    bool written = false;
    switch (m_nFileType) {
    case FileTypeTiff8:
    case FileTypeTiff16:
    case FileTypeTiff24:
    case FileTypeTiff48:
        written = WriteTiff(path, m_nFileType);
        break;
    case FileTypeJpeg:
        written = WriteJpeg(path, 75);
        break;
    case FileTypeBmp:
        written = WriteBmp(path);
        break;
    default:
        written = WriteRaw(path);
        break;
    }
    // A file that could not be written has been reported; the image stays unsaved.
    if (!written)
        return false;
    NoteSaved(path);
    return true;
}

void CVantorDoc::NoteSaved(const std::string& path)
{
    if (m_pApp->Mode() != ModeBias && m_pApp->m_pImageMRU)
        m_pApp->m_pImageMRU->add(path);
    setModified(false);
}

bool CVantorDoc::SaveDarkFile()
{
    // A dark file is created, never replaced: a number another program on the same folder has
    // taken meanwhile passes to the next one.
    int32_t number = m_pApp->m_nLastDarkNumber;
    for (int tries = 0; tries < 1000; ++tries) {
        const std::string path =
            darkFileName(m_pApp->m_strProgramDir, cameraNumber(*m_pCamera), number);
        bool taken = false;
        if (WriteRaw(path, true, &taken, RawRows::AsTaken)) {
            m_pApp->m_nLastDarkNumber = nextDarkNumber(number);
            NoteSaved(path);
            return true;
        }
        if (!taken)
            return false;   // reported; the number is used again
        number = nextDarkNumber(number);
    }
    fw::messageBox(imageFileMessage(res::IDS_RAW_CANNOT_CREATE,
                                    darkFileName(m_pApp->m_strProgramDir, cameraNumber(*m_pCamera), number)));
    return false;
}

bool CVantorDoc::WriteRaw(const std::string& path, bool keepExisting, bool* nameTaken,
                          RawRows layout)
{
    RawImageContent content;
    content.description = m_strDescription;
    content.user = m_strUser;
    content.dateTime = m_strDateTime;
    // Camera rows, their length the width: the buffer's own, or those the Acquire half turns into
    // the picture shown when the document's own turn is another.
    const FileRows rows = layout == RawRows::AsTaken
                              ? FileRows{m_nOrientation & 7, CameraRowLength(), CameraRows(), false}
                              : FileRowsFor(true);
    content.width = rows.width;
    content.height = rows.height;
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
    // The format holds counts only: an image whose pixels live in the colour buffer alone is
    // refused rather than stored black.
    if (!HasMonoPixels() || uint64_t(count) * 2 > FrameBufferBytes() ||
        uint64_t(m_pFrame - m_pPixels.data()) + uint64_t(count) > m_pPixels.size()) {
        fw::messageBox(imageFileMessage(res::IDS_RAW_NO_MONO, path));
        return false;
    }
    std::span<const uint16_t> pixels(m_pFrame, size_t(count));
    std::vector<uint16_t> turned;
    if (rows.turned) {
        try {
            turned.resize(size_t(count));
        } catch (const std::bad_alloc&) {
            fw::messageBox(res::IDS_CANNOT_ALLOCATE_IMAGE, fw::MsgIcon::Error);
            return false;
        }
        picture::toOtherCameraOrder(m_nOrientation, rows.code, m_nWidth, m_nHeight, m_pFrame,
                                    turned.data());
        pixels = turned;
    }
    std::string error;
    if (!writeRawImage(path, content, pixels, error, keepExisting, nameTaken)) {
        if (!error.empty())
            fw::messageBox(error);
        return false;
    }
    return true;
}
