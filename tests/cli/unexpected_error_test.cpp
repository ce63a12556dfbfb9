#include "cli_harness.h"

#include "cli/tool_messages.h"
#include "core/files/memory_files.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vexilon::testing {
namespace {

// Files whose every look throws what it is given: an error that no command expects, as a library
// beneath one may raise.
template <typename Thrown>
class ThrowingFiles final : public MemoryFiles {
public:
    explicit ThrowingFiles(Thrown thrown) : m_thrown(std::move(thrown)) {}

    FileResult<std::int64_t> sizeByName(const std::string& /*path*/) override { throw m_thrown; }
    FileResult<std::unique_ptr<HeldFile>> openForReading(const std::string& /*path*/) override {
        throw m_thrown;
    }
    bool isSameFile(const std::string& /*a*/, const std::string& /*b*/) override { throw m_thrown; }

private:
    Thrown m_thrown;
};

// Such an error ends the run with the command's failure code and is told, never with a terminate
// or a code alone.
TEST(UnexpectedError, EndsTheRunWithItsMessage) {
    const std::string told = "vexilon-stats: " + tool::unexpectedError("the disk went away") + "\n";
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"show", "a.nes"}, kExitFailure},
        {{"export", "a.nes", "-o", "out.json"}, kExitFailure},
        {{"diff", "a.nes", "b.nes"}, kExitUsage}, // diff's trouble
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        ThrowingFiles files(std::runtime_error("the disk went away"));
        const CliRun run = runTool(c.args, &files);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, told);
    }
}

TEST(UnexpectedError, WithoutWordsOfItsOwnIsStillTold) {
    ThrowingFiles files(42);
    const CliRun run = runTool({"export", "a.nes", "-o", "out.json"}, &files);
    EXPECT_EQ(run.code, kExitFailure);
    EXPECT_EQ(run.err, "vexilon-stats: " + std::string(tool::kUnexpectedError) + "\n");
}

} // namespace
} // namespace vexilon::testing
