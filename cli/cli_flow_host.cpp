/*
 * Answers the flows from the command line: the path given at construction stands in for the file
 * dialog, and messages are sorted by title into errors and notices.
 */
#include "cli/cli_flow_host.h"

#include "cli/output_file.h"
#include "core/flows/messages.h"

#include <utility>

namespace vexilon {

CliFlowHost::CliFlowHost(const CliContext& context, const FileService& files, std::string romPath,
                         std::ostream* notices)
    : m_context(context), m_files(files), m_romPath(std::move(romPath)), m_notices(notices) {}

std::string CliFlowHost::chooseRomFile(const std::string& /*title*/,
                                       const std::string& /*defaultPath*/,
                                       const std::string& /*filter*/, int /*firstFilter*/) {
    return m_romPath;
}

void CliFlowHost::showMessage(const std::string& title, const std::string& text) {
    // The title alone marks an error. Nothing here clears m_failed again, so one error among
    // several messages is enough for failed() to stay true.
    if (title == messages::kLoadTitle || title == messages::kPatchTitle) {
        m_failed = true;
        m_context.report(text + reasonSuffix(m_files));
    } else if (m_notices != nullptr) {
        *m_notices << text << '\n';
    }
}

} // namespace vexilon
