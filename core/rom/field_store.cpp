/*
 * Keeps the field texts in one array indexed by id minus the first field id, so 58 is slot 0 and
 * 280 is slot 222.
 */
#include "core/rom/field_store.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace vexilon {

std::size_t FieldStore::indexOf(FieldId id) {
    if (!isFieldId(id)) {
        throw std::out_of_range("not a numeric field: " + std::to_string(id));
    }
    return static_cast<std::size_t>(id - kFirstFieldId);
}

const std::string& FieldStore::text(FieldId id) const {
    return m_texts[indexOf(id)];
}

void FieldStore::setText(FieldId id, std::string text) {
    std::string& slot = m_texts[indexOf(id)];
    slot = std::move(text);
    // The slot already holds the new text here, so a listener that reads the store sees it.
    if (m_listener) {
        m_listener(id, slot);
    }
}

void FieldStore::setListener(Listener listener) {
    m_listener = std::move(listener);
}

} // namespace vexilon
