/*
 * Passes the content to the file service and turns a failed write into one report, with the path
 * and the system's reason, and false.
 */
#include "cli/output_file.h"

#include "cli/tool_messages.h"

namespace vexilon {

bool writeOutputFile(const CliContext& context, const std::string& path,
                     std::span<const std::uint8_t> content) {
    const FileResult<void> written = context.files.writeNewFile(path, content);
    if (written) {
        return true;
    }
    context.report(tool::aboutFile(path, tool::kCantWriteFile, written.error().reason));
    return false;
}

} // namespace vexilon
