/*
 * Checks the file layer directly, below the view and patch flows. Most tests use the platform
 * service on real files in a temporary folder, covering lookup by name, locking, commit and the
 * writing of new files. FaultyFileService comes in where a test must force the in-place route or a
 * failed write. The last test holds MemoryFileService to the answers the flows rely on, without
 * touching the disk.
 */
#include "core/files/file_service.h"

#include "tests/flows/file_snapshot.h"
#include "tests/flows/flow_rig.h"
#include "tests/support/faulty_file_service.h"
#include "tests/support/memory_file_service.h"
#include "tests/support/temp_dir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vexilon::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kThree{1, 2, 3};

// A size by name as the cases give it: nothing for a name that leads nowhere.
std::optional<std::int64_t> sizeOf(const FileResult<std::int64_t>& size) {
    // The reason for a failure is dropped here, so that each failing name compares equal to an
    // empty optional. An empty file still gives 0, which is a size and not a failure.
    return size ? std::optional(*size) : std::nullopt;
}

TEST(PlatformFileService, SizesByNameWithoutOpening) {
    const TempDir dir;
    writeFileBytes(dir / "three.nes", kThree);
    writeFileBytes(dir / "empty.nes", {});
    fs::create_directory(dir / "folder");
    // The target is relative to the link's own folder. The size expected for the link is 3, that
    // of the file it leads to, not the length of the target's name.
    fs::create_symlink("three.nes", dir / "link.nes");
    fs::create_symlink("nowhere.nes", dir / "dangling.nes");
    const struct {
        std::string path;
        std::optional<std::int64_t> size;
    } cases[] = {
        {"", std::nullopt},
        {(dir / "missing.nes").string(), std::nullopt},
        {(dir / "folder").string(), kFolderSize},
        {(dir / "empty.nes").string(), 0},
        {(dir / "three.nes").string(), 3},
        {(dir / "link.nes").string(), 3},
        {(dir / "dangling.nes").string(), std::nullopt},
    };
    const auto files = makePlatformFileService();
    for (const auto& c : cases) {
        EXPECT_EQ(sizeOf(files->sizeByName(c.path)), c.size) << c.path;
    }
    // The reason is the system's text for ENOENT, passed on unchanged.
    EXPECT_EQ(files->sizeByName((dir / "missing.nes").string()).error().reason,
              "No such file or directory");
}

// Writing one name of a file overwrites every other: a link, a second hard link, another spelling.
TEST(PlatformFileService, KnowsOneFileByAnyOfItsNames) {
    const TempDir dir;
    writeFileBytes(dir / "rom.nes", kThree);
    // The same bytes as rom.nes in a file of its own: it must not count as the same file, since
    // equality of content is not identity.
    writeFileBytes(dir / "twin.nes", kThree);
    fs::create_directory(dir / "folder");
    fs::create_symlink("rom.nes", dir / "link.nes");
    fs::create_hard_link(dir / "rom.nes", dir / "second.nes");
    const std::string rom = (dir / "rom.nes").string();
    const struct {
        std::string other;
        bool same;
    } cases[] = {
        {rom, true},
        {(dir / "folder" / ".." / "rom.nes").string(), true},
        {(dir / "link.nes").string(), true},
        {(dir / "second.nes").string(), true},
        {(dir / "twin.nes").string(), false},
        {(dir / "missing.nes").string(), false},
        {"", false},
    };
    const auto files = makePlatformFileService();
    for (const auto& c : cases) {
        // Asked in both orders, because the answer must not depend on which name comes first, nor
        // on which of the two is missing or empty.
        EXPECT_EQ(files->isSameFile(c.other, rom), c.same) << c.other;
        EXPECT_EQ(files->isSameFile(rom, c.other), c.same) << c.other;
    }
}

TEST(PlatformFileService, OpensOnlyExistingRegularFilesThatReadersShareAndAWriterHoldsAlone) {
    const TempDir dir;
    writeFileBytes(dir / "rom.nes", kThree);
    fs::create_directory(dir / "folder");
    // A pipe exists but is no regular file. A plain blocking open of it for reading would hang
    // until a writer came.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const auto files = makePlatformFileService();
    using Open = std::function<FileResult<std::unique_ptr<RomFile>>(const std::string&)>;
    const Open opens[] = {
        [&](const std::string& p) { return files->openForReading(p); },
        [&](const std::string& p) { return files->openForReadWrite(p); },
    };
    const std::string rom = (dir / "rom.nes").string();
    for (std::size_t i = 0; i < std::size(opens); ++i) {
        const Open& open = opens[i];
        const bool writing = i == 1;
        EXPECT_FALSE(open(""));
        EXPECT_FALSE(open((dir / "missing.nes").string()));
        EXPECT_FALSE(open((dir / "folder").string()));
        EXPECT_FALSE(open((dir / "pipe").string())); // and does not wait for a writer
        {
            // Another holder of the lock makes either kind of open fail. The inner block ends this
            // lock before the file is opened again below.
            const HeldLock lock(rom);
            EXPECT_FALSE(open(rom));
        }
        // Stays open to the end of the pass, so the two opens below compete with it. While it
        // reads, another reader gets in but a writer does not; while it writes, both are refused.
        const auto held = open(rom);
        ASSERT_TRUE(held);
        EXPECT_TRUE(isLockedElsewhere(rom));
        // Two readers share the file; a writer shares it with nobody.
        EXPECT_EQ(opens[0](rom).has_value(), !writing);
        EXPECT_FALSE(opens[1](rom));
        EXPECT_EQ((*held)->size(), 3);
        EXPECT_EQ((*held)->readWhole(), kThree);
    }
    // Each handle went away at the end of its pass, and its lock has to go with it.
    EXPECT_FALSE(isLockedElsewhere(rom));
}

