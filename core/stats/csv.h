#pragma once

#include "core/base/expected.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vexilon {

// One record of a CSV text and the line on which it begins (from 1).
struct CsvRecord {
    std::size_t line = 0;
    std::vector<std::string> fields;
};

// What keeps a text from being CSV, and the line on which it stands.
struct CsvError {
    std::size_t line = 0;
    std::string message;
};

// The records of a CSV text, or its first fault.
using CsvDocument = Expected<std::vector<CsvRecord>, CsvError>;

// Reads RFC 4180 text: fields separated by commas, records by CRLF or LF; a field in double
// quotes may hold commas, line breaks and doubled quotes. Blank lines hold no record.
[[nodiscard]] CsvDocument parseCsv(std::string_view text);

// The field as RFC 4180 writes it: in quotes, inner quotes doubled, when it holds a comma, a quote
// or a line break, and as it is otherwise.
[[nodiscard]] std::string csvField(std::string_view text);

// The fields joined by commas and ended by CRLF.
[[nodiscard]] std::string csvRecord(const std::vector<std::string>& fields);

} // namespace vexilon
