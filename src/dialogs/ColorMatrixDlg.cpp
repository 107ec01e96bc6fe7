/*
 * Edits the nine matrix entries through data exchange. A copy is taken right after the entries are
 * filled, so Cancel can put the matrix back to the values it opened with.
 */
#include "dialogs/ColorMatrixDlg.h"

#include "dialogs/CaptionFrame.h"
#include "framework/DataExchange.h"
#include "resources/ImageDialogTemplates.h"

#include <algorithm>

CColorMatrixDlg::CColorMatrixDlg(QWidget* parent) : fw::Dialog(parent)
{
    createFromTemplate(res::colorMatrixTemplate());
    dlgframe::captionWithCloseBox(*this);
}

void CColorMatrixDlg::DoDataExchange(fw::DataExchange& dx)
{
    // Entry i maps to control IdFirstEntry + i, so m_matrix[4], the green-from-green term, is
    // control 1148.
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
