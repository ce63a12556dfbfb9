/*
 * Draws a heading piece by piece instead of as one string. The constructor hands the whole text to
 * QLabel, which keeps it for readers, while runs() works out a box for each piece and paintEvent
 * draws those.
 */
#include "ui/heading_label.h"

#include "ui/qt_string.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vexilon {

// heading is kept by reference, so it must outlive the label.
HeadingLabel::HeadingLabel(const ColumnHeading& heading, const QString& text, QWidget* parent)
    : QLabel(parent), m_heading(heading) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
}

std::vector<HeadingLabel::Run> HeadingLabel::runs() const {
    const QFontMetrics metrics(font());
    const QRect area = contentsRect();
    std::vector<Run> runs;
    // The leftmost x the next run may take; after a run it lies one space past that run.
    int end = area.left();
    if (!m_heading.table.empty()) {
        const QString title = toQString(m_heading.table) + u':';
        const int width = metrics.horizontalAdvance(title);
        runs.push_back({title, QRect(area.left(), area.top(), width, metrics.height())});
        end = area.left() + width + metrics.horizontalAdvance(u' ');
    }
    for (std::size_t i = 0; i < m_heading.heads.size(); ++i) {
        const QString head = toQString(m_heading.heads[i]);
        const int width = metrics.horizontalAdvance(head);
        // Subtracting x() turns the parent's coordinates into the label's. A head wider than its
        // box then starts left of it, unless end holds it back.
        const int columnLeft = m_heading.firstColumnX + static_cast<int>(i) * kColumnPitch - x();
        // Centred over its boxes, but never over the run before it.
        const int left = std::max(columnLeft + (kColumnBoxWidth - width) / 2, end);
        runs.push_back({head, QRect(left, area.top(), width, metrics.height())});
        end = left + width + metrics.horizontalAdvance(u' ');
    }
    return runs;
}

// QLabel's own paintEvent is not called, as it would draw the text a second time.
void HeadingLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    for (const Run& run : runs()) {
        painter.drawText(run.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, run.text);
    }
}

} // namespace vexilon
