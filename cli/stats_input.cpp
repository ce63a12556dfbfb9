/*
 * Reads a stats document, JSON or CSV, into field ids with their texts. parseStats drops a byte
 * order mark and picks the parser; both parsers feed one EntryList, which checks the ids and words
 * the faults under the document's name. The first fault ends the parse, and the result then holds
 * the error and no entries. Values stay text: only JSON integers are checked for their range here.
 */
#include "cli/stats_input.h"

#include "cli/csv.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <map>

namespace vexilon {

namespace {

using nlohmann::json;

// Collects entries and refuses a field that is not one, or one given twice.
class EntryList {
public:
    explicit EntryList(std::string_view name) : m_name(name) {}

    // With the name "a.json" and the place "fields[2]" the text begins "a.json: fields[2]: "; an
    // empty place is left out together with its colon.
    [[nodiscard]] std::string fault(std::string_view place, std::string_view what) const {
        std::string text(m_name);
        text += ": ";
        if (!place.empty()) {
            text += place;
            text += ": ";
        }
        text += what;
        return text;
    }

    // The fault, if the entry is refused.
    [[nodiscard]] std::optional<std::string> add(std::int64_t id, std::string text,
                                                 std::string place) {
        // The range is checked on the 64-bit id, before the cast, so that a huge id cannot be
        // narrowed into a valid one.
        if (id < kFirstFieldId || id > kLastFieldId) {
            return fault(place, "id " + std::to_string(id) + " is not a field (" +
                                    std::to_string(kFirstFieldId) + ".." +
                                    std::to_string(kLastFieldId) + ")");
        }
        const auto field = static_cast<FieldId>(id);
        if (const auto first = m_firstPlace.find(field); first != m_firstPlace.end()) {
            return fault(place, "id " + std::to_string(id) + " is given twice (first at " +
                                    first->second + ")");
        }
        m_firstPlace.emplace(field, std::move(place));
        m_entries.push_back({field, std::move(text)});
        return std::nullopt;
    }

