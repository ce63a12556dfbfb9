#pragma once

#include "tests/support/rom_fixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vexilon::testing {

// What "untouched" means for a file: the same inode, size, modification time and bytes. Files of
// a mebibyte or more are compared by everything but their bytes.
struct FileSnapshot {
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::vector<std::uint8_t> bytes;

    friend bool operator==(const FileSnapshot&, const FileSnapshot&) = default;
};

[[nodiscard]] inline FileSnapshot snapshotOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return {};
    }
    FileSnapshot snapshot{static_cast<std::uint64_t>(st.st_ino),
                          st.st_size,
                          st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec,
                          {}};
    if (S_ISREG(st.st_mode) && st.st_size < (1 << 20)) {
        snapshot.bytes = readFileBytes(path);
    }
    return snapshot;
}

// The names in a folder, so a test sees that no temporary file was left behind.
[[nodiscard]] inline std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vexilon::testing
