// A patch that finds no memory for the ROM's content fails with that reason, where it used to
// give its message alone.
#include "core/files/file_service.h"
#include "tests/memory/allocation_counter.h"
#include "tests/support/rom_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace vexilon {
namespace {

TEST(MemoryShortage, AReadThatFindsNoMemoryGivesItsReason) {
    const testing::TempDir dir;
    const std::string path = (dir / "rom.nes").string();
    testing::writeFileBytes(path, std::vector<std::uint8_t>(64 * 1024, 0x5A));
    const auto files = makePlatformFileService();
    const auto file = files->openForReadWrite(path);
    ASSERT_TRUE(file);

    testing::allocations::refuseFrom(32 * 1024);
    const FileResult<std::vector<std::uint8_t>> read = (*file)->readWhole();
    testing::allocations::refuseFrom(0);

    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().fault, FileFault::NoMemory);
    EXPECT_EQ(read.error().reason, "Cannot allocate memory");
}

} // namespace
} // namespace vexilon
