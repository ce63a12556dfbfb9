#include "tests/cli/cli_harness.h"
#include "tests/flows/file_snapshot.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The tool run whole by root or by a user, against links that another user planted to steer
// what it writes.
namespace vexilon::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
// No one's: only the planted link is theirs.
constexpr uid_t kPlanter = 1002;

// How the tool is run as the user of uid: as root itself, or through setpriv.
std::vector<std::string> runAs(uid_t uid) {
    if (uid == 0) {
        return {};
    }
    const std::string id = std::to_string(uid);
    return {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
}

// Whether the tool can be run as another user here: setpriv is there and the build folder is
// open to them.
bool toolRunsAs(uid_t uid) {
    if (::access("/usr/bin/setpriv", X_OK) != 0) {
        return false;
    }
    std::vector<std::string> args = runAs(uid);
    args.insert(args.end(), {VEXILON_STATS_BINARY, "--version"});
    const ProcessResult run = runProcess(args);
    return run.exitCode == 0 && run.err.empty();
}

// A folder that everyone may write, sticky as /tmp is, and a private folder of the one who runs
// the tool that holds a file of theirs, which another user would like to see overwritten.
struct SharedScene {
    explicit SharedScene(uid_t user) : runner(user) {
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
        fs::create_directory(shared);
        fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
        fs::create_directory(mine);
        writeFileBytes(rom, scrambledRom(RomRevision::RevisionA).bytes());
        writeFileBytes(otherRom, scrambledRom(RomRevision::RevisionA, 2).bytes());
        writeFileBytes(victim, readFileBytes(rom));
        writeText(stats.string(), R"({"fields": [{"id": 58, "value": 42}]})");
        writeText(moreStats.string(), R"({"fields": [{"id": 59, "value": 7}]})");
        for (const fs::path& file : {rom, otherRom, stats, moreStats}) {
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write |
                                      fs::perms::group_read | fs::perms::others_read);
        }
        EXPECT_EQ(::chown(mine.c_str(), runner, runner), 0);
        EXPECT_EQ(::chmod(mine.c_str(), 0700), 0);
        EXPECT_EQ(::chown(victim.c_str(), runner, runner), 0);
        EXPECT_EQ(::chmod(victim.c_str(), 0600), 0);
    }

    // Another user's link in the shared folder, to target.
    void plant(const std::string& name, const fs::path& target) const {
        const fs::path link = shared / name;
        fs::create_symlink(target, link);
        EXPECT_EQ(::lchown(link.c_str(), kPlanter, kPlanter), 0);
    }

    [[nodiscard]] ProcessResult run(const std::vector<std::string>& args) const {
        std::vector<std::string> all = runAs(runner);
        all.push_back(VEXILON_STATS_BINARY);
        all.insert(all.end(), args.begin(), args.end());
        return runProcess(all);
    }

    uid_t runner;
    TempDir dir;
    fs::path shared = dir / "pub";
    fs::path mine = dir / "mine";
    fs::path victim = mine / "mod.out";
    fs::path rom = dir / "game.nes";
    fs::path otherRom = dir / "other.nes";
    fs::path stats = dir / "stats.json";
    fs::path moreStats = dir / "more.json";
};

// Another user plants a link in a sticky folder that everyone may write, such as /tmp: under the
// name an output is given, or as a folder on its way ("pub/work/mod.out", pub/work leading to a
// private folder of the one who runs the tool). Each of the tool's outputs, and a patch of a ROM
// named through such a link, is refused, as the kernel refuses to follow it, for root and for a
// user alike; the file that the link leads to and the folders stay as they were.
TEST(Outputs, NeverFollowALinkThatAnotherUserPlantedInASharedFolder) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can plant a link that another user owns";
    }
    const std::string refused = ": cant write file, nothing was written (Permission denied)\n";
    const struct {
        const char* name;
        std::vector<std::string> args; // OUT: the path through the planted link
        bool rom = false;              // OUT is the ROM patched
    } writers[] = {
        {"apply -o", {"apply", "ROM", "STATS", "-o", "OUT"}},
        {"apply -o with two inputs", {"apply", "ROM", "STATS", "MORE", "-o", "OUT"}},
        {"apply --ips", {"apply", "ROM", "STATS", "--ips", "OUT"}},
        {"apply --bps", {"apply", "ROM", "STATS", "--bps", "OUT"}},
        {"export -o", {"export", "ROM", "-o", "OUT"}},
        {"diff --ips", {"diff", "ROM", "OTHER", "--ips", "OUT"}},
        {"diff --bps", {"diff", "ROM", "OTHER", "--bps", "OUT"}},
        {"apply to the rom itself", {"apply", "OUT", "STATS"}, true},
    };
    const struct {
        const char* name;
        const char* output; // in the shared folder
        bool folder;        // the link leads to the private folder, else to the file in it
    } plants[] = {
        {"a link as the output's name", "mod.out", false},
        {"a link as a folder on the way", "work/mod.out", true},
    };
    for (const uid_t runner : {uid_t{0}, kNobody}) {
        if (runner != 0 && !toolRunsAs(runner)) {
            ADD_FAILURE() << "the tool cannot be run as another user: no setpriv, or the build "
                             "folder is closed to them";
            continue;
        }
        for (const auto& p : plants) {
            for (const auto& w : writers) {
                SCOPED_TRACE(std::string(w.name) + ", " + p.name +
                             (runner == 0 ? ", root" : ", a user"));
                const SharedScene scene(runner);
                scene.plant(p.folder ? "work" : "mod.out", p.folder ? scene.mine : scene.victim);
                const std::string output = (scene.shared / p.output).string();
                std::vector<std::string> args;
                for (const std::string& arg : w.args) {
                    args.push_back(arg == "ROM"     ? scene.rom.string()
                                   : arg == "OTHER" ? scene.otherRom.string()
                                   : arg == "STATS" ? scene.stats.string()
                                   : arg == "MORE"  ? scene.moreStats.string()
                                   : arg == "OUT"   ? output
                                                    : arg);
                }
                const FileSnapshot before = snapshotOf(scene.victim.string());

                const ProcessResult run = scene.run(args);

                EXPECT_EQ(run.exitCode, w.rom || w.args[0] != "diff" ? 1 : 2);
                EXPECT_EQ(run.err,
                          w.rom ? "vexilon-stats: cant write rom file, it was left unchanged "
                                  "(Permission denied)\n"
                                : "vexilon-stats: " + output + refused);
                EXPECT_EQ(snapshotOf(scene.victim.string()), before);
                EXPECT_EQ(namesIn(scene.mine), std::vector<std::string>{"mod.out"});
                EXPECT_EQ(namesIn(scene.shared),
                          std::vector<std::string>{p.folder ? "work" : "mod.out"});
                EXPECT_TRUE(fs::is_symlink(scene.shared / (p.folder ? "work" : "mod.out")));
            }
        }
    }
}

