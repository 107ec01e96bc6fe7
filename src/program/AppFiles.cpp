// File Open, the recent images, the file-type probe and Close All.
#include "program/VantorApp.h"

#include "app/LoopDocument.h"
#include "app/OrientationCode.h"
#include "document/ImageFile.h"
#include "document/VantorDoc.h"
#include "framework/DocTemplate.h"
#include "framework/Dialog.h"
#include "framework/Menu.h"
#include "framework/MessageBox.h"
#include "framework/StringTable.h"
#include "mainwnd/MainFrame.h"
#include "resources/AppStringIds.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "document/BmpImageFile.h"
#include "document/ImageFileBytes.h"
#include "document/JpegImageFile.h"
#include "document/RawImageFile.h"
#include "document/TiffImageFile.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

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

// A JPEG or a bitmap file: its type and size; false when it is neither, or one its reader
// refuses (with the reader's message in `refusal`).
bool probeColourFile(const std::string& path, ImageFileType& type, int64_t& width,
                     int64_t& height, std::string& refusal)
{
    for (const ImageFileType t : {FileTypeJpeg, FileTypeBmp}) {
        const bool found = t == FileTypeJpeg ? probeJpegFile(path, width, height, &refusal)
                                             : probeBmpFile(path, width, height, &refusal);
        if (found) {
            type = t;
            return true;
        }
        if (!refusal.empty())
            return false;
    }
    return false;
}

// The size and type of an image file as far as the readers need them to start; false when
// the file is none of the type asked for, or one its reader refuses (with the reader's message
// in `refusal`). Under All Files every type the program reads is recognised.
bool probeFile(const std::string& path, ImageFileType& type, int64_t& width, int64_t& height,
               std::string& refusal)
{
    // Devices, FIFOs and folders are refused before anything waits on them.
    if (!isRegularFile(path))
        return false;
    const ImageFileType asked = type;
    switch (type) {
    case FileTypeAny:
    case FileTypeTiff8:
    case FileTypeTiff16:
    case FileTypeTiff24:
    case FileTypeTiff48: {
        TiffProbe probe;
        if (probeTiffFile(path, probe)) {
            // A TIFF the reader would refuse is no raw file either.
            refusal = probe.refusal;
            if (!refusal.empty())
                return false;
            type = static_cast<ImageFileType>(probe.kind);
            width = probe.width;
            height = probe.height;
            return true;
        }
        [[fallthrough]];
    }
    case FileTypeImg: {
        // A raw image file the reader refuses carries its message; any other file none.
        RawImageHeaderInfo info;
        std::string error;
        bool rawFile = false;
        if (!readRawImageHeader(path, info, error, &rawFile)) {
            if (rawFile) {
                refusal = error;
                return false;
            }
            return asked == FileTypeAny && probeColourFile(path, type, width, height, refusal);
        }
        type = FileTypeImg;
        width = info.width;
        height = info.height;
        return true;
    }
    case FileTypeJpeg:
        return probeJpegFile(path, width, height, &refusal);
    case FileTypeBmp:
        return probeBmpFile(path, width, height, &refusal);
    default:
        return false;
    }
}

// A path as the File menu shows it, at most 30 characters: the root, "..." in place of the
// leading folders, and as many of the last folders as fit before the file's name; a name too
// long for that is shown alone.
std::string shortenedPath(const std::string& path)
{
    constexpr size_t kMax = 30;
    if (path.size() <= kMax)
        return path;
    const std::string root = path.starts_with('/') ? "/" : "";
    std::vector<std::string> parts;
    size_t from = root.size();
    for (size_t slash; (slash = path.find('/', from)) != std::string::npos; from = slash + 1)
        parts.push_back(path.substr(from, slash - from));
    const std::string name = path.substr(from);
    // Drop folders from the front until the rest fits.
    for (size_t first = 1; first <= parts.size(); ++first) {
        std::string s = root + "...";
        for (size_t i = first; i < parts.size(); ++i)
            s += "/" + parts[i];
        s += "/" + name;
        if (s.size() <= kMax)
            return s;
    }
    return name;
}

}  // namespace

