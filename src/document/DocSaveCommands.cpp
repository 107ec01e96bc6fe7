// The document's save commands, the save question before its window closes, and Image
// Information.
#include "document/VantorDoc.h"

#include "app/VantorApp.h"
#include "document/ImageFile.h"
#include "document/ImageInfoDlg.h"
#include "document/TiffFormatDlg.h"
#include "document/ImageFileBytes.h"
#include "framework/MessageBox.h"
#include "framework/StringTable.h"
#include "document/SequenceDlg.h"
#include "resources/CommandIds.h"
#include "resources/DocumentStringIds.h"

namespace {

// A sequence's title or path without its " Frame %d" while the Sequence Control window shows
// it: the name is cut before its first blank (unless it starts with one); its folder stays whole.
std::string titleForSaving(const std::string& title, bool sequenceShown)
{
    if (!sequenceShown)
        return title;
    const size_t slash = title.find_last_of('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    const size_t blank = title.find(' ', name);
    if (blank != std::string::npos && blank > name)
        return title.substr(0, blank);
    return title;
}

}  // namespace

void CVantorDoc::ConnectFileCommands()
{
    onCommand(cmd::FileSave, [this] { OnFileSave(); });
    onCommand(cmd::FileSaveAs, [this] { OnFileSaveAs(); });
    onCommand(cmd::ImageInfo, [this] { OnImageInfo(); });
}

void CVantorDoc::OnFileSave() { SaveImage(); }

void CVantorDoc::OnFileSaveAs() { SaveImageAs(); }

bool CVantorDoc::SaveImage()
{
    if (m_strPath.empty())
        return SaveImageAs();
    if (!OnSaveDocument(m_strPath))
        return false;   // reported; the image stays unsaved
    m_bUnsaved = 0;
    return true;
}

bool CVantorDoc::SaveImageAs()
{
    const std::string proposed =
        m_strPath.empty() ? titleForSaving(title(), m_bSequenceShown != 0)
                          : titleForSaving(m_strPath, m_bSequenceShown != 0);
    // An image without counts of its own is not offered as a raw image file.
    const bool rawOffered = HasMonoPixels();
    CImageFile dialog(false, ".tif", proposed,
                      CImageFile::kHideReadOnly | CImageFile::kOverwritePrompt |
                          CImageFile::kLongNames,
                      fw::loadString(rawOffered ? res::IDS_SAVE_FILTER : res::IDS_SAVE_FILTER_COLOUR));
    dialog.m_nFilterIndex = filterIndexForType(m_nFileType);
    if (!rawOffered && dialog.m_nFilterIndex == 4)
        dialog.m_nFilterIndex = 0;
    if (dialog.DoModal() != fw::IdOk)
        return false;
    switch (dialog.m_nFilterIndex) {
    case 1: {
        // The format dialog works on this document, also when another window is active.
        CTiffFormatDlg format(nullptr, this);
        if (format.runModal() != fw::IdOk)
            return false;   // a cancelled format leaves the image unsaved
        break;
    }
    case 2:
        m_nFileType = FileTypeJpeg;
        break;
    case 3:
        m_nFileType = FileTypeBmp;
        break;
    case 4:
        m_nFileType = FileTypeImg;
        break;
    default:
        break;
    }
    const std::string path = dialog.GetPathName();
    if (!OnSaveDocument(path))
        return false;   // reported; the image stays unsaved
    m_bUnsaved = 0;
    // The full path, so that a later Save writes the same file wherever the program runs.
    m_strPath = path;
    // The title takes the file's name; a sequence keeps its frame suffix after it.
    setPathName(path, true);
    if (m_bSequenceShown && m_pSequenceDlg)
        m_pSequenceDlg->TakeBaseTitle(title());
    m_pApp->m_nSaveFileType = m_nFileType;
    return true;
}

bool CVantorDoc::SaveModified()
{
    const bool saveOnClose = half(m_pApp->m_activeExperiment.saveOnClose, m_nHalf) != 0;
    if (!m_bUnsaved || !(saveOnClose || m_bInfoChanged))
        return true;
    std::string text = fw::loadString(res::IDS_SAVE_QUESTION);
    const size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, titleForSaving(title(), m_bSequenceShown != 0));
    switch (fw::messageBox(text, fw::MsgIcon::Question, fw::MsgButtons::YesNoCancel)) {
    case fw::MsgAnswer::Yes:
        // A save that was cancelled or failed keeps the window open.
        if (!SaveImage()) {
            m_pApp->SetQuitRequest(false);
            return false;
        }
        m_bInfoChanged = 0;
        return true;
    case fw::MsgAnswer::No:
        return true;
    default:
        m_pApp->SetQuitRequest(false);
        return false;
    }
}

void CVantorDoc::OnImageInfo()
{
    CImageInfoDlg dialog;
    dialog.m_strUser = m_strUser;
    dialog.m_strDescription = m_strDescription;
    if (dialog.runModal() != fw::IdOk)
        return;
    m_bInfoChanged = 0;
    if (dialog.m_strDescription != m_strDescription) {
        m_strDescription = dialog.m_strDescription;
        m_bInfoChanged = 1;
    }
    if (dialog.m_strUser != m_strUser) {
        m_strUser = dialog.m_strUser;
        m_bInfoChanged = 1;
    }
    if (m_bInfoChanged) {
        m_bUnsaved = 1;
        setModified(true);
    }
}
