/*
 * Turns fields into a stats document and a stats document back into parsed input, with each
 * failure reported as a Fault. Writing checks the state and the destination before it formats
 * anything. Both path-based readers end in statsOfDocument, which takes a finished read, so bytes
 * obtained another way get the same size check and parsing.
 */
#include "core/flows/stats_flows.h"

#include "core/files/document_files.h"
#include "core/stats/field_export.h"

#include <filesystem>
#include <utility>

namespace vexilon {

Outcome<void> writeStats(FileService& files, const FieldStore& store, const RomState& state,
                         const std::string& romPath, const std::string& output,
                         StatsFormat format) {
    // The document names the revision its values come from; before a load there is none.
    if (state.selected == nullptr) {
        return failed(Fault::NoRomLoaded);
    }
    // Must come before the write, which can replace a file already at output.
    if (isRomItself(files, output, romPath)) {
        return failed(Fault::WouldOverwriteRom);
    }
    const std::string text = fieldsAs(store, state.selected->revision, format);
    // Only a view of text's bytes, so text must outlive the write.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (FileResult<void> written = files.writeNewFile(output, {bytes, text.size()}); !written) {
        return failed(Fault::CantWriteStats, std::move(written.error().reason));
    }
    return {};
}

Outcome<StatsInput> readStats(FileService& files, const std::string& path, StatsFormat format,
                              const std::string& name) {
    return statsOfDocument(readDocument(files, path, kMaxStatsSize), format, name);
}

Outcome<StatsInput> statsOfDocument(const FileResult<std::vector<std::uint8_t>>& read,
                                    StatsFormat format, const std::string& name) {
    if (!read) {
        // Memory and size failures have their own faults; the other two share CantReadStats and
        // keep the reason.
        switch (read.error().fault) {
        case FileFault::NoMemory:
            return failed(Fault::CantAllocate);
        case FileFault::TooLarge:
            return failed(Fault::StatsTooLarge);
        case FileFault::System:
        case FileFault::Unsafe:
            break;
        }
        return failed(Fault::CantReadStats, read.error().reason);
    }
    // The caller may have read the bytes without this limit; exactly kMaxStatsSize bytes still
    // pass.
    if (read->size() > static_cast<std::size_t>(kMaxStatsSize)) {
        return failed(Fault::StatsTooLarge);
    }
    const std::string_view content(reinterpret_cast<const char*>(read->data()), read->size());
    ParsedStats input = parseStats(content, format, name);
    if (!input) {
        return failed(std::move(input).error());
    }
    return std::move(*input);
}

// The name is the path's last component: "out/stats.json" gives "stats.json".
Outcome<StatsInput> readStatsFile(FileService& files, const std::string& path, StatsFormat format) {
    return readStats(files, path, format, std::filesystem::path(path).filename().string());
}

} // namespace vexilon
