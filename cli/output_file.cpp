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

TextFile readTextFile(FileService& files, const std::string& path, std::int64_t maxSize) {
    const std::unique_ptr<RomFile> file = files.openDocument(path);
    if (!file) {
        return {};
    }
    // Refused before a byte is read: a sparse file of a terabyte must not be given memory.
    if (file->size() > maxSize) {
        return {std::nullopt, true};
    }
    const auto bytes = file->readWhole();
    if (!bytes) {
        return {};
    }
    return {std::string(bytes->begin(), bytes->end()), false};
}

std::string reasonSuffix(const FileService& files) {
    const std::string reason = files.systemReason();
    return reason.empty() ? std::string() : " (" + reason + ")";
}

bool writeOutputFile(const CliContext& context, const std::string& path,
                     std::span<const std::uint8_t> content) {
    if (context.files.writeNewFile(path, content)) {
        return true;
    }
    context.report(path + ": cant write file, nothing was written" + reasonSuffix(context.files));
    return false;
}

bool isSameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

} // namespace vexilon
