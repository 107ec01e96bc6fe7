/*
 * Builds the Image Information dialog from a fixed table of labels, edits and buttons placed in
 * template units. It exchanges the user and description texts with its two edit boxes.
 */
#include "dialogs/ImageInfoDlg.h"

#include "dialogs/ControlTable.h"
#include "framework/DataExchange.h"

namespace {

// Template 130, "Image Information", 162 x 124 units.
constexpr ControlEntry kControls[] = {
    {ControlEntry::Label, -1, "&User", 7, 7, 60, 8},
    {ControlEntry::Edit, CImageInfoDlg::IdUser, "", 7, 17, 147, 14},
    {ControlEntry::Label, -1, "&Description", 7, 40, 60, 8},
    {ControlEntry::MultiLineEdit, CImageInfoDlg::IdDescription, "", 7, 50, 147, 48},
    {ControlEntry::DefaultButton, fw::IdOk, "&OK", 7, 103, 50, 14},
    {ControlEntry::Button, fw::IdCancel, "&Cancel", 104, 103, 50, 14},
};

}  // namespace

CImageInfoDlg::CImageInfoDlg(QWidget* parent) : fw::Dialog(parent)
{
    setTemplateTitle("Image Information");
    setTemplateSize(162, 124);
    buildControls(*this, kControls);
}

void CImageInfoDlg::DoDataExchange(fw::DataExchange& dx)
{
    // Each text is capped at its own maximum length as it is exchanged.
    dx.text(IdUser, m_strUser, kUserMax);
    dx.text(IdDescription, m_strDescription, kDescriptionMax);
}
