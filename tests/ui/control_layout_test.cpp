/*
 * Checks the layout tables by themselves and the window built from them. The ControlLayout tests
 * need no window: they test the specs for clashing numbers, overlaps and labels that stand away
 * from their fields. The MainWindowLayout tests build a MainWindow over a fresh FieldStore,
 * without showing it, and inspect its widgets, some of them against the same specs through kindOf,
 * textOf and placeOf. numberedControls gives the widgets in creation order to the tests that walk
 * the window instead of the table. The WindowPlacement test checks the centring arithmetic on
 * plain rectangles.
 */
#include "core/rom/field_store.h"
#include "core/tables/field_catalog.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/control_layout.h"
#include "ui/field_spin_box.h"
#include "ui/main_window.h"
#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vexilon {
namespace {

// Every control the window builds, in creation order: the editor's layout, then the buttons that
// share a mod and "compare with".
[[nodiscard]] std::vector<ControlSpec> everyControl() {
    // The two ends come from separate calls, so controlLayout() has to hand out the same range
    // each time; the same holds for shareButtons() below.
    std::vector<ControlSpec> controls(controlLayout().begin(), controlLayout().end());
    controls.insert(controls.end(), shareButtons().begin(), shareButtons().end());
    return controls;
}

[[nodiscard]] QRect placeOf(const ControlSpec& spec) {
    return {spec.x, spec.y, spec.width, spec.height};
}

// A label left of the box that the box's middle row passes through, as a row's label stands.
[[nodiscard]] bool standsLeftOf(const ControlSpec& label, const QRect& box) {
    // The middle row is a whole number: a box at y 100 with height 20 has its centre at 109, so a
    // label covering rows 102 to 109 still counts. Only the left edges are compared, so a label
    // may reach under the box.
    return label.x < box.x() && label.y <= box.center().y() &&
           box.center().y() < label.y + label.height;
}

// A label above the box that shares some of its columns, as a heading or a column's head stands.
[[nodiscard]] bool standsAbove(const ControlSpec& label, const QRect& box) {
    // QRect::right() is x + width - 1, the last column inside the box, hence <= on that side and <
    // against the label's end. A label at x 10 with width 20 covers columns 10 to 29: a box
    // starting at 29 shares one column with it, a box starting at 30 none.
    return label.y < box.y() && label.x <= box.right() && box.x() < label.x + label.width;
}

// Works from the widget's class alone, so it is independent of the spec it is compared with. A
// widget of another class, or a null pointer, gives nullopt.
[[nodiscard]] std::optional<ControlKind> kindOf(const QWidget* widget) {
    if (qobject_cast<const FieldSpinBox*>(widget) != nullptr) {
        return ControlKind::NumericField;
    }
    if (qobject_cast<const QLabel*>(widget) != nullptr) {
        return ControlKind::Label;
    }
    if (qobject_cast<const QPushButton*>(widget) != nullptr) {
        return ControlKind::PushButton;
    }
    if (qobject_cast<const QLineEdit*>(widget) != nullptr) {
        return ControlKind::PathField;
    }
    return std::nullopt;
}

[[nodiscard]] std::string textOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text().toStdString();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        // The "&" before the access key's letter is not shown.
        return QString(button->text()).remove(u'&').toStdString();
    }
    if (const auto* field = qobject_cast<const FieldSpinBox*>(widget)) {
        return field->text().toStdString();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->text().toStdString();
    }
    // A null pointer ends here too, since qobject_cast passes null through, so the caller gets a
    // text that does not match instead of a crash.
    return "?";
}

// The numbered controls among the client area's children, in the order they were created.
[[nodiscard]] std::vector<const QWidget*> numberedControls(const MainWindow& window) {
    std::vector<const QWidget*> controls;
    // Qt keeps children() in the order they were added, but raising or lowering a child widget
    // moves it in the list. The test of the creation order relies on no control having been moved
    // that way.
    for (const QObject* child : window.centralWidget()->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        // A negative number marks a widget that is not one of the layout's controls. The null test
        // has to come first, as children() may also hold objects that are not widgets.
        if (widget != nullptr && testing::controlNumberOf(widget) >= 0 &&
            widget->parentWidget() == window.centralWidget()) {
            controls.push_back(widget);
        }
    }
    return controls;
}

