#include "core/flows/field_marks.h"

namespace vexilon {

FieldMark markOf(std::string_view text, std::string_view loaded, Bound bound,
                 bool rewrittenByLastPatch) {
    // What the file holds is plain text already; so is what a load or a patch shows.
    if (text != loaded) {
        switch (rewriteOf(text, bound)) {
        case TextRewrite::Bounded:
            return FieldMark::WillBeBounded;
        case TextRewrite::AsNumber:
            return FieldMark::WillBeWritten;
        case TextRewrite::None:
            break;
        }
    }
    if (rewrittenByLastPatch) {
        return FieldMark::Bounded;
    }
    return text != loaded ? FieldMark::Edited : FieldMark::None;
}

} // namespace vexilon
