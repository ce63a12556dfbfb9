#pragma once

#include "core/base/expected.h"
#include "core/rom/field_id.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexilon {

enum class StatsFormat { Json, Csv };

// No stats document comes near this size; a larger file is a mistaken choice and is never read.
inline constexpr std::int64_t kMaxStatsSize = 1024 * 1024;
// The size as the messages that refuse such a file tell it.
inline constexpr std::string_view kMaxStatsSizeText = "1 MiB";

// The size a text "N MiB" tells, in bytes, or -1 for any other text.
[[nodiscard]] constexpr std::int64_t sizeInMiBText(std::string_view text) noexcept {
    constexpr std::string_view kUnit = " MiB";
    if (!text.ends_with(kUnit) || text.size() == kUnit.size()) {
        return -1;
    }
    std::int64_t mebibytes = 0;
    for (const char digit : text.substr(0, text.size() - kUnit.size())) {
        if (digit < '0' || digit > '9') {
            return -1;
        }
        mebibytes = mebibytes * 10 + (digit - '0');
    }
    return mebibytes * 1024 * 1024;
}
static_assert(sizeInMiBText(kMaxStatsSizeText) == kMaxStatsSize);

// Whether a message ends by telling the size, as "... is larger than 1 MiB" does.
[[nodiscard]] constexpr bool endsTellingMaxStatsSize(std::string_view message) noexcept {
    return message.ends_with(kMaxStatsSizeText) &&
           message.substr(0, message.size() - kMaxStatsSizeText.size()).ends_with(' ');
}

// "json" or "csv".
[[nodiscard]] std::optional<StatsFormat> formatFromName(std::string_view name) noexcept;
// From the file's ending, ".json" or ".csv" in any case.
[[nodiscard]] std::optional<StatsFormat> formatFromPath(std::string_view path) noexcept;

// One field that a stats file sets, with the text the field gets.
struct StatsEntry {
    FieldId id = 0;
    std::string text;
};

// The entries in the order the file lists them.
struct StatsInput {
    std::vector<StatsEntry> entries;
    // The revision a JSON document names at its top ("A" or "B" as written), when it names one.
    std::optional<std::string> revision{};
};

// A document's first fault, named by the document and its place: "mod.csv: line 7: ...".
struct StatsFault {
    std::string text;
};

using ParsedStats = Expected<StatsInput, StatsFault>;

// JSON: {"fields": [{"id": 58, "value": 128}, ...]}, a value being an integer (its decimal text)
// or a string (the text exactly as typed). CSV: a header naming the columns "id" and "value",
// then one record a field; a CSV value is always text, exactly as typed. Labels are for people and
// are not read; the revision is only told. name is how faults name the file.
[[nodiscard]] ParsedStats parseStats(std::string_view content, StatsFormat format,
                                     std::string_view name);

} // namespace vexilon
