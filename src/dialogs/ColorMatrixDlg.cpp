#include "dialogs/ColorMatrixDlg.h"

#include "dialogs/DialogTable.h"
#include "framework/DataExchange.h"
#include "resources/ImageDialogStringIds.h"

#include <algorithm>

namespace {

using dlgtable::Kind;

// Template 153: column headings, row labels and the nine entries.
constexpr dlgtable::Control kControls[] = {
    {Kind::Label, -1, "Red", 53, 12, 20, 8},
    {Kind::Label, -1, "Green", 104, 12, 22, 8},
    {Kind::Label, -1, "Blue", 159, 12, 18, 8},
    {Kind::Label, -1, "Red", 12, 28, 24, 8},
    {Kind::NumberEdit, 1144, "", 41, 25, 40, 14},
    {Kind::NumberEdit, 1145, "", 94, 25, 40, 14},
    {Kind::NumberEdit, 1146, "", 147, 25, 40, 14},
    {Kind::Label, -1, "Green", 12, 54, 24, 8},
    {Kind::NumberEdit, 1147, "", 41, 51, 40, 14},
    {Kind::NumberEdit, 1148, "", 94, 51, 40, 14},
    {Kind::NumberEdit, 1149, "", 147, 51, 40, 14},
    {Kind::Label, -1, "Blue", 12, 81, 24, 8},
    {Kind::NumberEdit, 1150, "", 41, 78, 40, 14},
    {Kind::NumberEdit, 1151, "", 94, 78, 40, 14},
    {Kind::NumberEdit, 1152, "", 147, 78, 40, 14},
    {Kind::DefaultButton, fw::IdOk, "OK", 41, 104, 50, 14},
    {Kind::Button, fw::IdCancel, "Cancel", 137, 104, 50, 14},
};
constexpr dlgtable::Template kTemplate = {212, 125, res::IDS_COLOR_MATRIX_TITLE, kControls,
                                          std::size(kControls)};

}  // namespace

CColorMatrixDlg::CColorMatrixDlg(QWidget* parent) : fw::Dialog(parent)
{
    dlgtable::build(*this, kTemplate);
}

void CColorMatrixDlg::DoDataExchange(fw::DataExchange& dx)
{
    for (int i = 0; i < 9; ++i)
        dx.number(IdFirstEntry + i, m_matrix[i]);
}

bool CColorMatrixDlg::OnInitDialog()
{
    fw::Dialog::onInitDialog();   // fills the entries
    std::copy(std::begin(m_matrix), std::end(m_matrix), std::begin(m_backup));
    return true;
}

void CColorMatrixDlg::OnOK()
{
    // One reading: a bad entry draws one message and the dialog stays open.
    if (updateData(true))
        endDialog(fw::IdOk);
}

void CColorMatrixDlg::OnCancel()
{
    std::copy(std::begin(m_backup), std::end(m_backup), std::begin(m_matrix));
    endDialog(fw::IdCancel);
}
