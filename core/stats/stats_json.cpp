#include "core/stats/stats_entry_list.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vexilon {
namespace {

using nlohmann::json;

// A field's id or value as the document gave it, kept until its object closes.
struct Token {
    enum class Kind { Missing, Signed, Unsigned, String, Other };
    Kind kind = Kind::Missing;
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    std::string text;      // a string's content; for the other kinds how a fault quotes it
    bool integral = false; // an other token that is a number of digits beyond every integer type

    [[nodiscard]] bool isInteger() const { return kind == Kind::Signed || kind == Kind::Unsigned; }
    [[nodiscard]] std::string quote() const {
        switch (kind) {
        case Kind::Signed:
            return std::to_string(signedValue);
        case Kind::Unsigned:
            return std::to_string(unsignedValue);
        case Kind::String:
            // A string that is no valid UTF-8 is quoted with its bad bytes replaced.
            return excerpt(json(text).dump(-1, ' ', false, json::error_handler_t::replace));
        case Kind::Missing:
        case Kind::Other:
            break;
        }
        return excerpt(text);
    }
};

// Why the token cannot be a field's id, or nothing.
std::optional<std::string> idFault(const Token& id) {
    if (!id.isInteger() && !id.integral) {
        return "id " + id.quote() + " is not an integer";
    }
    if (id.integral ||
        (id.kind == Token::Kind::Unsigned &&
         id.unsignedValue > std::uint64_t{std::numeric_limits<std::int64_t>::max()})) {
        return "id " + id.quote() + " is not a field";
    }
    return std::nullopt;
}

// Why the token cannot be a field's value, or nothing.
std::optional<std::string> valueFault(const Token& value) {
    if (value.kind == Token::Kind::String) {
        return std::nullopt;
    }
    // A field holds a signed 32-bit value; a number beyond it would only wrap.
    constexpr auto kLow = std::numeric_limits<std::int32_t>::min();
    constexpr auto kHigh = std::numeric_limits<std::int32_t>::max();
    const bool fits = (value.kind == Token::Kind::Unsigned && value.unsignedValue <= kHigh) ||
                      (value.kind == Token::Kind::Signed && value.signedValue >= kLow &&
                       value.signedValue <= kHigh);
    if (fits) {
        return std::nullopt;
    }
    if (value.isInteger() || value.integral) {
        return "value " + value.quote() + " is outside the 32-bit range";
    }
    return "value " + value.quote() + " is neither an integer nor a string";
}

// The faults of one entry in the order a reader fixes them: the id first, then the value.
std::optional<std::string> addEntry(EntryList& list, const Token& id, const Token& value,
                                    const std::string& place) {
    if (id.kind == Token::Kind::Missing) {
        return list.fault(place, "no id");
    }
    if (auto fault = idFault(id)) {
        return list.fault(place, *fault);
    }
    if (value.kind == Token::Kind::Missing) {
        return list.fault(place, "no value");
    }
    if (auto fault = valueFault(value)) {
        return list.fault(place, *fault);
    }
    const std::int64_t number = id.kind == Token::Kind::Signed
                                    ? id.signedValue
                                    : static_cast<std::int64_t>(id.unsignedValue);
    return list.add(number, value.kind == Token::Kind::String ? value.text : value.quote(), place);
}

// Follows the document event by event. Only three levels matter, the top object, its "fields"
// list and each field's object; everything else is passed over by counting its depth, so nothing
// here grows with the nesting. The first fault is kept, and the parse still runs to the end so
// that a document that is no JSON at all is told as such first.
class StatsReader final : public nlohmann::json_sax<json> {
public:
    explicit StatsReader(EntryList& list) : m_list(list) {}

    [[nodiscard]] ParsedStats result() {
        if (m_notJson) {
            return m_list.failed(m_list.fault("", "not JSON: " + *m_notJson));
        }
        if (m_fault) {
            return m_list.failed(std::move(*m_fault));
        }
        StatsInput done = m_list.done();
        done.revision = std::move(m_revision);
        return done;
    }

    bool null() override { return scalar(other("null")); }
    bool boolean(bool value) override { return scalar(other(value ? "true" : "false")); }
    bool number_integer(number_integer_t value) override {
        Token token{Token::Kind::Signed, value, 0, {}, false};
        return scalar(std::move(token));
    }
    bool number_unsigned(number_unsigned_t value) override {
        Token token{Token::Kind::Unsigned, 0, value, {}, false};
        return scalar(std::move(token));
    }
    bool number_float(number_float_t /*value*/, const string_t& text) override {
        return scalar(number(text));
    }
    bool string(string_t& text) override {
        Token token{Token::Kind::String, 0, 0, std::move(text), false};
        return scalar(std::move(token));
    }
    bool binary(binary_t& /*bytes*/) override { return scalar(other("binary")); }

    bool key(string_t& name) override {
        if (m_skipped == 0 && !m_open.empty() && m_open.back() != Level::Fields) {
            m_key = std::move(name);
            if (m_open.back() == Level::Root && m_key == "fields") {
                if (m_sawFields) {
                    setFault("", "\"fields\" is given twice");
                }
                m_sawFields = true;
            }
            // A parser keeps the last of two equal keys, a reader's eye the first; neither is
            // taken.
            if (m_open.back() == Level::Element &&
                ((m_key == "id" && m_id.kind != Token::Kind::Missing) ||
                 (m_key == "value" && m_value.kind != Token::Kind::Missing))) {
                setFault(elementPlace(), "\"" + m_key + "\" is given twice");
            }
        }
        return true;
    }

