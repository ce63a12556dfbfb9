#include "ui/editor_app.h"

#include "tests/support/temp_dir.h"
#include "tests/ui/scripted_dialogs.h"
#include "tests/ui/ui_test_helpers.h"

#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace vexilon {
namespace {

// The picture of the loaded window that the README shows, made from a synthetic ROM.
TEST(Screenshot, SavesTheLoadedWindow) {
    const testing::TempDir dir;
    const std::string rom = (dir / "vexilon.nes").string();
    testing::scrambledRom(RomRevision::RevisionA, 11).writeTo(rom);

    auto dialogs = std::make_unique<testing::ScriptedDialogs>();
    dialogs->queueChoice(QString::fromStdString(rom));
    const testing::ScriptedDialogs& answered = *dialogs;
    EditorApp app(std::move(dialogs));
    ASSERT_TRUE(testing::showActive(app.window()));
    app.window().viewButton()->click();
    ASSERT_TRUE(answered.messages().empty());

    const QPixmap picture = app.window().grab();
    EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(1000, 700));
    ASSERT_TRUE(picture.save(QStringLiteral(VEXILON_SCREENSHOT_PATH), "PNG"));
    EXPECT_EQ(QImage(QStringLiteral(VEXILON_SCREENSHOT_PATH)).size(), picture.size());
}

} // namespace
} // namespace vexilon
