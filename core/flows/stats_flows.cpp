#include "core/flows/stats_flows.h"

#include "core/files/document_files.h"
#include "core/flows/messages.h"
#include "core/stats/field_export.h"

#include <filesystem>

namespace vexilon {

void exportStats(FlowHost& host, const FieldStore& store, const RomState& state, FileService& files,
                 const std::string& output, StatsFormat format) {
    // The document names the revision its values come from; before a load there is none.
    if (state.selected == nullptr) {
        showFlowMessage(host, messages::kNoRomLoaded);
        return;
    }
    const std::string rom = host.pathText();
    if (!rom.empty() && (output == rom || isSameFile(output, rom))) {
        showFlowMessage(host, messages::kWouldOverwriteRom);
        return;
    }
    const std::string text = format == StatsFormat::Json
                                 ? fieldsAsJson(store, state.selected->revision)
                                 : fieldsAsCsv(store);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (!files.writeNewFile(output, {bytes, text.size()})) {
        host.showMessage(std::string(messages::kCantWriteStats.title),
                         std::string(messages::kCantWriteStats.text) + reasonSuffix(files));
        return;
    }
    showFlowMessage(host, messages::kStatsExported);
}

StatsInput readStatsFile(FileService& files, const std::string& path, StatsFormat format) {
    const TextFile content = readTextFile(files, path, kMaxStatsSize);
    if (content.tooLarge) {
        return {{}, std::string(messages::kStatsTooLarge.text)};
    }
    if (!content.text) {
        return {{}, std::string(messages::kCantReadStats.text) + reasonSuffix(files)};
    }
    // Faults name the document by its file name, then the place: "mod.csv: line 7: ...".
    const std::string name = std::filesystem::path(path).filename().string();
    return parseStats(*content.text, format, name);
}

} // namespace vexilon
