#include "ui/field_style.h"

#include "ui/layout_font.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStyleOptionSpinBox>

namespace vexilon {

QRect FieldStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                 SubControl part, const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
    if (control != CC_SpinBox || box == nullptr) {
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
    const QRect r = box->rect;
    const int frame = box->frame ? kFieldFrameWidth : 0;
    const int arrowsLeft = r.right() + 1 - frame - kFieldArrowWidth;
    const int middle = r.top() + r.height() / 2;
    switch (part) {
    case SC_SpinBoxUp:
        return {arrowsLeft, r.top() + frame, kFieldArrowWidth, middle - r.top() - frame};
    case SC_SpinBoxDown:
        return {arrowsLeft, middle, kFieldArrowWidth, r.bottom() + 1 - frame - middle};
    case SC_SpinBoxEditField:
        return {r.left() + frame, r.top() + frame, arrowsLeft - r.left() - frame,
                r.height() - 2 * frame};
    case SC_SpinBoxFrame:
        return r;
    default:
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
}

QFont fieldFont(const QFont& layoutFont, int textWidth) {
    const QString widest =
        QString::fromUtf8(kWidestFieldText.data(), static_cast<qsizetype>(kWidestFieldText.size()));
    const auto fits = [&](const QFont& font) {
        return QFontMetrics(font).horizontalAdvance(widest) <= textWidth;
    };
    if (fits(layoutFont)) {
        return layoutFont;
    }
    // Narrower first, which keeps the digits as tall as the labels' text.
    QFont font = layoutFont;
    const int start = font.stretch() == QFont::AnyStretch ? QFont::Unstretched : font.stretch();
    for (int stretch = start; stretch >= QFont::ExtraCondensed; --stretch) {
        font.setStretch(stretch);
        if (fits(font)) {
            return font;
        }
    }
    for (int size = QFontInfo(font).pixelSize() - 1; size >= kSmallestLayoutPixelSize; --size) {
        font.setPixelSize(size);
        if (fits(font)) {
            return font;
        }
    }
    return font;
}

} // namespace vexilon