// A second run that holds the ROM for a moment, as one about to finish does, is waited for; one
// that keeps it makes the open fail with the system's reason, as it always did.
TEST(PlatformFileService, AnOpenWaitsAMomentForAnotherHolderOfTheFile) {
    const TempDir dir;
    const std::string rom = (dir / "rom.nes").string();
    writeFileBytes(rom, kThree);
    const auto files = makePlatformFileService();
    using Open = std::function<FileResult<std::unique_ptr<RomFile>>()>;
    const Open opens[] = {
        [&] { return files->openForReading(rom); },
        [&] { return files->openForReadWrite(rom); },
    };
    for (const Open& open : opens) {
        // Held through a pointer so that the thread can release it early with reset, while this
        // thread is still inside open.
        auto lock = std::make_unique<HeldLock>(rom);
        std::thread letGo([&lock] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            lock.reset();
        });
        // Called while the lock is normally still held, for about 300 ms, so an open that gave up
        // at once would fail here.
        const auto file = open();
        // Has to come before the assertion: a failing ASSERT_TRUE returns from the test, and
        // destroying a thread that is still joinable ends the whole program.
        letGo.join();
        ASSERT_TRUE(file) << file.error().reason;
        EXPECT_EQ((*file)->readWhole(), kThree);
    }
    // Held until the test ends, so this time waiting does not help and the open must report the
    // system's text for EAGAIN.
    const HeldLock kept(rom);
    const auto refused = files->openForReadWrite(rom);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().reason, "Resource temporarily unavailable");
}

TEST(PlatformFileService, CommitReplacesTheWholeContentOnBothRoutes) {
    // Lengths of 3, 1, 100000 and 0 against an old file of 40000 bytes: the commit has to shrink,
    // grow and empty the file. In place, a missing truncation would leave old 0x11 bytes behind
    // the new content.
    const std::vector<std::vector<std::uint8_t>> contents{
        {9, 8, 7}, {9}, std::vector<std::uint8_t>(100000, 0x5A), {}};
    for (const bool inPlace : {false, true}) {
        for (const auto& content : contents) {
            SCOPED_TRACE(std::string(inPlace ? "in place, " : "renamed, ") +
                         std::to_string(content.size()) + " bytes");
            const TempDir dir;
            const std::string rom = (dir / "rom.nes").string();
            writeFileBytes(rom, std::vector<std::uint8_t>(40000, 0x11));
            FaultyFileService files;
            if (inPlace) {
                // With no temporary file to be had, commit falls back to rewriting the file itself
                // and reports InPlace.
                files.failAt(FaultPoint::TempFile);
            }
            const auto file = files.openForReadWrite(rom);
            ASSERT_TRUE(file);

            EXPECT_EQ((*file)->commit(content),
                      inPlace ? CommitRoute::InPlace : CommitRoute::NewCopy);
            EXPECT_EQ(readFileBytes(rom), content);
            EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"rom.nes"});
        }
    }
}

TEST(PlatformFileService, CommitRefusesAFileOpenedForReadingOrReplacedSinceTheOpen) {
    const TempDir dir;
    const std::string rom = (dir / "rom.nes").string();
    writeFileBytes(rom, kThree);
    const auto files = makePlatformFileService();
    {
        // Kept in a block of its own, so that the reader's lock is gone before the same file is
        // opened for writing.
        const auto reading = files->openForReading(rom);
        EXPECT_FALSE((*reading)->commit(std::vector<std::uint8_t>{4}));
    }
    const auto writing = *files->openForReadWrite(rom);
    // Another program puts a new file under the name; the held one is no longer it.
    writeFileBytes(dir / "new.nes", std::vector<std::uint8_t>{6, 6});
    // The name now leads to another inode, while the open handle still refers to the old one. A
    // commit that went ahead would either overwrite the other program's file or write to one that
    // no longer has a name.
    fs::rename(dir / "new.nes", rom);
    EXPECT_FALSE(writing->commit(std::vector<std::uint8_t>{4}));
    EXPECT_EQ(readFileBytes(rom), (std::vector<std::uint8_t>{6, 6}));
}