// Root patches a hard-linked ROM in place, as under sudo -E with a user's HOME, while the ROM's
// folder takes no new file, so the backup goes to the state folder. A state folder, or a folder
// on its way, that another user could steer or read is no place for it: the patch refuses and
// says so, and nothing is written, neither the ROM nor the folder a planted link leads to.
TEST(StateFolder, IsNeverOneThatAnotherUserCouldSteerOrRead) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can plant a link that another user owns";
    }
    const struct {
        const char* name;
        const char* link;      // under the state home, another user's link to the secret folder
        const char* theirs;    // under the state home, a folder that is another user's
        const char* openToAll; // under the state home, a folder that others may read
        bool refused = true;
    } cases[] = {
        {"a state folder of root's own", nullptr, nullptr, nullptr, false},
        {"the state folder is another user's link", "vexilon-stats-editor/backups", nullptr,
         nullptr},
        {"its parent is another user's link", "vexilon-stats-editor", nullptr, nullptr},
        {"the state home is another user's", nullptr, ".", nullptr},
        {"the state folder is open to others", nullptr, nullptr, "vexilon-stats-editor/backups"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const fs::path romDir = dir / "roms";
        const fs::path state = dir / "state";
        const fs::path secret = dir / "secret";
        fs::create_directories(romDir);
        fs::create_directories(state / "vexilon-stats-editor");
        fs::create_directory(secret);
        fs::permissions(secret, fs::perms::owner_all);
        const fs::path rom = romDir / "game.nes";
        writeFileBytes(rom, scrambledRom(RomRevision::RevisionA).bytes());
        fs::create_hard_link(rom, romDir / "link.nes");
        const std::vector<std::uint8_t> original = readFileBytes(rom);
        const fs::path stats = dir / "stats.json";
        writeText(stats.string(), R"({"fields": [{"id": 58, "value": 42}]})");
        if (c.link != nullptr) {
            fs::remove_all(state / c.link);
            fs::create_symlink(secret, state / c.link);
            ASSERT_EQ(::lchown((state / c.link).c_str(), kPlanter, kPlanter), 0);
        }
        if (c.theirs != nullptr) {
            ASSERT_EQ(::chown((state / c.theirs).c_str(), kNobody, kNobody), 0);
        }
        if (c.openToAll != nullptr) {
            fs::create_directories(state / c.openToAll);
            fs::permissions(state / c.openToAll,
                            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
        }
        const std::vector<std::string> environment{
            "LD_PRELOAD=" VEXILON_FAULTS_LIBRARY, "ASAN_OPTIONS=verify_asan_link_order=0",
            // No new file is made in the ROM's folder: neither a copy nor a backup.
            "VEXILON_FAULT_SCOPE=" + romDir.string(), "VEXILON_FAULTS=create:1:13:onward",
            "XDG_STATE_HOME=" + state.string()};

        const ProcessResult run =
            runProcess({VEXILON_STATS_BINARY, "apply", rom.string(), stats.string()}, environment);

        EXPECT_EQ(namesIn(romDir), (std::vector<std::string>{"game.nes", "link.nes"}));
        EXPECT_TRUE(namesIn(secret).empty());
        if (!c.refused) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_NE(readFileBytes(rom), original);
            EXPECT_TRUE(namesIn(state / "vexilon-stats-editor" / "backups").empty());
            continue;
        }
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "vexilon-stats: cant write rom file, it was left unchanged (no safe "
                           "place for a backup beside it or in " +
                               (state / "vexilon-stats-editor/backups").string() + ")\n");
        EXPECT_EQ(readFileBytes(rom), original);
    }
}

} // namespace
} // namespace vexilon::testing
