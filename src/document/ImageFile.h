#pragma once
// The program's file dialog, for File Open and Save As. It adds nothing to the framework's file
// dialog: the arguments are passed on, the filter index counts from 1 and is read back after.
#include <string>

class QWidget;

class CImageFile {
public:
    // Flags, as the commands pass them.
    static constexpr unsigned kOverwritePrompt = 0x2;
    static constexpr unsigned kHideReadOnly = 0x4;
    static constexpr unsigned kLongNames = 0x200000;

    CImageFile(bool open, const std::string& defaultExtension, const std::string& fileName,
               unsigned flags, const std::string& filter, QWidget* parent = nullptr);

    // Runs the dialog: fw::IdOk or fw::IdCancel.
    int DoModal();
    const std::string& GetPathName() const { return m_strPath; }

    // The filter shown first (0: the first), and after OK the one chosen, from 1.
    int m_nFilterIndex = 0;

private:
    bool m_bOpen;
    std::string m_strDefaultExtension;
    std::string m_strFileName;
    unsigned m_nFlags;
    std::string m_strFilter;
    std::string m_strPath;
};
