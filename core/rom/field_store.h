#pragma once

#include "core/rom/field_id.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>

namespace vexilon {

// The current text of every numeric field. Decoders set texts, encoders read them and a bound may
// rewrite one; the window is a view of this store, kept current through the listener.
class FieldStore {
public:
    using Listener = std::function<void(FieldId, const std::string&)>;

    // Both throw std::out_of_range for a number that is not a numeric field.
    [[nodiscard]] const std::string& text(FieldId id) const;
    void setText(FieldId id, std::string text);

    // Called after every setText, whether or not the text changed.
    void setListener(Listener listener);

private:
    [[nodiscard]] static std::size_t indexOf(FieldId id);

    std::array<std::string, kFieldCount> m_texts;
    Listener m_listener;
};

} // namespace vexilon
