#pragma once

#include <QString>

#include <string_view>

namespace vexilon {

// A text of the core, which holds UTF-8, as Qt holds it; the view need not end in a NUL.
[[nodiscard]] inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace vexilon