TEST(MainWindowLayout, BuildsEveryControlOfTheLayoutWithItsKindPlaceAndText) {
    FieldStore store;
    const MainWindow window(store);
    const std::vector<ControlSpec> controls = everyControl();
    for (const ControlSpec& spec : controls) {
        SCOPED_TRACE("control " + std::to_string(spec.number));
        const auto* widget =
            window.findChild<QWidget*>(QStringLiteral("control%1").arg(spec.number));
        // The checks below read through the pointer, so a missing control ends the test here.
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget, window.control(spec.number));
        // findChild searches the whole tree below the window, so a control nested in some other
        // widget would be found as well; this requires it to sit directly in the client area,
        // where its geometry is relative to the same origin as the spec.
        EXPECT_EQ(widget->parentWidget(), window.centralWidget());
        EXPECT_EQ(kindOf(widget), spec.kind);
        EXPECT_EQ(widget->geometry(), placeOf(spec));
        // Nothing has been loaded, so for a field or the path this compares the starting text.
        EXPECT_EQ(textOf(widget), spec.text);
    }
    // The loop catches a control that is missing; the count catches a numbered one that the tables
    // do not list.
    EXPECT_EQ(numberedControls(window).size(), controls.size());
}

// The window finds each control by its number, so no two may share one.
TEST(ControlLayout, NumbersEveryControlOnce) {
    std::set<FieldId> numbers;
    for (const ControlSpec& spec : everyControl()) {
        // insert() reports false in second when the number is already in the set, so the duplicate
        // itself is named in the failure.
        EXPECT_TRUE(numbers.insert(spec.number).second) << spec.number;
        EXPECT_GT(spec.number, 0);
        EXPECT_LT(spec.number, kControlNumberLimit);
    }
    // kControlCount covers controlLayout() alone, so the share buttons are added to it.
    EXPECT_EQ(numbers.size(), kControlCount + shareButtons().size());
}

// Labels may reach past the window's edge or under a field; what the user types in or presses
// may not.
TEST(ControlLayout, FieldsButtonsAndThePathLieInsideTheWindowApart) {
    const QRect client(0, 0, kClientWidth, kClientHeight);
    std::vector<ControlSpec> placed;
    for (const ControlSpec& spec : everyControl()) {
        if (spec.kind == ControlKind::Label) {
            continue;
        }
        SCOPED_TRACE("control " + std::to_string(spec.number));
        EXPECT_TRUE(client.contains(placeOf(spec)));
        if (spec.kind == ControlKind::NumericField) {
            EXPECT_EQ(placeOf(spec).size(), QSize(kFieldBoxWidth, kFieldBoxHeight));
        }
        // Comparing with the controls placed so far tests each pair once. Edges may touch: a
        // control covering columns 0 to 49 does not intersect one that starts at column 50.
        for (const ControlSpec& other : placed) {
            EXPECT_FALSE(placeOf(spec).intersects(placeOf(other))) << "and " << other.number;
        }
        placed.push_back(spec);
    }
}

