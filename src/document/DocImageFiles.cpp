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
#include "document/PixelDestination.h"

#include <algorithm>
#include <cstring>
#include <new>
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

// The document's own buffers as the destination of a colour file: the reader's rows go
// straight into the colour buffer.
ColourDestination intoColourBuffer(CVantorDoc& doc)
{
    return [&doc](int32_t width, int32_t height) -> Rgb48Pixel* {
        doc.m_nFrames = 1;
        doc.AllocImage(width, height,
                       uint32_t(std::min<int64_t>(2 * int64_t(width) * height, UINT32_MAX)));
        if (!doc.m_bAllocated || doc.m_pRgb.size() != size_t(width) * size_t(height))
            return nullptr;   // the allocation failure has been shown
        return doc.m_pRgb.data();
    };
}

// The pages of a file that holds the picture as shown (W x H), taken into the document's camera
// order in place through one page of scratch, so that the document's turn shows the file as it
// holds it; nothing to do for an unturned document.
bool takeShownPicture(CVantorDoc& doc, int32_t W, int32_t H)
{
    const int code = doc.m_nOrientation & 7;
    if (code == 0)
        return true;
    const size_t pixels = size_t(W) * size_t(H);
    cpu::FillVector<Rgb48Pixel> scratch;
    try {
        scratch.resize(pixels);
    } catch (const std::bad_alloc&) {
        fw::messageBox(res::IDS_CANNOT_ALLOCATE_IMAGE, fw::MsgIcon::Error);
        return false;
    }
    const auto turn = [&](Rgb48Pixel* page) {
        std::copy_n(page, pixels, scratch.data());
        picture::toCameraOrder(code, W, H, scratch.data(), page);
    };
    for (size_t at = 0; at + pixels <= doc.m_pRgbPages.size(); at += pixels)
        turn(doc.m_pRgbPages.data() + at);
    if (doc.m_pRgb.size() >= pixels)
        turn(doc.m_pRgb.data());
    return true;
}

// A colour image file read by its codec into the document, under the wait cursor; the
// reader's message when it is not read.
bool readColourFile(CVantorDoc& doc, const std::string& path,
                    bool (*read)(const std::string&, const ColourDestination&, std::string&))
{
    fw::WaitCursor wait;
    std::string error;
    if (!read(path, intoColourBuffer(doc), error)) {
        if (!error.empty())
            fw::messageBox(error);
        return false;
    }
    // The file holds the picture as shown: the document keeps its size and its turn shows it.
    doc.KeepShownSize();
    if (!takeShownPicture(doc, doc.m_nWidth, doc.m_nHeight))
        return false;
    doc.m_bColor = 1;
    doc.m_bColourOnly = 1;
    doc.m_bFileRgb8 = 1;
    // Not frames of the camera: never corrected.
    doc.m_acquiredRegion = CameraRegion{};
    return doc.m_bAllocated != 0;
}

