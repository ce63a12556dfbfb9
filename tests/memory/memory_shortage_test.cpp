// A memory shortage is a failure like any other: told, with nothing half done, and never thrown
// past the core. Once the file holds the patch, the patch is made, whatever runs short after.
#include "core/files/file_service.h"
#include "core/flows/load_flow.h"
#include "core/flows/patch_flow.h"
#include "core/mods/mod_file.h"
#include "tests/cli/cli_harness.h"
#include "tests/memory/allocation_counter.h"
#include "tests/support/forwarding_file_service.h"
#include "tests/support/rom_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vexilon {
namespace {

// Refuses every request of at least that many bytes while it lives.
class Shortage {
public:
    // The refusal is one setting for the whole program, and the destructor sets it to 0 rather
    // than to what held before. Two of these must therefore not overlap: the inner one's end would
    // lift the outer one's refusal too.
    explicit Shortage(std::size_t from) { testing::allocations::refuseFrom(from); }
    ~Shortage() { testing::allocations::refuseFrom(0); }
    Shortage(const Shortage&) = delete;
    Shortage& operator=(const Shortage&) = delete;
};

// The file is written and opened before memory runs short, so the failure can only come from the
// read itself.
TEST(MemoryShortage, AReadThatFindsNoMemoryGivesItsReason) {
    const testing::TempDir dir;
    const std::string path = (dir / "rom.nes").string();
    testing::writeFileBytes(path, std::vector<std::uint8_t>(64 * 1024, 0x5A));
    const auto files = makePlatformFileService();
    const auto file = files->openForReadWrite(path);
    ASSERT_TRUE(file);

    // Declared outside the block so that the result outlives the shortage: the checks below, which
    // may allocate for their messages, run with memory back.
    std::optional<FileResult<std::vector<std::uint8_t>>> read;
    {
        // Half the file's 64 KiB: a buffer for the whole content is refused, while smaller
        // requests are still met.
        const Shortage shortage(32 * 1024);
        read.emplace((*file)->readWhole());
    }

    ASSERT_FALSE(*read);
    EXPECT_EQ(read->error().fault, FileFault::NoMemory);
    EXPECT_EQ(read->error().reason, "Cannot allocate memory");
}

// An 8 MiB patch read with every allocation of 4 MiB or more refused, as "import stats" and the
// tool's apply read their inputs.
class AShortPatchRead : public ::testing::Test {
protected:
    // Only the five letters of the header are real, the rest is zeros. That is enough, as the read
    // is to fail before the content matters. The ROM of 128 KiB stays far below the 4 MiB limit,
    // so its own read is not what runs short.
    void SetUp() override {
        std::vector<std::uint8_t> patch(8 << 20, 0);
        const std::string header = "PATCH";
        std::copy(header.begin(), header.end(), patch.begin());
        testing::writeFileBytes(m_patch, patch);
        testing::RomFixture(RomRevision::RevisionA, 128 * 1024).writeTo(m_rom);
    }

    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in the order they are declared.
    testing::TempDir m_dir;
    std::string m_patch = (m_dir / "big.ips").string();
    std::string m_rom = (m_dir / "game.nes").string();
};

TEST_F(AShortPatchRead, IsACantAllocateFailure) {
    const auto files = makePlatformFileService();
    std::optional<Outcome<ModFile>> read;
    {
        const Shortage shortage(4 << 20);
        read.emplace(readModFile(*files, m_patch, std::nullopt, "big.ips"));
    }
    ASSERT_FALSE(*read);
    EXPECT_EQ(read->error().fault, Fault::CantAllocate);
    EXPECT_EQ(textOf(read->error()), "Programm cant allocate free memory");
}

// The ROM's bytes are taken before the run and compared after it, so a partial write would show as
// well as a wrong exit code or message.
TEST_F(AShortPatchRead, IsOutOfMemoryToTheToolAndLeavesTheRom) {
    const std::vector<std::uint8_t> before = testing::readFileBytes(m_rom);
    std::optional<testing::CliRun> run;
    {
        const Shortage shortage(4 << 20);
        run.emplace(testing::runTool({"apply", m_rom, m_patch}));
    }
    EXPECT_EQ(run->code, 1);
    EXPECT_EQ(run->out, "");
    EXPECT_EQ(run->err, "vexilon-stats: out of memory\n");
    EXPECT_EQ(testing::readFileBytes(m_rom), before);
}

// A ROM file whose commit runs the real one, after which no memory can be had.
class ShortAfterCommitFile final : public HeldFile {
public:
    // Takes over the inner file, to which every call is passed on.
    explicit ShortAfterCommitFile(std::unique_ptr<HeldFile> inner) : m_inner(std::move(inner)) {}

    FileResult<std::int64_t> size() override { return m_inner->size(); }
    FileIdentity identity() const override { return m_inner->identity(); }
    FileResult<std::vector<std::uint8_t>> readWhole() override { return m_inner->readWhole(); }
    // The result is kept before the refusal starts, so the caller learns how the real commit
    // ended. From 1 byte up every request then fails, and this stays so after the return: whoever
    // calls must lift it.
    FileResult<CommitRoute> commit(std::span<const std::uint8_t> content) override {
        FileResult<CommitRoute> committed = m_inner->commit(content);
        testing::allocations::refuseFrom(1);
        return committed;
    }

private:
    std::unique_ptr<HeldFile> m_inner;
};

class ShortAfterCommitFiles final : public testing::ForwardingFileService {
public:
    // A failed open is passed on as it is. A file that opens is wrapped, so that its commit starts
    // the shortage.
    FileResult<std::unique_ptr<HeldFile>> openForReadWrite(const std::string& path) override {
        FileResult<std::unique_ptr<HeldFile>> opened =
            ForwardingFileService::openForReadWrite(path);
        if (!opened) {
            return opened;
        }
        return std::make_unique<ShortAfterCommitFile>(std::move(*opened));
    }
};

TEST(MemoryShortage, RightAfterACommitTheReportIsThePatchMadeAndTheImageItsContent) {
    const testing::TempDir dir;
    const std::string path = (dir / "game.nes").string();
    testing::scrambledRom(RomRevision::RevisionA, 9).writeTo(path);
    ShortAfterCommitFiles files;
    Outcome<LoadedRom> loaded = loadRom(files, path);
    ASSERT_TRUE(loaded);
    RomState state = loaded->state;
    loaded->fields.setText(58, "42");

    std::optional<Outcome<CommittedPatch>> committed;
    {
        // A limit of 0 refuses nothing, so the patch can allocate as usual until its commit; only
        // the destructor matters here.
        const Shortage ending(0); // lifts the refusal the commit sets, once this returns
        committed.emplace(commitPatch(loaded->fields, state, files, path));
    }

    ASSERT_TRUE(*committed) << textWithReason(committed->error());
    ASSERT_TRUE(state.image.has_value());
    const std::vector<std::uint8_t> onDisk = testing::readFileBytes(path);
    // The file is read anew, so a state still holding the image from before the patch would fail
    // here.
    EXPECT_TRUE(std::ranges::equal(state.image->bytes(), onDisk));
    // Field 58 was set to the text "42", and its byte at this anchor must now be 42.
    EXPECT_EQ(onDisk.at(kAnchorsRevisionA[Anchor::weaponDamage]), 42);
}

} // namespace
} // namespace vexilon
