#include "core/files/rewrite_record.h"

#include <charconv>
#include <string_view>

namespace vexilon {
namespace {

// The first line, so that a file of another kind or a later layout is never taken for a record.
constexpr std::string_view kHeader = "vexilon-stats-editor rewrite 1\n";

// A decimal number up to the end of its line, which is taken off the front of the bytes.
std::optional<std::size_t> takeNumberLine(std::span<const std::uint8_t>& bytes) {
    const auto* first = reinterpret_cast<const char*>(bytes.data());
    const char* last = first + bytes.size();
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end == first || end == last || *end != '\n') {
        return std::nullopt;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(end - first) + 1);
    return number;
}

} // namespace

std::vector<std::uint8_t> storedRecord(const RewriteRecord& record) {
    // The header, the lengths of the backup's path and of the content, each on a line, then both.
    const std::string head = std::string(kHeader) + std::to_string(record.backup.size()) + '\n' +
                             std::to_string(record.content.size()) + '\n';
    std::vector<std::uint8_t> stored(head.begin(), head.end());
    stored.insert(stored.end(), record.backup.begin(), record.backup.end());
    stored.insert(stored.end(), record.content.begin(), record.content.end());
    return stored;
}

std::optional<RewriteRecord> recordFromStored(std::span<const std::uint8_t> stored) {
    if (stored.size() < kHeader.size() ||
        std::string_view(reinterpret_cast<const char*>(stored.data()), kHeader.size()) != kHeader) {
        return std::nullopt;
    }
    stored = stored.subspan(kHeader.size());
    const std::optional<std::size_t> pathSize = takeNumberLine(stored);
    const std::optional<std::size_t> contentSize = pathSize ? takeNumberLine(stored) : std::nullopt;
    if (!contentSize || *pathSize == 0 || stored.size() != *pathSize + *contentSize) {
        return std::nullopt;
    }
    RewriteRecord record;
    record.backup.assign(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(*pathSize));
    record.content.assign(stored.begin() + static_cast<std::ptrdiff_t>(*pathSize), stored.end());
    return record;
}

std::string recordName(const FileIdentity& identity) {
    return std::to_string(identity.device) + "-" + std::to_string(identity.index) + ".rewrite";
}

} // namespace vexilon
