/*
 * Builds a bare Qt copy of the window from the shared layout tables: each entry becomes a stock
 * widget of the matching kind, placed at the entry's position and size.
 */
#include "bench/plain_widgets.h"

#include "ui/control_layout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QString>

#include <span>

namespace vexilon::bench {

namespace {

QWidget* plainControl(const ControlSpec& spec, QWidget* area) {
    // The length is passed along because the text is a view, which need not end in a null
    // character.
    const QString text =
        QString::fromUtf8(spec.text.data(), static_cast<qsizetype>(spec.text.size()));
    switch (spec.kind) {
    case ControlKind::Label:
        return new QLabel(text, area);
    case ControlKind::PathField:
        return new QLineEdit(area);
    case ControlKind::PushButton:
        return new QPushButton(text, area);
    case ControlKind::NumericField:
        return new QSpinBox(area);
    }
    return nullptr;
}

} // namespace

std::unique_ptr<QWidget> plainWidgets() {
    auto area = std::make_unique<QWidget>();
    area->setFixedSize(kClientWidth, kClientHeight);
    for (const std::span<const ControlSpec> controls : {controlLayout(), shareButtons()}) {
        for (const ControlSpec& spec : controls) {
            // The returned pointer need not be kept: area is the parent and deletes its children.
            plainControl(spec, area.get())->setGeometry(spec.x, spec.y, spec.width, spec.height);
        }
    }
    return area;
}

} // namespace vexilon::bench
