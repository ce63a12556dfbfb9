/*
 * Parses CSV text into records and writes fields back as CSV. The reader makes one pass with a
 * shared cursor and line counter: read skips blank lines, readRecord gathers fields up to the
 * line's end, and readQuoted takes over at an opening quote. Each step leaves the cursor on the
 * first character it did not consume. The first error ends the parse, and the records read so far
 * are dropped.
 */
#include "core/stats/csv.h"

#include <optional>

namespace vexilon {

namespace {

class CsvReader {
public:
    explicit CsvReader(std::string_view text) : m_text(text) {}

    [[nodiscard]] CsvDocument read() {
        std::vector<CsvRecord> records;
        while (!atEnd()) {
            if (skipLineBreak()) {
                continue;
            }
            // The line number is taken before the fields are read, so a record whose quoted values
            // span lines carries the number of its first.
            CsvRecord record{m_line, {}};
            if (auto error = readRecord(record.fields)) {
                return Unexpected(std::move(*error));
            }
            records.push_back(std::move(record));
        }
        return records;
    }

private:
    [[nodiscard]] bool atEnd() const noexcept { return m_at >= m_text.size(); }
    [[nodiscard]] char peek() const noexcept { return m_text[m_at]; }

    // Steps over one CRLF or LF; a lone CR counts as a line break too.
    bool skipLineBreak() {
        if (atEnd() || (peek() != '\r' && peek() != '\n')) {
            return false;
        }
        // Stepping over the CR here makes a CRLF pair count as one line.
        if (peek() == '\r' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '\n') {
            ++m_at;
        }
        ++m_at;
        ++m_line;
        return true;
    }

    std::optional<CsvError> readRecord(std::vector<std::string>& fields) {
        for (;;) {
            std::string field;
            if (!atEnd() && peek() == '"') {
                if (auto error = readQuoted(field)) {
                    return error;
                }
            } else {
                while (!atEnd() && peek() != ',' && peek() != '\r' && peek() != '\n') {
                    if (peek() == '"') {
                        return CsvError{m_line, "a quote inside a value that is not quoted"};
                    }
                    field.push_back(peek());
                    ++m_at;
                }
            }
            fields.push_back(std::move(field));
            if (atEnd() || skipLineBreak()) {
                return std::nullopt;
            }
            // Only a quoted value can get here without a comma, since an unquoted one stops at a
            // comma, a line break or the end.
            if (peek() != ',') {
                return CsvError{m_line, "text after the closing quote of a value"};
            }
            // After a comma the loop reads another field, so "a," gives two fields, the second
            // empty.
            ++m_at;
        }
    }

    std::optional<CsvError> readQuoted(std::string& field) {
        // An unclosed quote may run to the end of the text, so the error names the line where it
        // opened.
        const std::size_t firstLine = m_line;
        ++m_at;
        for (;;) {
            if (atEnd()) {
                return CsvError{firstLine, "a quoted value is not closed"};
            }
            const char c = peek();
            if (c == '"') {
                ++m_at;
                // A second quote right after the first stands for one literal quote, which is
                // appended below; anything else closes the value.
                if (atEnd() || peek() != '"') {
                    return std::nullopt;
                }
            } else if (c == '\n' ||
                       (c == '\r' && (m_at + 1 >= m_text.size() || m_text[m_at + 1] != '\n'))) {
                // The CR of a CRLF is left uncounted because its LF counts the line; both
                // characters stay in the value.
                ++m_line;
            }
            field.push_back(peek());
            ++m_at;
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_line = 1;
};

} // namespace

CsvDocument parseCsv(std::string_view text) {
    return CsvReader(text).read();
}

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        // Quotes are doubled so that readQuoted restores them: a"b is written as "a""b".
        if (c == '"') {
            quoted.push_back('"');
        }
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string csvRecord(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line.push_back(',');
        }
        line += csvField(fields[i]);
    }
    line += "\r\n";
    return line;
}

} // namespace vexilon
