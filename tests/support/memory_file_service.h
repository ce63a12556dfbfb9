#pragma once

#include "core/files/memory_files.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vexilon::testing {

// The core's files in memory, by path, with folders beside them, for tests where the platform's
// files do not matter.
class MemoryFileService final : public MemoryFiles {
public:
    void setFile(const std::string& path, std::vector<std::uint8_t> bytes);
    void addFolder(const std::string& path);
    void remove(const std::string& path);

    // The bytes held under the path, or nothing.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> file(const std::string& path) const;

    // A folder's size is kFolderSize, and no new file takes its name.
    [[nodiscard]] FileResult<std::int64_t> sizeByName(const std::string& path) override;
    [[nodiscard]] FileResult<void> writeNewFile(const std::string& path,
                                                std::span<const std::uint8_t> content) override;

private:
    std::set<std::string> m_folders;
};

} // namespace vexilon::testing
