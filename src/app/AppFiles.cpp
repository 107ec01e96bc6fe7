// File Open, the recent images, the file-type probe and Close All.
#include "app/VantorApp.h"

#include "app/LoopDocument.h"
#include "document/VantorDoc.h"
#include "framework/DocTemplate.h"
#include "framework/FileDialog.h"
#include "framework/Menu.h"
#include "framework/MessageBox.h"
#include "framework/StringTable.h"
#include "mainwnd/MainFrame.h"
#include "resources/AppStringIds.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <tiffio.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>

extern "C" {
#include <jpeglib.h>
}

namespace {

// Gives the Open dialog filter for the last type opened. All four TIFF kinds share filter 1, and
// FileTypeAny or any other value gives 0.
int filterIndexForType(ImageFileType type)
{
    switch (type) {
    case FileTypeTiff8:
    case FileTypeTiff16:
    case FileTypeTiff24:
    case FileTypeTiff48:
        return 1;
    case FileTypeJpeg:
        return 2;
    case FileTypeBmp:
        return 3;
    case FileTypeImg:
        return 4;
    default:
        return 0;
    }
}

// Filter 1 gives FileTypeTiff16, which ProbeImageFile replaces with the TIFF kind it finds. Any
// index other than 1 to 4 gives FileTypeAny.
ImageFileType typeForFilterIndex(int index)
{
    switch (index) {
    case 1:
        return FileTypeTiff16;
    case 2:
        return FileTypeJpeg;
    case 3:
        return FileTypeBmp;
    case 4:
        return FileTypeImg;
    default:
        return FileTypeAny;
    }
}

// Type of a recent entry from its lower-cased path: the first occurrence anywhere counts.
ImageFileType typeForRecentPath(const std::string& path)
{
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // A .tif at position 0 does not count. .tif is tested before .img, so /data/a.img.tif counts
    // as TIFF, and .tiff matches as well.
    const size_t tif = lower.find(".tif");
    if (tif != std::string::npos && tif > 0)
        return FileTypeTiff16;
    if (lower.find(".img") != std::string::npos)
        return FileTypeImg;
    if (lower.find(".jpg") != std::string::npos)
        return FileTypeJpeg;
    if (lower.find(".bmp") != std::string::npos)
        return FileTypeBmp;
    return FileTypeAny;
}

// Size of a raw image file from its header; false when it is not one.
bool probeRaw(const std::string& path, int32_t& width, int32_t& height)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    char magic[5] = {};
    in.read(magic, 4);
    // The four bytes read, with a NUL added, pass when QVI appears anywhere among them.
    if (!in || std::strstr(magic, "QVI") == nullptr)
        return false;
    // Skips 260 bytes past the magic, so width and height are the two 32-bit values at byte 264.
    // They are read in the machine's byte order and are not range-checked.
    in.seekg(120 + 120 + 20, std::ios::cur);
    int32_t size[2] = {};
    in.read(reinterpret_cast<char*>(size), sizeof size);
    if (!in)
        return false;
    width = size[0];
    height = size[1];
    return true;
}

// Reads only the first directory. A missing width or length stays 0, and bits and samples fall
// back to libtiff's defaults. One sample gives a mono kind and more give a colour kind. Exactly 16
// bits picks the 16- or 48-bit kind and any other depth the 8- or 24-bit kind, so 3 samples of 16
// bits give FileTypeTiff48.
bool probeTiff(const std::string& path, ImageFileType& type, int32_t& width, int32_t& height)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return false;
    uint32_t w = 0, h = 0;
    uint16_t bits = 1, samples = 1;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFClose(tif);
    if (samples <= 1)
        type = bits == 16 ? FileTypeTiff16 : FileTypeTiff8;
    else
        type = bits == 16 ? FileTypeTiff48 : FileTypeTiff24;
    width = int32_t(std::min<uint32_t>(w, INT32_MAX));
    height = int32_t(std::min<uint32_t>(h, INT32_MAX));
    return true;
}

// The libjpeg error manager is the first member, so the err pointer libjpeg holds can be cast back
// to the whole struct to reach the jump buffer.
struct JpegProbeError {
    jpeg_error_mgr manager;
    std::jmp_buf exit;
};

// Replaces libjpeg's default error exit, which ends the process, with a jump back into probeJpeg's
// setjmp.
void jpegProbeFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegProbeError*>(info->err)->exit, 1);
}

