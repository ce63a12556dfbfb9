#include "ui/field_style.h"

#include "ui/layout_font.h"
#include "ui/qt_string.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStyleOptionSpinBox>

#include <algorithm>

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

namespace {

// The largest of low..high for which fits holds, where it holds for every value
// below one that it holds for; low - 1 when it holds for none. Each probe loads
// a font, which costs more than all else a window does before it is shown, so
// the range is halved instead of walked.
template <typename Fits>
int largestFitting(int low, int high, Fits&& fits) {
    int found = low - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        if (fits(middle)) {
            found = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return found;
}

} // namespace

QFont fieldFont(const QFont& layoutFont, int textWidth) {
    const QString widest = toQString(kWidestFieldText);
    const auto fits = [&](const QFont& font) {
        return QFontMetrics(font).horizontalAdvance(widest) <= textWidth;
    };
    if (fits(layoutFont)) {
        return layoutFont;
    }
    // Narrower first, which keeps the digits as tall as the labels' text.
    QFont font = layoutFont;
    const int start = font.stretch() == QFont::AnyStretch ? QFont::Unstretched : font.stretch();
    const int stretch = largestFitting(QFont::ExtraCondensed, start, [&](int candidate) {
        font.setStretch(candidate);
        return fits(font);
    });
    font.setStretch(std::max(stretch, int(QFont::ExtraCondensed)));
    if (stretch >= QFont::ExtraCondensed) {
        return font;
    }
    const int largest = QFontInfo(font).pixelSize() - 1;
    if (largest < kSmallestLayoutPixelSize) {
        return font;
    }
    const int size = largestFitting(kSmallestLayoutPixelSize, largest, [&](int candidate) {
        font.setPixelSize(candidate);
        return fits(font);
    });
    font.setPixelSize(std::max(size, kSmallestLayoutPixelSize));
    return font;
}

} // namespace vexilon
