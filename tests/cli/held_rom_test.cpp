#include "tests/cli/cli_harness.h"
#include "tests/support/child_process.h"
#include "tests/support/held_lock.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The built tool run as its own processes while another program holds the ROM: each command
// waits for it as long as an open waits, then says who has it.
namespace vexilon::testing {
namespace {

TEST(HeldRom, EveryCommandSaysThatAnotherProgramIsUsingIt) {
    const TempDir dir;
    const std::string rom = (dir / "game.nes").string();
    const std::string other = (dir / "other.nes").string();
    const std::string stats = (dir / "stats.json").string();
    scrambledRom(RomRevision::RevisionA).writeTo(rom);
    scrambledRom(RomRevision::RevisionA, 2).writeTo(other);
    writeText(stats, R"({"fields": [{"id": 58, "value": 42}]})");
    const std::vector<std::uint8_t> original = readFileBytes(rom);
    const std::string held = " (another program is using game.nes)\n";
    const std::string named = "vexilon-stats: " + rom + ": ";
    const std::string unread = named + "cant read file" + held;
    const struct {
        const char* name;
        int lock; // how the other program holds the ROM: as a patch does, or as a reader
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {"show", LOCK_EX, {"show", rom}, 1, named + "Cant read file" + held},
        {"export", LOCK_EX, {"export", rom}, 1, named + "Cant read file" + held},
        {"apply",
         LOCK_EX,
         {"apply", rom, stats},
         1,
         named + "cant open rom file. file is bussy or not exists" + held},
        {"apply -o",
         LOCK_EX,
         {"apply", rom, stats, "-o", (dir / "out.nes").string()},
         1,
         named + "Cant read file" + held},
        {"diff, the first", LOCK_EX, {"diff", rom, other}, 2, unread},
        {"diff, the second", LOCK_EX, {"diff", other, rom}, 2, unread},
        {"apply, beside a reader",
         LOCK_SH,
         {"apply", rom, stats},
         1,
         named + "cant open rom file. file is bussy or not exists" + held},
    };
    for (const int lock : {LOCK_EX, LOCK_SH}) {
        const HeldLock holder(rom, lock);
        // All at once, so that the wait of each is the wait of all.
        std::vector<std::unique_ptr<ChildProcess>> runs;
        for (const auto& c : cases) {
            std::vector<std::string> args{VEXILON_STATS_BINARY};
            args.insert(args.end(), c.args.begin(), c.args.end());
            runs.push_back(c.lock == lock
                               ? std::make_unique<ChildProcess>(args, std::vector<std::string>{})
                               : nullptr);
        }
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (runs[i] == nullptr) {
                continue;
            }
            SCOPED_TRACE(cases[i].name);
            const ProcessResult run = runs[i]->wait();
            EXPECT_EQ(run.exitCode, cases[i].code);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, cases[i].err);
        }
    }
    EXPECT_EQ(readFileBytes(rom), original);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.nes"));
}

} // namespace
} // namespace vexilon::testing
