#pragma once

#include "core/files/file_service.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vexilon::testing {

// Files that live in memory only, by path, for tests where the platform's files do not matter.
// Nothing is shared or locked; a file opened here sees later changes to the same path. Its
// failures give no reason, as no system is asked.
class MemoryFileService final : public FileService {
public:
    void setFile(const std::string& path, std::vector<std::uint8_t> bytes);
    void addFolder(const std::string& path);
    void remove(const std::string& path);

    // The bytes held under the path, or nothing.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> file(const std::string& path) const;

    [[nodiscard]] FileResult<std::int64_t> sizeByName(const std::string& path) override;
    [[nodiscard]] FileResult<std::unique_ptr<HeldFile>>
    openForReading(const std::string& path) override;
    [[nodiscard]] FileResult<std::unique_ptr<HeldFile>>
    openForReadWrite(const std::string& path) override;
    [[nodiscard]] FileResult<void> writeNewFile(const std::string& path,
                                                std::span<const std::uint8_t> content) override;
    // Memory has no links: a file has one name.
    [[nodiscard]] bool isSameFile(const std::string& a, const std::string& b) override;

private:
    [[nodiscard]] FileResult<std::unique_ptr<HeldFile>> open(const std::string& path,
                                                             bool writable);

    std::map<std::string, std::vector<std::uint8_t>> m_files;
    std::set<std::string> m_folders;
};

} // namespace vexilon::testing
