// How many copies of the ROM each action holds at once, from the bytes allocated while it runs:
// a view holds the file once; a patch, and every form of apply, the file and its patched content.
#include "core/flows/load_flow.h"
#include "tests/cli/cli_harness.h"
#include "tests/memory/allocation_counter.h"
#include "tests/support/host_flows.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexilon {
namespace {

using testing::TempDir;
using testing::viewRom;

// Large enough that the ROM's copies outweigh everything else an action allocates, and within
// the 16 MiB that an IPS patch can address.
constexpr std::size_t kRomSize = 16 << 20;

class ActionMemoryTest : public ::testing::Test {
protected:
    TempDir m_dir;
    std::string m_rom = (m_dir / "game.nes").string();

    void SetUp() override { testing::RomFixture(RomRevision::RevisionA, kRomSize).writeTo(m_rom); }

    // The most the action held at once beyond what was live before it, in copies of the ROM.
    template <typename Action>
    static double copiesHeldBy(Action&& action) {
        const std::size_t before = testing::allocations::live();
        testing::allocations::resetPeak();
        action();
        return static_cast<double>(testing::allocations::peak() - before) / kRomSize;
    }
};

TEST_F(ActionMemoryTest, AViewHoldsTheFileOnce) {
    const std::unique_ptr<FileService> files = makePlatformFileService();
    testing::ScriptedFlowHost host;
    host.queueChoice(m_rom);
    FieldStore store;
    RomState state;

    const double copies = copiesHeldBy([&] { viewRom(host, store, state, *files); });

    ASSERT_TRUE(host.messages().empty()) << host.messages().front().text;
    EXPECT_LE(copies, 1.1);
}

// The file and its patched content, and an eighth for the patch's map of the bytes it wrote.
constexpr double kTwoCopies = 2.2;

struct ApplyCase {
    const char* name;
    std::vector<std::string> options; // an output's name is a file in the test's folder
    double copies;
};

void PrintTo(const ApplyCase& c, std::ostream* os) {
    *os << c.name;
}

class ApplyMemoryTest : public ActionMemoryTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyMemoryTest, HoldsAtMostTheFileAndItsPatchedContent) {
    const std::string stats = (m_dir / "stats.json").string();
    testing::writeText(stats, R"({"fields": [{"id": 58, "value": 99}, {"id": 280, "value": 7}]})");
    std::vector<std::string> args{"apply", m_rom, stats};
    for (const std::string& option : GetParam().options) {
        args.push_back(option.starts_with("-") ? option : (m_dir / option).string());
    }
    testing::CliRun run;

    const double copies = copiesHeldBy([&] { run = testing::runTool(args); });

    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_LE(copies, GetParam().copies);
}

INSTANTIATE_TEST_SUITE_P(Outputs, ApplyMemoryTest,
                         ::testing::Values(ApplyCase{"InPlace", {}, kTwoCopies},
                                           ApplyCase{"NewRom", {"-o", "out.nes"}, kTwoCopies},
                                           ApplyCase{"Ips", {"--ips", "out.ips"}, kTwoCopies},
                                           ApplyCase{"Bps", {"--bps", "out.bps"}, kTwoCopies},
                                           ApplyCase{"DryRun", {"--dry-run"}, kTwoCopies}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace vexilon
