#include "core/files/rewrite_record.h"
#include "core/flows/load_flow.h"
#include "core/flows/messages.h"
#include "tests/support/rom_fixture.h"
#include "tests/support/scoped_environment.h"
#include "tests/ui/editor_run.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vexilon {
namespace {

namespace fs = std::filesystem;

// A ROM that a patch stopped half way through its rewrite in place left behind, as the next open
// finds it: the first changed field written, the second not, the complete backup beside it and
// the record of the rewrite in the state folder.
class StoppedRewrite : public testing::EditorRun {
protected:
    void SetUp() override {
        EditorRun::SetUp();
        testing::RomFixture rom = testing::scrambledRom(RomRevision::RevisionA, 3);
        m_original = rom.bytes();
        rom.setAt(Anchor::weaponDamage, 0, {42});
        std::vector<std::uint8_t> torn = rom.bytes();
        rom.setAt(Anchor::energyTick0, 0, {9});
        const std::vector<std::uint8_t> written = rom.bytes();
        ASSERT_NE(torn, written);
        m_torn = torn;
        m_rom = path("game.nes");
        testing::writeFileBytes(m_rom, m_torn);
        m_backup = path("game.nes.Ab12Cd.bak");
        testing::writeFileBytes(m_backup, m_original);
        struct stat status {};
        ASSERT_EQ(::stat(m_rom.c_str(), &status), 0);
        const fs::path records = m_dir / "state" / "vexilon-stats-editor" / "rewrites";
        fs::create_directories(records);
        // As a patch makes it: open to no one else.
        fs::permissions(records, fs::perms::owner_all, fs::perm_options::replace);
        m_record = records / recordName({static_cast<std::uint64_t>(status.st_dev),
                                         static_cast<std::uint64_t>(status.st_ino)});
        testing::writeFileBytes(m_record, storedRecord({m_backup, written}));
    }

    // The text of the weapon damage field as a load of these bytes shows it.
    static std::string damageIn(const std::vector<std::uint8_t>& bytes) {
        return loadImage(RomImage(std::vector<std::uint8_t>(bytes)))->fields.text(58);
    }

    [[nodiscard]] QString question() const {
        return QString::fromStdString(std::string(messages::kRewriteStoppedOf) + m_rom +
                                      std::string(messages::kRewriteStoppedWhile) + m_backup +
                                      std::string(messages::kRewriteStoppedKept));
    }

    testing::ScopedEnvironment m_state{"XDG_STATE_HOME", (m_dir / "state").string()};
    std::vector<std::uint8_t> m_original;
    std::vector<std::uint8_t> m_torn;
    std::string m_rom;
    std::string m_backup;
    fs::path m_record;
};

TEST_F(StoppedRewrite, RestorePutsTheBackupBackAndLoadsTheFileAsItWas) {
    m_dialogs->answerStoppedRewrite(StoppedRewriteChoice::Restore);

    m_app->openPath(QString::fromStdString(m_rom));

    EXPECT_EQ(m_dialogs->stoppedRewriteQuestions(), QStringList{question()});
    EXPECT_EQ(testing::readFileBytes(m_rom), m_original);
    EXPECT_FALSE(fs::exists(m_backup));
    EXPECT_FALSE(fs::exists(m_record));
    EXPECT_EQ(window().field(58)->text().toStdString(), damageIn(m_original));
    EXPECT_EQ(m_messages, (std::vector<testing::Message>{
                              {std::string(messages::kRomRestored.title),
                               std::string(messages::kRomRestored.text) + m_backup, true}}));
}

TEST_F(StoppedRewrite, KeepingTheFileAsItIsLoadsItAndLeavesTheBackupForTheUser) {
    m_dialogs->answerStoppedRewrite(StoppedRewriteChoice::KeepAsItIs);

    m_app->openPath(QString::fromStdString(m_rom));

    EXPECT_EQ(m_dialogs->stoppedRewriteQuestions(), QStringList{question()});
    EXPECT_EQ(testing::readFileBytes(m_rom), m_torn);
    EXPECT_EQ(testing::readFileBytes(m_backup), m_original);
    EXPECT_FALSE(fs::exists(m_record));
    EXPECT_EQ(window().field(58)->text().toStdString(), damageIn(m_torn));
    // The next open asks no more.
    m_app->openPath(QString::fromStdString(m_rom));
    EXPECT_EQ(m_dialogs->stoppedRewriteQuestions().size(), 1);
}

TEST_F(StoppedRewrite, CancelLoadsNothingAndLeavesEveryFileForTheNextOpen) {
    const std::string before = window().field(58)->text().toStdString();
    m_dialogs->answerStoppedRewrite(StoppedRewriteChoice::Cancel);

    m_app->openPath(QString::fromStdString(m_rom));

    EXPECT_EQ(m_dialogs->stoppedRewriteQuestions(), QStringList{question()});
    EXPECT_EQ(testing::readFileBytes(m_rom), m_torn);
    EXPECT_EQ(testing::readFileBytes(m_backup), m_original);
    EXPECT_TRUE(fs::exists(m_record));
    EXPECT_EQ(window().field(58)->text().toStdString(), before);
    EXPECT_TRUE(m_messages.empty());
}

} // namespace
} // namespace vexilon
