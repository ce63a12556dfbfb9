#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace vexilon {

// The top-left corner of a window frame centred on a screen area; a frame larger than the area
// starts at the area's edge.
[[nodiscard]] QPoint centredFramePosition(const QRect& screenArea, const QSize& frame);

} // namespace vexilon
