#include "core/rom/field_store.h"
#include "core/tables/field_catalog.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/field_spin_box.h"
#include "ui/field_style.h"
#include "ui/heading_label.h"
#include "ui/main_window.h"
#include "ui/qt_string.h"

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace vexilon {
namespace {

// The window as the user sees it, drawn once so that every line edit has laid out its text.
class WindowText : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testing::showActive(m_window)); }

    FieldStore m_store;
    MainWindow m_window{m_store};
};

TEST_F(WindowText, EveryFieldShowsTheWidestValueWhole) {
    const QString widest = toQString(kWidestFieldText);
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        SCOPED_TRACE("field " + std::to_string(id));
        m_store.setText(id, std::string(kWidestFieldText));
        FieldSpinBox* field = m_window.field(id);
        auto* edit = field->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(field->size(), QSize(45, 20));
        edit->setCursorPosition(static_cast<int>(widest.size()));
        (void)edit->grab(); // painting is where the line edit scrolls a text that does not fit

        // The cursor after the last digit, and the first digit's left edge before it: both
        // inside the edit area, which lies inside the box and left of the arrows.
        const int end = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        const int start = end - QFontMetrics(edit->font()).horizontalAdvance(widest);
        EXPECT_GE(start, edit->contentsRect().left());
        EXPECT_LT(end, edit->contentsRect().right());
        EXPECT_TRUE(field->rect().contains(edit->geometry()));
        EXPECT_LE(edit->geometry().right(), field->width() - kFieldArrowWidth - 1);
        EXPECT_GE(QFontInfo(edit->font()).pixelSize(), 9);
    }
}

// Where a head of a heading must stand: centred over the boxes of its column (within a pixel),
// or starting within 4 pixels of their left edge.
[[nodiscard]] bool standsOver(const QRect& drawn, int boxLeft) {
    const int centreOffset = drawn.center().x() - (boxLeft + 22);
    return std::abs(centreOffset) <= 1 || std::abs(drawn.left() - boxLeft) <= 4;
}

// The columns of ink in the label's picture.
[[nodiscard]] std::vector<bool> inkColumns(QLabel& label) {
    const QImage image = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = label.palette().color(label.backgroundRole()).rgb();
    std::vector<bool> ink(static_cast<std::size_t>(image.width()), false);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                ink[static_cast<std::size_t>(x)] = true;
            }
        }
    }
    return ink;
}

TEST_F(WindowText, EveryHeadStandsOverItsColumnAndTheTextStaysAsWritten) {
    struct Case {
        FieldId heading;
        // The fields under the heads, left to right.
        std::vector<FieldId> columns;
    };
    const Case cases[] = {
        {13, {58, 59, 60, 61, 62, 63}},
        {14, {148, 149, 150, 151, 152, 153}},
        {15, {208, 209, 210, 211, 212, 213}},
        {16, {214, 215, 216, 217, 218, 219}},
        {20, {271, 272, 274, 275, 276, 277, 273}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("heading " + std::to_string(c.heading));
        auto* label = qobject_cast<HeadingLabel*>(m_window.control(c.heading));
        ASSERT_NE(label, nullptr);
        const std::vector<HeadingLabel::Run> runs = label->runs();
        const std::size_t firstHead = runs.size() - c.columns.size();
        ASSERT_LE(firstHead, 1u);

        // The drawn pieces read as the text does, with the spaces taken out.
        QStringList pieces;
        for (const HeadingLabel::Run& run : runs) {
            pieces.append(run.text);
        }
        EXPECT_EQ(pieces.join(QString()).remove(u' '), QString(label->text()).remove(u' '));

        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            const FieldId id = c.columns[i];
            const QRect drawn = runs[firstHead + i].rect.translated(label->pos());
            EXPECT_TRUE(standsOver(drawn, m_window.field(id)->x()))
                << runs[firstHead + i].text.toStdString() << " drawn at " << drawn.left();
            // Each head names its column as the field catalog does.
            EXPECT_EQ(runs[firstHead + i].text.toStdString(), describeField(id).column);
        }
        if (firstHead == 1) {
            EXPECT_EQ(runs.front().text.toStdString(),
                      std::string(describeField(c.columns.front()).table) + ":");
        }

        // Ink only where a piece is drawn, and in every piece.
        const std::vector<bool> ink = inkColumns(*label);
        std::vector<bool> covered(ink.size(), false);
        for (const HeadingLabel::Run& run : runs) {
            bool inked = false;
            for (int x = std::max(0, run.rect.left() - 1);
                 x <= std::min(run.rect.right() + 1, static_cast<int>(ink.size()) - 1); ++x) {
                covered[static_cast<std::size_t>(x)] = true;
                inked = inked || ink[static_cast<std::size_t>(x)];
            }
            EXPECT_TRUE(inked || run.rect.left() >= label->width()) << run.text.toStdString();
        }
        for (std::size_t x = 0; x < ink.size(); ++x) {
            EXPECT_FALSE(ink[x] && !covered[x]) << "stray ink at x " << x;
        }
    }
}

// Every label that names fields reads as the field catalog names them, so the window and every
// other place that names a field say the same.
TEST(WindowLabels, NameTheirFieldsAsTheCatalogDoes) {
    struct Case {
        FieldId label;
        FieldId field;
        bool column;
    };
    std::vector<Case> cases;
    for (int r = 0; r < 15; ++r) {
        cases.push_back({21 + r, 58 + 6 * r, false});
    }
    for (int r = 0; r < 10; ++r) {
        cases.push_back({36 + r, 148 + 6 * r, false});
    }
    for (int r = 0; r < 3; ++r) {
        cases.push_back({48 + r, 220 + 6 * r, false});
    }
    for (int c = 0; c < 3; ++c) {
        cases.push_back({17 + c, 238 + 11 * c, true});
    }
    for (int s = 0; s < 3; ++s) {
        cases.push_back({55 + s, 278 + s, false});
    }
    FieldStore store;
    const MainWindow window(store);
    for (const Case& c : cases) {
        const auto* label = qobject_cast<const QLabel*>(window.control(c.label));
        ASSERT_NE(label, nullptr) << c.label;
        const FieldDescription named = describeField(c.field);
        EXPECT_EQ(label->text().toStdString(), c.column ? named.column : named.row)
            << "label " << c.label << ", field " << c.field;
    }
}

} // namespace
} // namespace vexilon
