/*
 * Pins what parseStats accepts, what it refuses and in which words, for JSON and CSV alike. Two
 * parameterised suites run tables of documents: good ones are compared with the id and text pairs
 * they should yield, bad ones with the full error message. Two plain tests cover how a path
 * selects the format and where a document's revision is picked up. Most new behaviour can be
 * covered by adding a table row, without touching the test bodies.
 */
#include "core/stats/stats_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vexilon {
namespace {

using Entries = std::vector<std::pair<FieldId, std::string>>;

// One accepted document and the entries it must give.
struct GoodCase {
    // Becomes the suffix of the test's name through the lambda at the end of the suite, so it has
    // to be unique there and made of letters and digits.
    const char* name;
    StatsFormat format;
    std::string content;
    // In document order, not sorted by id: the first JSON case expects 280 between 59 and 60.
    Entries entries;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct. It has to stay in the namespace of GoodCase.
void PrintTo(const GoodCase& c, std::ostream* os) {
    *os << c.name;
}

class StatsInputTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(StatsInputTest, GivesEachFieldItsText) {
    const GoodCase& c = GetParam();
    const ParsedStats input = parseStats(c.content, c.format, "stats");
    // Stops here on a refusal, as the entries may be read only from a successful result.
    ASSERT_TRUE(input) << input.error().text;
    // Gathered into pairs so that one comparison covers ids, texts, order and count, and a failure
    // prints both lists whole.
    Entries entries;
    for (const StatsEntry& entry : input->entries) {
        entries.emplace_back(entry.id, entry.text);
    }
    EXPECT_EQ(entries, c.entries);
}

// The JSON numbers include both ends of the 32-bit range, 2147483647 and -2147483648. In the first
// CSV case the comma inside "a, b" must not split the label, or the value of 58 would be read from
// the wrong column. In the last one the header "value,id" turns the record 7,200 into text "7" for
// field 200, and the byte order mark must not become part of the first column's name.
INSTANTIATE_TEST_SUITE_P(
    Formats, StatsInputTest,
    ::testing::Values(
        // Numbers become their decimal text; strings are kept exactly, spaces and all.
        GoodCase{"JsonNumbersAndStrings",
                 StatsFormat::Json,
                 R"({"revision": "B", "fields": [{"id": 58, "label": "x", "value": 128},
                     {"id": 59, "value": "$1F"}, {"id": 280, "value": " 12"},
                     {"id": 60, "value": -5}, {"id": 61, "value": 2147483647},
                     {"id": 62, "value": -2147483648}, {"id": 63, "value": ""}]})",
                 {{58, "128"},
                  {59, "$1F"},
                  {280, " 12"},
                  {60, "-5"},
                  {61, "2147483647"},
                  {62, "-2147483648"},
                  {63, ""}}},
        GoodCase{"JsonEmptyList", StatsFormat::Json, R"({"fields": []})", {}},
        // A CSV value is the text as typed, even one that is no integer.
        GoodCase{"CsvValuesAreText",
                 StatsFormat::Csv,
                 "id,label,value\r\n58,\"a, b\",128\r\n59,x,$1F\r\n60,y, 12\r\n61,z,1.5\r\n",
                 {{58, "128"}, {59, "$1F"}, {60, " 12"}, {61, "1.5"}}},
        GoodCase{"CsvColumnsInAnyOrderAfterAByteOrderMark",
                 StatsFormat::Csv,
                 "\xEF\xBB\xBFvalue,id\n7,200\n",
                 {{200, "7"}}}),
    [](const auto& test) { return std::string(test.param.name); });

