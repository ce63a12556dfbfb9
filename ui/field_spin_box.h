#pragma once

#include "core/flows/field_marks.h"
#include "core/rom/field_id.h"
#include "core/rom/field_store.h"
#include "core/rom/field_value.h"

#include <QAbstractSpinBox>
#include <QString>

class QMenu;

namespace vexilon {

// A numeric field: the view of one FieldStore entry, both ways. Whatever is typed is kept as
// typed (a QSpinBox would rewrite it from its number); only the arrows write plain decimal text,
// within the values the field's encoder writes as they are.
class FieldSpinBox : public QAbstractSpinBox {
    Q_OBJECT

public:
    FieldSpinBox(FieldStore& store, FieldId id, QWidget* parent = nullptr);

    [[nodiscard]] FieldId fieldId() const noexcept { return m_id; }
    // Where the arrows stop: the field's bound.
    [[nodiscard]] Bound stepRange() const noexcept { return m_range; }

    void setMark(FieldMark mark);
    [[nodiscard]] FieldMark mark() const noexcept { return m_mark; }
    // A mark of its own beside the background's: the value differs from the clean ROM's.
    void setDiffersFromClean(bool differs);
    [[nodiscard]] bool differsFromClean() const noexcept { return m_differsFromClean; }

    // Shows a text the store now holds; called by the store's listener.
    void showText(const QString& text);

    void stepBy(int steps) override;
    [[nodiscard]] QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    [[nodiscard]] QSize sizeHint() const override;

signals:
    // The user changed the text: typed (step false) or stepped it. stay counts the times the
    // field has taken the focus, so typing within one stay can be taken as one edit.
    void edited(FieldId id, const QString& before, const QString& after, bool step, int stay);
    // The field's context menu is about to open; whoever connects may add to it.
    void menuOpening(FieldId id, QMenu* menu);

protected:
    [[nodiscard]] StepEnabled stepEnabled() const override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The text's value (0 for a text without a number) moved by the steps and held inside the
    // arrows' range, as plain decimal text; the text as it is where that would move the value
    // against the steps' direction (a value above the range does not step up into it).
    [[nodiscard]] QString steppedText(int steps) const;
    void storeTypedText(const QString& text);

    FieldStore& m_store;
    FieldId m_id;
    Bound m_range;
    bool m_showing = false;
    bool m_stepping = false;
    int m_stay = 0;
    FieldMark m_mark = FieldMark::None;
    bool m_differsFromClean = false;
};

} // namespace vexilon
