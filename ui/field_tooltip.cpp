#include "ui/field_tooltip.h"

#include "core/flows/field_tooltip.h"

namespace vexilon {

QString fieldToolTip(FieldId id, const AnchorSet* anchors, const std::string& loadedText,
                     const RewrittenField* rewrite) {
    return QString::fromStdString(fieldToolTipText(id, anchors, loadedText, rewrite));
}

} // namespace vexilon