// One refused document and the complete message it must give.
struct BadCase {
    const char* name;
    StatsFormat format;
    std::string content;
    // Compared whole, so a change of wording in the parser has to be made here too. It begins with
    // the source name handed to parseStats, "stats.x" in this suite.
    std::string error;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class StatsInputFaultTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(StatsInputFaultTest, NamesThePlaceAndGivesNoEntry) {
    const BadCase& c = GetParam();
    const ParsedStats input = parseStats(c.content, c.format, "stats.x");
    // A result holds either the entries or an error, so a refusal late in the document also
    // discards the good entries before it.
    ASSERT_FALSE(input);
    EXPECT_EQ(input.error().text, c.error);
}

constexpr StatsFormat kJson = StatsFormat::Json;
constexpr StatsFormat kCsv = StatsFormat::Csv;

INSTANTIATE_TEST_SUITE_P(
    Refusals, StatsInputFaultTest,
    ::testing::Values(
        BadCase{"NotJson", kJson, "id,value\n58,1\n",
                "stats.x: not JSON: parse error at line 1, column 1: syntax error while parsing "
                "value - invalid literal; last read: 'i'"},
        BadCase{"NoFieldsList", kJson, R"([{"id": 58, "value": 1}])",
                "stats.x: no \"fields\" list at the top"},
        BadCase{"IdOutsideFields", kJson,
                R"({"fields": [{"id": 58, "value": 1}, {"id": 59, "value": 1},
                    {"id": 60, "value": 1}, {"id": 300, "value": 1}]})",
                "stats.x: fields[3]: id 300 is not a field (58..280)"},
        BadCase{"IdBelowFields", kJson, R"({"fields": [{"id": 57, "value": 1}]})",
                "stats.x: fields[0]: id 57 is not a field (58..280)"},
        BadCase{"IdTwice", kJson,
                R"({"fields": [{"id": 58, "value": 1}, {"id": 59, "value": 1},
                    {"id": 58, "value": 2}]})",
                "stats.x: fields[2]: id 58 is given twice (first at fields[0])"},
        BadCase{"IdKeyTwice", kJson, R"({"fields": [{"id": 58, "id": 59, "value": 1}]})",
                "stats.x: fields[0]: \"id\" is given twice"},
        BadCase{"ValueKeyTwice", kJson,
                R"({"fields": [{"id": 58, "value": 1}, {"value": 1, "id": 59, "value": 2}]})",
                "stats.x: fields[1]: \"value\" is given twice"},
        BadCase{"IdNotInteger", kJson, R"({"fields": [{"id": "58", "value": 1}]})",
                "stats.x: fields[0]: id \"58\" is not an integer"},
        BadCase{"NoValue", kJson, R"({"fields": [{"id": 58}]})", "stats.x: fields[0]: no value"},
        BadCase{"Fraction", kJson, R"({"fields": [{"id": 58, "value": 1.5}]})",
                "stats.x: fields[0]: value 1.5 is neither an integer nor a string"},
        BadCase{"Boolean", kJson, R"({"fields": [{"id": 58, "value": true}]})",
                "stats.x: fields[0]: value true is neither an integer nor a string"},
        BadCase{"Null", kJson, R"({"fields": [{"id": 58, "value": null}]})",
                "stats.x: fields[0]: value null is neither an integer nor a string"},
        BadCase{"AboveInt32", kJson, R"({"fields": [{"id": 58, "value": 2147483648}]})",
                "stats.x: fields[0]: value 2147483648 is outside the 32-bit range"},
        BadCase{"BelowInt32", kJson, R"({"fields": [{"id": 58, "value": -2147483649}]})",
                "stats.x: fields[0]: value -2147483649 is outside the 32-bit range"},
        BadCase{"CsvBrokenQuote", kCsv, "id,value\r\n58,\"1\r\n",
                "stats.x: line 2: not CSV: a quoted value is not closed"},
        BadCase{"CsvWithoutHeader", kCsv, "58,128\r\n",
                "stats.x: line 1: not CSV: the header names no \"id\" and \"value\" columns"},
        BadCase{"CsvEmpty", kCsv, "", "stats.x: not CSV: no header line \"id,label,value\""},
        BadCase{"CsvIdNotInteger", kCsv, "id,value\r\n58,1\r\n+59,1\r\n",
                "stats.x: line 3: id \"+59\" is not an integer"},
        BadCase{"CsvIdTwice", kCsv, "id,value\r\n58,1\r\n\r\n58,2\r\n",
                "stats.x: line 4: id 58 is given twice (first at line 2)"},
        BadCase{"CsvValueColumnTwice", kCsv, "id,value,label,value\r\n58,1,x,2\r\n",
                "stats.x: line 1: the header names \"value\" twice"},
        BadCase{"CsvIdColumnTwice", kCsv, "id,label,id,value\r\n58,x,59,1\r\n",
                "stats.x: line 1: the header names \"id\" twice"},
        BadCase{"CsvShortRecord", kCsv, "id,label,value\r\n58,1\r\n",
                "stats.x: line 2: 2 values where the header has 3"},
        BadCase{"CsvOneValue", kCsv, "id,value\r\n58,1\r\n59\r\n",
                "stats.x: line 3: 1 value where the header has 2"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(StatsFormatTest, ComesFromTheEndingOfTheName) {
    // The ending is matched without regard to case, and only in the last part of the path: the dot
    // in "my.json/stats" belongs to a folder. ".csv" counts as CSV although std::filesystem would
    // see a name without an extension there.
    const std::vector<std::pair<std::string, std::optional<StatsFormat>>> cases{
        {"mods/stats.json", StatsFormat::Json},
        {"STATS.CSV", StatsFormat::Csv},
        {"stats.txt", std::nullopt},
        {"stats", std::nullopt},
        {"my.json/stats", std::nullopt},
        {".csv", StatsFormat::Csv},
    };
    for (const auto& [path, format] : cases) {
        EXPECT_EQ(formatFromPath(path), format) << path;
    }
}

// The revision a document names is told, never checked: the same numbers are the same fields.
TEST(StatsRevisionTest, IsTakenFromTheTopOfAJsonDocumentOnly) {
    const struct {
        const char* content;
        StatsFormat format;
        // Empty where the document names no revision as a string at its top level: inside a field,
        // inside another object, as the number 2, or as a CSV column. Those documents must still
        // parse, so extra keys and columns are no error. The second case puts the key after the
        // list, so its position must not matter.
        std::optional<std::string> revision;
    } cases[] = {
        {R"({"revision": "B", "fields": [{"id": 58, "value": 1}]})", StatsFormat::Json, "B"},
        {R"({"fields": [{"id": 58, "value": 1}], "revision": "A"})", StatsFormat::Json, "A"},
        {R"({"fields": [{"id": 58, "value": 1, "revision": "B"}]})", StatsFormat::Json,
         std::nullopt},
        {R"({"revision": 2, "fields": []})", StatsFormat::Json, std::nullopt},
        {R"({"meta": {"revision": "B"}, "fields": []})", StatsFormat::Json, std::nullopt},
        {"id,value,revision\n58,1,B\n", StatsFormat::Csv, std::nullopt},
    };
    for (const auto& c : cases) {
        // Adds the document to each failure message in this pass, since the cases have no names.
        SCOPED_TRACE(c.content);
        const ParsedStats input = parseStats(c.content, c.format, "stats");
        ASSERT_TRUE(input) << input.error().text;
        EXPECT_EQ(input->revision, c.revision);
    }
}

} // namespace
} // namespace vexilon
