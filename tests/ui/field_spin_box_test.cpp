#include "ui/field_spin_box.h"

#include "core/rom/field_store.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/field_tooltip.h"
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

enum class Action { Type, KeyUp, KeyDown, PageUp, PageDown, ArrowUp, ArrowDown };

// Fields of three ranges: the lightning energy use (0 to 99), "Energy values" L1 (0 to 25599) and
// "normal:" L1 (a plain byte, 0 to 255).
constexpr FieldId kEnergyL1 = 208;
constexpr FieldId kNormalL1 = 58;

TEST_F(FieldSpinBoxTest, KeepsTypedTextAndStepsWithinTheFieldsRange) {
    struct Case {
        FieldId id;
        const char* start;
        Action action;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {kId, "", Action::Type, "abc", "abc"},
        {kId, "12", Action::Type, "x!", "12x!"},
        {kId, "", Action::Type, "999", "999"}, // the range binds the arrows only
        {kId, "41", Action::KeyUp, "", "42"},
        {kId, "41", Action::KeyDown, "", "40"},
        {kId, "99", Action::KeyUp, "", "99"},
        {kId, "0", Action::KeyDown, "", "0"},
        {kId, "abc", Action::KeyUp, "", "1"},
        {kId, "abc", Action::KeyDown, "", "0"},
        {kId, "", Action::KeyUp, "", "1"},
        {kId, "-4", Action::KeyUp, "", "0"},
        {kId, " 007", Action::KeyUp, "", "8"}, // plain decimal, no padding
        {kId, "95", Action::PageUp, "", "99"},
        {kId, "98", Action::ArrowUp, "", "99"},
        {kId, "99", Action::ArrowUp, "", "99"},
        {kId, "1", Action::ArrowDown, "", "0"},
        {kId, "0", Action::ArrowDown, "", "0"},
        // Above the range an arrow never moves the value against its direction: up leaves it,
        // down brings it to the top of the range.
        {kId, "300", Action::KeyUp, "", "300"},
        {kId, "300", Action::KeyDown, "", "99"},
        {kEnergyL1, "390", Action::KeyUp, "", "391"},
        {kEnergyL1, "390", Action::ArrowUp, "", "391"},
        {kEnergyL1, "25599", Action::KeyUp, "", "25599"},
        {kEnergyL1, "25599", Action::ArrowUp, "", "25599"},
        {kEnergyL1, "390", Action::PageUp, "", "400"},
        {kEnergyL1, "390", Action::PageDown, "", "380"},
        {kEnergyL1, "25595", Action::PageUp, "", "25599"},
        {kEnergyL1, "5", Action::PageDown, "", "0"},
        {kNormalL1, "254", Action::KeyUp, "", "255"},
        {kNormalL1, "255", Action::KeyUp, "", "255"},
        {kNormalL1, "256", Action::KeyDown, "", "255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("field ") + std::to_string(c.id) + " from \"" + c.start +
                     "\", action " + std::to_string(static_cast<int>(c.action)));
        m_box = m_window.field(c.id);
        m_store.setText(c.id, c.start);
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
        case Action::PageDown:
            QTest::keyClick(m_box, Qt::Key_PageDown);
            break;
        case Action::ArrowUp:
            QTest::mouseClick(m_box, Qt::LeftButton, {}, arrowCentre(QStyle::SC_SpinBoxUp));
            break;
        case Action::ArrowDown:
            QTest::mouseClick(m_box, Qt::LeftButton, {}, arrowCentre(QStyle::SC_SpinBoxDown));
            break;
        }
        EXPECT_EQ(m_box->text().toStdString(), c.expected);
        EXPECT_EQ(m_store.text(c.id), c.expected);
    }
}

TEST_F(FieldSpinBoxTest, EveryFieldStepsWithinTheRangeItsTooltipNames) {
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        SCOPED_TRACE(id);
        const Bound range = m_window.field(id)->stepRange();
        EXPECT_TRUE(
            fieldToolTip(id, nullptr, {}, {})
                .contains(QStringLiteral("Accepts %1 to %2").arg(range.low).arg(range.high)));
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
