/*
 * Tries the platform's font first, then condensed ones of falling size, and takes the first that
 * everyLabelFits accepts.
 */
#include "ui/layout_font.h"

#include "ui/control_layout.h"
#include "ui/qt_string.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QString>

namespace vexilon {

bool everyLabelFits(const QFont& font) {
    const QFontMetrics metrics(font);
    for (const ControlSpec& spec : controlLayout()) {
        if (spec.kind != ControlKind::Label) {
            continue;
        }
        // The 0xFFFF height leaves room to wrap, so a text too tall for its box shows in needed; a
        // single long word, which is not broken, shows in its width.
        const QString text = toQString(spec.text);
        // The same wrapping a word-wrapped plain-text label does.
        const QRect needed = metrics.boundingRect(
            QRect(0, 0, spec.width, 0xFFFF), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        if (needed.width() > spec.width || needed.height() > spec.height) {
            return false;
        }
    }
    return true;
}

QFont layoutFont(const QFont& platformFont) {
    if (everyLabelFits(platformFont)) {
        return platformFont;
    }
    QFont font = platformFont;
    font.setStretch(QFont::Condensed);
    // Starts at full size, so from 11 pixels it tests 11, 10 and 9.
    for (int size = QFontInfo(platformFont).pixelSize(); size >= kSmallestLayoutPixelSize; --size) {
        font.setPixelSize(size);
        if (everyLabelFits(font)) {
            return font;
        }
    }
    // Nothing fitted: the font stays condensed at the last size tried.
    return font;
}

} // namespace vexilon
