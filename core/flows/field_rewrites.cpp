/*
 * Finds the fields whose text a patch would write differently, and words that list for the message
 * of a written patch. fieldRewrites only reads the store and returns copies, so it must be called
 * while the store still holds the texts in question. rewritesText then works from the list alone.
 */
#include "core/flows/field_rewrites.h"

#include "core/rom/field_value.h"
#include "core/tables/field_catalog.h"
#include "core/tables/field_storage.h"

#include <cstddef>

namespace vexilon {

FieldRewrites fieldRewrites(const FieldStore& store) {
    FieldRewrites rewrites;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        const std::string& text = store.text(id);
        const Bound bound = fieldBound(id);
        if (const TextRewrite rewrite = rewriteOf(text, bound); rewrite != TextRewrite::None) {
            rewrites.push_back(
                {id, text, writtenText(text, bound), rewrite == TextRewrite::Bounded});
        }
    }
    return rewrites;
}

std::string rewritesText(const FieldRewrites& rewritten) {
    std::vector<std::string> bounded;
    std::vector<std::string> written;
    for (const RewrittenField& field : rewritten) {
        (field.bounded ? bounded : written)
            .push_back(fieldName(field.id) + (field.bounded ? " to " : " as ") + field.written);
    }
    // The first few by name, so that the line stays short.
    constexpr std::size_t kNamed = 3;
    // With five bounded changes a to e the result is ", 5 values bounded: a; b; c and 2 more". The
    // leading comma lets each part follow the message or the other part directly, and an empty
    // part adds nothing.
    const auto part = [](const std::vector<std::string>& changes, const char* one,
                         const char* many) {
        if (changes.empty()) {
            return std::string();
        }
        std::string named;
        for (std::size_t i = 0; i < changes.size() && i < kNamed; ++i) {
            named += (i == 0 ? "" : "; ") + changes[i];
        }
        if (changes.size() > kNamed) {
            named += " and " + std::to_string(changes.size() - kNamed) + " more";
        }
        return ", " + std::to_string(changes.size()) + " " + (changes.size() == 1 ? one : many) +
               ": " + named;
    };
    return part(bounded, "value bounded", "values bounded") +
           part(written, "text written as a number", "texts written as numbers");
}

} // namespace vexilon
