/*
 * Builds the Image Information dialog from its template and exchanges the user and description
 * texts with its two fields, within their length limits.
 */
#include "document/ImageInfoDlg.h"

#include "framework/DataExchange.h"
#include "resources/ImageDialogTemplates.h"

CImageInfoDlg::CImageInfoDlg(QWidget* parent) : fw::Dialog(parent)
{
    createFromTemplate(res::imageInfoTemplate());
}

void CImageInfoDlg::DoDataExchange(fw::DataExchange& dx)
{
    dx.text(IdUser, m_strUser, kUserMax);
    dx.text(IdDescription, m_strDescription, kDescriptionMax);
}
