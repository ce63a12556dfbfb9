#include "cli/output_file.h"

#include <filesystem>
#include <new>
#include <system_error>

namespace vexilon {

std::optional<std::vector<std::uint8_t>> readWholeFile(FileService& files,
                                                       const std::string& path) {
    const std::unique_ptr<RomFile> file = files.openForReading(path);
    if (!file) {
        return std::nullopt;
    }
    try {
        return file->readWhole();
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<std::string> readTextFile(FileService& files, const std::string& path) {
    const auto bytes = readWholeFile(files, path);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

bool writeOutputFile(const CliContext& context, const std::string& path,
                     std::span<const std::uint8_t> content) {
    if (context.files.writeNewFile(path, content)) {
        return true;
    }
    context.report(path + ": cant write file, nothing was written");
    return false;
}

bool isSameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

} // namespace vexilon
