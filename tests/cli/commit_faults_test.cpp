#include "core/files/rewrite_record.h"
#include "core/flows/messages.h"
#include "tests/cli/cli_harness.h"
#include "tests/cli/fault_scene.h"
#include "tests/flows/file_snapshot.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

namespace vexilon::testing {
namespace {

namespace fs = std::filesystem;

using Scene = FaultScene;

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
    {"in place behind a hard link", false, rewriteInPlace, true},
    {"another user's file with an attribute", true,
     [](Scene& s) {
         ASSERT_EQ(::chown(s.rom.c_str(), 65534, 65534), 0);
         const std::string tag =
             "setfattr -n user.vexilon.note -v kept '" + s.rom + "' 2>/dev/null";
         if (::system(tag.c_str()) != 0) {
             // a file system without xattrs has the case without one
         }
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

// The complete copy of the original that the tool's message names, when its message says that the
// ROM could not be put back as it was for the reason the error gives.
std::optional<std::string> namedBackup(const std::string& err, int error) {
    const std::string head = "vexilon-stats: " + std::string(messageOf(Fault::OriginalKeptIn).text);
    const std::string reason = std::string(" (") + std::strerror(error) + ")\n";
    if (!err.starts_with(head) || !err.ends_with(reason) ||
        err.size() <= head.size() + reason.size()) {
        return std::nullopt;
    }
    return err.substr(head.size(), err.size() - head.size() - reason.size());
}

// The reason the tool's message gives when it says that the ROM was left unchanged; none when it
// says something else, or gives no reason.
std::optional<std::string> unchangedReason(const std::string& err) {
    const std::string head =
        "vexilon-stats: " + std::string(messageOf(Fault::CantWriteRom).text) + " (";
    if (!err.starts_with(head) || !err.ends_with(")\n") || err.size() <= head.size() + 2) {
        return std::nullopt;
    }
    return err.substr(head.size(), err.size() - head.size() - 2);
}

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
    const std::string head = "vexilon-stats: ";
    if (const std::optional<std::string> backup = namedBackup(run.err, error)) {
        EXPECT_EQ(readFileBytes(*backup), s.original) << *backup;
        return Outcome::Kept;
    }
    const std::vector<std::string> texts =
        s.output.empty()
            ? std::vector<std::string>{s.rom + ": " +
                                           std::string(messageOf(Fault::CantReadFile).text),
                                       s.rom + ": " +
                                           std::string(messageOf(Fault::CantOpenRom).text),
                                       std::string(messageOf(Fault::CantWriteRom).text)}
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

INSTANTIATE_TEST_SUITE_P(Routes, CommitFaults, ::testing::ValuesIn(kRoutes), [](const auto& test) {
    std::string name;
    for (const char c : std::string(test.param.name)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
});

// How a stop reaches the tool: in the thread at work, or in a second thread that blocks no
// signal, as under a window toolkit, while the thread at work goes on.
constexpr const char* kStopModes[] = {"signal", "elsewhere"};

// A stop by SIGTERM or SIGINT at every call the tool makes in the ROM's folder: the ROM is the old
// content or the new one, whole, and nothing else is left beside it, not even the backup of an
// in-place patch.
TEST(CommitStops, AStopAtAnyMomentLeavesTheOldOrTheNewContentAndNoStrayFile) {
    for (const Route& route : {kRoutes[0], kRoutes[1], kRoutes[2]}) {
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
        for (const char* mode : kStopModes) {
            for (const int signal : {SIGTERM, SIGINT}) {
                for (int n = 1; n <= calls; ++n) {
                    SCOPED_TRACE(std::string(route.name) + ", " + strsignal(signal) + " at call " +
                                 std::to_string(n) + " " + mode);
                    Scene scene;
                    route.prepare(scene);
                    const ProcessResult run = scene.run("any:" + std::to_string(n) + ":" +
                                                        std::to_string(signal) + ":" + mode);
                    EXPECT_EQ(run.signal, signal) << run.err;
                    const auto now = readFileBytes(scene.rom);
                    EXPECT_TRUE(now == scene.original || now == patched);
                    EXPECT_EQ(namesIn(scene.romDir.path()), scene.clean);
                }
            }
        }
    }
}

// Root patches a ROM in a folder that another user owns, and that user swaps the folder for a
// link to a folder of their choosing, which holds a file of the same name, at any call the
// commit makes after the ROM is open. The patch never reaches that file or folder, and the tool
// says "rom patched" only when the swap came after its last check that the name still leads to
// the patched file; otherwise the ROM is as it was.
TEST(CommitSwaps, AFolderSwappedForALinkAtAnyCallNeverSteersThePatchElsewhere) {
    for (const Route& route : {kRoutes[0], kRoutes[1], kRoutes[2]}) {
        std::vector<std::uint8_t> patched;
        std::vector<std::string> trace;
        {
            Scene clean;
            route.prepare(clean);
            ASSERT_EQ(clean.run().exitCode, 0);
            patched = readFileBytes(clean.rom);
            trace = clean.trace();
        }
        // From the call after the ROM's open for writing; the last check follows the rename, or
        // the read-back of the last range written in place.
        const int opened = firstCall(trace, "openat rw");
        const int checked = route.inPlace ? lastCall(trace, "read") : firstCall(trace, "rename");
        ASSERT_GT(opened, 0);
        ASSERT_GT(checked, opened);
        std::map<Outcome, int> outcomes;
        int meanwhile = 0;
        for (int n = opened + 1; n <= static_cast<int>(trace.size()); ++n) {
            SCOPED_TRACE(std::string(route.name) + ", swapped at call " + std::to_string(n) + ": " +
                         trace[static_cast<std::size_t>(n - 1)]);
            Scene scene;
            route.prepare(scene);
            const fs::path folder = scene.romDir.path();
            const fs::path moved = folder.string() + ".moved";
            const fs::path elsewhere = scene.otherDir / "elsewhere";
            fs::create_directory(elsewhere);
            writeFileBytes(elsewhere / "rom.nes", scene.original);
            const FileSnapshot before = snapshotOf((elsewhere / "rom.nes").string());
            scene.moreVariables = {"VEXILON_FAULT_SWAP=" + folder.string() + ":" + moved.string() +
                                   ":" + elsewhere.string()};

            const ProcessResult run = scene.run("any:" + std::to_string(n) + ":0:swap");

            ASSERT_TRUE(fs::is_symlink(folder)) << "the folder was not swapped";
            EXPECT_EQ(namesIn(elsewhere), std::vector<std::string>{"rom.nes"});
            EXPECT_EQ(snapshotOf((elsewhere / "rom.nes").string()), before);
            EXPECT_EQ(namesIn(moved), scene.clean);
            const std::vector<std::uint8_t> now = readFileBytes(moved / "rom.nes");
            if (run.exitCode == 0) {
                EXPECT_GT(n, checked) << "rom patched, while the name led elsewhere";
                EXPECT_EQ(now, patched);
                ++outcomes[Outcome::Patched];
            } else {
                EXPECT_EQ(run.exitCode, 1);
                // Every "left unchanged" says why: the system's reason, or the file's swap.
                const std::optional<std::string> reason = unchangedReason(run.err);
                EXPECT_TRUE(reason) << run.err;
                meanwhile += reason == std::string(messages::kReplacedMeanwhile) ? 1 : 0;
                EXPECT_EQ(now, scene.original);
                ++outcomes[Outcome::Unchanged];
            }
            fs::remove(folder);
            fs::rename(moved, folder);
        }
        EXPECT_GT(outcomes[Outcome::Unchanged], 0);
        EXPECT_GT(meanwhile, 0) << "no swap was told as one";
    }
}

// Between the load and the commit, another file with the very same bytes takes the ROM's name: a
// copy renamed onto it, or a link to the copy. At whatever call it comes, the patch goes into the
// file the tool loaded or nowhere, and the copy stays untouched.
TEST(CommitSwaps, AFileWithTheSameBytesPutInTheRomsPlaceIsNeverPatched) {
    for (const Route& route : {kRoutes[0], kRoutes[2]}) {
        std::vector<std::uint8_t> patched;
        std::vector<std::string> trace;
        {
            Scene clean;
            route.prepare(clean);
            ASSERT_EQ(clean.run().exitCode, 0);
            patched = readFileBytes(clean.rom);
            trace = clean.trace();
        }
        const int loaded = firstCall(trace, "openat");
        ASSERT_GT(loaded, 0);
        for (const char* mode : {"replace", "swap"}) {
            std::map<Outcome, int> outcomes;
            int meanwhile = 0;
            for (int n = loaded + 1; n <= static_cast<int>(trace.size()); ++n) {
                SCOPED_TRACE(std::string(route.name) + ", " + mode + " at call " +
                             std::to_string(n) + ": " + trace[static_cast<std::size_t>(n - 1)]);
                Scene scene;
                route.prepare(scene);
                const fs::path moved = scene.romDir / "rom.moved";
                const fs::path copy = scene.otherDir / "copy.nes";
                writeFileBytes(copy, scene.original);
                fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
                const bool renamed = std::string(mode) == "replace";
                const fs::path copyAfter = renamed ? fs::path(scene.rom) : copy;
                const FileSnapshot before = snapshotOf(copy.string());
                scene.moreVariables = {"VEXILON_FAULT_SWAP=" + scene.rom + ":" + moved.string() +
                                       ":" + copy.string()};

                const ProcessResult run =
                    scene.run("any:" + std::to_string(n) + ":0:" + std::string(mode));

                ASSERT_TRUE(fs::exists(moved)) << "the ROM was not swapped";
                EXPECT_EQ(snapshotOf(copyAfter.string()), before) << run.err;
                const std::vector<std::uint8_t> now = readFileBytes(moved);
                if (run.exitCode == 0) {
                    EXPECT_EQ(now, patched);
                    ++outcomes[Outcome::Patched];
                } else {
                    EXPECT_EQ(run.exitCode, 1);
                    const std::optional<std::string> reason = unchangedReason(run.err);
                    EXPECT_TRUE(reason) << run.err;
                    meanwhile += reason == std::string(messages::kReplacedMeanwhile) ? 1 : 0;
                    EXPECT_EQ(now, scene.original);
                    ++outcomes[Outcome::Unchanged];
                }
            }
            EXPECT_GT(outcomes[Outcome::Unchanged], 0) << mode;
            EXPECT_GT(meanwhile, 0) << mode << ": no swap was told as one";
        }
    }
}

// An in-place patch whose writes and restore both fail, with a stop at every call: a stop that
// comes once the ROM may be torn waits until the message has named the backup, and the backup
// holds the original; one that comes before leaves the ROM as it was and says nothing.
TEST(CommitStops, AStopDuringATornPatchComesOnlyAfterTheMessageNamingTheBackup) {
    const Route& inPlace = kRoutes[2];
    // The ROM's folder takes no new file, so the backup goes to the state folder; the ROM's first
    // write stores half, and no write after it reaches the disk, the restore's neither.
    const std::string torn = "tmpfile:1:" + std::to_string(EACCES) +
                             ":onward,write:1:" + std::to_string(ENOSPC) + ":short";
    int calls = 0;
    {
        Scene probe;
        inPlace.prepare(probe);
        const ProcessResult run = probe.run(torn);
        ASSERT_TRUE(namedBackup(run.err, ENOSPC)) << run.err;
        calls = probe.counts()["any"];
    }
    std::map<Outcome, int> outcomes;
    for (const char* mode : kStopModes) {
        for (int n = 1; n <= calls; ++n) {
            SCOPED_TRACE("SIGTERM at call " + std::to_string(n) + " " + mode);
            Scene scene;
            inPlace.prepare(scene);
            const ProcessResult run = scene.run(torn + ",any:" + std::to_string(n) + ":" +
                                                std::to_string(SIGTERM) + ":" + mode);
            EXPECT_EQ(run.signal, SIGTERM) << run.err;
            if (const std::optional<std::string> backup = namedBackup(run.err, ENOSPC)) {
                EXPECT_EQ(readFileBytes(*backup), scene.original);
                EXPECT_NE(readFileBytes(scene.rom), scene.original) << "the ROM is not torn";
                ++outcomes[Outcome::Kept];
            } else {
                EXPECT_EQ(run.err, "");
                EXPECT_EQ(readFileBytes(scene.rom), scene.original);
                ++outcomes[Outcome::Unchanged];
            }
            EXPECT_EQ(namesIn(scene.romDir.path()), scene.clean);
        }
    }
    EXPECT_GT(outcomes[Outcome::Kept], 0);
    EXPECT_GT(outcomes[Outcome::Unchanged], 0);
}

// Once a stopped patch is settled, the ROM's folder holds what it held before, and the state
// folder neither a backup nor a record.
void expectNothingLeftBeside(const Scene& scene) {
    EXPECT_EQ(namesIn(scene.romDir.path()), scene.clean);
    const fs::path state = scene.otherDir / "state";
    EXPECT_EQ(fs::exists(state) ? filesUnder(state) : 0, 0) << "a backup or record is left";
}

// kill -9 of an in-place patch at every call it makes in the ROM's folder. Where the file was left
// neither old nor new, the next apply refuses it with exit code 2, naming the backup, and restore
// puts the backup back; where it was left whole, the next apply patches it. Either way no backup
// and no record is left behind.
TEST(CommitStops, AnInPlacePatchKilledAtAnyCallIsToldAtTheNextOpenAndRestored) {
    const Route& inPlace = kRoutes[2];
    std::vector<std::uint8_t> patched;
    int calls = 0;
    {
        Scene clean;
        inPlace.prepare(clean);
        ASSERT_EQ(clean.run().exitCode, 0);
        patched = readFileBytes(clean.rom);
        calls = clean.counts()["any"];
    }
    std::map<Outcome, int> outcomes;
    for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE("SIGKILL at call " + std::to_string(n));
        Scene scene;
        inPlace.prepare(scene);
        const ProcessResult killed =
            scene.run("any:" + std::to_string(n) + ":" + std::to_string(SIGKILL) + ":signal");
        ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
        const std::vector<std::uint8_t> left = readFileBytes(scene.rom);

        const ProcessResult next = scene.run();

        if (const std::optional<std::string> backup = stoppedBackup(next.err, scene.rom)) {
            EXPECT_EQ(next.exitCode, 2);
            EXPECT_NE(left, scene.original);
            EXPECT_NE(left, patched);
            EXPECT_EQ(readFileBytes(scene.rom), left) << "a refused ROM is not written";
            EXPECT_EQ(readFileBytes(*backup), scene.original);
            scene.args = {VEXILON_STATS_BINARY, "restore", scene.rom};
            const ProcessResult restored = scene.run();
            EXPECT_EQ(restored.exitCode, 0) << restored.err;
            EXPECT_EQ(restored.out, std::string(messages::kRomRestored.text) + *backup + "\n");
            EXPECT_EQ(readFileBytes(scene.rom), scene.original);
            ++outcomes[Outcome::Kept];
        } else {
            EXPECT_EQ(next.exitCode, 0) << next.err;
            EXPECT_EQ(readFileBytes(scene.rom), patched);
            ++outcomes[Outcome::Patched];
        }
        expectNothingLeftBeside(scene);
    }
    EXPECT_GT(outcomes[Outcome::Kept], 0);
    EXPECT_GT(outcomes[Outcome::Patched], 0);
}

std::string killAt(int call) {
    return "any:" + std::to_string(call) + ":" + std::to_string(SIGKILL) + ":signal";
}

// A restore of a ROM that a killed patch left torn, itself killed at every call it makes: the next
// apply either patches a ROM the restore made whole, or refuses naming the backup that holds the
// ROM as it was before the first patch, never a copy of the torn file, and a restore then puts
// that back. No backup and no record is left behind.
TEST(CommitStops, ARestoreKilledAtAnyCallStillNamesTheBackupOfTheOriginal) {
    const Route& inPlace = kRoutes[2];
    int calls = 0;
    {
        Scene clean;
        inPlace.prepare(clean);
        ASSERT_EQ(clean.run().exitCode, 0);
        calls = clean.counts()["any"];
    }
    // The first kill of the patch that leaves the ROM torn.
    int tearing = 0;
    for (int n = 1; n <= calls && tearing == 0; ++n) {
        Scene scene;
        inPlace.prepare(scene);
        (void)scene.run(killAt(n));
        tearing = stoppedBackup(scene.run().err, scene.rom) ? n : 0;
    }
    ASSERT_GT(tearing, 0);
    const auto torn = [&](Scene& scene) {
        inPlace.prepare(scene);
        (void)scene.run(killAt(tearing));
        scene.args = {VEXILON_STATS_BINARY, "restore", scene.rom};
    };
    int restoreCalls = 0;
    {
        Scene probe;
        torn(probe);
        ASSERT_EQ(probe.run().exitCode, 0);
        restoreCalls = probe.counts()["any"];
    }
    std::map<Outcome, int> outcomes;
    for (int m = 1; m <= restoreCalls; ++m) {
        SCOPED_TRACE("restore killed at call " + std::to_string(m));
        Scene scene;
        torn(scene);
        ASSERT_EQ(scene.run(killAt(m)).signal, SIGKILL);
        scene.args = {VEXILON_STATS_BINARY, "apply", scene.rom, scene.stats};

        const ProcessResult next = scene.run();

        if (const std::optional<std::string> backup = stoppedBackup(next.err, scene.rom)) {
            EXPECT_EQ(readFileBytes(*backup), scene.original);
            scene.args = {VEXILON_STATS_BINARY, "restore", scene.rom};
            EXPECT_EQ(scene.run().exitCode, 0);
            EXPECT_EQ(readFileBytes(scene.rom), scene.original);
            ++outcomes[Outcome::Kept];
        } else {
            EXPECT_EQ(next.exitCode, 0) << next.err;
            ++outcomes[Outcome::Patched];
        }
        expectNothingLeftBeside(scene);
    }
    EXPECT_GT(outcomes[Outcome::Kept], 0);
    EXPECT_GT(outcomes[Outcome::Patched], 0);
}

// A record of a stopped rewrite of a ROM that is whole again, naming as its backup a file that
// lies elsewhere than where backups are made. The next apply forgets the record and patches the
// ROM; the file named stays.
TEST(StoppedRewriteRecords, ABackupIsRemovedOnlyFromWhereBackupsAreMade) {
    struct Case {
        const char* name;
        // The backup's path as the record names it, and the file it leads to.
        std::function<std::pair<fs::path, fs::path>(const Scene&)> plant;
    };
    const Case cases[] = {
        {"a link to another folder",
         [](const Scene& s) {
             const fs::path victims = s.otherDir / "victims";
             fs::create_directory(victims);
             fs::create_directory_symlink(victims, s.otherDir / "link");
             return std::pair{s.otherDir / "link" / "rom.AbCdEf.bak", victims / "rom.AbCdEf.bak"};
         }},
        {"another folder",
         [](const Scene& s) {
             return std::pair{s.otherDir / "rom.AbCdEf.bak", s.otherDir / "rom.AbCdEf.bak"};
         }},
        {"the ROM itself",
         [](const Scene& s) {
             return std::pair{fs::path(s.rom), fs::path(s.rom)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        const auto [named, leadsTo] = c.plant(scene);
        if (!fs::exists(leadsTo)) {
            writeText(leadsTo.string(), "the user's own");
        }
        const fs::path records = scene.otherDir / "state" / "vexilon-stats-editor" / "rewrites";
        fs::create_directories(records);
        fs::permissions(records, fs::perms::owner_all);
        struct stat rom {};
        ASSERT_EQ(::stat(scene.rom.c_str(), &rom), 0);
        const FileIdentity identity{static_cast<std::uint64_t>(rom.st_dev),
                                    static_cast<std::uint64_t>(rom.st_ino)};
        const fs::path record = records / recordName(identity);
        writeFileBytes(record, storedRecord({named.string(), scene.original}));

        const ProcessResult run = scene.run();

        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(fs::exists(leadsTo)) << leadsTo;
        EXPECT_FALSE(fs::exists(record));
    }
}

// apply loads the ROM and patches it through the one descriptor it opened, under one hold: it
// reads the file once, where a second open by name would read it again.
TEST(CommitReads, APatchByANewCopyReadsTheRomOnce) {
    Scene clean;
    ASSERT_EQ(clean.run().exitCode, 0);
    const std::vector<std::string> trace = clean.trace();
    const int copy = firstCall(trace, "create");
    ASSERT_GT(copy, 0);
    EXPECT_EQ(std::count_if(trace.begin(), trace.begin() + copy - 1,
                            [](const std::string& call) { return call.starts_with("read "); }),
              1);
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

namespace vexilon::testing {
namespace {

constexpr uid_t kNobody = 65534;

// A user without write access to the ROM's folder patches in place; the backup goes to their
// state folder, and a failure that even the restore cannot undo names it.
TEST(CommitInPlace, AUserWhoCannotWriteTheFolderPatchesInPlaceBehindABackup) {
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) {
        GTEST_SKIP() << "needs root and setpriv to run the tool as another user";
    }
    {
        Scene probe;
        probe.prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        probe.args = {VEXILON_STATS_BINARY, "--version"};
        const ProcessResult run = probe.run();
        if (run.exitCode != 0 || !run.err.empty()) {
            GTEST_SKIP() << "the build folder is closed to another user";
        }
    }
    const struct {
        const char* name;
        std::string faults; // the writes counted are the ROM's own: the backup lies elsewhere
        Outcome outcome;
    } cases[] = {
        {"the patch succeeds", "", Outcome::Patched},
        {"a write fails half way", "write:2:" + std::to_string(EIO) + ":once", Outcome::Unchanged},
        {"a write fails half way and the restore too",
         "write:2:" + std::to_string(ENOSPC) + ":short", Outcome::Kept},
    };
    std::vector<std::uint8_t> patched;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        ASSERT_EQ(::chown(scene.rom.c_str(), kNobody, kNobody), 0);
        const fs::path state = scene.otherDir / "state";
        fs::create_directory(state);
        ASSERT_EQ(::chown(state.c_str(), kNobody, kNobody), 0);
        scene.prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        const ProcessResult run = scene.run(c.faults);
        if (patched.empty()) {
            ASSERT_EQ(run.exitCode, 0) << run.err;
            patched = readFileBytes(scene.rom);
        }
        const int error = c.outcome == Outcome::Kept ? ENOSPC : EIO;
        EXPECT_EQ(expectWholeOutcome(scene, run, error, patched), c.outcome) << run.err;
        struct stat st {};
        ASSERT_EQ(::stat(scene.rom.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kNobody);
        const fs::path backups = state / "vexilon-stats-editor" / "backups";
        const std::size_t left = fs::exists(backups) ? namesIn(backups).size() : 0;
        EXPECT_EQ(left, c.outcome == Outcome::Kept ? 1u : 0u);
    }
}

// Root patches another user's ROM in place, and neither the writes nor the restore reach the
// disk: the backup that the message names belongs to the ROM's owner, with its group and no wider
// a mode, so that the owner can read the copy they are told to use.
TEST(CommitInPlace, AKeptBackupOfAnotherUsersRomIsTheirs) {
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) {
        GTEST_SKIP() << "needs root and setpriv to read the backup as another user";
    }
    const auto prepare = [](Scene& scene) {
        kRoutes[2].prepare(scene);
        ASSERT_EQ(::chown(scene.rom.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(scene.rom.c_str(), 0640), 0);
    };
    // The writes of the backup beside the ROM come before the link that names it; the ROM's
    // second range fails after them.
    int backupWrites = 0;
    {
        Scene clean;
        prepare(clean);
        ASSERT_EQ(clean.run().exitCode, 0);
        const std::vector<std::string> trace = clean.trace();
        const int named = firstCall(trace, "linkat");
        ASSERT_GT(named, 0);
        backupWrites = static_cast<int>(
            std::count_if(trace.begin(), trace.begin() + named,
                          [](const std::string& call) { return call.starts_with("write "); }));
    }
    Scene scene;
    prepare(scene);

    const ProcessResult run = scene.run("write:" + std::to_string(backupWrites + 2) + ":" +
                                        std::to_string(ENOSPC) + ":short");

    const std::optional<std::string> backup = namedBackup(run.err, ENOSPC);
    ASSERT_TRUE(backup) << run.err;
    EXPECT_EQ(fs::path(*backup).parent_path(), scene.romDir.path());
    struct stat st {};
    ASSERT_EQ(::stat(backup->c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNobody);
    EXPECT_EQ(st.st_mode & 07777 & ~0640u, 0u) << std::oct << (st.st_mode & 07777);
    const ProcessResult read =
        runProcess({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "cat", *backup});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_TRUE(read.out == std::string(scene.original.begin(), scene.original.end()));
}

// A file system mounted for the test and removed again with everything in it.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const std::string& options)
        : m_mounted(::mount("tmpfs", m_dir.path().c_str(), "tmpfs", 0, options.c_str()) == 0),
          m_error(errno) {}
    ~SmallTmpfs() {
        if (m_mounted) {
            ::umount2(m_dir.path().c_str(), MNT_DETACH);
        }
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    [[nodiscard]] bool mounted() const { return m_mounted; }
    [[nodiscard]] int error() const { return m_error; }
    [[nodiscard]] fs::path operator/(const std::string& name) const { return m_dir / name; }
    [[nodiscard]] const fs::path& path() const { return m_dir.path(); }

private:
    TempDir m_dir;
    bool m_mounted;
    int m_error;
};

// Fills the file system until it takes no byte more.
void fill(const fs::path& file) {
    const std::vector<char> block(4096, 'x');
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::setvbuf(out, nullptr, _IONBF, 0);
    while (std::fwrite(block.data(), 1, block.size(), out) == block.size()) {
    }
    while (std::fwrite(block.data(), 1, 1, out) == 1) {
    }
    std::fclose(out);
}

TEST(CommitOnAFullDisk, EveryWayOfWritingFailsCleanlyAndLeavesTheRom) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can mount a file system";
    }
    const struct {
        const char* name;
        bool hardLink;
        const char* option; // writes a new file instead of patching the ROM
        const char* output;
    } cases[] = {
        {"rename", false, nullptr, nullptr},  {"in place", true, nullptr, nullptr},
        {"-o", false, "-o", "out.nes"},       {"--ips", false, "--ips", "out.ips"},
        {"--bps", false, "--bps", "out.bps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SmallTmpfs disk("size=160k,mode=0755");
        if (!disk.mounted()) {
            GTEST_SKIP() << "mounting a tmpfs was refused: " << std::strerror(disk.error());
        }
        const std::string rom = (disk / "rom.nes").string();
        writeFileBytes(rom, scrambledRom(RomRevision::RevisionA).bytes());
        const std::vector<std::uint8_t> original = readFileBytes(rom);
        std::vector<std::string> names{"filler", "rom.nes", "state"};
        if (c.hardLink) {
            fs::create_hard_link(rom, disk / "link.nes");
            names.insert(names.begin() + 1, "link.nes");
        }
        // The state folder lies on the full disk too, so no backup fits anywhere.
        fs::create_directory(disk / "state");
        const TempDir elsewhere;
        const std::string stats = (elsewhere / "stats.json").string();
        writeText(stats, R"({"fields": [{"id": 58, "value": 42}]})");
        fill(disk / "filler");
        std::vector<std::string> args{VEXILON_STATS_BINARY, "apply", rom, stats};
        std::string message = "cant write rom file, it was left unchanged";
        if (c.option != nullptr) {
            const std::string output = (disk / c.output).string();
            args.insert(args.end(), {c.option, output});
            message = output + ": cant write file, nothing was written";
        }

        const ProcessResult run = runProcess(args, {"XDG_STATE_HOME=" + (disk / "state").string()});

        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "vexilon-stats: " + message + " (No space left on device)\n");
        EXPECT_EQ(readFileBytes(rom), original);
        EXPECT_EQ(namesIn(disk.path()), names);
        EXPECT_EQ(filesUnder(disk / "state"), 0) << "no backup is left";
    }
}

// A file size limit below the ROM's size (ulimit -f) fails every way of writing it with its
// reason, where the signal it raises would have ended the tool without a word.
TEST(CommitUnderAFileSizeLimit, EveryWayOfWritingTheRomFailsWithItsReason) {
    const struct {
        const char* name;
        bool hardLink;
        const char* output; // the -o file, when a new file is written instead
    } cases[] = {
        {"rename", false, nullptr},
        {"in place", true, nullptr},
        {"-o", false, "out.nes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const TempDir elsewhere;
        const std::string rom = (dir / "rom.nes").string();
        writeFileBytes(rom, scrambledRom(RomRevision::RevisionA).bytes());
        const std::vector<std::uint8_t> original = readFileBytes(rom);
        std::vector<std::string> names{"rom.nes"};
        if (c.hardLink) {
            fs::create_hard_link(rom, dir / "link.nes");
            names.insert(names.begin(), "link.nes");
        }
        fs::create_directory(elsewhere / "state");
        const std::string stats = (elsewhere / "stats.json").string();
        // 150 lies beyond the field's bound: the line that tells it stays, patch or no patch.
        writeText(stats, R"({"fields": [{"id": 58, "value": 42}, {"id": 278, "value": 150}]})");
        // 100 blocks of 512 bytes: less than the ROM, more than the stats file.
        std::vector<std::string> args{
            "/bin/sh", "-c", "ulimit -f 100 && exec \"$@\"", "sh", VEXILON_STATS_BINARY, "apply",
            rom,       stats};
        std::string message = "cant write rom file, it was left unchanged";
        if (c.output != nullptr) {
            const std::string output = (dir / c.output).string();
            args.insert(args.end(), {"-o", output});
            message = output + ": cant write file, nothing was written";
        }

        const ProcessResult run =
            runProcess(args, {"XDG_STATE_HOME=" + (elsewhere / "state").string()});

        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exitCode, 1);
        const std::string bounded =
            "bounded: field 278 (lightning energy use): \"150\" -> \"99\"\n";
        const std::string failure = "vexilon-stats: " + message + " (File too large)\n";
        // A new file is written after the lines about the fields, the ROM itself before them.
        EXPECT_EQ(run.err, c.output != nullptr ? bounded + failure : failure + bounded);
        EXPECT_EQ(readFileBytes(rom), original);
        EXPECT_EQ(namesIn(dir.path()), names);
        EXPECT_EQ(filesUnder(elsewhere / "state"), 0) << "no backup is left";
    }
}

} // namespace
} // namespace vexilon::testing
