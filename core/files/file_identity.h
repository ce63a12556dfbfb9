#pragma once

#include <cstdint>

namespace vexilon {

// Which file a handle holds, whichever names lead to it: its device and inode, or its volume and
// file index. Two handles of one file have the same identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

} // namespace vexilon
