#include "framework/MdiPlacement.h"

#include <algorithm>

namespace fw {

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

}  // namespace fw
