#include "core/files/document_files.h"

#include <utility>

namespace vexilon {

FileResult<std::vector<std::uint8_t>> readDocument(FileService& files, const std::string& path,
                                                   std::int64_t maxSize) {
    FileResult<std::unique_ptr<HeldFile>> file = files.openDocument(path);
    if (!file) {
        return Unexpected(std::move(file).error());
    }
    // Refused before a byte is read: a sparse file of a terabyte must not be given memory.
    if (const FileResult<std::int64_t> size = (*file)->size(); size && *size > maxSize) {
        return Unexpected(FileError{FileFault::TooLarge});
    }
    return (*file)->readWhole();
}

bool isRomItself(FileService& files, const std::string& output, const std::string& romPath) {
    // Equal names settle it without isSameFile, which is false for a name that leads nowhere.
    return !romPath.empty() && (output == romPath || files.isSameFile(output, romPath));
}

} // namespace vexilon