// The labels that name a field in the catalog, and so in the tool's lines, stand where the user
// looks for them: its row's label level with it on the left, its table's heading and its
// column's own head, where the window has them, above it.
TEST(ControlLayout, EveryFieldStandsByTheLabelsThatNameIt) {
    std::vector<ControlSpec> labels;
    std::vector<ControlSpec> fields;
    for (const ControlSpec& spec : controlLayout()) {
        (spec.kind == ControlKind::Label ? labels : fields).push_back(spec);
    }
    // The split above puts everything that is not a label into fields, buttons and the path
    // included, so those are taken out again here.
    fields.erase(std::remove_if(fields.begin(), fields.end(),
                                [](const ControlSpec& spec) {
                                    return spec.kind != ControlKind::NumericField;
                                }),
                 fields.end());
    // Without this check an empty or short list would let the loop below pass while testing too
    // little.
    ASSERT_EQ(fields.size(), static_cast<std::size_t>(kFieldCount));

    // Where some label says the text, one of those stands in its place beside the box.
    const auto placedWhereShown = [&labels](const auto& says, const auto& stands) {
        // Tells a text that no label says, which is accepted, from one that is said only in the
        // wrong place, which fails. If two labels say the text and only the second stands by the
        // box, the first just sets this flag and the second returns true.
        bool shown = false;
        for (const ControlSpec& label : labels) {
            if (says(label.text)) {
                shown = true;
                if (stands(label)) {
                    return true;
                }
            }
        }
        return !shown;
    };
    for (const ControlSpec& field : fields) {
        const FieldDescription name = describeField(field.number);
        const QRect box = placeOf(field);
        SCOPED_TRACE("field " + std::to_string(field.number) + ": " + fieldName(field.number));
        if (!name.row.empty()) {
            // A row's label is required, unlike the heading and the column's head below, which may
            // be absent from the window. Several rows may share a text, so any one label that
            // matches both text and place is enough.
            EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const ControlSpec& label) {
                return label.text == name.row && standsLeftOf(label, box);
            }));
        }
        // The colon closes the name, so a table whose name is the start of a longer one does not
        // match the longer one's heading. Text after the colon is allowed.
        const std::string heading = std::string(name.table) + ":";
        EXPECT_TRUE(
            placedWhereShown([&](std::string_view text) { return text.starts_with(heading); },
                             [&](const ControlSpec& label) { return standsAbove(label, box); }));
        // With an empty column no label counts as saying it, and the check passes. Without that
        // test a label with an empty text would match and would then have to stand above the box.
        EXPECT_TRUE(placedWhereShown(
            [&](std::string_view text) { return !name.column.empty() && text == name.column; },
            [&](const ControlSpec& label) { return standsAbove(label, box); }));
    }
}

