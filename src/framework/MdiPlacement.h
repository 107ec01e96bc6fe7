#pragma once
// Where a new child frame goes in the MDI workspace: cascaded from the top left, each window one
// step (a title bar's height) below and right of the one before, back at the top left when the
// next one would not fit inside the workspace.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace fw {

class CascadePlacer {
public:
    // The position of a new window of `size` in a workspace of `workspace` pixels; `step` is
    // the offset from one window to the next.
    QPoint place(const QSize& size, const QSize& workspace, int step);
    void reset() { next_ = 0; }
    // The next new window goes to place `index` of the diagonal (after a cascade of `index`).
    void continueAt(int index) { next_ = index < 0 ? 0 : index; }

private:
    int next_ = 0;   // index of the next position on the diagonal
};

// The Cascade command's places for windows of `sizes`, bottom of the pile first: each one step
// below and right of the one before, keeping its size where that fits in the workspace and
// cut to the room left where it does not; back at the top left once a place lies past the
// middle of the workspace.
std::vector<QRect> cascadeRects(const std::vector<QSize>& sizes, const QSize& workspace, int step);

}  // namespace fw
