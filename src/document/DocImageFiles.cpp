// The document's TIFF, JPEG and BMP readers and writers: the codecs fed from and into the
// document's buffers and its first view's display pixels.
#include "document/VantorDoc.h"

#include "app/VantorApp.h"
#include "document/DocumentDisplay.h"
#include "document/BmpImageFile.h"
#include "document/JpegImageFile.h"
#include "document/PictureOrder.h"
#include "document/TiffImageFile.h"
#include "framework/MessageBox.h"
#include "framework/WaitCursor.h"
#include "document/SequenceDlg.h"
#include "resources/DocumentStringIds.h"
#include "document/ImageFileBytes.h"

#include <algorithm>
#include <cstring>
#include <span>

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

// Takes over a colour image read from a BMP or JPEG file: the picture as shown, held in camera
// order, so that the document's turn shows it as the file holds it.
void takeColour(CVantorDoc& doc, int32_t width, int32_t height, std::vector<Rgb48Pixel>& rgb)
{
    doc.m_nFrames = 1;
    doc.AllocImage(width, height,
                   uint32_t(std::min<int64_t>(2 * int64_t(width) * height, UINT32_MAX)));
    doc.KeepShownSize();
    if (doc.m_bAllocated && doc.m_pRgb.size() == rgb.size())
        picture::toCameraOrder(doc.m_nOrientation, width, height, rgb.data(), doc.m_pRgb.data());
    doc.m_bColor = 1;
    doc.m_bColourOnly = 1;
    doc.m_bFileRgb8 = 1;
}

// A colour image file read by its codec into the document, under the wait cursor; the
// reader's message when it is not read.
template <class Image>
bool readColourFile(CVantorDoc& doc, const std::string& path,
                    bool (*read)(const std::string&, Image&, std::string&))
{
    fw::WaitCursor wait;
    Image image;
    std::string error;
    if (!read(path, image, error)) {
        fw::messageBox(error);
        return false;
    }
    takeColour(doc, image.width, image.height, image.rgb);
    // Not frames of the camera: never corrected.
    doc.m_acquiredRegion = CameraRegion{};
    return doc.m_bAllocated != 0;
}

// 0x00RRGGBB of 8-bit colour samples (the low byte of each).
std::vector<uint32_t> packedPixels(std::span<const Rgb48Pixel> rgb)
{
    std::vector<uint32_t> out(rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i)
        out[i] = uint32_t(rgb[i].red & 0xFF) << 16 | uint32_t(rgb[i].green & 0xFF) << 8 |
                 uint32_t(rgb[i].blue & 0xFF);
    return out;
}

// The 8-bit pixels a 24-bit file gave the colour buffer, as the picture shows them (as the file
// held them); empty when the buffer is smaller than the image.
std::vector<uint32_t> shownFilePixels(const CVantorDoc& doc)
{
    const size_t n = size_t(std::max(doc.m_nWidth, 0)) * size_t(std::max(doc.m_nHeight, 0));
    if (n == 0 || doc.m_pRgb.size() < n)
        return {};
    std::vector<Rgb48Pixel> shown(n);
    picture::toShownOrder(doc.m_nOrientation, doc.m_nWidth, doc.m_nHeight, doc.m_pRgb.data(),
                          shown.data());
    return packedPixels(shown);
}

// Walks the frames of a document for a writer: each frame in turn becomes the current one, and
// is rendered when the writer takes what the view shows or the document is in the active window
// (so that every frame is corrected as the display corrects it). The frame current before comes
// back at the end, the display with it; the title stays.
class FrameWalk {
public:
    explicit FrameWalk(CVantorDoc& doc)
        : m_doc(doc), m_pFrame(doc.m_pFrame), m_nNumber(doc.m_nCurrentFrame),
          m_bRender(doc.IsShownInActiveView())
    {
    }
    ~FrameWalk()
    {
        if (!m_bMoved)
            return;
        m_doc.SelectFrame(m_nNumber);
        m_doc.m_pFrame = m_pFrame;
        if (m_bRender)
            m_doc.UpdateDisplay();
        m_doc.updateAllViews(nullptr);
    }
    FrameWalk(const FrameWalk&) = delete;
    FrameWalk& operator=(const FrameWalk&) = delete;

