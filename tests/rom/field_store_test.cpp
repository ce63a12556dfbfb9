/*
 * Drives a FieldStore through its whole id range and checks that text set under an id is read back
 * under that id only. A listener observes the writes, so the tests also fix when it is told and
 * what the store holds at that moment. Ids outside the range must throw from both reading and
 * writing.
 */
#include "core/rom/field_store.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vexilon {
namespace {

TEST(FieldStore, EveryNumericFieldStartsEmpty) {
    const FieldStore store;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        ASSERT_EQ(store.text(id), "") << id;
    }
    // Ids 58 and 280 are the ends of the range, so it holds 280 - 58 + 1 = 223 fields.
    EXPECT_EQ(kFieldCount, 223);
}

TEST(FieldStore, KeepsEachFieldsTextApart) {
    FieldStore store;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        store.setText(id, std::to_string(id) + " typed");
    }
    // Reading starts only after every write is done, so a write landing in another field's slot
    // would show.
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        ASSERT_EQ(store.text(id), std::to_string(id) + " typed");
    }
}

TEST(FieldStore, TellsTheListenerOfEverySet) {
    FieldStore store;
    std::vector<std::pair<FieldId, std::string>> seen;
    store.setListener([&](FieldId id, const std::string& text) {
        // The store already holds the new text when the view hears of it.
        EXPECT_EQ(store.text(id), text);
        seen.emplace_back(id, text);
    });
    store.setText(58, "12");
    store.setText(280, "");
    // Setting the same text again still notifies; the store does not compare old and new.
    store.setText(58, "12");

    const std::vector<std::pair<FieldId, std::string>> expected{{58, "12"}, {280, ""}, {58, "12"}};
    EXPECT_EQ(seen, expected);

    int replaced = 0;
    store.setListener([&](FieldId, const std::string&) { ++replaced; });
    store.setText(100, "x");
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(seen.size(), 3u);
}

// Labels, the path field and the buttons are controls of the window but not numeric fields.
TEST(FieldStore, ThrowsForNumbersThatAreNotNumericFields) {
    FieldStore store;
    int notifications = 0;
    store.setListener([&](FieldId, const std::string&) { ++notifications; });
    for (const FieldId id : {-1, 0, 2, 3, 4, 57, 281, 1000}) {
        EXPECT_THROW(static_cast<void>(store.text(id)), std::out_of_range) << id;
        EXPECT_THROW(store.setText(id, "1"), std::out_of_range) << id;
    }
    // A rejected set throws without reaching the listener.
    EXPECT_EQ(notifications, 0);
}

} // namespace
} // namespace vexilon
