/*
 * Splits the spare space on each axis evenly around the frame.
 */
#include "ui/window_placement.h"

#include <algorithm>

namespace vexilon {

QPoint centredFramePosition(const QRect& screenArea, const QSize& frame) {
    // The cap keeps the offset from going negative: 1000 less 600 gives 200, 1000 less 1200 gives
    // 0.
    const int left = (screenArea.width() - std::min(screenArea.width(), frame.width())) / 2;
    const int top = (screenArea.height() - std::min(screenArea.height(), frame.height())) / 2;
    // The area need not start at (0, 0).
    return screenArea.topLeft() + QPoint(left, top);
}

} // namespace vexilon
