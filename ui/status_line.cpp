/*
 * Keeps what the status line says as plain values and builds its text from them whenever it is
 * asked for. The setters store what they are told and pass through changed(), which hands the same
 * text() to the tooltip and the accessible description and asks for a repaint, so the three agree.
 */
#include "ui/status_line.h"

#include "core/flows/status_words.h"

#include <QPainter>

namespace vexilon {

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("statusLine"));
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("status"));
    setGeometry(kStatusLineRect);
    // Gives the tooltip and the description their words for the empty state, before any setter has
    // run.
    changed();
}

void StatusLine::setFile(const QString& name, const QString& revision) {
    m_name = name;
    m_revision = revision;
    changed();
}

void StatusLine::setUnpatchedCount(int count) {
    // The same count again costs neither a new tooltip nor a repaint.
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
    return QString::fromStdString(fileStatusLine(m_name.toStdString(), m_revision.toStdString()));
}

QString StatusLine::editsLine() const {
    return QString::fromStdString(editsStatusLine(m_unpatched));
}

void StatusLine::setCleanComparison(int differing, const QString& cleanName) {
    if (differing != m_differing || cleanName != m_cleanName) {
        m_differing = differing;
        m_cleanName = cleanName;
        changed();
    }
}

QString StatusLine::cleanLine() const {
    // The name decides, not the count: 0 differing fields with a name still make a line.
    if (m_cleanName.isEmpty()) {
        return {};
    }
    return QString::fromStdString(cleanStatusLine(m_differing, m_cleanName.toStdString()));
}

QString StatusLine::text() const {
    QString lines = fileLine() + u'\n' + editsLine();
    // An optional line brings its own line break, so a missing one leaves no gap.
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
    // update() only queues the painting, so several setters in a row end in one repaint.
    update();
}

void StatusLine::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
}

} // namespace vexilon
