#pragma once
// The colour reference render set up as a view renders: its settings, means and channel tables,
// and its document's file type.
#include "ColourReference.h"

#include "display/VantorView.h"
#include "document/VantorDoc.h"

namespace colour_ref {

inline RenderSetup renderSetupOf(const CVantorView& view)
{
    RenderSetup rs;
    rs.settings = view.m_settings;
    rs.mean[0] = view.m_nMeanRed;
    rs.mean[1] = view.m_nMeanGreen;
    rs.mean[2] = view.m_nMeanBlue;
    rs.lut[0] = view.m_pRedLut;
    rs.lut[1] = view.m_pGreenLut;
    rs.lut[2] = view.m_pBlueLut;
    rs.fileType = view.m_pDoc ? int(view.m_pDoc->m_nFileType) : 0;
    return rs;
}

}  // namespace colour_ref
