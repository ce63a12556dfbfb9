#include "core/rom/field_store.h"
#include "tests/ui/ui_test_helpers.h"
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

#include <set>

#include <optional>
#include <string>
#include <vector>

namespace vexilon {
namespace {

enum class Kind { Label, PathField, Button, Field };

struct ExpectedControl {
    FieldId number;
    Kind kind;
    QRect geometry;
    std::string text;
};

const std::string kColumnHeads =
    "      L1            L2            L3             L4             L5"
    "            L6";

// Every control but the numeric fields, as the window must show them.
const std::vector<ExpectedControl> kTextControls{
    {2, Kind::Label, {10, 10, 300, 20}, "path to rom file"},
    {3, Kind::PathField, {10, 30, 300, 20}, ""},
    {4, Kind::Button, {315, 30, 50, 20}, "view"},
    {281, Kind::Button, {420, 20, 80, 30}, "patch rom"},
    {282, Kind::Button, {510, 20, 100, 30}, "export patch"},
    {283, Kind::Button, {620, 20, 100, 30}, "export stats"},
    {284, Kind::Button, {730, 20, 100, 30}, "import stats"},
    {285, Kind::Button, {840, 20, 100, 30}, "compare with"},
    {13, Kind::Label, {10, 80, 370, 20}, "Weapon damage:" + kColumnHeads},
    {14, Kind::Label, {592, 80, 420, 20}, "Armor damage:" + kColumnHeads},
    {15, Kind::Label, {592, 532, 420, 20}, "Energy values:" + kColumnHeads},
    {16, Kind::Label, {592, 580, 420, 20}, "SW time limit:" + kColumnHeads},
    {17, Kind::Label, {380, 70, 40, 32}, "max bullets"},
    {18, Kind::Label, {430, 70, 40, 32}, "autofire max"},
    {19, Kind::Label, {480, 70, 40, 32}, "autofire speed"},
    {20,
     Kind::Label,
     {650, 628, 420, 20},
     "en. pow       en. pig     en. cow   en.tank   time.barrel  time.alpha en.ex.tick"},
    {21, Kind::Label, {10, 100, 100, 28}, "normal:"},
    {22, Kind::Label, {10, 132, 60, 20}, "shotgun:"},
    {23, Kind::Label, {10, 164, 60, 20}, "3-way shot:"},
    {24, Kind::Label, {10, 196, 60, 20}, "auto:"},
    {25, Kind::Label, {10, 228, 60, 20}, "rockets:"},
    {26, Kind::Label, {10, 260, 70, 20}, "imp. shotgun:"},
    {27, Kind::Label, {10, 292, 60, 20}, "cat laser:"},
    {28, Kind::Label, {5, 324, 70, 20}, "normal (dual):"},
    {29, Kind::Label, {5, 356, 60, 20}, "auto (dual):"},
    {30, Kind::Label, {5, 388, 70, 20}, "rockets (dual):"},
    {31, Kind::Label, {5, 420, 75, 20}, "cat laser (dual):"},
    {32, Kind::Label, {10, 452, 60, 20}, "laser hold:"},
    {33, Kind::Label, {0, 484, 90, 20}, "*laser hold (dual):"},
    {34, Kind::Label, {10, 516, 60, 20}, "lightning:"},
    {35, Kind::Label, {10, 542, 64, 32}, "lightning vs boss aircraft :"},
    {36, Kind::Label, {580, 102, 70, 20}, "missions 1-5 :"},
    {37, Kind::Label, {580, 134, 70, 20}, "missions 6-9 :"},
    {38, Kind::Label, {570, 166, 75, 20}, "missions 10-13 :"},
    {39, Kind::Label, {570, 198, 75, 20}, "missions 14-17 :"},
    {40, Kind::Label, {570, 230, 75, 20}, "missions 18-21 :"},
    {41, Kind::Label, {570, 262, 75, 20}, "missions 22-24 :"},
    {42, Kind::Label, {570, 294, 75, 20}, "missions 22-24 :"},
    {43, Kind::Label, {570, 326, 75, 20}, "missions 22-24 :"},
    {44, Kind::Label, {564, 358, 86, 20}, "heavy dmg 1-16 :"},
    {45, Kind::Label, {564, 390, 88, 20}, "heavy dmg 17-24:"},
    {48, Kind::Label, {620, 422, 75, 20}, "hit 1 :"},
    {49, Kind::Label, {620, 454, 75, 20}, "hit 2 :"},
    {50, Kind::Label, {620, 486, 75, 20}, "hit 3 :"},
    {55, Kind::Label, {416, 512, 60, 32}, "lightning energy use:"},
    {56, Kind::Label, {416, 448, 60, 32}, "energy tick speed:"},
    {57, Kind::Label, {416, 480, 60, 32}, "special tick speed:"},
};

// A row of numeric fields, left to right, 50 pixels apart.
struct FieldRow {
    std::vector<FieldId> fields;
    int x;
    int y;
};

[[nodiscard]] std::vector<FieldId> sixFrom(FieldId first) {
    return {first, first + 1, first + 2, first + 3, first + 4, first + 5};
}

[[nodiscard]] std::vector<FieldRow> fieldRows() {
    std::vector<FieldRow> rows;
    for (int row = 0; row < 15; ++row) {
        rows.push_back({sixFrom(58 + 6 * row), 80, 98 + 32 * row});
    }
    const FieldId rightFirsts[] = {148, 154, 160, 166, 172, 178, 184, 190, 196, 202, 220, 226, 232};
    for (int row = 0; row < 13; ++row) {
        rows.push_back({sixFrom(rightFirsts[row]), 650, 100 + 32 * row});
    }
    rows.push_back({sixFrom(208), 650, 548});
    rows.push_back({sixFrom(214), 650, 596});
    // The enemy row is not in number order: 273 is the rightmost box of the window.
    rows.push_back({{271, 272, 274, 275, 276, 277, 273}, 650, 644});
    for (int row = 0; row < 11; ++row) {
        rows.push_back({{238 + row, 249 + row, 260 + row}, 380, 98 + 32 * row});
    }
    rows.push_back({{279}, 480, 452});
    rows.push_back({{280}, 480, 484});
    rows.push_back({{278}, 480, 516});
    return rows;
}

[[nodiscard]] std::vector<ExpectedControl> expectedControls() {
    std::vector<ExpectedControl> controls = kTextControls;
    for (const FieldRow& row : fieldRows()) {
        for (std::size_t i = 0; i < row.fields.size(); ++i) {
            const int x = row.x + 50 * static_cast<int>(i);
            controls.push_back({row.fields[i], Kind::Field, {x, row.y, 45, 20}, ""});
        }
    }
    return controls;
}

[[nodiscard]] std::optional<Kind> kindOf(const QWidget* widget) {
    if (qobject_cast<const FieldSpinBox*>(widget) != nullptr) {
        return Kind::Field;
    }
    if (qobject_cast<const QLabel*>(widget) != nullptr) {
        return Kind::Label;
    }
    if (qobject_cast<const QPushButton*>(widget) != nullptr) {
        return Kind::Button;
    }
    if (qobject_cast<const QLineEdit*>(widget) != nullptr) {
        return Kind::PathField;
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
    return "?";
}

// The numbered controls among the client area's children, in the order they were created.
[[nodiscard]] std::vector<const QWidget*> numberedControls(const MainWindow& window) {
    std::vector<const QWidget*> controls;
    for (const QObject* child : window.centralWidget()->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget != nullptr && testing::controlNumberOf(widget) >= 0 &&
            widget->parentWidget() == window.centralWidget()) {
            controls.push_back(widget);
        }
    }
    return controls;
}

TEST(MainWindowLayout, EveryControlHasItsKindPlaceAndText) {
    FieldStore store;
    const MainWindow window(store);
    const std::vector<ExpectedControl> expected = expectedControls();
    // The layout's 266 controls, the three buttons that share a mod and "compare with".
    ASSERT_EQ(expected.size(), 270u);

    for (const ExpectedControl& control : expected) {
        SCOPED_TRACE("control " + std::to_string(control.number));
        const auto* widget =
            window.findChild<QWidget*>(QStringLiteral("control%1").arg(control.number));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget, window.control(control.number));
        EXPECT_EQ(widget->parentWidget(), window.centralWidget());
        EXPECT_EQ(kindOf(widget), control.kind);
        EXPECT_EQ(widget->geometry(), control.geometry);
        EXPECT_EQ(textOf(widget), control.text);
    }
    EXPECT_EQ(numberedControls(window).size(), expected.size());
}

TEST(MainWindowLayout, EachKindBehavesAsItsKind) {
    FieldStore store;
    const MainWindow window(store);
    for (const QWidget* widget : numberedControls(window)) {
        SCOPED_TRACE(widget->objectName().toStdString());
        switch (kindOf(widget).value()) {
        case Kind::Label: {
            const auto* label = qobject_cast<const QLabel*>(widget);
            EXPECT_TRUE(label->wordWrap());
            EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
            break;
        }
        case Kind::PathField: {
            const auto* path = qobject_cast<const QLineEdit*>(widget);
            EXPECT_TRUE(path->isReadOnly());
            EXPECT_TRUE(path->hasFrame());
            EXPECT_EQ(path->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
            break;
        }
        case Kind::Button:
            EXPECT_EQ(widget->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
            EXPECT_TRUE(widget->isEnabled());
            break;
        case Kind::Field: {
            const auto* field = qobject_cast<const FieldSpinBox*>(widget);
            EXPECT_EQ(field->fieldId(), testing::controlNumberOf(widget));
            EXPECT_FALSE(field->isReadOnly());
            EXPECT_EQ(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
            EXPECT_EQ(field->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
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
    EXPECT_EQ(created, testing::expectedCreationOrder());
}

TEST(MainWindowLayout, WindowIsTitledFixedAndPlain) {
    FieldStore store;
    MainWindow window(store);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vexilon stats editor"));
    EXPECT_EQ(window.centralWidget()->size(), QSize(1000, 700));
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

    EXPECT_EQ(window.menuWidget(), nullptr);
    EXPECT_EQ(window.findChild<QStatusBar*>(), nullptr);
    EXPECT_EQ(window.findChild<QToolBar*>(), nullptr);

    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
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
        EXPECT_TRUE(store.text(id).empty()) << id;
    }
}

TEST(WindowPlacement, CentresTheFrameOrStartsAtTheEdge) {
    struct Case {
        QRect screen;
        QSize frame;
        QPoint expected;
    };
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
        const QKeySequence key = QKeySequence::mnemonic(window.button(id)->text());
        EXPECT_FALSE(key.isEmpty()) << id;
        EXPECT_TRUE(keys.insert(key.toString()).second) << id;
    }
}

} // namespace
} // namespace vexilon
