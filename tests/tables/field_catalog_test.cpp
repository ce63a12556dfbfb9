/*
 * Pins the names the catalog gives to field numbers, the trimming of label texts and the refusal
 * of other numbers. describeField returns the table, row and column texts with the row's colon
 * still on it; fieldLabel gives one name, its parts joined by " / " and trimmed. One test walks
 * the whole id range, so an empty label or an unexpected duplicate shows even where no case lists
 * the field.
 */
#include "core/tables/field_catalog.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace vexilon {
namespace {

TEST(FieldCatalog, NamesFieldsByTheWindowsTextsWithoutTheirColonsAndPadding) {
    // Weapon and armor numbers run along rows of six, L1 to L6: 99 - 58 = 41 is the sixth cell of
    // the seventh row. Fire limits run down columns of eleven instead, so 238, 249 and 260 belong
    // to the same row.
    const std::pair<FieldId, std::string_view> cases[] = {
        {58, "Weapon damage / normal / L1"},
        {99, "Weapon damage / cat laser / L6"},
        {130, "Weapon damage / *laser hold (dual) / L1"},
        {147, "Weapon damage / lightning vs boss aircraft / L6"},
        {150, "Armor damage / missions 1-5 / L3"},
        {184, "Armor damage / missions 22-24 / L1"},
        {197, "Armor damage / heavy dmg 1-16 / L2"},
        {198, "Armor damage / heavy dmg 1-16 / L3"},
        {207, "Armor damage / heavy dmg 17-24 / L6"},
        {208, "Energy values / L1"},
        {214, "SW time limit / L1"},
        {220, "Hit table / hit 1 / L1"},
        {237, "Hit table / hit 3 / L6"},
        {238, "Fire limits / normal / max bullets"},
        {249, "Fire limits / normal / autofire max"},
        {260, "Fire limits / normal / autofire speed"},
        {270, "Fire limits / cat laser (dual) / autofire speed"},
        {271, "Enemy stats / en. pow"},
        {272, "Enemy stats / en. pig"},
        {273, "Enemy stats / en.ex.tick"},
        {274, "Enemy stats / en. cow"},
        {275, "Enemy stats / en.tank"},
        {276, "Enemy stats / time.barrel"},
        {277, "Enemy stats / time.alpha"},
        {278, "lightning energy use"},
        {279, "energy tick speed"},
        {280, "special tick speed"},
    };
    for (const auto& [id, label] : cases) {
        EXPECT_EQ(fieldLabel(id), label) << "field " << id;
    }
}

TEST(FieldCatalog, PlainTextDropsOnlyTheEndingColonAndThePadding) {
    // "hit 1 :: " loses both colons and the spaces around them, while the colon inside "a: b:"
    // stays. A text of only padding and a colon becomes empty.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"normal:", "normal"},
        {"missions 1-5 :", "missions 1-5"},
        {"heavy dmg 17-24:", "heavy dmg 17-24"},
        {"*laser hold (dual):", "*laser hold (dual)"},
        {"  en. pow  ", "en. pow"},
        {"time.barrel", "time.barrel"},
        {"a: b:", "a: b"},
        {"hit 1 :: ", "hit 1"},
        {" : ", ""},
        {"", ""},
    };
    for (const auto& [text, plain] : cases) {
        EXPECT_EQ(plainLabelText(text), plain) << '"' << text << '"';
    }
}

TEST(FieldCatalog, DescribesTheSingleValuesByRowOnly) {
    const FieldDescription description = describeField(278);
    // With table and column empty, the label is the row alone, which is why field 278 reads
    // "lightning energy use" with no separator.
    EXPECT_EQ(description.table, "");
    EXPECT_EQ(description.row, "lightning energy use:");
    EXPECT_EQ(description.column, "");
}

TEST(FieldCatalog, EveryFieldHasALabelSharedOnlyByTheRowsLabelledAlike) {
    std::map<std::string, std::vector<FieldId>> byLabel;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        const std::string label = fieldLabel(id);
        EXPECT_FALSE(label.empty()) << "field " << id;
        EXPECT_FALSE(describeField(id).row.empty() && describeField(id).column.empty())
            << "field " << id;
        byLabel[label].push_back(id);
    }
    // Three armor rows carry "missions 22-24 :"; every other label names one field.
    for (const auto& [label, ids] : byLabel) {
        if (ids.size() == 1) {
            continue;
        }
        // A shorter list has to end the test here, before ids[1] and ids[2] are read.
        ASSERT_EQ(ids.size(), 3u) << label;
        // The ids were added in rising order, so a step of 6 is the same column one row on, and
        // 178 to 195 covers three rows of six.
        EXPECT_GE(ids[0], 178);
        EXPECT_EQ(ids[1], ids[0] + 6);
        EXPECT_EQ(ids[2], ids[0] + 12);
        EXPECT_LE(ids[2], 195);
    }
    // Six columns each have three fields under one label, two labels fewer than fields, hence 6 *
    // 2 = 12.
    EXPECT_EQ(byLabel.size(), static_cast<std::size_t>(kFieldCount - 12));
}

TEST(FieldCatalog, RefusesNumbersThatAreNotFields) {
    // 57 and 281 lie right beside 58 and 280, the lowest and highest numbers named in the first
    // test, so a bound that is off by one fails here.
    for (const FieldId id : {-1, 0, 3, 4, 57, 281, 1000}) {
        EXPECT_THROW((void)describeField(id), std::out_of_range) << id;
        EXPECT_THROW((void)fieldLabel(id), std::out_of_range) << id;
    }
}

} // namespace
} // namespace vexilon