    // False when frame n cannot be shown for a writer that needs the view.
    bool select(int32_t n, bool needsView)
    {
        if (m_doc.m_nFrames <= 1)
            return !needsView || m_bRender || !m_doc.views().empty();
        m_bMoved = true;
        m_doc.SelectFrame(n);
        if (m_bRender) {
            m_doc.UpdateDisplay();
            return true;
        }
        return !needsView;
    }

private:
    CVantorDoc& m_doc;
    MonoPixel* m_pFrame;
    int32_t m_nNumber;
    bool m_bRender;
    bool m_bMoved = false;
};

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
    // A 24-bit file holds the picture as shown; the other kinds hold camera rows.
    const bool shownPicture = image.kind == TiffRgb24;
    if (shownPicture)
        KeepShownSize();
    for (int c = 0; c < 3; ++c) {
        m_wChannelLow[c] = uint16_t(std::min<int32_t>(image.channelLow[c], m_nHistogramSize));
        m_wChannelHigh[c] = image.channelHigh[c];
    }
    m_bColourOnly = m_bColor;
    m_bEightBitCounts = image.kind == TiffMono8 ? 1 : 0;
    m_bFileRgb8 = image.kind == TiffRgb24 ? 1 : 0;
    if (m_bColor) {
        // Each page is a frame; the colour buffer shows the first. The pages of a 24-bit file
        // are the picture as shown: each is taken into camera order.
        const size_t pixels = m_pRgb.size();
        const size_t pages = size_t(std::max(image.frames, 1));
        if (shownPicture && (m_nOrientation & 7) != 0 && image.rgb.size() >= pixels * pages) {
            std::vector<Rgb48Pixel> page(pixels);
            for (size_t f = 0; f < pages; ++f) {
                Rgb48Pixel* at = image.rgb.data() + f * pixels;
                picture::toCameraOrder(m_nOrientation, image.width, image.height, at, page.data());
                std::copy(page.begin(), page.end(), at);
            }
        }
        if (image.frames > 1) {
            m_pRgbPages.assign(image.rgb.begin(), image.rgb.end());
        }
        std::copy_n(image.rgb.begin(), std::min(pixels, image.rgb.size()), m_pRgb.begin());
    } else {
        std::copy(image.mono.begin(), image.mono.end(), m_pPixels.begin());
    }
    // Not frames of the camera: never corrected.
    m_acquiredRegion = CameraRegion{};
    return TiffRead;
}

bool CVantorDoc::ReadColourFile(const std::string& path, ImageFileType type)
{
    if (type == FileTypeBmp)
        return readColourFile<BmpImage>(*this, path, readBmpFile);
    return readColourFile<JpegImage>(*this, path, readJpegFile);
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
    job.eightBitCounts = m_bEightBitCounts != 0;
    // The 24-bit type takes what the view shows, unless the colour buffer holds a file's own
    // 8-bit pixels; the 48-bit type of a camera's colour frame needs it rendered.
    const bool filePixels = m_bFileRgb8 && m_bColourOnly;
    const bool needsView = (job.kind == TiffRgb24 && !filePixels) ||
                           (job.kind == TiffRgb48 && !m_bColourOnly && job.pages > 1);
    std::vector<uint32_t> shown;
    std::vector<uint8_t> rgb8;
    bool pageFailed = false;
    switch (job.kind) {
    case TiffMono8:
    case TiffMono16:
    case TiffRgb48:
        // The rows as the buffers hold them, like the raw file.
        job.width = CameraRowLength();
        job.height = CameraRows();
        if (job.kind != TiffRgb48 ? !HasMonoPixels()
                                  : int64_t(m_pRgb.size()) < int64_t(std::max(job.width, 0)) *
                                                                 std::max(job.height, 0)) {
            fw::messageBox(imageFileMessage(res::IDS_IMAGE_NO_DISPLAY, path));
            return false;
        }
        break;
    case TiffRgb24:
        if (filePixels) {
            job.width = m_nWidth;
            job.height = m_nHeight;
        } else if (!displayedPixels(*this, shown, job.width, job.height)) {
            fw::messageBox(imageFileMessage(res::IDS_IMAGE_NO_DISPLAY, path));
            return false;
        }
        break;
    }
    const size_t pixels = size_t(std::max(job.width, 0)) * size_t(std::max(job.height, 0));
    if (filePixels && job.kind == TiffRgb24 && m_pRgb.size() < pixels) {
        fw::messageBox(imageFileMessage(res::IDS_IMAGE_NO_DISPLAY, path));
        return false;
    }
    // Every page takes its own frame; the current frame is the same afterwards.
    FrameWalk walk(*this);
    job.page = [&](int32_t page) {
        TiffPage p;
        if (!walk.select(page, needsView)) {
            pageFailed = true;
            return p;
        }
        switch (job.kind) {
        case TiffMono8:
        case TiffMono16:
            if (m_pFrame && uint64_t(m_pFrame - m_pPixels.data()) + pixels <= m_pPixels.size())
                p.mono = std::span<const uint16_t>(m_pFrame, pixels);
            break;
        case TiffRgb24:
            if (filePixels) {
                rgb8 = packedRgb(shownFilePixels(*this));
            } else {
                int32_t w = 0, h = 0;
                if (job.pages > 1 &&
                    (!displayedPixels(*this, shown, w, h) || w != job.width || h != job.height)) {
                    pageFailed = true;
                    return p;
                }
                rgb8 = packedRgb(shown);
            }
            p.rgb8 = rgb8;
            break;
        case TiffRgb48:
            p.rgb48 = std::span<const Rgb48Pixel>(m_pRgb.data(), pixels);
            break;
        }
        return p;
    };
    std::string error;
    if (!writeTiffFile(path, job, error)) {
        fw::messageBox(pageFailed ? imageFileMessage(res::IDS_IMAGE_NO_DISPLAY, path) : error);
        return false;
    }
    return true;
}

bool CVantorDoc::colourPixels(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height)
{
    // A file's own 8-bit pixels go back as they were read.
    if (m_bFileRgb8 && m_bColourOnly) {
        width = m_nWidth;
        height = m_nHeight;
        pixels = shownFilePixels(*this);
        return !pixels.empty();
    }
    return displayedPixels(*this, pixels, width, height);
}

bool CVantorDoc::WriteJpeg(const std::string& path, int quality)
{
    fw::WaitCursor wait;
    std::vector<uint32_t> shown;
    int32_t width = 0, height = 0;
    if (!colourPixels(shown, width, height)) {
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
    if (!colourPixels(shown, width, height)) {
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
