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
    ASSERT_NE(file, nullptr);

    testing::allocations::refuseFrom(32 * 1024);
    bool shortOfMemory = false;
    try {
        (void)file->readWhole();
    } catch (const std::bad_alloc&) {
        shortOfMemory = true;
    }
    testing::allocations::refuseFrom(0);

    EXPECT_TRUE(shortOfMemory);
    EXPECT_EQ(files->systemReason(), "Cannot allocate memory");
}

} // namespace
} // namespace vexilon
