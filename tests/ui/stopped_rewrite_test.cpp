#include "core/files/file_service.h"
#include "core/files/rewrite_record.h"
#include "core/flows/load_flow.h"
#include "core/flows/messages.h"
#include "core/flows/status_words.h"
#include "tests/support/child_process.h"
#include "tests/support/rom_fixture.h"
#include "tests/support/scoped_environment.h"
#include "tests/ui/editor_run.h"
#include "ui/status_line.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vexilon {
namespace {

namespace fs = std::filesystem;

// The variable that names where the program keeps its state folder, vexilon-stats-editor.
#ifdef _WIN32
constexpr const char* kStateHome = "LOCALAPPDATA";
#else
constexpr const char* kStateHome = "XDG_STATE_HOME";
#endif

// The text of the weapon damage field as a load of these bytes shows it.
std::string damageIn(const std::vector<std::uint8_t>& bytes) {
    return loadImage(RomImage(std::vector<std::uint8_t>(bytes)))->fields.text(58);
}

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
        FileResult<std::unique_ptr<HeldFile>> held =
            makePlatformFileService()->openForReading(m_rom);
        ASSERT_TRUE(held);
        const FileIdentity identity = (*held)->identity();
        held->reset();
        const fs::path records = m_dir / "state" / "vexilon-stats-editor" / "rewrites";
        fs::create_directories(records);
        // As a patch makes it: open to no one else.
        fs::permissions(records, fs::perms::owner_all, fs::perm_options::replace);
        m_record = records / recordName(identity);
        testing::writeFileBytes(m_record, storedRecord({m_backup, written}));
    }

    [[nodiscard]] QString question() const {
        return QString::fromStdString(std::string(messages::kRewriteStoppedOf) + m_rom +
                                      std::string(messages::kRewriteStoppedWhile) + m_backup +
                                      std::string(messages::kRewriteStoppedKept));
    }

    testing::ScopedEnvironment m_state{kStateHome, (m_dir / "state").string()};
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
    // The status line tells the restore and the load that followed it.
    EXPECT_EQ(window().statusLine()->outcome().toStdString(),
              std::string(messages::kRomRestored.text) + m_backup + ", " +
                  valuesLoadedText(fs::path(m_rom).filename().string()));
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
    const QString outcomeBefore = window().statusLine()->outcome();
    m_dialogs->answerStoppedRewrite(StoppedRewriteChoice::Cancel);

    m_app->openPath(QString::fromStdString(m_rom));

    EXPECT_EQ(m_dialogs->stoppedRewriteQuestions(), QStringList{question()});
    EXPECT_EQ(testing::readFileBytes(m_rom), m_torn);
    EXPECT_EQ(testing::readFileBytes(m_backup), m_original);
    EXPECT_TRUE(fs::exists(m_record));
    EXPECT_EQ(window().field(58)->text().toStdString(), before);
    EXPECT_TRUE(m_messages.empty());
    // Nothing was loaded, so the status line says nothing of a load.
    EXPECT_EQ(window().statusLine()->outcome(), outcomeBefore);
}

