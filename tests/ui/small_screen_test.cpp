#include "core/rom/field_store.h"
#include "tests/ui/editor_run.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/field_spin_box.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace vexilon {
namespace {

// 1920 by 1080 pixels at 150 % are 1280 by 720, and a panel takes some of that.
const QRect kLaptop(0, 0, 1280, 690);

TEST(SmallScreen, TheClientAreaScrollsInAWindowThatFitsAndKeepsItsLayout) {
    FieldStore store;
    MainWindow window(store);
    EXPECT_FALSE(window.clientAreaScrolls()); // the tests' desktop holds the whole window
    window.fitToScreen(kLaptop);
    ASSERT_TRUE(window.clientAreaScrolls());
    EXPECT_LE(window.height(), kLaptop.height());
    EXPECT_LE(window.width(), kLaptop.width());
    const QWidget* area = window.findChild<QWidget*>(QStringLiteral("clientArea"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->size(), QSize(1000, 700));
    EXPECT_EQ(window.control(273)->parentWidget(), area);
    EXPECT_EQ(window.control(273)->geometry(), QRect(950, 644, 45, 20));
    // A large screen again: the window as it always is.
    window.fitToScreen(QRect(0, 0, 1920, 1080));
    EXPECT_FALSE(window.clientAreaScrolls());
    EXPECT_EQ(window.centralWidget(), area);
    EXPECT_EQ(window.size(), QSize(1000, 700));
}

TEST(SmallScreen, TabReachesEveryFieldInViewAndItCanBeEdited) {
    FieldStore store;
    MainWindow window(store);
    ASSERT_TRUE(testing::showActive(window));
    // Once shown, as the window takes the real screen's measure on its first activation.
    window.fitToScreen(kLaptop);
    const auto* scroll = qobject_cast<const QScrollArea*>(window.centralWidget());
    ASSERT_NE(scroll, nullptr);
    // The window takes its new size and the moved client area its place through events.
    QTest::qWait(20);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.pathField()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), window.pathField());
    std::set<FieldId> reached;
    for (int i = 0; i < 300 && reached.size() < static_cast<std::size_t>(kFieldCount); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QWidget* focused = QApplication::focusWidget();
        const FieldId id = testing::controlNumberOf(focused);
        FieldSpinBox* field = window.field(id);
        if (field == nullptr) {
            continue;
        }
        reached.insert(id);
        const QRect shown(field->mapTo(scroll->viewport(), QPoint()), field->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
            << "field " << id << " at " << shown.x() << "," << shown.y() << " in "
            << scroll->viewport()->width() << "x" << scroll->viewport()->height() << " window "
            << window.width() << "x" << window.height();
        QTest::keyClicks(field, "7");
        EXPECT_EQ(store.text(id), "7") << "field " << id;
    }
    EXPECT_EQ(reached.size(), static_cast<std::size_t>(kFieldCount));
}

// Alt and an arrow move the focus without Tab's scrolling: the field they move to is brought into
// view, so that a digit typed next lands where the user sees it.
class SmallScreenRun : public testing::EditorRun {};

TEST_F(SmallScreenRun, AltAndAnArrowBringTheFieldTheyMoveToIntoView) {
    window().fitToScreen(QRect(0, 0, 500, 350));
    QTest::qWait(20);
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    const auto* scroll = qobject_cast<const QScrollArea*>(window().centralWidget());
    ASSERT_NE(scroll, nullptr);
    window().field(58)->setFocus(Qt::OtherFocusReason);
    // What the client area holds of the field: the last energy value reaches past its edge.
    const auto inView = [&](FieldId id) {
        const QWidget* area = scroll->widget();
        const QRect held = window().field(id)->geometry() & area->rect();
        const QRect shown(area->mapTo(scroll->viewport(), held.topLeft()), held.size());
        return scroll->viewport()->rect().contains(shown);
    };
    std::set<FieldId> reached;
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}) {
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
            const FieldId id = testing::controlNumberOf(QApplication::focusWidget());
            ASSERT_NE(window().field(id), nullptr);
            reached.insert(id);
            EXPECT_TRUE(inView(id)) << "field " << id;
        }
    }
    // The walk went well beyond the first screenful.
    EXPECT_FALSE(inView(58) && inView(148));
    EXPECT_GT(reached.size(), 20u);
}

} // namespace
} // namespace vexilon
