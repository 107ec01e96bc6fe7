#pragma once
// Posting the main frame's private messages: the handler runs from the event loop after the
// poster has returned, and not at all when the main frame has gone meanwhile.
class CMainFrame;
class CVantorView;

// Posts a MainFrameMessage (wParam 1, lParam 0) to the main frame.
void PostMainFrameMessage(CMainFrame* frame, int message);

// Runs the handler of a MainFrameMessage now; 0.
long DispatchMainFrameMessage(CMainFrame& frame, int message, unsigned long wParam, long lParam);

// Posts MsgBalancePointPicked for a pick made in `source`: it is handed on only while that view
// is still the active one, so that the levels given are those of the view that made the pick.
void PostBalancePointPicked(CMainFrame* frame, CVantorView* source);
