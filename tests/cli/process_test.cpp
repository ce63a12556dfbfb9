/*
 * Runs the built command-line tool in a shell and checks the exit code of each command line. The
 * test fills a temporary folder with two ROMs and three stats files, then works through a table of
 * arguments and expected codes. Rows run in order, and later rows read patches that earlier rows
 * write.
 */
#include "tests/cli/cli_harness.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

namespace vexilon {
namespace {

using testing::TempDir;

// The exit code of the built tool run as its own process, its output thrown away.
int exitCodeOf(const std::string& arguments) {
    const std::string command =
        std::string("'") + VEXILON_STATS_BINARY + "' " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // A shell that did not exit normally gives -1, which no row expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProcessTest, ExitCodesReachTheShell) {
    TempDir dir;
    const std::string a = (dir / "a.nes").string();
    const std::string b = (dir / "b.nes").string();
    testing::scrambledRom(RomRevision::RevisionA).writeTo(a);
    testing::scrambledRom(RomRevision::RevisionB, 9).writeTo(b);
    testing::writeText(dir / "good.json", R"({"fields": [{"id": 58, "value": 7}]})");
    testing::writeText(dir / "bad.json", R"({"fields": [{"id": 58, "value": true}]})");
    testing::writeText(dir / "other.json", R"({"fields": [{"id": 58, "value": 8}]})");
    // Opens a single quote that each row closes after the file name, so d + "a.nes'" becomes one
    // quoted word.
    const std::string d = "'" + dir.path().string() + "/";

    struct Case {
        std::string arguments;
        int code;
    };
    // The fifth row writes p.ips with field 58 as 7; other.json sets it to 8, so applying both
    // gives 2 until --prefer-last settles it.
    const Case cases[] = {
        {"--version", 0},
        {"", 2},
        {"show " + d + "a.nes'", 0},
        {"show " + d + "missing.nes'", 1},
        {"apply " + d + "a.nes' " + d + "bad.json'", 2},
        {"apply " + d + "a.nes' " + d + "good.json' --ips " + d + "p.ips'", 0},
        {"apply " + d + "a.nes' " + d + "p.ips' " + d + "other.json' --dry-run", 2},
        {"apply " + d + "a.nes' " + d + "p.ips' " + d + "other.json' --dry-run --prefer-last", 0},
        {"diff " + d + "a.nes' " + d + "b.nes' --bps " + d + "b.bps'", 1},
        {"apply " + d + "a.nes' " + d + "b.bps' --dry-run", 0},
        {"diff " + d + "a.nes' " + d + "a.nes'", 0},
        {"diff " + d + "a.nes' " + d + "b.nes'", 1},
        {"diff " + d + "a.nes' " + d + "missing.nes'", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exitCodeOf(c.arguments), c.code) << c.arguments;
    }
}

} // namespace
} // namespace vexilon
