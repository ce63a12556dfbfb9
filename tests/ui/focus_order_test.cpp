/*
 * Checks that Tab and Shift+Tab visit the window's focusable controls in creation order and wrap
 * at the end. focusChain filters the expected numbers, and the parameterized test walks the real
 * window by key presses and compares the two lists. Each case sets the direction and whether the
 * patch button is enabled.
 */
#include "core/rom/field_store.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vexilon {
namespace {

// The controls that take the focus, in creation order.
[[nodiscard]] std::vector<FieldId> focusChain(bool patchEnabled) {
    std::vector<FieldId> chain;
    for (const FieldId number : testing::expectedCreationOrder()) {
        const bool takesFocus = number == 3 || number == 4 || number >= 281 || isFieldId(number);
        // 281 is the patch button, which Qt skips while it is disabled.
        if (takesFocus && (patchEnabled || number != 281)) {
            chain.push_back(number);
        }
    }
    return chain;
}

struct FocusCase {
    const char* name;
    bool patchEnabled;
    bool backwards;
};

void PrintTo(const FocusCase& c, std::ostream* out) {
    *out << c.name;
}

class FocusOrder : public ::testing::TestWithParam<FocusCase> {};

TEST_P(FocusOrder, WalksTheCreationOrderAndWraps) {
    const FocusCase& c = GetParam();
    FieldStore store;
    MainWindow window(store);
    // Set explicitly, so the walk doesn't depend on a rom having been loaded.
    window.patchButton()->setEnabled(c.patchEnabled);
    ASSERT_TRUE(testing::showActive(window));

    std::vector<FieldId> expected = focusChain(c.patchEnabled);
    if (c.backwards) {
        std::reverse(expected.begin(), expected.end());
    }
    // After a reversal the front is the last control created, so a backward walk starts there.
    window.control(expected.front())->setFocus(Qt::OtherFocusReason);

    // One full round and one step more, which wraps around to the start.
    std::vector<FieldId> visited{testing::controlNumberOf(QApplication::focusWidget())};
    for (std::size_t step = 0; step < expected.size(); ++step) {
        // Sent to whichever widget has the focus now, because the previous press moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        c.backwards ? Qt::ShiftModifier : Qt::NoModifier);
        visited.push_back(testing::controlNumberOf(QApplication::focusWidget()));
    }
    // Closes the round: controls a, b, c give a, b, c, a forwards and c, b, a, c backwards, hence
    // the append after the reversal.
    expected.push_back(expected.front());
    EXPECT_EQ(visited, expected);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, FocusOrder,
                         ::testing::Values(FocusCase{"Tab", true, false},
                                           FocusCase{"ShiftTab", true, true},
                                           FocusCase{"TabSkipsDisabledPatch", false, false},
                                           FocusCase{"ShiftTabSkipsDisabledPatch", false, true}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace vexilon
