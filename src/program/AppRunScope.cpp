/*
 * Refreshes the run-refused toolbar buttons through the main frame, if one exists.
 */
#include "program/AppRunScope.h"

#include "mainwnd/MainFrame.h"

void updateRunRefusedButtons(CVantorApp& app)
{
    if (CMainFrame* frame = app.MainFrame())
        frame->UpdateRunRefusedButtons();
}
