/*
 * Checks that exported field texts survive the trip through a document and that the JSON keeps its
 * exact form. A store is filled across the whole id range by cycling through a table of awkward
 * texts. One test feeds both formats back through parseStats, one looks at how JSON types each
 * value, and one compares the JSON with a document built through nlohmann.
 */
#include "core/stats/field_export.h"

#include "core/stats/stats_input.h"
#include "core/tables/field_catalog.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vexilon {
namespace {

// Texts a user can type into a field, each with whether JSON says it as a number.
struct TypedText {
    std::string text;
    // True only where the text is exactly how a 32-bit integer prints. As JSON numbers "007", "+5"
    // and "-0" would lose their spelling, and 99999999999 lies past the range parseStats accepts
    // for a number.
    bool plainDecimal;
};

const std::vector<TypedText> kTypedTexts{
    {"128", true},         {"0", true},    {"-5", true},    {"2147483647", true},
    {"$1F", false},        {" 12", false}, {"007", false},  {"+5", false},
    {"", false},           {"1.5", false}, {"%101", false}, {"99999999999", false},
    {"a, \"b\"\n", false}, {"12 ", false}, {"-0", false},   {"\xC3\xA9t\xC3\xA9", false},
};

// A store whose fields, from the first on, hold the typed texts in turn.
FieldStore storeOfTypedTexts() {
    FieldStore store;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        // With 58 as the first id and 16 texts, id 58 gets text 0, id 73 text 15 and id 74 text 0
        // again.
        store.setText(
            id,
            kTypedTexts[static_cast<std::size_t>(id - kFirstFieldId) % kTypedTexts.size()].text);
    }
    return store;
}

TEST(FieldExport, EveryTextReadsBackExactlyInBothFormats) {
    const FieldStore store = storeOfTypedTexts();
    for (const StatsFormat format : {StatsFormat::Json, StatsFormat::Csv}) {
        const std::string document = format == StatsFormat::Json
                                         ? fieldsAsJson(store, RomRevision::RevisionB)
                                         : fieldsAsCsv(store);
        const ParsedStats input = parseStats(document, format, "stats");
        ASSERT_TRUE(input) << input.error().text;
        // Has to hold before the loop, which steps id once per entry and would otherwise run past
        // the last field.
        ASSERT_EQ(input->entries.size(), kFieldCount);
        FieldId id = kFirstFieldId;
        for (const StatsEntry& entry : input->entries) {
            EXPECT_EQ(entry.id, id);
            EXPECT_EQ(entry.text, store.text(id)) << "field " << id;
            ++id;
        }
    }
}

TEST(FieldExport, JsonSaysOnlyPlainDecimalAsANumber) {
    const FieldStore store = storeOfTypedTexts();
    const auto document = nlohmann::json::parse(fieldsAsJson(store, RomRevision::RevisionA));
    EXPECT_EQ(document["revision"], "A");
    for (std::size_t i = 0; i < kTypedTexts.size(); ++i) {
        // The first 16 fields hold each text once, so entry i carries text i as long as the export
        // keeps id order.
        const nlohmann::json& value = document["fields"][i]["value"];
        EXPECT_EQ(value.is_number(), kTypedTexts[i].plainDecimal) << kTypedTexts[i].text;
    }
}

// The document is written out by hand for speed; it must stay, byte for byte, what the JSON
// library dumps for the same document, escapes and replaced foreign bytes included.
TEST(FieldExport, JsonIsTheLibrarysDumpOfTheSameDocument) {
    const std::vector<std::string> texts{"128",  "$1F",      "a\\b", "say \"hi\"", "\t\x01",
                                         "\x7f", "\xC3\xA9", "\xFF", "\xC3",       ""};
    FieldStore store;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        store.setText(id, texts[static_cast<std::size_t>(id - kFirstFieldId) % texts.size()]);
    }
    // The ordered variant keeps keys as inserted; plain json would sort "fields" before
    // "revision".
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        const std::string& text = store.text(id);
        nlohmann::ordered_json value = text;
        // The one text in the list that the export must write as a number.
        if (text == "128") {
            value = 128;
        }
        fields.push_back({{"id", id}, {"label", fieldLabel(id)}, {"value", value}});
    }
    const nlohmann::ordered_json document{{"revision", "A"}, {"fields", fields}};
    // The replace handler is needed for "\xFF" and the lone "\xC3": the default strict one throws
    // on invalid UTF-8.
    EXPECT_EQ(fieldsAsJson(store, RomRevision::RevisionA),
              document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
                  "\n");
}

} // namespace
} // namespace vexilon
