/*
 * Computes cascade positions: CascadePlacer gives offsets along the diagonal for new windows one
 * at a time, and cascadeRects lays out every window of the Cascade command in one pass.
 */
#include "framework/MdiPlacement.h"

#include <algorithm>

namespace fw {

// A step below 1 counts as 1, and index 0 is used even when it does not fit; for example, with
// step 20, size 300x200 and workspace 400x300, indices 0 to 5 fit, so the seventh window wraps to
// 0.
QPoint CascadePlacer::place(const QSize& size, const QSize& workspace, int step)
{
    step = std::max(step, 1);
    auto fits = [&](int index) {
        const int offset = index * step;
        return offset + size.width() <= workspace.width() &&
               offset + size.height() <= workspace.height();
    };
    if (next_ > 0 && !fits(next_))
        next_ = 0;
    const int offset = next_ * step;
    ++next_;
    return QPoint(offset, offset);
}

// Wraps when twice the offset passes either dimension; for example, workspace 400x300 and step 20
// send the ninth window (offset 160) back to 0. Sizes are never cut below 1.
std::vector<QRect> cascadeRects(const std::vector<QSize>& sizes, const QSize& workspace, int step)
{
    step = std::max(step, 1);
    std::vector<QRect> rects;
    int index = 0;
    for (const QSize& size : sizes) {
        int offset = index * step;
        if (index > 0 && (2 * offset > workspace.width() || 2 * offset > workspace.height())) {
            index = 0;
            offset = 0;
        }
        ++index;
        const int w = std::max(1, std::min(size.width(), workspace.width() - offset));
        const int h = std::max(1, std::min(size.height(), workspace.height() - offset));
        rects.emplace_back(offset, offset, w, h);
    }
    return rects;
}

}  // namespace fw
