#pragma once
// Where a new child frame goes in the MDI workspace: cascaded from the top left, each window one
// step (a title bar's height) below and right of the one before, back at the top left when the
// next one would not fit inside the workspace.
#include <QPoint>
#include <QSize>

namespace fw {

class CascadePlacer {
public:
    // The position of a new window of `size` in a workspace of `workspace` pixels; `step` is
    // the offset from one window to the next.
    QPoint place(const QSize& size, const QSize& workspace, int step);
    void reset() { next_ = 0; }

private:
    int next_ = 0;   // index of the next position on the diagonal
};

}  // namespace fw
