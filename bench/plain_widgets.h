#pragma once

#include <QWidget>

#include <memory>

namespace vexilon::bench {

// The window's controls as plain Qt widgets (labels, a line edit, push buttons and spin boxes)
// at the layout's places in a widget of the client area's fixed size: what the window would
// cost without its own classes, styles, fonts and accessible names.
[[nodiscard]] std::unique_ptr<QWidget> plainWidgets();

} // namespace vexilon::bench