void CVantorApp::OnFileOpen()
{
    // No document is created while a run goes on.
    if (IsRunInProgress())
        return;
    CImageFile dialog(true, fw::loadString(res::IDS_OPEN_DEFAULT_EXTENSION), "",
                      CImageFile::kHideReadOnly | CImageFile::kLongNames,
                      fw::loadString(res::IDS_OPEN_FILTER));
    dialog.m_nFilterIndex = filterIndexForType(m_nOpenFileType);
    if (dialog.DoModal() != fw::IdOk)
        return;
    m_nOpenFileType = typeForFilterIndex(dialog.m_nFilterIndex);
    const std::string path = dialog.GetPathName();
    if (ProbeImageFile(path)) {
        openDocumentFile(path);
        if (m_pImageMRU)
            m_pImageMRU->add(path);
    } else {
        ShowProbeRefusal();
    }
}

void CVantorApp::OnOpenRecentFile1() { OpenRecentFile(0); }
void CVantorApp::OnOpenRecentFile2() { OpenRecentFile(1); }
void CVantorApp::OnOpenRecentFile3() { OpenRecentFile(2); }
void CVantorApp::OnOpenRecentFile4() { OpenRecentFile(3); }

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
        ShowProbeRefusal();
}

void CVantorApp::OnUpdateRecentFileMenu(fw::CommandUi& ui)
{
    if (!m_pImageMRU)
        return;
    CMainFrame* frame = MainFrame();
    // The menu item of the first entry stands for the list: the other entries follow it.
    if (ui.menu && ui.action && frame) {
        for (QAction* a : ui.menu->actions()) {
            const int id = fw::actionCommand(a);
            if (id > cmd::RecentFile1 && id <= cmd::RecentFile4) {
                ui.menu->removeAction(a);
                a->deleteLater();
            }
        }
        const QList<QAction*> items = ui.menu->actions();
        const qsizetype at = items.indexOf(ui.action);
        QAction* before = (at >= 0 && at + 1 < items.size()) ? items[at + 1] : nullptr;
        for (int i = 1; i < RecentImageList::kSize; ++i) {
            const std::string& entry = m_pImageMRU->entry(i);
            if (entry.empty())
                break;
            std::string text = "&";
            text += char('1' + i);
            text += ' ';
            text += shortenedPath(entry);
            fw::addMenuCommand(ui.menu, cmd::RecentFile1 + i, text, *frame, before);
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

void CVantorApp::OnUpdateOpenDocument(fw::CommandUi& ui) { ui.enable(!IsRunInProgress()); }

bool CVantorApp::ProbeImageFile(const std::string& path)
{
    SetImageSize(0, 0);
    ImageFileType type = m_nOpenFileType;
    int64_t width = 0, height = 0;
    // A size the readers would refuse never reaches the window that is sized from it.
    m_strProbeRefusal.clear();
    if (!probeFile(path, type, width, height, m_strProbeRefusal))
        return false;
    if (!imageSizeAcceptable(width, height)) {
        m_strProbeRefusal = imageSizeMessage(path, width, height);
        return false;
    }
    m_nOpenFileType = type;
    // The size of the image as the document will hold it: camera rows (8-, 16- and 48-bit
    // TIFFs, raw files) are exchanged under an odd Acquire rotation, so that the new window is
    // sized for the turned image; a 24-bit file holds the picture as shown, at its own size.
    const bool shownPicture = type == FileTypeTiff24 || type == FileTypeJpeg || type == FileTypeBmp;
    const bool turned =
        !shownPicture &&
        orient::swapsAxes(orient::halfOrientationCode(m_activeExperiment, SettingsAcquire));
    SetImageSize(int32_t(turned ? height : width), int32_t(turned ? width : height));
    return true;
}

void CVantorApp::ShowProbeRefusal() const
{
    if (m_strProbeRefusal.empty())
        fw::messageBox(res::IDS_INVALID_FILE, fw::MsgIcon::None);
    else
        fw::messageBox(m_strProbeRefusal);
}

void CVantorApp::OpenDroppedFile(const std::string& path)
{
    // No document is created while a run goes on.
    if (IsRunInProgress())
        return;
    const ImageFileType before = m_nOpenFileType;
    m_nOpenFileType = typeForRecentPath(path);
    if (ProbeImageFile(path)) {
        openDocumentFile(path);
        if (m_pImageMRU)
            m_pImageMRU->add(path);
    } else {
        m_nOpenFileType = before;
        ShowProbeRefusal();
    }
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
    for (auto& doc : docs)
        if (doc && !doc->saveModified())
            return;
    for (auto& doc : docs)
        if (doc && !doc->isClosing())
            doc->onCloseDocument();
}