// The document's own buffers as the destination of a TIFF: mono pages go straight into the
// frame buffer, made for the most pages the file can hold and cut to those read; a colour page
// into the colour buffer, or, for a file that can hold several, the pages one after another
// into the document's pages, the first then shown in the colour buffer.
class TiffIntoDocument : public TiffDestination {
public:
    explicit TiffIntoDocument(CVantorDoc& doc) : m_doc(doc) {}
    bool begin(TiffKind kind, int32_t width, int32_t height, uint32_t mostPages) override
    {
        m_pixels = size_t(width) * size_t(height);
        m_nMost = mostPages;
        m_doc.m_nFrames = int32_t(mostPages);
        m_doc.AllocImage(width, height,
                         uint32_t(std::min<uint64_t>(2 * uint64_t(m_pixels) * mostPages,
                                                     UINT32_MAX)));
        if (!m_doc.m_bAllocated || m_doc.m_pRgb.size() != m_pixels ||
            m_doc.m_pPixels.size() < m_pixels * mostPages) {
            m_doc.m_nFrames = 1;
            return false;   // the allocation failure has been shown
        }
        if ((kind == TiffRgb24 || kind == TiffRgb48) && mostPages > 1) {
            try {
                m_doc.m_pRgbPages.reserve(m_pixels * mostPages);
            } catch (const std::bad_alloc&) {
                fw::messageBox(res::IDS_CANNOT_ALLOCATE_IMAGE, fw::MsgIcon::Error);
                return false;
            }
        }
        return true;
    }
    uint16_t* monoPage(uint32_t page) override
    {
        return page < m_nMost ? m_doc.m_pPixels.data() + size_t(page) * m_pixels : nullptr;
    }
    Rgb48Pixel* colourPage(uint32_t page) override
    {
        if (page >= m_nMost)
            return nullptr;
        if (m_nMost == 1)
            return m_doc.m_pRgb.data();
        m_doc.m_pRgbPages.resize(m_pixels * (size_t(page) + 1));
        return m_doc.m_pRgbPages.data() + size_t(page) * m_pixels;
    }
    void end(uint32_t pages) override
    {
        m_doc.m_nFrames = int32_t(pages);
        m_doc.m_pPixels.resize(size_t(pages) * m_pixels + 1);
        m_doc.m_pCorrected.assign(size_t(pages), 0);
        if (m_doc.m_pRgbPages.empty())
            return;
        std::copy_n(m_doc.m_pRgbPages.begin(), m_pixels, m_doc.m_pRgb.begin());
        if (pages == 1)
            decltype(m_doc.m_pRgbPages)().swap(m_doc.m_pRgbPages);
    }

private:
    CVantorDoc& m_doc;
    size_t m_pixels = 0;
    uint32_t m_nMost = 0;
};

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
    TiffInfo image;
    TiffIntoDocument into(*this);
    const int code = readTiffFile(path, image, into, m_strReadError);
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
    if (code != TiffRead) {
        // Nothing of a file refused part-way is kept.
        if (m_bAllocated)
            FreeImage();
        m_nFrames = 1;
        return code;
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
    // Each page of a 24-bit file is taken into camera order.
    if (shownPicture && !takeShownPicture(*this, m_nWidth, m_nHeight)) {
        FreeImage();
        m_nFrames = 1;
        return TiffNoRoom;   // the allocation failure has been shown
    }
    // Not frames of the camera: never corrected.
    m_acquiredRegion = CameraRegion{};
    return TiffRead;
}

bool CVantorDoc::ReadColourFile(const std::string& path, ImageFileType type)
{
    if (type == FileTypeBmp)
        return readColourFile(*this, path, readBmpFile);
    return readColourFile(*this, path, readJpegFile);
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
    FileRows rows;
    switch (job.kind) {
    case TiffMono8:
    case TiffMono16:
    case TiffRgb48:
        // Camera rows, like the raw file: the counts of a colour camera's mosaic as taken, the
        // colour buffer as a file read now opens into the picture shown.
        rows = FileRowsFor(job.kind != TiffRgb48);
        job.width = rows.width;
        job.height = rows.height;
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
    // Each page turned into the file's rows goes through one page of scratch.
    std::vector<uint16_t> turnedCounts;
    std::vector<Rgb48Pixel> turnedColours;
    if (rows.turned) {
        try {
            if (job.kind == TiffRgb48)
                turnedColours.resize(pixels);
            else
                turnedCounts.resize(pixels);
        } catch (const std::bad_alloc&) {
            fw::messageBox(res::IDS_CANNOT_ALLOCATE_IMAGE, fw::MsgIcon::Error);
            return false;
        }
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
            if (!m_pFrame || uint64_t(m_pFrame - m_pPixels.data()) + pixels > m_pPixels.size())
                break;
            if (rows.turned) {
                picture::toOtherCameraOrder(m_nOrientation, rows.code, m_nWidth, m_nHeight,
                                            m_pFrame, turnedCounts.data());
                p.mono = turnedCounts;
            } else {
                p.mono = std::span<const uint16_t>(m_pFrame, pixels);
            }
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
            if (rows.turned) {
                picture::toOtherCameraOrder(m_nOrientation, rows.code, m_nWidth, m_nHeight,
                                            m_pRgb.data(), turnedColours.data());
                p.rgb48 = turnedColours;
            } else {
                p.rgb48 = std::span<const Rgb48Pixel>(m_pRgb.data(), pixels);
            }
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
