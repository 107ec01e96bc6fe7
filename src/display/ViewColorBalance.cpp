// Ctrl+B in an image window: the Color Balance window of the main frame, shown or gone.
#include "display/VantorView.h"

#include "app/VantorApp.h"

void CVantorView::OnColorBalance()
{
    if (m_pApp)
        m_pApp->ToggleColorBalanceWindow();
}
