/*
 * Runs the framework's file dialog with the settings given at construction. After DoModal returns
 * OK, the caller reads the chosen path and filter index from this object.
 */
#include "document/ImageFile.h"

#include "framework/Dialog.h"
#include "framework/FileDialog.h"

CImageFile::CImageFile(bool open, const std::string& defaultExtension,
                       const std::string& fileName, unsigned flags, const std::string& filter,
                       QWidget*)
    : m_bOpen(open), m_strDefaultExtension(defaultExtension), m_strFileName(fileName),
      m_nFlags(flags), m_strFilter(filter)
{
}

int CImageFile::DoModal()
{
    fw::FileDialogRequest request;
    request.open = m_bOpen;
    request.defaultExtension = m_strDefaultExtension;
    request.fileName = m_strFileName;
    request.filter = m_strFilter;
    request.filterIndex = m_nFilterIndex;
    request.overwritePrompt = (m_nFlags & kOverwritePrompt) != 0;
    const fw::FileDialogAnswer answer = fw::runFileDialog(request);
    // A cancel leaves the earlier path and filter index as they were.
    if (!answer.accepted)
        return fw::IdCancel;
    m_strPath = answer.path;
    m_nFilterIndex = answer.filterIndex;
    return fw::IdOk;
}