// Drops libjpeg's messages instead of printing them.
void jpegProbeMessage(j_common_ptr) {}

bool probeJpeg(const std::string& path, int32_t& width, int32_t& height)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    jpeg_decompress_struct info;
    JpegProbeError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegProbeFailed;
    error.manager.output_message = jpegProbeMessage;
    // A damaged file ends the probe, not the program.
    if (setjmp(error.exit)) {
        jpeg_destroy_decompress(&info);
        std::fclose(f);
        return false;
    }
    // Only the header is read, so the size is the one the frame header states and is not checked
    // against the data after it.
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f);
    jpeg_read_header(&info, TRUE);
    width = int32_t(info.image_width);
    height = int32_t(info.image_height);
    jpeg_destroy_decompress(&info);
    std::fclose(f);
    return true;
}

// Needs a 14-byte file header that starts with BM and a 40-byte info header. Width and height are
// the little-endian 32-bit values at bytes 4 and 8 of the info header, kept signed, so a negative
// height comes back negative.
bool probeBmp(const std::string& path, int32_t& width, int32_t& height)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    unsigned char fileHeader[14];
    unsigned char infoHeader[40];
    in.read(reinterpret_cast<char*>(fileHeader), sizeof fileHeader);
    if (in.gcount() != 14 || fileHeader[0] != 'B' || fileHeader[1] != 'M')
        return false;
    in.read(reinterpret_cast<char*>(infoHeader), sizeof infoHeader);
    if (in.gcount() != 40)
        return false;
    auto int32At = [&](int at) {
        uint32_t v = uint32_t(infoHeader[at]) | uint32_t(infoHeader[at + 1]) << 8 |
                     uint32_t(infoHeader[at + 2]) << 16 | uint32_t(infoHeader[at + 3]) << 24;
        return static_cast<int32_t>(v);
    };
    width = int32At(4);
    height = int32At(8);
    return true;
}

// A path as the File menu shows it: at most 30 characters, keeping the file name.
std::string shortenedPath(const std::string& path)
{
    constexpr size_t kMax = 30;
    if (path.size() <= kMax)
        return path;
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Keeps the first folder and the file name, so /data/images/series/run7/cell.tif, which has 33
    // characters, becomes /data/.../cell.tif. If that is still too long, the bare name is used,
    // cut to 30 characters if needed.
    const size_t first = path.find('/', 1);
    if (first != std::string::npos && first < slash) {
        std::string s = path.substr(0, first + 1) + ".../" + name;
        if (s.size() <= kMax)
            return s;
    }
    if (name.size() <= kMax)
        return name;
    return name.substr(0, kMax);
}

}  // namespace

void CVantorApp::OnFileOpen()
{
    // No document is created while a run goes on.
    if (IsRunInProgress())
        return;
    fw::FileDialogRequest request;
    request.open = true;
    request.defaultExtension = fw::loadString(res::IDS_OPEN_DEFAULT_EXTENSION);
    request.filter = fw::loadString(res::IDS_OPEN_FILTER);
    request.filterIndex = filterIndexForType(m_nOpenFileType);
    const fw::FileDialogAnswer answer = fw::runFileDialog(request);
    if (!answer.accepted)
        return;
    // The filter chosen sets the type to probe for. Only a file the probe accepts is opened and
    // added to the recent list.
    m_nOpenFileType = typeForFilterIndex(answer.filterIndex);
    const std::string path = answer.path;
    if (ProbeImageFile(path)) {
        openDocumentFile(path);
        if (m_pImageMRU)
            m_pImageMRU->add(path);
    } else {
        fw::messageBox(res::IDS_INVALID_FILE, fw::MsgIcon::None);
    }
}

void CVantorApp::OnOpenRecentFile1() { OpenRecentFile(0); }
void CVantorApp::OnOpenRecentFile2() { OpenRecentFile(1); }
void CVantorApp::OnOpenRecentFile3() { OpenRecentFile(2); }
void CVantorApp::OnOpenRecentFile4() { OpenRecentFile(3); }

