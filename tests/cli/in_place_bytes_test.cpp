#include "tests/cli/fault_scene.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

// What a patch in place writes into the ROM and reads back from it, from the trace of the tool's
// calls: the changed bytes only, each written once and read back once.
namespace vexilon::testing {
namespace {

// Unchanged bytes between two changed runs that a patch may write along with them, as one write.
constexpr std::size_t kShortStretch = 256;

struct Access {
    bool write = false;
    std::size_t offset = 0;
    std::size_t count = 0;
};

// The reads and writes, in order, that went to the file of that name in the ROM's folder.
std::vector<Access> accessesOf(const std::vector<std::string>& trace, const std::string& name) {
    std::vector<Access> accesses;
    for (const std::string& call : trace) {
        std::istringstream in(call);
        std::string kind;
        std::string file;
        Access access;
        char plus = 0;
        if (!(in >> kind >> file >> access.offset >> plus >> access.count) || plus != '+' ||
            file != name || (kind != "read" && kind != "write")) {
            continue;
        }
        access.write = kind == "write";
        accesses.push_back(access);
    }
    return accesses;
}

TEST(InPlaceBytes, OnlyTheChangedBytesAreWrittenAndReadBack) {
    FaultScene scene;
    rewriteInPlace(scene);
    const ProcessResult run = scene.run();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::uint8_t> patched = readFileBytes(scene.rom);
    ASSERT_EQ(patched.size(), scene.original.size());
    const std::size_t size = patched.size();

    std::vector<int> written(size, 0);
    std::vector<int> readBack(size, 0);
    bool writing = false;
    int writes = 0;
    for (const Access& access : accessesOf(scene.trace(), "rom.nes")) {
        ASSERT_LE(access.offset + access.count, size);
        writing = writing || access.write;
        if (!writing) {
            continue; // the load, and the read for the backup
        }
        std::vector<int>& counted = access.write ? written : readBack;
        for (std::size_t at = access.offset; at < access.offset + access.count; ++at) {
            ++counted[at];
        }
        if (access.write) {
            ++writes;
            // A write begins and ends on a changed byte, and holds no long unchanged stretch.
            ASSERT_GT(access.count, 0u);
            EXPECT_NE(patched[access.offset], scene.original[access.offset]);
            const std::size_t last = access.offset + access.count - 1;
            EXPECT_NE(patched[last], scene.original[last]);
            std::size_t unchanged = 0;
            for (std::size_t at = access.offset; at <= last; ++at) {
                unchanged = patched[at] == scene.original[at] ? unchanged + 1 : 0;
                ASSERT_LT(unchanged, kShortStretch) << "at " << at;
            }
        }
    }
    EXPECT_GE(writes, 2) << "the fields of the stats lie in too few ranges";
    std::size_t changed = 0;
    std::size_t writtenBytes = 0;
    for (std::size_t at = 0; at < size; ++at) {
        const bool differs = patched[at] != scene.original[at];
        changed += differs ? 1U : 0U;
        writtenBytes += written[at] > 0 ? 1U : 0U;
        if (differs) {
            EXPECT_EQ(written[at], 1) << "byte " << at << " changed";
        }
        EXPECT_LE(written[at], 1) << "byte " << at;
        EXPECT_EQ(readBack[at], written[at]) << "byte " << at << " read back";
    }
    EXPECT_GT(changed, 0u);
    EXPECT_LT(writtenBytes, size / 16) << "the patch rewrote much of the file";
}

} // namespace
} // namespace vexilon::testing
