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