// Recent entries carry no type, so the type is guessed from the path before probing. An empty slot
// does nothing.
void CVantorApp::OpenRecentFile(int index)
{
    if (IsRunInProgress() || !m_pImageMRU)
        return;
    const std::string path = m_pImageMRU->entry(index);
    if (path.empty())
        return;
    m_nOpenFileType = typeForRecentPath(path);
    if (ProbeImageFile(path))
        openDocumentFile(path);
    else
        fw::messageBox(res::IDS_INVALID_FILE, fw::MsgIcon::None);
}

void CVantorApp::OnUpdateRecentFileMenu(fw::CommandUi& ui)
{
    if (!m_pImageMRU)
        return;
    CMainFrame* frame = MainFrame();
    // The menu item of the first entry stands for the list: the other entries follow it.
    if (ui.menu && ui.action && frame) {
        // Items for entries 2 to 4 left from an earlier update are removed first, so rebuilding on
        // every update makes no duplicates.
        for (QAction* a : ui.menu->actions()) {
            const int id = fw::actionCommand(a);
            if (id > cmd::RecentFile1 && id <= cmd::RecentFile4) {
                ui.menu->removeAction(a);
                a->deleteLater();
            }
        }
        const QList<QAction*> items = ui.menu->actions();
        const qsizetype at = items.indexOf(ui.action);
        // New items are inserted before the item that follows the first entry, so they sit in
        // order right below it. Insertion stops at the first empty entry.
        QAction* before = (at >= 0 && at + 1 < items.size()) ? items[at + 1] : nullptr;
        for (int i = 1; i < RecentImageList::kSize; ++i) {
            const std::string& entry = m_pImageMRU->entry(i);
            if (entry.empty())
                break;
            fw::addMenuCommand(ui.menu, cmd::RecentFile1 + i,
                               "&" + std::to_string(i + 1) + " " + shortenedPath(entry), *frame,
                               before);
        }
    }
    const std::string& first = m_pImageMRU->entry(0);
    if (first.empty()) {
        ui.setText("Recent File");
        ui.enable(false);
    } else {
        ui.setText("&1 " + shortenedPath(first));
        ui.enable(!IsRunInProgress());
    }
}

// Width and height stay 0 unless the probe succeeds. FileTypeAny and every TIFF kind try TIFF
// first and then fall back to the .img header. On success, the type found, such as FileTypeTiff24
// for an 8-bit RGB TIFF, replaces m_nOpenFileType.
bool CVantorApp::ProbeImageFile(const std::string& path)
{
    m_nImageWidth = 0;
    m_nImageHeight = 0;
    ImageFileType type = m_nOpenFileType;
    int32_t width = 0, height = 0;
    bool ok = false;
    switch (type) {
    case FileTypeAny:
    case FileTypeTiff8:
    case FileTypeTiff16:
    case FileTypeTiff24:
    case FileTypeTiff48:
        ok = probeTiff(path, type, width, height);
        if (!ok) {
            ok = probeRaw(path, width, height);
            type = FileTypeImg;
        }
        break;
    case FileTypeImg:
        ok = probeRaw(path, width, height);
        break;
    case FileTypeJpeg:
        ok = probeJpeg(path, width, height);
        break;
    case FileTypeBmp:
        ok = probeBmp(path, width, height);
        break;
    default:
        ok = false;
        break;
    }
    if (!ok)
        return false;
    m_nOpenFileType = type;
    m_nImageWidth = width;
    m_nImageHeight = height;
    return true;
}

void CVantorApp::OnCloseAll()
{
    fw::DocTemplate* t = docTemplate();
    if (!t)
        return;
    // A document that is busy, or one that a Focus or Scan loop runs on (idle between frames,
    // and not necessarily the active one), stays open.
    std::vector<QPointer<CVantorDoc>> docs;
    for (fw::Document* d : t->documents()) {
        auto* doc = dynamic_cast<CVantorDoc*>(d);
        if (doc && !doc->isClosing() && doc->m_nState == DocIdle &&
            !LoopDocumentMark::isLooping(doc))
            docs.emplace_back(doc);
    }
    // Documents are gathered as QPointers before any prompt, because a destroyed one then reads as
    // null and is skipped. Every document is asked to save before any is closed, so cancelling one
    // prompt keeps them all open.
    for (auto& doc : docs)
        if (doc && !doc->saveModified())
            return;
    // A document may have begun closing during the save prompts, so it is checked again.
    for (auto& doc : docs)
        if (doc && !doc->isClosing())
            doc->onCloseDocument();
}
