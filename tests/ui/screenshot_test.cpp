#include "ui/editor_app.h"

#include "tests/support/temp_dir.h"
#include "tests/ui/scripted_dialogs.h"
#include "tests/ui/ui_test_helpers.h"

#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vexilon {
namespace {

// Single digits throughout, which every encoding reads as a modest value, whole bytes in the
// weapon damage blocks, and whole hundreds bytes in some energy values and time limits, so the
// picture shows values of every width up to five digits.
[[nodiscard]] testing::RomFixture pictureRom() {
    testing::RomFixture rom = testing::scrambledRom(RomRevision::RevisionA, 11);
    std::vector<std::uint8_t> digits = rom.bytes();
    for (std::uint8_t& byte : digits) {
        byte %= 10;
    }
    const RevisionSignature& signature = kRevisionSignatures.front(); // revision A's
    const std::size_t after = signature.offset + 4;
    rom.set(16, std::span(digits).subspan(16, signature.offset - 16))
        .set(after, std::span(digits).subspan(after))
        .scramble(rom.offsetOf(Anchor::weaponDamage), 102, 12)
        .scramble(rom.offsetOf(Anchor::lightningDamage), 6, 13)
        .scramble(rom.offsetOf(Anchor::lightningBossDamage), 6, 14)
        .setAt(Anchor::energyValues, 0, {8, 5, 208, 9, 9, 255, 7, 4, 141})
        .setAt(Anchor::swTimeLimit, 3, {0, 5, 30, 1, 1, 111, 9, 9, 255});
    return rom;
}

// The picture of the loaded window that the README shows, made from a synthetic ROM. The path
// field shows where the ROM lies: VEXILON_SCREENSHOT_ROM names a place other than the test's own
// folder, such as a roms folder in a home, for the README's picture.
TEST(Screenshot, SavesTheLoadedWindow) {
    const testing::TempDir dir;
    const QString chosen = qEnvironmentVariable("VEXILON_SCREENSHOT_ROM");
    const std::string rom =
        chosen.isEmpty() ? (dir / "vexilon.nes").string() : chosen.toStdString();
    pictureRom().writeTo(rom);

    auto dialogs = std::make_unique<testing::ScriptedDialogs>();
    dialogs->queueChoice(QString::fromStdString(rom));
    const testing::ScriptedDialogs& answered = *dialogs;
    EditorApp app(std::move(dialogs));
    ASSERT_TRUE(testing::showActive(app.window()));
    app.window().viewButton()->click();
    ASSERT_TRUE(answered.messages().empty());
    ASSERT_EQ(app.store().text(208), "20858");
    ASSERT_EQ(app.store().text(217), "25599");

    const QPixmap picture = app.window().grab();
    EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(1000, 700));
    ASSERT_TRUE(picture.save(QStringLiteral(VEXILON_SCREENSHOT_PATH), "PNG"));
    EXPECT_EQ(QImage(QStringLiteral(VEXILON_SCREENSHOT_PATH)).size(), picture.size());
}

} // namespace
} // namespace vexilon
