#include "cli/loaded_rom.h"

#include "cli/cli_flow_host.h"
#include "core/flows/load_flow.h"
#include "core/flows/messages.h"

namespace vexilon {

std::optional<LoadedRom> LoadedRom::load(const CliContext& context, FileService& files,
                                         const std::string& path) {
    LoadedRom rom;
    rom.m_path = path;
    CliFlowHost host(context, files, path, nullptr);
    viewRom(host, rom.m_store, rom.m_state, files);
    if (host.failed()) {
        return std::nullopt;
    }
    // The flow ends without a word only when no file was chosen, which an empty path means here.
    if (!romLoadedFrom(rom.m_state, path)) {
        context.report(messages::kCantReadFile.text);
        return std::nullopt;
    }
    return rom;
}

} // namespace vexilon
