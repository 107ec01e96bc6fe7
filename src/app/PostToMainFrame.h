#pragma once
// A message to the main frame from the event loop.

class CMainFrame;

// Calls `message` on the main frame from the event loop, when the frame still exists then.
void postToMainFrame(CMainFrame* frame, void (CMainFrame::*message)());
