#pragma once

#include "core/files/file_identity.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vexilon {

// What a rewrite in place makes durable before its first write to the file and removes once the
// file is flushed: where the complete copy of the original lies, and the content the rewrite
// writes. A record still there when the file is next opened tells of a rewrite that a stop, a
// crash or a power loss cut short, and the two contents tell how far it came.
struct RewriteRecord {
    std::string backup; // the copy's path, as the user may open it
    std::vector<std::uint8_t> content;
};

// The record as a file holds it, and back; nothing for bytes that are no whole record.
[[nodiscard]] std::vector<std::uint8_t> storedRecord(const RewriteRecord& record);
[[nodiscard]] std::optional<RewriteRecord> recordFromStored(std::span<const std::uint8_t> stored);

// The name of the record of the file with this identity in the folder of records, so that the
// next open of the file finds it by whichever name it is opened.
[[nodiscard]] std::string recordName(const FileIdentity& identity);

} // namespace vexilon
