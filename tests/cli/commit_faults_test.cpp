#include "core/flows/messages.h"
#include "tests/cli/cli_harness.h"
#include "tests/flows/file_snapshot.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace vexilon::testing {
namespace {

namespace fs = std::filesystem;

// The tool run whole, with the system-call fault library in front of libc. Only calls on files
// in the ROM's folder are counted and failed, so the stats file and the backups in the state
// folder go through untouched unless a case puts them there.
struct Scene {
    Scene() {
        fs::permissions(romDir.path(),
                        fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
        fs::permissions(otherDir.path(), fs::perms::owner_all | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read |
                                             fs::perms::others_exec);
        rom = (romDir / "rom.nes").string();
        writeFileBytes(rom, scrambledRom(RomRevision::RevisionA).bytes());
        original = readFileBytes(rom);
        stats = (otherDir / "stats.json").string();
        // Fields far apart, so that an in-place patch writes several ranges.
        writeText(stats, R"({"fields": [{"id": 58, "value": 42}, {"id": 150, "value": 3},
                                        {"id": 280, "value": 9}]})");
        args = {VEXILON_STATS_BINARY, "apply", rom, stats};
        clean = {"rom.nes"};
    }

    [[nodiscard]] std::vector<std::string> environment(const std::string& faults) const {
        std::string all = baseFaults;
        all += !all.empty() && !faults.empty() ? "," : "";
        all += faults;
        return {"LD_PRELOAD=" VEXILON_FAULTS_LIBRARY,
                "ASAN_OPTIONS=verify_asan_link_order=0",
                "VEXILON_FAULT_SCOPE=" + romDir.path().string(),
                "VEXILON_FAULTS=" + all,
                "VEXILON_FAULT_COUNTS=" + (otherDir / "counts").string(),
                "XDG_STATE_HOME=" + (otherDir / "state").string()};
    }

    [[nodiscard]] ProcessResult run(const std::string& faults = "") const {
        return runProcess(prefix.empty() ? args : joined(), environment(faults));
    }

    // How often each kind of call reached the ROM's folder in the last run.
    [[nodiscard]] std::map<std::string, int> counts() const {
        std::map<std::string, int> counted;
        std::ifstream file(otherDir / "counts");
        std::string call;
        int count = 0;
        while (file >> call >> count) {
            counted[call] = count;
        }
        return counted;
    }

    // The file the patch goes to.
    [[nodiscard]] const std::string& target() const { return output.empty() ? rom : output; }

    [[nodiscard]] std::vector<std::string> joined() const {
        std::vector<std::string> all = prefix;
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }

    TempDir romDir;
    TempDir otherDir;
    std::string rom;
    std::string stats;
    std::string output;              // the -o file, when the route writes a new file
    std::vector<std::string> prefix; // such as setpriv and its options
    std::string baseFaults;          // what the route itself makes fail, in every run
    std::vector<std::string> args;
    std::vector<std::uint8_t> original;
    std::vector<std::string> clean; // the ROM folder's names after every run, but a new file
};

struct Route {
    const char* name;
    bool rootOnly;
    std::function<void(Scene&)> prepare;
    bool inPlace = false; // only here can a failed restore leave a torn file and its backup
};

const Route kRoutes[] = {
    {"rename", false, [](Scene&) {}},
    // Where the file system has no unnamed files, the new file has a hidden name from the start.
    {"rename from a named file", false,
     [](Scene& s) { s.baseFaults = "tmpfile:1:" + std::to_string(EOPNOTSUPP) + ":onward"; }},
    {"in place behind a hard link", false,
     [](Scene& s) {
         fs::create_hard_link(s.rom, s.romDir / "link.nes");
         s.clean = {"link.nes", "rom.nes"};
     },
     true},
    {"another user's file with an attribute", true,
     [](Scene& s) {
         ASSERT_EQ(::chown(s.rom.c_str(), 65534, 65534), 0);
         (void)::system(
             ("setfattr -n user.vexilon.note -v kept '" + s.rom + "' 2>/dev/null").c_str());
     }},
    {"a new file given with -o", false,
     [](Scene& s) {
         // The ROM moves out of the counted folder; only the new file is in it.
         const std::string rom = (s.otherDir / "rom.nes").string();
         fs::rename(s.rom, rom);
         s.rom = rom;
         s.output = (s.romDir / "out.nes").string();
         s.args = {VEXILON_STATS_BINARY, "apply", rom, s.stats, "-o", s.output};
         s.clean = {};
     }},
};

enum class Outcome { Patched, Unchanged, Kept };

// Every way a run may end under a fault: whole success, or a failure that says why and leaves the
// ROM byte for byte as it was, or names the complete copy of it that it kept.
Outcome expectWholeOutcome(const Scene& s, const ProcessResult& run, int error,
                           const std::vector<std::uint8_t>& patched) {
    const auto names = namesIn(s.romDir.path());
    if (run.exitCode == 0) {
        EXPECT_EQ(readFileBytes(s.target()), patched);
        std::vector<std::string> whole = s.clean;
        if (!s.output.empty()) {
            whole.push_back(fs::path(s.output).filename().string());
        }
        EXPECT_EQ(names, whole);
        for (const std::string& name : names) {
            EXPECT_EQ(readFileBytes(s.romDir / name), patched) << name << " is another link";
        }
        return Outcome::Patched;
    }
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string reason = std::string(" (") + std::strerror(error) + ")\n";
    const std::string kept(messages::kOriginalKeptIn.text);
    const std::string head = "vexilon-stats: ";
    if (run.err.starts_with(head + kept)) {
        const std::string backup = run.err.substr(
            head.size() + kept.size(), run.err.size() - head.size() - kept.size() - reason.size());
        EXPECT_EQ(run.err, head + kept + backup + reason);
        EXPECT_EQ(readFileBytes(backup), s.original) << backup;
        return Outcome::Kept;
    }
    const std::vector<std::string> texts =
        s.output.empty()
            ? std::vector<std::string>{std::string(messages::kCantReadFile.text),
                                       std::string(messages::kCantOpenRom.text),
                                       std::string(messages::kCantWriteRom.text)}
            : std::vector<std::string>{s.output + ": cant write file, nothing was written"};
    bool known = false;
    for (const std::string& text : texts) {
        known = known || run.err == head + text + reason;
    }
    EXPECT_TRUE(known) << run.err;
    EXPECT_EQ(readFileBytes(s.rom), s.original);
    EXPECT_EQ(names, s.clean);
    return Outcome::Unchanged;
}

