#include "ui/field_spin_box.h"

#include "core/rom/field_value.h"
#include "core/tables/field_storage.h"
#include "ui/field_style.h"
#include "ui/qt_string.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>

#include <algorithm>

namespace vexilon {
namespace {

// Tints that stay light enough for the digits to read on them; the help tells what each means.
[[nodiscard]] QColor markTint(FieldMark mark) {
    switch (mark) {
    case FieldMark::Bounded:
        return {255, 204, 188};
    case FieldMark::WillBeWritten:
        return {242, 178, 255};
    case FieldMark::WillBeBounded:
        return {255, 170, 120};
    case FieldMark::Edited:
    case FieldMark::None:
        break;
    }
    return {255, 240, 176};
}

} // namespace

FieldSpinBox::FieldSpinBox(FieldStore& store, FieldId id, QWidget* parent)
    : QAbstractSpinBox(parent), m_store(store), m_id(id), m_range(fieldBound(id)) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Not the wheel: scrolling over the window must not change values on its way.
    setFocusPolicy(Qt::StrongFocus);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setAccelerated(false);
    // A file dropped on a field opens it, as anywhere in the window, rather than typing its name.
    setAcceptDrops(false);
    lineEdit()->setAcceptDrops(false);
    connect(lineEdit(), &QLineEdit::textChanged, this, &FieldSpinBox::storeTypedText);
    showText(QString::fromStdString(m_store.text(m_id)));
}

void FieldSpinBox::showText(const QString& text) {
    // The store reports every write, also the echo of the user's own typing; leaving an equal
    // text alone keeps the cursor where the user has it.
    if (lineEdit()->text() == text) {
        return;
    }
    const QScopedValueRollback guard(m_showing, true);
    lineEdit()->setText(text);
    update();
}

void FieldSpinBox::storeTypedText(const QString& text) {
    update(); // the arrows' enabled state follows the text
    if (m_showing) {
        return;
    }
    const QString before = QString::fromStdString(m_store.text(m_id));
    m_store.setText(m_id, text.toStdString());
    emit edited(m_id, before, text, m_stepping, m_stay);
}

QString FieldSpinBox::steppedText(int steps) const {
    const QString text = lineEdit()->text();
    const long long value = parseFieldValue(text.toStdString());
    const long long next = std::clamp<long long>(value + steps, m_range.low, m_range.high);
    if ((steps > 0 && next < value) || (steps < 0 && next > value)) {
        return text;
    }
    return QString::fromStdString(formatFieldValue(static_cast<std::int32_t>(next)));
}

void FieldSpinBox::stepBy(int steps) {
    const QScopedValueRollback guard(m_stepping, true);
    lineEdit()->setText(steppedText(steps));
}

void FieldSpinBox::setMark(FieldMark mark) {
    if (mark == m_mark) {
        return;
    }
    m_mark = mark;
    // An empty palette takes every colour from the window again.
    QPalette shown;
    if (mark != FieldMark::None) {
        shown = palette();
        shown.setColor(QPalette::Base, markTint(mark));
    }
    setPalette(shown);
    lineEdit()->setPalette(shown);
}

void FieldSpinBox::setDiffersFromClean(bool differs) {
    if (differs != m_differsFromClean) {
        m_differsFromClean = differs;
        update();
    }
}

void FieldSpinBox::paintEvent(QPaintEvent* event) {
    QAbstractSpinBox::paintEvent(event);
    if (m_differsFromClean) {
        // The frame's left edge, which the text never covers, in a colour no tint uses.
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, kFieldFrameWidth, height()), QColor(0, 102, 204));
    }
}

void FieldSpinBox::focusInEvent(QFocusEvent* event) {
    ++m_stay;
    QAbstractSpinBox::focusInEvent(event);
}

void FieldSpinBox::contextMenuEvent(QContextMenuEvent* event) {
    // The line edit's own menu would undo within this field only; whoever listens gives it the
    // window's undo and the field's own entries.
    QMenu menu(this);
    emit menuOpening(m_id, &menu);
    QLineEdit* edit = lineEdit();
    if (!menu.isEmpty()) {
        menu.addSeparator();
    }
    menu.addAction(tr("Cu&t"), edit, &QLineEdit::cut)->setEnabled(edit->hasSelectedText());
    menu.addAction(tr("&Copy"), edit, &QLineEdit::copy)->setEnabled(edit->hasSelectedText());
    menu.addAction(tr("&Paste"), edit, &QLineEdit::paste);
    menu.addAction(tr("Select All"), edit, &QLineEdit::selectAll);
    menu.exec(event->globalPos());
}

QAbstractSpinBox::StepEnabled FieldSpinBox::stepEnabled() const {
    // An arrow is live while it would change the text, so neither goes past the range.
    StepEnabled enabled = StepNone;
    if (isReadOnly()) {
        return enabled;
    }
    if (steppedText(1) != lineEdit()->text()) {
        enabled |= StepUpEnabled;
    }
    if (steppedText(-1) != lineEdit()->text()) {
        enabled |= StepDownEnabled;
    }
    return enabled;
}

QValidator::State FieldSpinBox::validate(QString& /*input*/, int& /*pos*/) const {
    return QValidator::Acceptable;
}

void FieldSpinBox::fixup(QString& /*input*/) const {}

QSize FieldSpinBox::sizeHint() const {
    ensurePolished();
    const QFontMetrics metrics(fontMetrics());
    // Room for the widest value a field holds, and for the cursor after it.
    const QSize text(metrics.horizontalAdvance(toQString(kWidestFieldText)) + 2,
                     lineEdit()->sizeHint().height());
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this);
}

void FieldSpinBox::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QAbstractSpinBox::wheelEvent(event);
}

} // namespace vexilon
