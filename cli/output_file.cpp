#include "cli/output_file.h"

#include "cli/tool_messages.h"

namespace vexilon {

bool writeOutputFile(const CliContext& context, const std::string& path,
                     std::span<const std::uint8_t> content) {
    if (context.files.writeNewFile(path, content)) {
        return true;
    }
    context.report(tool::aboutFile(path, tool::kCantWriteFile, context.files.systemReason()));
    return false;
}

} // namespace vexilon
