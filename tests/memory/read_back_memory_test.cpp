// The read-back of a commit runs after its first write. Were it to ask for memory, a shortage there
// would end the commit half way, with the file neither old nor new and the backup never named, so
// it asks for none.
#include "core/files/linux/posix_io.h"
#include "tests/memory/allocation_counter.h"
#include "tests/support/rom_fixture.h"
#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexilon {
namespace {

TEST(ReadBackMemory, ProvingTheWrittenBytesAsksForNoMemory) {
    const testing::TempDir dir;
    const std::string path = (dir / "rom.nes").string();
    std::vector<std::uint8_t> bytes(1 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    }
    testing::writeFileBytes(path, bytes);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::size_t before = testing::allocations::live();
    testing::allocations::resetPeak();
    const bool holds = linux_io::holdsAt(fd, 0, bytes).has_value();
    bytes.back() ^= 1;
    // Nor does finding that they differ: the failure carries the error's number, not its words.
    const bool holdsChanged = linux_io::holdsAt(fd, 0, bytes).has_value();
    const std::size_t peak = testing::allocations::peak();
    ::close(fd);

    EXPECT_TRUE(holds);
    EXPECT_EQ(peak, before);
    EXPECT_FALSE(holdsChanged);
}

} // namespace
} // namespace vexilon