TEST(MainWindowLayout, EachKindBehavesAsItsKind) {
    FieldStore store;
    const MainWindow window(store);
    for (const QWidget* widget : numberedControls(window)) {
        SCOPED_TRACE(widget->objectName().toStdString());
        // value() throws for a widget of no known kind, so such a widget fails the test instead of
        // being skipped.
        switch (kindOf(widget).value()) {
        case ControlKind::Label: {
            const auto* label = qobject_cast<const QLabel*>(widget);
            EXPECT_TRUE(label->wordWrap());
            // alignment() also carries the vertical flag, so it is masked before the comparison.
            EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
            // Plain text keeps Qt from guessing that a text with markup characters in it is rich
            // text.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
            break;
        }
        case ControlKind::PathField: {
            const auto* path = qobject_cast<const QLineEdit*>(widget);
            EXPECT_TRUE(path->isReadOnly());
            EXPECT_TRUE(path->hasFrame());
            // The focus policy is a set of bits. The mask accepts any policy that lets Tab reach
            // the control, whether or not a click does so too.
            EXPECT_EQ(path->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
            break;
        }
        case ControlKind::PushButton:
            EXPECT_EQ(widget->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
            EXPECT_TRUE(widget->isEnabled());
            break;
        case ControlKind::NumericField: {
            const auto* field = qobject_cast<const FieldSpinBox*>(widget);
            EXPECT_EQ(field->fieldId(), testing::controlNumberOf(widget));
            EXPECT_FALSE(field->isReadOnly());
            EXPECT_EQ(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
            EXPECT_EQ(field->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
            // Compared exactly, because Qt::WheelFocus also contains the Tab and click bits but
            // would let the mouse wheel give a field the focus.
            EXPECT_EQ(field->focusPolicy(), Qt::StrongFocus);
            break;
        }
        }
    }
}

TEST(MainWindowLayout, ControlsAreCreatedInTheirOrder) {
    FieldStore store;
    const MainWindow window(store);
    std::vector<FieldId> created;
    for (const QWidget* widget : numberedControls(window)) {
        created.push_back(testing::controlNumberOf(widget));
    }
    // Compares the whole sequence, so a swapped, missing or additional control fails. Qt's default
    // Tab order follows creation, which is why the order matters to the user.
    EXPECT_EQ(created, testing::expectedCreationOrder());
}

TEST(MainWindowLayout, WindowIsTitledFixedAndPlain) {
    FieldStore store;
    MainWindow window(store);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vexilon stats editor"));
    EXPECT_EQ(window.centralWidget()->size(), QSize(1000, 700));
    // Equal minimum and maximum sizes are what make the area fixed.
    EXPECT_EQ(window.centralWidget()->minimumSize(), window.centralWidget()->maximumSize());
    EXPECT_EQ(window.minimumSize(), QSize(1000, 700));
    EXPECT_EQ(window.maximumSize(), QSize(1000, 700));

    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    for (const Qt::WindowType wanted : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint,
                                        Qt::WindowMinimizeButtonHint, Qt::WindowCloseButtonHint}) {
        EXPECT_TRUE(flags.testFlag(wanted)) << wanted;
    }
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

    // menuWidget() only looks, whereas QMainWindow::menuBar() and statusBar() create a bar when
    // there is none; calling those here would add the very thing whose absence is checked.
    EXPECT_EQ(window.menuWidget(), nullptr);
    EXPECT_EQ(window.findChild<QStatusBar*>(), nullptr);
    EXPECT_EQ(window.findChild<QToolBar*>(), nullptr);

    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    // Checks that the window uses the placement function with the primary screen's free area; the
    // function's own numbers are covered by the WindowPlacement test.
    EXPECT_EQ(window.frameGeometry().topLeft(),
              centredFramePosition(QGuiApplication::primaryScreen()->availableGeometry(),
                                   window.frameGeometry().size()));
}

TEST(MainWindowLayout, StartsWithEveryTextEmpty) {
    FieldStore store;
    const MainWindow window(store);
    EXPECT_TRUE(window.pathField()->text().isEmpty());
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        EXPECT_TRUE(window.field(id)->text().isEmpty()) << id;
        // The box and the store are checked separately, so a box that is blank over a stored text
        // fails too.
        EXPECT_TRUE(store.text(id).empty()) << id;
    }
}

TEST(WindowPlacement, CentresTheFrameOrStartsAtTheEdge) {
    struct Case {
        QRect screen;
        QSize frame;
        QPoint expected;
    };
    // Each coordinate is the screen's origin plus half the space left over, with negative space
    // counted as none. For the panel case x is (1920 - 1006) / 2 = 457 and y is 24 + (1056 - 729)
    // / 2 = 24 + 163 = 187. For the last, x is 1920 + 280 / 2 = 2060.
    const Case cases[] = {
        {{0, 0, 1280, 800}, {1000, 700}, {140, 50}},
        {{0, 0, 1281, 801}, {1000, 700}, {140, 50}},    // halves round down
        {{0, 24, 1920, 1056}, {1006, 729}, {457, 187}}, // below a panel
        {{0, 0, 800, 600}, {1000, 700}, {0, 0}},        // larger than the screen
        {{0, 0, 1024, 600}, {1000, 700}, {12, 0}},      // too high only
        {{1920, 0, 1280, 1024}, {1000, 700}, {2060, 162}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(centredFramePosition(c.screen, c.frame), c.expected)
            << c.screen.x() << "," << c.screen.y() << " " << c.screen.width() << "x"
            << c.screen.height();
    }
}

// Alt and a letter press each top button; no two share a letter.
TEST(MainWindowLayout, EveryTopButtonHasAnAccessKeyOfItsOwn) {
    FieldStore store;
    MainWindow window(store);
    std::set<QString> keys;
    for (const FieldId id : {kViewButtonId, kPatchButtonId, kExportPatchButtonId,
                             kExportStatsButtonId, kImportStatsButtonId, kCompareButtonId}) {
        // mnemonic() turns the letter after "&" into Alt and its capital, so two buttons using the
        // same letter in different case still collide. A text without "&" gives an empty sequence.
        const QKeySequence key = QKeySequence::mnemonic(window.button(id)->text());
        EXPECT_FALSE(key.isEmpty()) << id;
        EXPECT_TRUE(keys.insert(key.toString()).second) << id;
    }
}

} // namespace
} // namespace vexilon
