/*
 * Finds the active image window through the application's main frame, giving null or false when no
 * application, main window or active child exists.
 */
#include "document/ActiveImageDocument.h"

#include "document/VantorDoc.h"
#include "framework/Application.h"
#include "framework/MdiFrame.h"

namespace {
fw::MdiFrame* mainFrameWindow()
{
    fw::Application* a = fw::app();
    return a ? a->mainWindow() : nullptr;
}
}  // namespace

CVantorDoc* activeImageDocument()
{
    fw::MdiFrame* main = mainFrameWindow();
    // The cast gives null when the active document is not a CVantorDoc.
    return main ? dynamic_cast<CVantorDoc*>(main->activeDocument()) : nullptr;
}

bool hasActiveImageWindow()
{
    fw::MdiFrame* main = mainFrameWindow();
    return main && main->activeChild();
}
