// Ctrl+B in an image window: the Color Balance window of the main frame, shown or gone.
#include "display/VantorView.h"

#include "app/VantorApp.h"
#include "dialogs/ColorBalanceDlg.h"
#include "mainwnd/MainFrame.h"

void CVantorView::OnColorBalance()
{
    auto* frame = dynamic_cast<CMainFrame*>(m_pApp ? m_pApp->mainWindow() : nullptr);
    if (frame && frame->m_pColorBalanceDlg)
        frame->m_pColorBalanceDlg->ToggleWindow();
}