#ifndef _WIN32
// The tool patches a ROM in place (it has a second name), as its own process, and is killed by
// SIGKILL at one call after another that it makes in the ROM's folder. The window's next view of
// the ROM asks only where the kill left it torn: Restore puts back the file as it was, Keep the
// file as it is loads it as the kill left it and leaves the backup; either way the view after it
// asks nothing. A ROM left whole is loaded without a question, old or new, and no backup or
// record stays behind.
class KilledPatch : public testing::EditorRun {
protected:
    void SetUp() override {
        EditorRun::SetUp();
        fs::create_directories(m_roms);
        writeText(m_stats, R"({"fields": [{"id": 58, "value": 42}, {"id": 150, "value": 3},
                                          {"id": 280, "value": 9}]})");
    }

    static void writeText(const fs::path& file, const std::string& text) {
        testing::writeFileBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // A fresh ROM with its second name, patched by the tool, killed at its call numbered kill
    // (none for 0); how many calls it made in the ROM's folder.
    int patchKilledAt(int kill) {
        fs::remove_all(m_roms);
        fs::remove_all(m_state);
        fs::create_directories(m_roms);
        testing::writeFileBytes(m_rom, m_original);
        fs::create_hard_link(m_rom, m_roms / "link.nes");
        const std::string counts = (m_dir / "counts").string();
        const testing::ProcessResult run = testing::runProcess(
            {VEXILON_STATS_BINARY, "apply", m_rom, m_stats.string()},
            {"LD_PRELOAD=" VEXILON_FAULTS_LIBRARY, "ASAN_OPTIONS=verify_asan_link_order=0",
             "VEXILON_FAULT_SCOPE=" + m_roms.string(), "VEXILON_FAULT_COUNTS=" + counts,
             "VEXILON_FAULTS=" + (kill > 0 ? "any:" + std::to_string(kill) + ":" +
                                                 std::to_string(SIGKILL) + ":signal"
                                           : std::string())});
        EXPECT_EQ(run.signal, kill > 0 ? SIGKILL : 0) << run.err;
        std::map<std::string, int> counted;
        std::ifstream file(counts);
        std::string call;
        for (int count = 0; file >> call >> count;) {
            counted[call] = count;
        }
        return counted["any"];
    }

    // The files that the ROM's folder and the state folder hold but for the ROM's two names.
    [[nodiscard]] int filesLeft() const {
        int files = static_cast<int>(std::distance(fs::directory_iterator(m_roms), {})) - 2;
        if (fs::exists(m_state)) {
            for (const auto& entry : fs::recursive_directory_iterator(m_state)) {
                files += entry.is_regular_file() ? 1 : 0;
            }
        }
        return files;
    }

    fs::path m_roms = m_dir / "roms";
    fs::path m_state = m_dir / "state";
    fs::path m_stats = m_dir / "stats.json";
    std::string m_rom = (m_roms / "game.nes").string();
    std::vector<std::uint8_t> m_original = testing::scrambledRom(RomRevision::RevisionA, 3).bytes();
    testing::ScopedEnvironment m_stateHome{kStateHome, m_state.string()};
};

TEST_F(KilledPatch, TheNextViewAsksOfATornRomAndRestoresOrKeepsItAsTheUserSays) {
    const int calls = patchKilledAt(0);
    const std::vector<std::uint8_t> patched = testing::readFileBytes(m_rom);
    ASSERT_NE(patched, m_original);
    ASSERT_GT(calls, 10);
    std::map<std::string, int> outcomes;
    for (const StoppedRewriteChoice choice :
         {StoppedRewriteChoice::Restore, StoppedRewriteChoice::KeepAsItIs}) {
        const bool keep = choice == StoppedRewriteChoice::KeepAsItIs;
        for (int kill = 1; kill <= calls; ++kill) {
            SCOPED_TRACE(std::string(keep ? "Keep" : "Restore") + ", killed at call " +
                         std::to_string(kill));
            patchKilledAt(kill);
            const std::vector<std::uint8_t> left = testing::readFileBytes(m_rom);
            const qsizetype asked = m_dialogs->stoppedRewriteQuestions().size();
            m_dialogs->answerStoppedRewrite(choice);

            view(m_rom);

            const std::vector<std::uint8_t> now = testing::readFileBytes(m_rom);
            EXPECT_EQ(window().field(58)->text().toStdString(), damageIn(now));
            if (m_dialogs->stoppedRewriteQuestions().size() == asked) {
                EXPECT_TRUE(left == m_original || left == patched);
                EXPECT_EQ(now, left);
                EXPECT_EQ(filesLeft(), 0) << "a backup or a record is left";
                ++outcomes["whole"];
                continue;
            }
            EXPECT_NE(left, m_original);
            EXPECT_NE(left, patched);
            EXPECT_EQ(now, keep ? left : m_original);
            EXPECT_EQ(filesLeft(), keep ? 1 : 0) << "only a kept backup stays";
            view(m_rom);
            EXPECT_EQ(m_dialogs->stoppedRewriteQuestions().size(), asked + 1);
            ++outcomes[keep ? "kept" : "restored"];
        }
    }
    EXPECT_GT(outcomes["whole"], 0);
    EXPECT_GT(outcomes["restored"], 0);
    EXPECT_EQ(outcomes["kept"], outcomes["restored"]);
}
#else
TEST(KilledPatch, TheNextViewAsksOfATornRomAndRestoresOrKeepsItAsTheUserSays) {
    GTEST_SKIP() << "the tool is killed at its calls through the system-call fault library, "
                    "which only a Linux process loads";
}
#endif

} // namespace
} // namespace vexilon