    bool start_object(std::size_t /*elements*/) override { return open(true); }
    bool start_array(std::size_t /*elements*/) override { return open(false); }

    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t /*position*/, const std::string& lastToken,
                     const nlohmann::detail::exception& error) override {
        // A number beyond the range of a double stops the parse where it stands.
        constexpr int kNumberOverflow = 406;
        if (error.id == kNumberOverflow && (slot() == Slot::Id || slot() == Slot::Value)) {
            const Token token = number(lastToken);
            setFault(elementPlace(), slot() == Slot::Id ? *idFault(token) : *valueFault(token));
            return false;
        }
        m_notJson = plainMessage(error.what(), lastToken);
        return false;
    }

private:
    enum class Level { Root, Fields, Element };
    enum class Slot { Root, Fields, Element, Id, Value, Skip };

    static Token other(std::string text) {
        return {Token::Kind::Other, 0, 0, std::move(text), false};
    }
    // A number that fits no integer type, from its text as the document wrote it.
    static Token number(const std::string& text) {
        const bool integral =
            !text.empty() && std::all_of(text.begin() + (text.front() == '-' ? 1 : 0), text.end(),
                                         [](char c) { return c >= '0' && c <= '9'; });
        return {Token::Kind::Other, 0, 0, excerpt(text), integral};
    }

    // nlohmann's messages begin with a bracketed code that says nothing to a modder, and quote
    // the last token whole, however long it is.
    static std::string plainMessage(std::string text, const std::string& lastToken) {
        if (const auto end = text.find("] ");
            text.starts_with("[json.exception") && end != std::string::npos) {
            text.erase(0, end + 2);
        }
        if (const auto at = text.rfind(lastToken); !lastToken.empty() && at != std::string::npos) {
            text.replace(at, lastToken.size(), excerpt(lastToken));
        }
        return text;
    }

    // Where the next value goes.
    [[nodiscard]] Slot slot() const {
        if (m_skipped > 0 || m_fault) {
            return Slot::Skip;
        }
        if (m_open.empty()) {
            return m_finishedRoot ? Slot::Skip : Slot::Root;
        }
        switch (m_open.back()) {
        case Level::Root:
            return m_key == "fields" ? Slot::Fields : Slot::Skip;
        case Level::Fields:
            return Slot::Element;
        case Level::Element:
            return m_key == "id" ? Slot::Id : m_key == "value" ? Slot::Value : Slot::Skip;
        }
        return Slot::Skip;
    }

    [[nodiscard]] std::string elementPlace() const {
        return "fields[" + std::to_string(m_index) + "]";
    }

    void setFault(const std::string& place, const std::string& what) {
        if (!m_fault) {
            m_fault = m_list.fault(place, what);
        }
    }

    void take(Token token) { (slot() == Slot::Id ? m_id : m_value) = std::move(token); }

    bool scalar(Token token) {
        const Slot where = slot();
        if (where == Slot::Skip && m_skipped == 0 && !m_open.empty() &&
            m_open.back() == Level::Root && m_key == "revision" &&
            token.kind == Token::Kind::String) {
            m_revision = token.text;
        }
        if (where == Slot::Id || where == Slot::Value) {
            take(std::move(token));
        } else {
            misplaced(where);
        }
        if (where == Slot::Root) {
            m_finishedRoot = true;
        }
        return true;
    }

    // A list or an object: one of the three levels that matter, or a value passed over.
    bool open(bool object) {
        const Slot where = slot();
        const auto enter = [this](Level level) {
            m_open.push_back(level);
            return true;
        };
        if (where == Slot::Root && object) {
            return enter(Level::Root);
        }
        if (where == Slot::Fields && !object) {
            return enter(Level::Fields);
        }
        if (where == Slot::Element && object) {
            m_id = {};
            m_value = {};
            return enter(Level::Element);
        }
        if (where == Slot::Id || where == Slot::Value) {
            take(other(object ? "{...}" : "[...]"));
        } else {
            misplaced(where);
        }
        ++m_skipped;
        return true;
    }

    // The fault of a value of the wrong kind at one of the three levels.
    void misplaced(Slot where) {
        switch (where) {
        case Slot::Root:
            setFault("", "no \"fields\" list at the top");
            break;
        case Slot::Fields:
            setFault("fields", "not a list");
            break;
        case Slot::Element:
            setFault(elementPlace(), "not an object with an id and a value");
            break;
        case Slot::Id:
        case Slot::Value:
        case Slot::Skip:
            break;
        }
    }

    bool close() {
        if (m_skipped > 0) {
            --m_skipped;
            return true;
        }
        if (m_fault || m_open.empty()) {
            return true;
        }
        const Level closed = m_open.back();
        m_open.pop_back();
        switch (closed) {
        case Level::Element:
            if (auto error = addEntry(m_list, m_id, m_value, elementPlace())) {
                m_fault = std::move(error);
            }
            ++m_index;
            m_key.clear();
            break;
        case Level::Fields:
            m_key.clear();
            break;
        case Level::Root:
            m_finishedRoot = true;
            if (!m_sawFields) {
                setFault("", "no \"fields\" list at the top");
            }
            break;
        }
        return true;
    }

    EntryList& m_list;
    std::vector<Level> m_open; // never deeper than three
    std::size_t m_skipped = 0; // depth inside a value that is passed over
    std::string m_key;
    bool m_sawFields = false;
    bool m_finishedRoot = false;
    std::size_t m_index = 0;
    Token m_id;
    Token m_value;
    std::optional<std::string> m_fault;
    std::optional<std::string> m_notJson;
    std::optional<std::string> m_revision;
};

} // namespace

ParsedStats parseJsonStats(std::string_view content, EntryList& list) {
    StatsReader reader(list);
    try {
        (void)json::sax_parse(content.begin(), content.end(), &reader);
    } catch (const json::exception& e) {
        return list.failed(list.fault("", std::string("not JSON: ") + e.what()));
    }
    return reader.result();
}

} // namespace vexilon
