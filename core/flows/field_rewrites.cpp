#include "core/flows/field_rewrites.h"

#include "core/rom/field_value.h"
#include "core/tables/field_storage.h"

namespace vexilon {

FieldRewrites fieldRewrites(const FieldStore& store) {
    FieldRewrites rewrites;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        const std::string& text = store.text(id);
        const Bound bound = fieldBound(id);
        if (const TextRewrite rewrite = rewriteOf(text, bound); rewrite != TextRewrite::None) {
            rewrites.push_back({id, text, writtenText(text, bound), rewrite == TextRewrite::Bounded});
        }
    }
    return rewrites;
}

} // namespace vexilon
