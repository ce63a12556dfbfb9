#pragma once

#include <QFont>

namespace vexilon {

// The font the window's controls use: the platform's default GUI font, made narrower and then
// smaller only as far as needed for every label of the pixel layout to show its whole text in
// its box. The layout was drawn for a compact dialog font; most desktops default to a wider one.
[[nodiscard]] QFont layoutFont(const QFont& platformFont);

// True when every label's text, wrapped at word boundaries, fits inside its box.
[[nodiscard]] bool everyLabelFits(const QFont& font);

// Below this the text gets hard to read; a font is never made smaller.
inline constexpr int kSmallestLayoutPixelSize = 9;

} // namespace vexilon