    // Moves the entries out of the list, so it has to be the last step of a parse.
    [[nodiscard]] StatsInput done() { return {std::move(m_entries), std::nullopt}; }
    [[nodiscard]] StatsInput failed(std::string error) const { return {{}, std::move(error)}; }

private:
    // A view, so the name passed to parseStats has to outlive the list.
    std::string_view m_name;
    std::vector<StatsEntry> m_entries;
    std::map<FieldId, std::string> m_firstPlace;
};

// nlohmann's messages begin with a bracketed code that says nothing to a modder.
std::string plainJsonError(const json::exception& e) {
    std::string text = e.what();
    if (const auto end = text.find("] ");
        text.starts_with("[json.exception") && end != std::string::npos) {
        text.erase(0, end + 2);
    }
    return text;
}

StatsInput parseJson(std::string_view content, EntryList& list) {
    json document;
    // Only the parse is guarded. The steps below test a value's type ahead of each get, so that a
    // wrong type ends in a fault with its place and not in an exception.
    try {
        document = json::parse(content.begin(), content.end());
    } catch (const json::parse_error& e) {
        return list.failed(list.fault("", "not JSON: " + plainJsonError(e)));
    }
    if (!document.is_object() || !document.contains("fields")) {
        return list.failed(list.fault("", "no \"fields\" list at the top"));
    }
    const json& fields = document["fields"];
    if (!fields.is_array()) {
        return list.failed(list.fault("fields", "not a list"));
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string place = "fields[" + std::to_string(i) + "]";
        const json& field = fields[i];
        if (!field.is_object()) {
            return list.failed(list.fault(place, "not an object with an id and a value"));
        }
        const auto id = field.find("id");
        if (id == field.end()) {
            return list.failed(list.fault(place, "no id"));
        }
        // 58.0 is a float to the library and is refused here, as is the string "58".
        if (!id->is_number_integer()) {
            return list.failed(list.fault(place, "id " + id->dump() + " is not an integer"));
        }
        // The library stores a parsed integer without a minus sign as unsigned. One above the
        // signed 64-bit maximum, such as 9223372036854775808, would turn negative in the get below
        // and be reported as a number the document does not hold.
        if (id->is_number_unsigned() &&
            id->get<std::uint64_t>() > std::uint64_t{std::numeric_limits<std::int64_t>::max()}) {
            return list.failed(list.fault(place, "id " + id->dump() + " is not a field"));
        }
        const auto value = field.find("value");
        if (value == field.end()) {
            return list.failed(list.fault(place, "no value"));
        }
        std::string text;
        // A string is taken as it stands, whether or not it holds a number.
        if (value->is_string()) {
            text = value->get<std::string>();
        } else if (value->is_number_integer()) {
            // A field holds a signed 32-bit value; a number beyond it would only wrap.
            const bool fits =
                value->is_number_unsigned()
                    ? value->get<std::uint64_t>() <=
                          std::uint64_t{std::numeric_limits<std::int32_t>::max()}
                    : value->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                          value->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
            // 2147483647 and -2147483648 still fit, 2147483648 does not.
            if (!fits) {
                return list.failed(
                    list.fault(place, "value " + value->dump() + " is outside the 32-bit range"));
            }
            text = value->dump();
        } else {
            // Besides 1.5, true and null, an integer too long for 64 bits ends here, since the
            // library parses it as a float.
            return list.failed(list.fault(place, "value " + value->dump() +
                                                     " is neither an integer nor a string"));
        }
        if (auto error = list.add(id->get<std::int64_t>(), std::move(text), place)) {
            return list.failed(std::move(*error));
        }
    }
    return list.done();
}

std::optional<std::size_t> columnOf(const CsvRecord& header, std::string_view name) {
    // The match is exact, so "ID" is not found; of two columns with the same name the first
    // counts.
    const auto found = std::find(header.fields.begin(), header.fields.end(), name);
    if (found == header.fields.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - header.fields.begin());
}

StatsInput parseCsvStats(std::string_view content, EntryList& list) {
    const CsvDocument document = parseCsv(content);
    if (document.error) {
        return list.failed(list.fault("line " + std::to_string(document.error->line),
                                      "not CSV: " + document.error->message));
    }
    if (document.records.empty()) {
        return list.failed(list.fault("", "not CSV: no header line \"id,label,value\""));
    }
    const CsvRecord& header = document.records.front();
    const std::string headerPlace = "line " + std::to_string(header.line);
    // Columns are found by name, so they may stand in any order, and others, such as label, are
    // ignored.
    const auto idColumn = columnOf(header, "id");
    const auto valueColumn = columnOf(header, "value");
    if (!idColumn || !valueColumn) {
        return list.failed(
            list.fault(headerPlace, "not CSV: the header names no \"id\" and \"value\" columns"));
    }
    for (std::size_t r = 1; r < document.records.size(); ++r) {
        const CsvRecord& record = document.records[r];
        const std::string place = "line " + std::to_string(record.line);
        // This has to come before the indexing below: the column numbers come from the header, and
        // a shorter record would be read past its end.
        if (record.fields.size() != header.fields.size()) {
            return list.failed(list.fault(place, std::to_string(record.fields.size()) +
                                                     " values where the header has " +
                                                     std::to_string(header.fields.size())));
        }
        const std::string& idText = record.fields[*idColumn];
        std::int64_t id = 0;
        const auto [end, status] =
            std::from_chars(idText.data(), idText.data() + idText.size(), id);
        // from_chars stops at the first character it cannot use, so the end is checked too: "58x"
        // yields 58 but is refused. So are "+58", " 58" and a number beyond 64 bits.
        if (idText.empty() || status != std::errc{} || end != idText.data() + idText.size()) {
            return list.failed(list.fault(place, "id \"" + idText + "\" is not an integer"));
        }
        if (auto error = list.add(id, record.fields[*valueColumn], place)) {
            return list.failed(std::move(*error));
        }
    }
    return list.done();
}

} // namespace

std::optional<StatsFormat> formatFromName(std::string_view name) noexcept {
    // Names match exactly, so "JSON" is unknown here; formatFromPath lowers an ending before it
    // asks.
    if (name == "json") {
        return StatsFormat::Json;
    }
    if (name == "csv") {
        return StatsFormat::Csv;
    }
    return std::nullopt;
}

std::optional<StatsFormat> formatFromPath(std::string_view path) noexcept {
    const auto dot = path.rfind('.');
    // A slash after the last dot means that the dot belongs to a folder: "mods.v2/stats" has no
    // ending, while "mods.v2/stats.CSV" gives Csv.
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) {
        return std::nullopt;
    }
    std::string ending(path.substr(dot + 1));
    // std::tolower is undefined for a negative char, which a byte of a UTF-8 name can be, hence
    // the unsigned char parameter.
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return formatFromName(ending);
}

StatsInput parseStats(std::string_view content, StatsFormat format, std::string_view name) {
    // Spreadsheets like to begin their CSV with a byte order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (content.starts_with(kByteOrderMark)) {
        content.remove_prefix(kByteOrderMark.size());
    }
    EntryList list(name);
    return format == StatsFormat::Json ? parseJson(content, list) : parseCsvStats(content, list);
}

} // namespace vexilon
