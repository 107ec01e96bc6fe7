// Posting and dispatching the main frame's private messages.
#include "mainwnd/MainFrameMessages.h"

#include "display/VantorView.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <QMetaObject>
#include <QPointer>

// A null frame is ignored. Otherwise the message is dispatched later with wParam 1 and lParam 0,
// and only if the frame still exists then.
void PostMainFrameMessage(CMainFrame* frame, int message)
{
    if (!frame)
        return;
    QPointer<CMainFrame> target(frame);
    QMetaObject::invokeMethod(
        frame, [target, message] { if (target) DispatchMainFrameMessage(*target, message, 1, 0); },
        Qt::QueuedConnection);
}

// Unknown message numbers call nothing and return 0.
long DispatchMainFrameMessage(CMainFrame& frame, int message, unsigned long wParam, long lParam)
{
    switch (message) {
    case MsgApplyColorSettings: return frame.OnApplyColorSettings(wParam, lParam);
    case MsgViewLevelsChanged: return frame.OnViewLevelsChanged(wParam, lParam);
    case MsgStartBalancePick: return frame.OnStartBalancePick(wParam, lParam);
    case MsgBalancePointPicked: return frame.OnBalancePointPicked(wParam, lParam);
    case MsgExperimentChanged: return frame.OnExperimentChanged(wParam, lParam);
    default: return 0;
    }
}

// Tracks both the frame and the view, so the call is dropped if either is destroyed before the
// event loop reaches it.
void PostBalancePointPicked(CMainFrame* frame, CVantorView* source)
{
    if (!frame || !source)
        return;
    QPointer<CMainFrame> target(frame);
    QPointer<CVantorView> picked(source);
    QMetaObject::invokeMethod(
        frame,
        [target, picked] {
            // A closed view makes `picked` null, and a switch to another view fails the
            // comparison; either way the handler is not called.
            if (target && picked && target->ActiveImageView() == picked.data())
                target->OnBalancePointPicked(1, 0);
        },
        Qt::QueuedConnection);
}
