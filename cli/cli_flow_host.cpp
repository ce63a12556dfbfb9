#include "cli/cli_flow_host.h"

#include "core/flows/messages.h"

#include <utility>

namespace vexilon {

CliFlowHost::CliFlowHost(const CliContext& context, std::string romPath, std::ostream* notices)
    : m_context(context), m_romPath(std::move(romPath)), m_notices(notices) {}

std::string CliFlowHost::chooseRomFile(const std::string& /*title*/,
                                       const std::string& /*defaultPath*/,
                                       const std::string& /*filter*/, int /*firstFilter*/) {
    return m_romPath;
}

void CliFlowHost::showMessage(const std::string& title, const std::string& text) {
    if (title == messages::kLoadTitle || title == messages::kPatchTitle) {
        m_failed = true;
        m_context.report(text);
    } else if (m_notices != nullptr) {
        *m_notices << text << '\n';
    }
}

} // namespace vexilon
