#include "cli/output_file.h"

namespace vexilon {

bool writeOutputFile(const CliContext& context, const std::string& path,
                     std::span<const std::uint8_t> content) {
    if (context.files.writeNewFile(path, content)) {
        return true;
    }
    context.report(path + ": cant write file, nothing was written" + reasonSuffix(context.files));
    return false;
}

} // namespace vexilon
