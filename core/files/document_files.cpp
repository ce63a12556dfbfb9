#include "core/files/document_files.h"

#include <filesystem>
#include <system_error>

namespace vexilon {

DocumentBytes readDocument(FileService& files, const std::string& path, std::int64_t maxSize) {
    const std::unique_ptr<RomFile> file = files.openDocument(path);
    if (!file) {
        return {};
    }
    // Refused before a byte is read: a sparse file of a terabyte must not be given memory.
    if (file->size() > maxSize) {
        return {std::nullopt, true};
    }
    return {file->readWhole(), false};
}

TextFile readTextFile(FileService& files, const std::string& path, std::int64_t maxSize) {
    DocumentBytes document = readDocument(files, path, maxSize);
    if (!document.bytes) {
        return {std::nullopt, document.tooLarge};
    }
    return {std::string(document.bytes->begin(), document.bytes->end()), false};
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
