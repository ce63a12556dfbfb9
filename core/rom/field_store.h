#pragma once

#include "core/rom/field_id.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>

namespace vexilon {

// The current text of every numeric field. Decoders set texts and encoders read them; after a
// load, only the user's edits and a finished patch change them. The window is a view of this
// store, kept current through the listener.
class FieldStore {
public:
    using Listener = std::function<void(FieldId, const std::string&)>;
    // Every field's text, ascending by id.
    using Texts = std::array<std::string, kFieldCount>;

    // Both throw std::out_of_range for a number that is not a numeric field.
    [[nodiscard]] const std::string& text(FieldId id) const;
    void setText(FieldId id, std::string text);
    // All texts at once, as a snapshot to compare with later.
    [[nodiscard]] const Texts& texts() const noexcept { return m_texts; }
    // The text of the field in a snapshot.
    [[nodiscard]] static const std::string& textIn(const Texts& texts, FieldId id) {
        return texts[indexOf(id)];
    }

    // Called after every setText, whether or not the text changed.
    void setListener(Listener listener);

private:
    [[nodiscard]] static std::size_t indexOf(FieldId id);

    Texts m_texts;
    Listener m_listener;
};

} // namespace vexilon
