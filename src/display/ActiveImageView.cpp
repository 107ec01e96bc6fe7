/*
 * Returns the main MDI frame's active view, but only when it is an image view; otherwise it
 * returns null.
 */
#include "display/ActiveImageView.h"

#include "display/VantorView.h"
#include "framework/Application.h"
#include "framework/MdiFrame.h"

CVantorView* activeImageView()
{
    fw::Application* a = fw::app();
    fw::MdiFrame* main = a ? a->mainWindow() : nullptr;
    return main ? dynamic_cast<CVantorView*>(main->activeView()) : nullptr;
}
