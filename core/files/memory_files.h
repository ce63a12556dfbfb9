#pragma once

#include "core/files/file_service.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vexilon {

// Files held in memory by name, for a front end that has no files of its own: the page in the
// browser hands over what the user picked as bytes under a name, the operations read and write
// them here, and the page takes what they wrote back out to offer it to the user. Nothing reaches
// the system's files; one action runs at a time, so nothing is locked, and a file opened here
// sees later changes under its name. A failure gives no reason, as no system is asked.
class MemoryFiles : public FileService {
public:
    // Holds the bytes under the name, in place of any file of that name.
    void put(const std::string& name, std::vector<std::uint8_t> bytes);
    // The bytes held under the name, which are no longer held; nothing when none are.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> take(const std::string& name);
    void remove(const std::string& name);
    // The bytes held under the name, still held; null when none are.
    [[nodiscard]] const std::vector<std::uint8_t>* find(const std::string& name) const;

    [[nodiscard]] FileResult<std::int64_t> sizeByName(const std::string& path) override;
    [[nodiscard]] FileResult<std::unique_ptr<HeldFile>>
    openForReading(const std::string& path) override;
    [[nodiscard]] FileResult<std::unique_ptr<HeldFile>>
    openForReadWrite(const std::string& path) override;
    [[nodiscard]] FileResult<void> writeNewFile(const std::string& path,
                                                std::span<const std::uint8_t> content) override;
    // A file held here has one name.
    [[nodiscard]] bool isSameFile(const std::string& a, const std::string& b) override;

private:
    std::map<std::string, std::vector<std::uint8_t>> m_files;
};

} // namespace vexilon
