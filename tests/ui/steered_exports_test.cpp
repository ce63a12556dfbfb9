// The window's files against a link that another user planted to steer them.
#include "core/flows/failure.h"
#include "tests/flows/file_snapshot.h"
#include "tests/support/rom_fixture.h"
#include "tests/ui/editor_run.h"
#include "ui/control_layout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vexilon::testing {
namespace {

namespace fs = std::filesystem;

// In a sticky folder that everyone may write, as /tmp, another user makes pub/work a link to a
// private folder of the user's that holds a file of each name the window is given: every file the
// window writes there is refused, with the system's "Permission denied" under its message, and the
// private folder stays as it was. A folder link of the user's own leads the file to its target.
TEST_F(EditorRun, EveryFileTheWindowWritesRefusesAFolderLinkThatAnotherUserPlanted) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can plant a link that another user owns";
    }
    constexpr uid_t kPlanter = 1002;
    const fs::path shared = m_dir / "pub";
    const fs::path mine = m_dir / "mine";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory(mine);
    fs::permissions(mine, fs::perms::owner_all, fs::perm_options::replace);
    scrambledRom(RomRevision::RevisionA, 11).writeTo(path("game.nes"));
    scrambledRom(RomRevision::RevisionA, 11).writeTo(path("clean.nes"));
    const auto click = [this](FieldId button) {
        QTest::mouseClick(window().button(button), Qt::LeftButton);
    };
    const struct {
        const char* name;
        const char* file;
        QString filter;
        std::function<void()> write;
        Fault refusal;
    } writes[] = {
        {"export patch, IPS", "mod.ips", QStringLiteral("IPS patch (*.ips)"),
         [&] { click(kExportPatchButtonId); }, Fault::CantWritePatch},
        {"export patch, BPS", "mod.bps", QStringLiteral("BPS patch (*.bps)"),
         [&] { click(kExportPatchButtonId); }, Fault::CantWritePatch},
        {"export stats, JSON", "stats.json", QStringLiteral("stats JSON (*.json)"),
         [&] { click(kExportStatsButtonId); }, Fault::CantWriteStats},
        {"export stats, CSV", "stats.csv", QStringLiteral("stats CSV (*.csv)"),
         [&] { click(kExportStatsButtonId); }, Fault::CantWriteStats},
        {"patch a copy", "copy.nes", QString(),
         [&] {
             QTest::keyClick(window().field(59), Qt::Key_S,
                             Qt::ControlModifier | Qt::ShiftModifier);
         },
         Fault::CantWriteCopy},
        {"export patch, the whole mod against a clean ROM", "whole.ips",
         QStringLiteral("IPS patch (*.ips)"),
         [&] {
             m_dialogs->queueChoice(QString::fromStdString(path("clean.nes")));
             click(kCompareButtonId);
             click(kExportPatchButtonId);
         },
         Fault::CantWritePatch},
    };
    for (const bool planted : {true, false}) {
        for (const auto& w : writes) {
            SCOPED_TRACE(std::string(w.name) + (planted ? "" : ", the user's own link"));
            fs::remove(shared / "work");
            fs::create_symlink(mine, shared / "work");
            if (planted) {
                ASSERT_EQ(::lchown((shared / "work").c_str(), kPlanter, kPlanter), 0);
            }
            for (const auto& entry : fs::directory_iterator(mine)) {
                fs::remove(entry.path());
            }
            const fs::path theirs = mine / w.file;
            writeFileBytes(theirs, std::vector<std::uint8_t>(5, 'n'));
            const FileSnapshot before = snapshotOf(theirs.string());
            view(path("game.nes"));
            type(58, "77");
            m_dialogs->clear();
            m_dialogs->queueSave(QString::fromStdString((shared / "work" / w.file).string()),
                                 w.filter);

            w.write();

            const std::vector<RecordedMessage>& shown = m_dialogs->messages();
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(namesIn(shared), std::vector<std::string>{"work"});
            EXPECT_TRUE(fs::is_symlink(shared / "work"));
            if (!planted) {
                EXPECT_TRUE(shown.back().informative.isEmpty()) << shown.back().text.toStdString();
                EXPECT_NE(snapshotOf(theirs.string()), before);
                continue;
            }
            EXPECT_EQ(shown.back().text.toStdString(), messageOf(w.refusal).text);
            EXPECT_EQ(shown.back().informative, QStringLiteral("Permission denied"));
            EXPECT_EQ(snapshotOf(theirs.string()), before);
            EXPECT_EQ(namesIn(mine), std::vector<std::string>{w.file});
        }
    }
}

} // namespace
} // namespace vexilon::testing
