#include "cli/commands.h"

#include "cli/field_lines.h"
#include "cli/loaded_rom.h"

namespace vexilon {

int runDiff(const DiffOptions& options, const CliContext& context) {
    // As diff(1): trouble is 2, whatever the trouble.
    constexpr int kSame = 0;
    constexpr int kDifferent = 1;
    constexpr int kTrouble = 2;
    const std::optional<LoadedRom> a = LoadedRom::load(context, context.files, options.romA);
    if (!a) {
        return kTrouble;
    }
    const std::optional<LoadedRom> b = LoadedRom::load(context, context.files, options.romB);
    if (!b) {
        return kTrouble;
    }
    bool different = false;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        // A loaded text is the plain decimal of the stored value, so equal texts are equal values.
        const std::string& before = a->store().text(id);
        const std::string& after = b->store().text(id);
        if (before != after) {
            context.out << changeLine(id, before, after) << '\n';
            different = true;
        }
    }
    return different ? kDifferent : kSame;
}

} // namespace vexilon
