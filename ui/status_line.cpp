/*
 * Paints a short block of text about the loaded file, the unpatched edits, the comparison with a
 * clean ROM and the last outcome. The setters store their part and call changed(), which refreshes
 * the tooltip and the accessible description and asks for a repaint. All three take their words
 * from text().
 */
#include "ui/status_line.h"

#include <QPainter>

namespace vexilon {

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("statusLine"));
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("status"));
    setGeometry(kStatusLineRect);
    changed();
}

void StatusLine::setFile(const QString& name, const QString& revision) {
    m_name = name;
    m_revision = revision;
    changed();
}

void StatusLine::setUnpatchedCount(int count) {
    if (count != m_unpatched) {
        m_unpatched = count;
        changed();
    }
}

void StatusLine::setOutcome(const QString& outcome) {
    m_outcome = outcome;
    changed();
}

QString StatusLine::fileLine() const {
    if (m_name.isEmpty()) {
        return QStringLiteral("no rom loaded");
    }
    // Both arguments are filled in by one call, so a "%2" within the file name is left alone.
    return m_revision.isEmpty() ? m_name : QStringLiteral("%1, %2").arg(m_name, m_revision);
}

QString StatusLine::editsLine() const {
    if (m_unpatched == 0) {
        return QStringLiteral("no edits that are not patched");
    }
    return m_unpatched == 1 ? QStringLiteral("1 field edited, not patched")
                            : QStringLiteral("%1 fields edited, not patched").arg(m_unpatched);
}

void StatusLine::setCleanComparison(int differing, const QString& cleanName) {
    // An empty clean name takes the comparison out of text(), whatever the count.
    if (differing != m_differing || cleanName != m_cleanName) {
        m_differing = differing;
        m_cleanName = cleanName;
        changed();
    }
}

QString StatusLine::cleanLine() const {
    if (m_cleanName.isEmpty()) {
        return {};
    }
    // The count goes in before the name, so a "%1" in the name is not replaced. A count of 0 reads
    // "0 fields differ from".
    return m_differing == 1
               ? QStringLiteral("1 field differs from %1").arg(m_cleanName)
               : QStringLiteral("%1 fields differ from %2").arg(m_differing).arg(m_cleanName);
}

QString StatusLine::text() const {
    QString lines = fileLine() + u'\n' + editsLine();
    if (!m_cleanName.isEmpty()) {
        lines += u'\n' + cleanLine();
    }
    if (!m_outcome.isEmpty()) {
        lines += u'\n' + m_outcome;
    }
    return lines;
}

void StatusLine::changed() {
    // A long outcome is cut at the bottom of the line's box; the tooltip holds it whole.
    setToolTip(text());
    setAccessibleDescription(text());
    // update() only schedules the paint, so several setters called in a row can share one.
    update();
}

void StatusLine::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
}

} // namespace vexilon
