#include "tests/cli/fault_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The tool at the next open of a ROM whose patch in place kill -9 stopped: at chosen calls of the
// rewrite, before it, in it and after its last write, so that the file is left old, torn or new.
namespace vexilon::testing {
namespace {

namespace fs = std::filesystem;

// Where in the rewrite of the file itself the patch is killed, and what that leaves.
enum class KillAt {
    FirstWrite,   // the backup and the record made, nothing written: the file is old and whole
    SecondWrite,  // one range written: torn
    LastWrite,    // every range but the last: torn
    FirstReadBack // every range written, none read back: new and whole
};

// Where a rewrite keeps its record: in the state folder, or where none can be made there (the
// state home is a file), hidden beside the ROM.
enum class Records { InState, Beside };

fs::path stateOf(const FaultScene& scene) {
    return scene.otherDir / "state";
}

// The in-place route, its records kept where asked.
void rewriteInPlace(FaultScene& scene, Records records) {
    rewriteInPlace(scene);
    if (records == Records::Beside) {
        writeText(stateOf(scene), "no folder");
    }
}

struct Kills {
    std::vector<std::uint8_t> patched;
    std::vector<int> calls; // by KillAt
};

// The calls that the points of KillAt are, from the trace of a patch that ran to its end: the
// writes to the ROM come after the backup takes its name, the last link the patch makes.
Kills findKills(Records records) {
    FaultScene clean;
    rewriteInPlace(clean, records);
    const ProcessResult run = clean.run();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> trace = clean.trace();
    const int named = lastCall(trace, "linkat");
    std::vector<int> writes;
    for (int n = named + 1; n <= static_cast<int>(trace.size()); ++n) {
        if (trace[static_cast<std::size_t>(n - 1)].starts_with("write ")) {
            writes.push_back(n);
        }
    }
    EXPECT_GT(named, 0);
    EXPECT_GE(writes.size(), 3u) << "the fields of the stats lie in too few ranges";
    if (writes.size() < 3) {
        return Kills{};
    }
    const auto readBack =
        std::find_if(trace.begin() + writes.back(), trace.end(),
                     [](const std::string& call) { return call.starts_with("read "); });
    EXPECT_NE(readBack, trace.end());
    return Kills{
        readFileBytes(clean.rom),
        {writes[0], writes[1], writes.back(), static_cast<int>(readBack - trace.begin()) + 1}};
}

const Kills& kills(Records records = Records::InState) {
    static const Kills inState = findKills(Records::InState);
    static const Kills beside = findKills(Records::Beside);
    return records == Records::InState ? inState : beside;
}

// A scene whose in-place patch was killed at the point; the ROM as it was left.
std::vector<std::uint8_t> killedAt(FaultScene& scene, KillAt point,
                                   Records records = Records::InState) {
    rewriteInPlace(scene, records);
    const int call = kills(records).calls.at(static_cast<std::size_t>(point));
    const ProcessResult killed =
        scene.run("any:" + std::to_string(call) + ":" + std::to_string(SIGKILL) + ":signal");
    EXPECT_EQ(killed.signal, SIGKILL) << killed.err;
    return readFileBytes(scene.rom);
}

std::vector<std::string> tool(const std::vector<std::string>& args) {
    std::vector<std::string> all{VEXILON_STATS_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// The files that the state folder and the ROM's folder hold but for the ROM's two names.
int filesLeft(const FaultScene& scene) {
    const fs::path state = stateOf(scene);
    const int inState = fs::is_directory(state) ? filesUnder(state) : 0;
    return inState + static_cast<int>(namesIn(scene.romDir.path()).size()) - 2;
}

// Every command refuses a ROM left torn before it reads a field, naming the backup that holds the
// file as it was, and writes nothing, however far the rewrite came.
TEST(StoppedPatch, EveryCommandRefusesATornRomAndNamesItsBackup) {
    const struct {
        const char* name;
        std::vector<std::string> args; // ROM, LINK, OTHER, STATS, OUT: the scene's files
        int code;
    } commands[] = {
        {"show", {"show", "ROM"}, 1},
        {"export", {"export", "ROM"}, 1},
        {"export -o", {"export", "ROM", "-o", "OUT"}, 1},
        {"apply", {"apply", "ROM", "STATS"}, 2},
        {"apply --dry-run", {"apply", "ROM", "STATS", "--dry-run"}, 2},
        {"apply -o", {"apply", "ROM", "STATS", "-o", "OUT"}, 2},
        {"apply --ips", {"apply", "ROM", "STATS", "--ips", "OUT"}, 2},
        {"diff, the first", {"diff", "ROM", "OTHER"}, 2},
        {"diff, the second", {"diff", "OTHER", "ROM"}, 2},
        {"diff --bps", {"diff", "ROM", "OTHER", "--bps", "OUT"}, 2},
        {"apply through the ROM's other name", {"apply", "LINK", "STATS"}, 2},
    };
    for (const KillAt point : {KillAt::SecondWrite, KillAt::LastWrite}) {
        FaultScene scene;
        const std::vector<std::uint8_t> torn = killedAt(scene, point);
        ASSERT_NE(torn, scene.original);
        ASSERT_NE(torn, kills().patched);
        const std::string other = (scene.otherDir / "other.nes").string();
        writeFileBytes(other, scrambledRom(RomRevision::RevisionA, 2).bytes());
        const std::string out = (scene.otherDir / "out").string();
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(c.name) + ", killed at call " +
                         std::to_string(kills().calls[static_cast<std::size_t>(point)]));
            const std::string link = (scene.romDir / "link.nes").string();
            std::vector<std::string> args;
            for (const std::string& arg : c.args) {
                args.push_back(arg == "ROM"     ? scene.rom
                               : arg == "LINK"  ? link
                               : arg == "OTHER" ? other
                               : arg == "STATS" ? scene.stats
                               : arg == "OUT"   ? out
                                                : arg);
            }

            const ProcessResult run = runProcess(tool(args), scene.environment(""));

            EXPECT_EQ(run.exitCode, c.code);
            EXPECT_EQ(run.out, "");
            // The message names the ROM by the name it was given.
            const bool byLink = std::ranges::find(c.args, "LINK") != c.args.end();
            const std::optional<std::string> backup =
                stoppedBackup(run.err, byLink ? link : scene.rom);
            ASSERT_TRUE(backup) << run.err;
            EXPECT_EQ(fs::path(*backup).parent_path(), scene.romDir.path());
            EXPECT_EQ(readFileBytes(*backup), scene.original);
            EXPECT_EQ(readFileBytes(scene.rom), torn);
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

// restore puts the backup back and removes it; restore --keep leaves the file as the stopped
// patch left it and the backup to the user, and says where it is. Either way the next open asks
// nothing more: the ROM is patched as any other, and nothing but a kept backup is left. The same
// where the record lies hidden beside the ROM.
TEST(StoppedPatch, RestorePutsTheFileBackAndKeepLeavesItAndTheBackupToTheUser) {
    for (const auto& [records, where] : {std::pair{Records::InState, "in the state folder"},
                                         std::pair{Records::Beside, "beside the ROM"}}) {
        for (const KillAt point : {KillAt::SecondWrite, KillAt::LastWrite}) {
            for (const bool keep : {false, true}) {
                SCOPED_TRACE(std::string(keep ? "restore --keep" : "restore") + ", the record " +
                             where + ", killed at call " +
                             std::to_string(kills(records).calls[static_cast<std::size_t>(point)]));
                FaultScene scene;
                const std::vector<std::uint8_t> torn = killedAt(scene, point, records);
                const std::optional<std::string> backup = stoppedBackup(scene.run().err, scene.rom);
                ASSERT_TRUE(backup);
                const std::vector<std::string> names = namesIn(scene.romDir.path());
                EXPECT_EQ(std::ranges::count_if(
                              names, [](const std::string& name) { return name.starts_with("."); }),
                          records == Records::Beside ? 1 : 0)
                    << "the record is not where it should be";
                std::vector<std::string> args{"restore", scene.rom};
                if (keep) {
                    args.insert(args.begin() + 1, "--keep");
                }

                const ProcessResult settled = runProcess(tool(args), scene.environment(""));

                EXPECT_EQ(settled.exitCode, 0) << settled.err;
                EXPECT_EQ(settled.err, "");
                const FlowMessage& told = keep ? messages::kRomKept : messages::kRomRestored;
                EXPECT_EQ(settled.out, std::string(told.text) + *backup + "\n");
                EXPECT_EQ(readFileBytes(scene.rom), keep ? torn : scene.original);
                EXPECT_EQ(fs::exists(*backup), keep);
                EXPECT_EQ(filesLeft(scene), keep ? 1 : 0) << "a record or another backup is left";
                if (keep) {
                    EXPECT_EQ(readFileBytes(*backup), scene.original);
                }
                const ProcessResult next = scene.run();
                EXPECT_EQ(next.exitCode, 0) << next.err;
                EXPECT_EQ(filesLeft(scene), keep ? 1 : 0);
            }
        }
    }
}

// A ROM that the stopped patch left whole, old or new, has nothing to restore, and neither has a
// ROM that no patch stopped on: restore and restore --keep say so, and leave the file as it is,
// whichever content it holds; the record and the backup go, as at any open of a whole file.
TEST(StoppedPatch, AWholeRomHasNothingToRestoreAndIsLeftAsItIs) {
    const std::string nothing =
        "vexilon-stats: " + std::string(messageOf(Fault::NothingToRestore).text) + "\n";
    const struct {
        const char* name;
        std::optional<KillAt> point; // none: no patch was stopped
    } cases[] = {
        {"killed before its first write", KillAt::FirstWrite},
        {"killed after its last write", KillAt::FirstReadBack},
        {"no patch stopped", std::nullopt},
    };
    for (const auto& c : cases) {
        for (const bool keep : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (keep ? ", restore --keep" : ", restore"));
            FaultScene scene;
            if (!c.point) {
                rewriteInPlace(scene);
            }
            const std::vector<std::uint8_t> left =
                c.point ? killedAt(scene, *c.point) : scene.original;
            EXPECT_EQ(left, c.point == KillAt::FirstReadBack ? kills().patched : scene.original);
            std::vector<std::string> args{"restore", scene.rom};
            if (keep) {
                args.insert(args.begin() + 1, "--keep");
            }

            const ProcessResult run = runProcess(tool(args), scene.environment(""));

            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, nothing);
            EXPECT_EQ(readFileBytes(scene.rom), left) << "a whole ROM was rewritten";
            EXPECT_EQ(filesLeft(scene), 0) << "a record or a backup is left";
        }
    }
}

} // namespace
} // namespace vexilon::testing
