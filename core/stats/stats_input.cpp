/*
 * Turns the text of a stats file into field entries or the first fault found. parseStats drops a
 * byte order mark, makes one EntryList for the document and hands it to the JSON or the CSV
 * reader. Both readers pass their entries through EntryList::add, so ids are checked for range and
 * repetition in one place. A fault ends the CSV reader at once, and the entries collected before
 * it are not returned.
 */
#include "core/stats/stats_input.h"

#include "core/stats/csv.h"
#include "core/stats/stats_entry_list.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace vexilon {

std::string excerpt(std::string_view text) {
    if (text.size() <= kQuotedLength) {
        return std::string(text);
    }
    // text[cut] is the first byte left out, and it exists because the text is longer than 40
    // bytes. If a two-byte character fills bytes 39 and 40, byte 40 is a continuation byte, so the
    // cut moves back to 39 and the whole character goes.
    std::size_t cut = kQuotedLength;
    // Never split a character of several bytes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(text.substr(0, cut)) + "...";
}

std::string EntryList::fault(std::string_view place, std::string_view what) const {
    std::string text(m_name);
    text += ": ";
    if (!place.empty()) {
        text += place;
        text += ": ";
    }
    text += what;
    return text;
}

std::optional<std::string> EntryList::add(std::int64_t id, std::string text, std::string place) {
    // Checked on the 64-bit number before the cast, so that an id too large for FieldId cannot
    // turn into a valid one.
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
    // Only an accepted entry is remembered, so the fault for a repeated id can name where it first
    // stood. The map serves that lookup; the vector keeps the file's order.
    m_firstPlace.emplace(field, std::move(place));
    m_entries.push_back({field, std::move(text)});
    return std::nullopt;
}

namespace {

// The name must match exactly: "ID" or " id" is not found.
std::optional<std::size_t> columnOf(const CsvRecord& header, std::string_view name) {
    const auto found = std::find(header.fields.begin(), header.fields.end(), name);
    if (found == header.fields.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - header.fields.begin());
}

ParsedStats parseCsvStats(std::string_view content, EntryList& list) {
    const CsvDocument document = parseCsv(content);
    if (!document) {
        return list.failed(list.fault("line " + std::to_string(document.error().line),
                                      "not CSV: " + document.error().message));
    }
    if (document->empty()) {
        return list.failed(list.fault("", "not CSV: no header line \"id,label,value\""));
    }
    const CsvRecord& header = document->front();
    const std::string headerPlace = "line " + std::to_string(header.line);
    const auto idColumn = columnOf(header, "id");
    const auto valueColumn = columnOf(header, "value");
    if (!idColumn || !valueColumn) {
        return list.failed(
            list.fault(headerPlace, "not CSV: the header names no \"id\" and \"value\" columns"));
    }
    // Which of two equal columns is meant cannot be told, so neither is taken.
    for (const std::string_view name : {"id", "value"}) {
        if (std::count(header.fields.begin(), header.fields.end(), name) > 1) {
            return list.failed(
                list.fault(headerPlace, "the header names \"" + std::string(name) + "\" twice"));
        }
    }
    // Record 0 is the header. A document with nothing after it yields an empty list, not a fault.
    for (std::size_t r = 1; r < document->size(); ++r) {
        const CsvRecord& record = (*document)[r];
        const std::string place = "line " + std::to_string(record.line);
        // Equal widths also make both column indexes valid for this record.
        if (record.fields.size() != header.fields.size()) {
            const std::size_t count = record.fields.size();
            return list.failed(list.fault(
                place, std::to_string(count) + (count == 1 ? " value" : " values") +
                           " where the header has " + std::to_string(header.fields.size())));
        }
        const std::string& idText = record.fields[*idColumn];
        std::int64_t id = 0;
        const auto [end, status] =
            std::from_chars(idText.data(), idText.data() + idText.size(), id);
        // The whole text must be the number. from_chars takes no leading blank or plus sign, so "
        // 58" and "+58" fail, and "58x" stops before the end. "058" passes as 58, while "-5"
        // parses here and is refused by add as no field.
        if (idText.empty() || status != std::errc{} || end != idText.data() + idText.size()) {
            return list.failed(
                list.fault(place, "id \"" + excerpt(idText) + "\" is not an integer"));
        }
        if (auto error = list.add(id, record.fields[*valueColumn], place)) {
            return list.failed(std::move(*error));
        }
    }
    return list.done();
}

} // namespace

std::optional<StatsFormat> formatFromName(std::string_view name) noexcept {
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
    // A dot in a folder's name is no ending; Windows separates folders with either slash.
#ifdef _WIN32
    constexpr std::string_view kSeparators = "/\\";
#else
    constexpr std::string_view kSeparators = "/";
#endif
    // In "mods.csv/list" a separator follows the last dot, so the path has no ending.
    if (dot == std::string_view::npos ||
        path.find_first_of(kSeparators, dot) != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view ending = path.substr(dot + 1);
    const auto endsAs = [ending](std::string_view name) {
        // Both ranges are given with their ends, so lengths must agree and "jso" is no match. Only
        // the ending is lowered, hence name must be in lower case.
        return std::equal(
            ending.begin(), ending.end(), name.begin(), name.end(), [](char a, char b) {
                return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
            });
    };
    if (endsAs("json")) {
        return StatsFormat::Json;
    }
    if (endsAs("csv")) {
        return StatsFormat::Csv;
    }
    return std::nullopt;
}

ParsedStats parseStats(std::string_view content, StatsFormat format, std::string_view name) {
    // Spreadsheets like to begin their CSV with a byte order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (content.starts_with(kByteOrderMark)) {
        content.remove_prefix(kByteOrderMark.size());
    }
    // The list keeps name as a view, while entries and faults own their text, so name need only
    // live through this call.
    EntryList list(name);
    return format == StatsFormat::Json ? parseJsonStats(content, list)
                                       : parseCsvStats(content, list);
}

} // namespace vexilon
