#include "core/files/file_service.h"
#include "core/files/memory_files.h"

namespace vexilon {

// The page in the browser has no files of the system's: the user's files are held in memory.
std::unique_ptr<FileService> makePlatformFileService() {
    return std::make_unique<MemoryFiles>();
}

} // namespace vexilon
