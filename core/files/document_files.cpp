#include "core/files/document_files.h"

#include <filesystem>
#include <system_error>

namespace vexilon {

Expected<std::vector<std::uint8_t>, DocumentFailure>
readDocument(FileService& files, const std::string& path, std::int64_t maxSize) {
    const std::unique_ptr<RomFile> file = files.openDocument(path);
    if (!file) {
        return Unexpected(DocumentFailure{false, files.systemReason()});
    }
    // Refused before a byte is read: a sparse file of a terabyte must not be given memory.
    if (file->size() > maxSize) {
        return Unexpected(DocumentFailure{true});
    }
    std::optional<std::vector<std::uint8_t>> bytes = file->readWhole();
    if (!bytes) {
        return Unexpected(DocumentFailure{false, files.systemReason()});
    }
    return std::move(*bytes);
}

Expected<std::string, DocumentFailure> readTextFile(FileService& files, const std::string& path,
                                                    std::int64_t maxSize) {
    Expected<std::vector<std::uint8_t>, DocumentFailure> bytes = readDocument(files, path, maxSize);
    if (!bytes) {
        return Unexpected(std::move(bytes).error());
    }
    return std::string(bytes->begin(), bytes->end());
}

std::string reasonSuffix(const FileService& files) {
    const std::string reason = files.systemReason();
    return reason.empty() ? std::string() : " (" + reason + ")";
}

bool isSameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

bool isRomItself(const std::string& output, const std::string& romPath) {
    return !romPath.empty() && (output == romPath || isSameFile(output, romPath));
}

} // namespace vexilon
