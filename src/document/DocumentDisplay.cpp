/*
 * Hands a document's rendering to the active image window's view when that view implements
 * DocumentDisplay. When there is no application, a stop has been requested or there is no such
 * view, the document is set idle instead.
 */
#include "document/DocumentDisplay.h"

#include "app/VantorApp.h"
#include "document/VantorDoc.h"
#include "framework/MdiFrame.h"
#include "framework/View.h"

DocumentDisplay* documentDisplay(fw::View* view) { return dynamic_cast<DocumentDisplay*>(view); }

void CVantorDoc::UpdateDisplay()
{
    // The document's own application pointer comes first; the framework's application object is
    // used only when the document holds none.
    AppState* app = m_pApp ? m_pApp : dynamic_cast<AppState*>(fw::app());
    // A stopped run shows nothing more.
    if (!app || app->StopRequest()) {
        m_nState = DocIdle;
        return;
    }
    // The active image window's view.
    fw::MdiFrame* main = app->mainWindow();
    DocumentDisplay* view = main ? documentDisplay(main->activeView()) : nullptr;
    if (!view) {
        m_nState = DocIdle;
        return;
    }
    view->ShowDocument(*this);
}