TEST(PlatformFileService, WritesANewFileWholeOrNotAtAll) {
    const TempDir dir;
    const auto files = makePlatformFileService();
    const std::string out = (dir / "out.nes").string();
    const std::vector<std::uint8_t> big(70000, 0x42);

    ASSERT_TRUE(files->writeNewFile(out, big));
    EXPECT_EQ(readFileBytes(out), big);
    // The umask can be read only by setting it, so it is set to 0 and put straight back. With a
    // mask of 022 the new file should have 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(static_cast<unsigned>(fs::status(out).permissions()), 0666u & ~mask);

    // Narrowed to 0600 first, to show that writing over an existing file keeps its permissions and
    // does not apply the umask's defaults again.
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(files->writeNewFile(out, kThree));
    EXPECT_EQ(readFileBytes(out), kThree);
    EXPECT_EQ(fs::status(out).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    fs::create_directory(dir / "folder");
    EXPECT_FALSE(files->writeNewFile((dir / "folder").string(), kThree));
    // Missing parent folders are an error here; they are not created.
    EXPECT_FALSE(files->writeNewFile((dir / "no" / "such" / "folder.nes").string(), kThree));

    FaultyFileService faulty;
    // The 70000 bytes take more than one write, so the failure comes after part of the content
    // went out. The old three bytes must still be there under the name.
    faulty.failAt(FaultPoint::Write, 2);
    EXPECT_FALSE(faulty.writeNewFile(out, big));
    EXPECT_EQ(readFileBytes(out), kThree);
    faulty.failAt(FaultPoint::TempFile); // no fallback: a part of a new file is never left
    EXPECT_FALSE(faulty.writeNewFile(out, big));
    EXPECT_EQ(readFileBytes(out), kThree);
    // Neither the failed writes nor the refused ones may leave a temporary file behind.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"folder", "out.nes"}));
}

// A new file in a folder with a default ACL takes its permissions from that ACL, as every other
// new file there does, not from the umask alone: a group's shared folder keeps an exported mod
// open to the group.
TEST(PlatformFileService, ANewFileTakesTheDefaultAclOfItsFolder) {
    const TempDir dir;
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    const std::string setfacl = "setfacl -d -m u::rw,g::rw,o::- '" + shared.string() + "'";
    if (std::system((setfacl + " 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "setfacl is missing, or the file system holds no ACLs";
    }
    const auto files = makePlatformFileService();
    const std::string out = (shared / "mod.ips").string();

    // A umask of 077 alone would give 0600, so the group bits expected below can come only from
    // the folder's default ACL. The mask belongs to the whole process and is put back before the
    // assertions, which may return early.
    const mode_t mask = ::umask(077);
    const bool written = files->writeNewFile(out, kThree).has_value();
    ::umask(mask);

    ASSERT_TRUE(written);
    EXPECT_EQ(fs::status(out).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                 fs::perms::group_read | fs::perms::group_write);
}

TEST(MemoryFileService, BehavesAsTheFlowsExpectOfFiles) {
    MemoryFileService files;
    files.setFile("/roms/three.nes", kThree);
    files.setFile("/roms/empty.nes", {});
    files.addFolder("/roms");

    EXPECT_EQ(sizeOf(files.sizeByName("")), std::nullopt);
    EXPECT_EQ(sizeOf(files.sizeByName("/roms/missing.nes")), std::nullopt);
    EXPECT_EQ(files.sizeByName("/roms"), kFolderSize);
    EXPECT_EQ(files.sizeByName("/roms/empty.nes"), 0);
    EXPECT_EQ(files.sizeByName("/roms/three.nes"), 3);
    EXPECT_FALSE(files.openForReading("/roms/missing.nes"));
    EXPECT_FALSE(files.openForReadWrite("/roms"));

    const auto opened = files.openForReading("/roms/three.nes");
    ASSERT_TRUE(opened);
    // Stays open across the commit below, so that its size can be asked again afterwards.
    RomFile& reading = **opened;
    EXPECT_EQ(reading.size(), 3);
    EXPECT_EQ(reading.readWhole(), kThree);
    EXPECT_FALSE(reading.commit(std::vector<std::uint8_t>{4}));

    // Opens although a reader still holds the file: unlike the platform service, the one in memory
    // does not lock readers and writers against each other.
    const auto writing = files.openForReadWrite("/roms/three.nes");
    ASSERT_TRUE((*writing)->commit(std::vector<std::uint8_t>{4, 5}));
    EXPECT_EQ(files.file("/roms/three.nes"), (std::vector<std::uint8_t>{4, 5}));
    EXPECT_EQ(reading.size(), 2); // the same file under the same name

    EXPECT_TRUE(files.writeNewFile("/roms/new.nes", kThree));
    EXPECT_EQ(files.file("/roms/new.nes"), kThree);
    // A folder's name is refused as a target, as on the real file system.
    EXPECT_FALSE(files.writeNewFile("/roms", kThree));
    files.remove("/roms/new.nes");
    EXPECT_FALSE(files.file("/roms/new.nes"));
}

} // namespace
} // namespace vexilon::testing
