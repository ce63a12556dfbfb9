#pragma once

#include "core/rom/field_id.h"
#include "core/rom/field_store.h"

#include <QAbstractSpinBox>
#include <QString>

namespace vexilon {

// A numeric field: the view of one FieldStore entry, both ways. Whatever is typed is kept as
// typed (a QSpinBox would rewrite it from its number); only the arrows write plain decimal text.
class FieldSpinBox : public QAbstractSpinBox {
    Q_OBJECT

public:
    static constexpr int kMinimum = 0;
    static constexpr int kMaximum = 255;

    FieldSpinBox(FieldStore& store, FieldId id, QWidget* parent = nullptr);

    [[nodiscard]] FieldId fieldId() const noexcept { return m_id; }

    // Shows a text the store now holds; called by the store's listener.
    void showText(const QString& text);

    void stepBy(int steps) override;
    [[nodiscard]] QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    [[nodiscard]] StepEnabled stepEnabled() const override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The text's value (0 for a text without a number) moved by the steps and held inside the
    // arrows' range, as plain decimal text.
    [[nodiscard]] QString steppedText(int steps) const;
    void storeTypedText(const QString& text);

    FieldStore& m_store;
    FieldId m_id;
    bool m_showing = false;
};

} // namespace vexilon
