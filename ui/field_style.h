#pragma once

#include <QFont>
#include <QProxyStyle>

#include <string_view>

namespace vexilon {

// The widest text a numeric field must show whole: the largest value the energy values, the time
// limits and the enemy values hold.
inline constexpr std::string_view kWidestFieldText = "25599";

inline constexpr int kFieldFrameWidth = 2;
inline constexpr int kFieldArrowWidth = 12;

// The numeric fields' look: the platform's style with a thinner frame and narrower arrows, so a
// 45-pixel box keeps room for five digits.
class FieldStyle : public QProxyStyle {
    Q_OBJECT

public:
    [[nodiscard]] QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                       SubControl part, const QWidget* widget) const override;
};

// The width a line edit of this width has for its text: it keeps two pixels free on each side
// and one for the cursor after the last character.
[[nodiscard]] constexpr int textWidthOfEdit(int editWidth) noexcept {
    return editWidth - 2 * 2 - 1;
}

// The window's font, narrowed and then made smaller only as far as needed for kWidestFieldText to
// fit into textWidth pixels; never smaller than the smallest size the layout uses.
[[nodiscard]] QFont fieldFont(const QFont& layoutFont, int textWidth);

} // namespace vexilon
