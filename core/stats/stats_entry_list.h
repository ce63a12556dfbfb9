#pragma once

#include "core/stats/stats_input.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vexilon {

// At most this many characters of a text a user gave are quoted back in a fault.
inline constexpr std::size_t kQuotedLength = 40;

// The text as a fault quotes it: whole when short, else its first characters and "...".
[[nodiscard]] std::string excerpt(std::string_view text);

// Collects entries and refuses a field that is not one, or one given twice.
class EntryList {
public:
    explicit EntryList(std::string_view name) : m_name(name) {}

    // "NAME: PLACE: WHAT", the place left out when empty.
    [[nodiscard]] std::string fault(std::string_view place, std::string_view what) const;
    // The fault, if the entry is refused.
    [[nodiscard]] std::optional<std::string> add(std::int64_t id, std::string text,
                                                 std::string place);

    [[nodiscard]] StatsInput done() { return {std::move(m_entries)}; }
    [[nodiscard]] Unexpected<StatsFault> failed(std::string fault) const {
        return Unexpected(StatsFault{std::move(fault)});
    }

private:
    std::string_view m_name;
    std::vector<StatsEntry> m_entries;
    std::map<FieldId, std::string> m_firstPlace;
};

// The JSON form of a stats document, read as a stream: no depth of nesting and no number of any
// size can exhaust the stack or escape as an exception.
[[nodiscard]] ParsedStats parseJsonStats(std::string_view content, EntryList& list);

} // namespace vexilon
