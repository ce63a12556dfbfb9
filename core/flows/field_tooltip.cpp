/*
 * Builds the lines of a field's tooltip from its catalog name, its storage and, if given, what the
 * last patch wrote. fieldToolTipText sorts the storage's byte sites into those marked as read and
 * the others, words each through placeOf and hex, and strings them together with joined. Each line
 * after the first brings its own line break, so the text ends without one.
 */
#include "core/flows/field_tooltip.h"

#include "core/rom/rom_revision.h"
#include "core/tables/field_catalog.h"
#include "core/tables/field_storage.h"

#include <array>
#include <cstdio>
#include <vector>

namespace vexilon {
namespace {

[[nodiscard]] std::string hex(std::size_t offset) {
    std::array<char, 24> text{};
    // The cast fits the argument to %llX whatever the width of size_t; 24 characters hold the
    // prefix, 16 digits and the ending null.
    std::snprintf(text.data(), text.size(), "0x%llX", static_cast<unsigned long long>(offset));
    return text.data();
}

// The range includes its last byte: offset 16 with count 3 gives 0x10-0x12.
[[nodiscard]] std::string placeOf(const ByteSite& site) {
    return site.count == 1 ? hex(site.offset)
                           : hex(site.offset) + "-" + hex(site.offset + site.count - 1);
}

[[nodiscard]] std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

} // namespace

std::string fieldToolTipText(FieldId id, const AnchorSet* anchors, const std::string& loadedText,
                             const RewrittenField* rewrite) {
    std::string lines = fieldName(id);
    // The encoding and its range do not depend on the revision; revision A's anchors stand in
    // until a load selects one.
    const FieldStorage storage =
        fieldStorage(id, anchors != nullptr ? *anchors : kAnchorsRevisionA);
    // Without a load the sites come from the anchors standing in, so they must not be shown as the
    // file's.
    if (anchors == nullptr) {
        lines += "\nBytes: known once a rom is loaded";
    } else {
        std::vector<std::string> read;
        std::vector<std::string> written;
        for (const ByteSite& site : storage.sites) {
            (site.read ? read : written).push_back(placeOf(site));
        }
        lines += "\nBytes in revision " + std::string(revisionName(anchors->revision)) + ": " +
                 joined(read);
        if (!written.empty()) {
            lines += "\nAlso written at: " + joined(written);
        }
    }
    lines += "\nKept as " + std::string(storage.encoding);
    lines += "\nAccepts " + std::to_string(storage.accepts.low) + " to " +
             std::to_string(storage.accepts.high);
    lines += loadedText.empty() ? "\nLoaded value: none yet" : "\nLoaded value: " + loadedText;
    // "abc" was not bounded: it held no number, and the patch wrote 0 for it.
    if (rewrite != nullptr) {
        lines += (rewrite->bounded ? "\nbounded to " : "\nwritten as ") + rewrite->written +
                 " by the last patch";
    }
    return lines;
}

std::string cleanRomToolTipLine(std::string_view cleanName, std::string_view cleanText) {
    return "clean ROM (" + std::string(cleanName) + "): " + std::string(cleanText);
}

} // namespace vexilon
