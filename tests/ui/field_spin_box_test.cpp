#include "ui/field_spin_box.h"

#include "core/rom/field_store.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>

namespace vexilon {
namespace {

constexpr FieldId kId = 278;

// A field of the real window, which binds it to the store; the window is shown and active so
// that the field can take the focus.
class FieldSpinBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_box = m_window.field(kId);
        m_other = m_window.pathField();
        ASSERT_TRUE(testing::showActive(m_window));
    }

    // Where the style puts a part of the box when the box has this size.
    [[nodiscard]] QRect partRect(QStyle::SubControl part, QSize size) const {
        QStyleOptionSpinBox option;
        option.initFrom(m_box);
        option.rect = QRect(QPoint(), size);
        option.subControls = QStyle::SC_All;
        option.buttonSymbols = m_box->buttonSymbols();
        option.frame = m_box->hasFrame();
        return m_box->style()->subControlRect(QStyle::CC_SpinBox, &option, part, m_box);
    }
    [[nodiscard]] QPoint arrowCentre(QStyle::SubControl arrow) const {
        return partRect(arrow, m_box->size()).center();
    }

    FieldStore m_store;
    MainWindow m_window{m_store};
    FieldSpinBox* m_box = nullptr;
    QLineEdit* m_other = nullptr;
};

enum class Action { Type, KeyUp, KeyDown, PageUp, ArrowUp, ArrowDown };

TEST_F(FieldSpinBoxTest, KeepsTypedTextAndStepsWithinTheByteRange) {
    struct Case {
        const char* start;
        Action action;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"", Action::Type, "abc", "abc"},    {"12", Action::Type, "x!", "12x!"},
        {"", Action::Type, "999", "999"}, // the range binds the arrows only
        {"41", Action::KeyUp, "", "42"},     {"41", Action::KeyDown, "", "40"},
        {"255", Action::KeyUp, "", "255"},   {"0", Action::KeyDown, "", "0"},
        {"abc", Action::KeyUp, "", "1"},     {"abc", Action::KeyDown, "", "0"},
        {"", Action::KeyUp, "", "1"},        {"300", Action::KeyUp, "", "255"},
        {"300", Action::KeyDown, "", "255"}, {"-4", Action::KeyUp, "", "0"},
        {" 007", Action::KeyUp, "", "8"}, // plain decimal, no padding
        {"250", Action::PageUp, "", "255"},  {"254", Action::ArrowUp, "", "255"},
        {"255", Action::ArrowUp, "", "255"}, {"1", Action::ArrowDown, "", "0"},
        {"0", Action::ArrowDown, "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("from \"") + c.start + "\", action " +
                     std::to_string(static_cast<int>(c.action)));
        m_store.setText(kId, c.start);
        m_box->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(m_box, Qt::Key_End);
        switch (c.action) {
        case Action::Type:
            QTest::keyClicks(m_box, c.typed);
            break;
        case Action::KeyUp:
            QTest::keyClick(m_box, Qt::Key_Up);
            break;
        case Action::KeyDown:
            QTest::keyClick(m_box, Qt::Key_Down);
            break;
        case Action::PageUp:
            QTest::keyClick(m_box, Qt::Key_PageUp);
            break;
        case Action::ArrowUp:
            QTest::mouseClick(m_box, Qt::LeftButton, {}, arrowCentre(QStyle::SC_SpinBoxUp));
            break;
        case Action::ArrowDown:
            QTest::mouseClick(m_box, Qt::LeftButton, {}, arrowCentre(QStyle::SC_SpinBoxDown));
            break;
        }
        EXPECT_EQ(m_box->text().toStdString(), c.expected);
        EXPECT_EQ(m_store.text(kId), c.expected);
    }
}

TEST_F(FieldSpinBoxTest, ShowsWhatAFlowWritesAtOnce) {
    // Typed text first, then a bound's write-back over it, as a patch does: the field follows
    // the store without an event in between, and the store keeps what the flow wrote.
    m_store.setText(kId, "");
    m_box->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(m_box, "150");
    ASSERT_EQ(m_store.text(kId), "150");
    m_store.setText(kId, "99");
    EXPECT_EQ(m_box->text(), QStringLiteral("99"));
    EXPECT_EQ(m_store.text(kId), "99");
    // Typing goes on from the shown text.
    QTest::keyClick(m_box, Qt::Key_End);
    QTest::keyClicks(m_box, "9");
    EXPECT_EQ(m_store.text(kId), "999");
}

TEST_F(FieldSpinBoxTest, TheWheelStepsOnlyAFieldThatHasTheFocus) {
    const struct {
        bool focused;
        const char* expected;
    } cases[] = {{false, "10"}, {true, "11"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focused ? "focused" : "not focused");
        m_store.setText(kId, "10");
        (c.focused ? static_cast<QWidget*>(m_box) : m_other)->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(m_box->hasFocus(), c.focused);
        const QPointF centre = QPointF(m_box->rect().center());
        QWheelEvent wheel(centre, m_box->mapToGlobal(centre), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_box, &wheel);
        EXPECT_EQ(m_store.text(kId), c.expected);
    }
}

TEST_F(FieldSpinBoxTest, SizeHintFitsTheWidestSteppedValue) {
    const QRect edit = partRect(QStyle::SC_SpinBoxEditField, m_box->sizeHint());
    EXPECT_GE(edit.width(), m_box->fontMetrics().horizontalAdvance(QStringLiteral("255")));
}

} // namespace
} // namespace vexilon
