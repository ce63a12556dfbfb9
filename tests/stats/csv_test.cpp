/*
 * Runs the CSV parser over small texts and compares either the records with their starting lines
 * or the single fault that stopped it. A parse result tests true when it holds records and
 * otherwise carries an error with a line and a message. The writer is checked last by feeding its
 * output back to the parser, so both sides must agree on quoting.
 */
#include "core/stats/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexilon {
namespace {

using Records = std::vector<std::vector<std::string>>;

struct ReadCase {
    const char* name;
    std::string text;
    Records records;
    // One entry per record, counted from 1, giving the line where that record starts.
    std::vector<std::size_t> lines;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of a dump of
// the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CsvReadTest, ReadsRecordsAndTheirLines) {
    const ReadCase& c = GetParam();
    const CsvDocument document = parseCsv(c.text);
    // Must stop on failure, since the loop below dereferences the result.
    ASSERT_TRUE(document) << document.error().message;
    Records records;
    std::vector<std::size_t> lines;
    for (const CsvRecord& record : *document) {
        records.push_back(record.fields);
        lines.push_back(record.line);
    }
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc4180, CsvReadTest,
    ::testing::Values(
        ReadCase{"CrlfAndLf", "a,b\r\n1,2\n3,4", {{"a", "b"}, {"1", "2"}, {"3", "4"}}, {1, 2, 3}},
        ReadCase{"QuotedCommaQuoteAndBreak",
                 "id,label\r\n1,\"x, \"\"y\"\"\r\nz\"\r\n2,w\r\n",
                 {{"id", "label"}, {"1", "x, \"y\"\r\nz"}, {"2", "w"}},
                 {1, 2, 4}},
        ReadCase{"EmptyFieldsAndSpacesKept", ",\" \", 12 \r\n", {{"", " ", " 12 "}}, {1}},
        ReadCase{"BlankLinesSkipped", "\r\n\na\r\n\r\nb\r\n", {{"a"}, {"b"}}, {3, 5}},
        ReadCase{"EmptyQuotedField", "\"\",x", {{"", "x"}}, {1}}),
    [](const auto& test) { return std::string(test.param.name); });

struct FaultCase {
    const char* name;
    std::string text;
    std::size_t line;
    std::string message;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CsvFaultTest, NamesTheLineOfTheFault) {
    const FaultCase& c = GetParam();
    const CsvDocument document = parseCsv(c.text);
    ASSERT_FALSE(document);
    EXPECT_EQ(document.error().line, c.line);
    EXPECT_EQ(document.error().message, c.message);
}

INSTANTIATE_TEST_SUITE_P(Rfc4180, CsvFaultTest,
                         ::testing::Values(FaultCase{"UnclosedQuoteNamesItsFirstLine",
                                                     "a\r\n\"b\r\nc\r\n", 2,
                                                     "a quoted value is not closed"},
                                           FaultCase{"QuoteInsideBareValue", "a\r\nb\"c\r\n", 2,
                                                     "a quote inside a value that is not quoted"},
                                           FaultCase{"TextAfterClosingQuote", "a\r\n\"b\"c,d\r\n",
                                                     2, "text after the closing quote of a value"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CsvWrite, QuotesOnlyWhatMustBeQuotedAndReadsBack) {
    const std::vector<std::string> fields{"plain", "a,b", "say \"hi\"", "two\r\nlines", "", " x "};
    const std::string line = csvRecord(fields);
    // A comma, a quote or a line break forces quoting, and inner quotes are doubled. Empty text
    // and outer spaces stay bare, because the parser keeps both as they are.
    EXPECT_EQ(line, "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\",, x \r\n");
    const CsvDocument document = parseCsv(line);
    ASSERT_TRUE(document);
    // The line break inside the quoted value must not split the record in two.
    ASSERT_EQ(document->size(), 1u);
    EXPECT_EQ(document->front().fields, fields);
}

} // namespace
} // namespace vexilon