struct CallFault {
    const char* call;
    int error;
    const char* mode;
};

// Each kind of call the commit makes, failing with the errors a disk or a quota gives.
const CallFault kCallFaults[] = {
    {"openat", EACCES, "once"},    {"create", EDQUOT, "once"},  {"read", EIO, "once"},
    {"write", ENOSPC, "once"},     {"write", EDQUOT, "onward"}, {"fsync", EIO, "once"},
    {"rename", EIO, "once"},       {"linkat", EDQUOT, "once"},  {"fchown", EACCES, "once"},
    {"fsetxattr", ENOSPC, "once"}, {"close", EIO, "once"},
};

void PrintTo(const Route& route, std::ostream* os) {
    *os << route.name;
}

class CommitFaults : public ::testing::TestWithParam<Route> {};

TEST_P(CommitFaults, EveryFailingCallEndsWholeOrLeavesTheRomAsItWas) {
    const Route& route = GetParam();
    if (route.rootOnly && ::geteuid() != 0) {
        GTEST_SKIP() << "only root can give the ROM to another user";
    }
    std::vector<std::uint8_t> patched;
    std::map<std::string, int> counts;
    {
        Scene clean;
        route.prepare(clean);
        const ProcessResult run = clean.run();
        ASSERT_EQ(run.exitCode, 0) << run.err;
        patched = readFileBytes(clean.target());
        ASSERT_NE(patched, clean.original);
        counts = clean.counts();
    }
    std::map<Outcome, int> outcomes;
    for (const CallFault& fault : kCallFaults) {
        for (int n = 1; n <= counts[fault.call]; ++n) {
            SCOPED_TRACE(std::string(fault.call) + " " + std::to_string(n) + " " + fault.mode);
            Scene scene;
            route.prepare(scene);
            const std::string spec = std::string(fault.call) + ":" + std::to_string(n) + ":" +
                                     std::to_string(fault.error) + ":" + fault.mode;
            ++outcomes[expectWholeOutcome(scene, scene.run(spec), fault.error, patched)];
        }
    }
    EXPECT_GT(outcomes[Outcome::Unchanged], 0) << "no fault reached the commit";
    EXPECT_EQ(outcomes[Outcome::Kept] > 0, route.inPlace);
}

INSTANTIATE_TEST_SUITE_P(Routes, CommitFaults, ::testing::ValuesIn(kRoutes), [](const auto& info) {
    std::string name;
    for (const char c : std::string(info.param.name)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
});

// A stop by SIGTERM or SIGINT at every call the tool makes in the ROM's folder: the ROM is the old
// content or the new one, whole, and nothing else is left beside it.
TEST(CommitStops, AStopAtAnyMomentLeavesTheOldOrTheNewContentAndNoStrayFile) {
    for (const Route& route : {kRoutes[0], kRoutes[1]}) {
        std::vector<std::uint8_t> patched;
        int calls = 0;
        {
            Scene clean;
            route.prepare(clean);
            ASSERT_EQ(clean.run().exitCode, 0);
            patched = readFileBytes(clean.rom);
            calls = clean.counts()["any"];
        }
        ASSERT_GT(calls, 10);
        for (const int signal : {SIGTERM, SIGINT}) {
            for (int n = 1; n <= calls; ++n) {
                SCOPED_TRACE(std::string(route.name) + ", " + strsignal(signal) + " at call " +
                             std::to_string(n));
                Scene scene;
                route.prepare(scene);
                const ProcessResult run = scene.run("any:" + std::to_string(n) + ":" +
                                                    std::to_string(signal) + ":signal");
                EXPECT_EQ(run.signal, signal) << run.err;
                const auto now = readFileBytes(scene.rom);
                EXPECT_TRUE(now == scene.original || now == patched);
                EXPECT_EQ(namesIn(scene.romDir.path()), std::vector<std::string>{"rom.nes"});
            }
        }
    }
}

TEST(CommitStops, TwoExportsOfOneRomAtOnceBothSucceed) {
    Scene scene;
    for (int round = 0; round < 20; ++round) {
        ChildProcess first({VEXILON_STATS_BINARY, "export", scene.rom}, {});
        ChildProcess second({VEXILON_STATS_BINARY, "export", scene.rom}, {});
        const ProcessResult a = first.wait();
        const ProcessResult b = second.wait();
        ASSERT_EQ(a.exitCode, 0) << a.err;
        ASSERT_EQ(b.exitCode, 0) << b.err;
        EXPECT_EQ(a.out, b.out);
    }
}

} // namespace
} // namespace vexilon::testing
