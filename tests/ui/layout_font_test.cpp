/*
 * Measures text with Qt's font metrics to check which fonts the layout picks. The first test takes
 * the labels of a built window as they are laid out. The other two call layoutFont and fieldFont
 * directly and compare the result with its input: a font that fits must come back unchanged, and
 * any other must give way no further than kSmallestLayoutPixelSize.
 */
#include "ui/layout_font.h"

#include "core/rom/field_store.h"
#include "ui/field_style.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>

namespace vexilon {
namespace {

TEST(LayoutFont, EveryLabelOfTheWindowShowsItsWholeText) {
    FieldStore store;
    const MainWindow window(store);
    const QList<QLabel*> labels = window.centralWidget()->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 40);
    for (const QLabel* label : labels) {
        // The label's own size is the box to wrap in. Text too long for one line then grows in
        // height and a single word too long grows in width, so both are compared.
        const QRect needed =
            QFontMetrics(label->font())
                .boundingRect(QRect(QPoint(), label->size()),
                              int(label->alignment()) | Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.width(), label->width()) << label->text().toStdString();
        EXPECT_LE(needed.height(), label->height()) << label->text().toStdString();
    }
    EXPECT_EQ(window.pathField()->font(), labels.front()->font());
}

TEST(LayoutFont, KeepsAFontThatFitsAndNarrowsOrShrinksOneThatDoesNot) {
    struct Case {
        int pixelSize;
        bool kept;
    };
    const Case cases[] = {
        {7, true},   // small enough already
        {12, false}, // a common desktop default: narrowed, and made smaller until
                     // it fits
        {60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelSize);
        QFont platform = QApplication::font();
        platform.setPixelSize(c.pixelSize);
        const QFont chosen = layoutFont(platform);
        EXPECT_EQ(chosen == platform, c.kept);
        EXPECT_TRUE(everyLabelFits(chosen));
        EXPECT_EQ(chosen.family(), platform.family());
        // A font that starts out below the floor may be kept, so the bound is the smaller of the
        // two sizes.
        EXPECT_GE(QFontInfo(chosen).pixelSize(), std::min(c.pixelSize, kSmallestLayoutPixelSize));
        EXPECT_LE(QFontInfo(chosen).pixelSize(), c.pixelSize);
    }
}

// The field font is the widest that fits the field: narrower first, then
// smaller, and one step back towards the layout font no longer fits.
TEST(LayoutFont, FieldFontIsTheWidestThatFitsTheField) {
    const QString widest =
        QString::fromUtf8(kWidestFieldText.data(), static_cast<qsizetype>(kWidestFieldText.size()));
    const auto advance = [&](const QFont& font) {
        return QFontMetrics(font).horizontalAdvance(widest);
    };
    QFont layout = QApplication::font();
    layout.setPixelSize(14);
    const int full = advance(layout);
    for (const int width : {full, full - 1, full * 9 / 10, full * 3 / 4, full / 2, 1}) {
        SCOPED_TRACE(width);
        const QFont chosen = fieldFont(layout, width);
        if (width >= full) {
            EXPECT_EQ(chosen, layout);
            continue;
        }
        const int size = QFontInfo(chosen).pixelSize();
        // At the narrowest stretch and smallest size nothing is left to give up, and the text may
        // still overflow, as it can at width 1.
        const bool atFloor =
            chosen.stretch() == QFont::ExtraCondensed && size == kSmallestLayoutPixelSize;
        if (!atFloor) {
            EXPECT_LE(advance(chosen), width);
        }
        QFont wider = chosen;
        // Size is given up last, so it is the first to step back: a font chosen at 12 pixels must
        // overflow at 13 with the same stretch.
        if (size < 14) {
            wider.setPixelSize(size + 1);
        } else if (chosen.stretch() < QFont::Unstretched) {
            wider.setStretch(chosen.stretch() + 1);
        }
        if (wider != chosen) {
            EXPECT_GT(advance(wider), width);
        }
    }
}

} // namespace
} // namespace vexilon
