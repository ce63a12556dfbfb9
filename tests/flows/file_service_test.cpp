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
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const auto files = makePlatformFileService();
    using Open = std::function<FileResult<std::unique_ptr<HeldFile>>(const std::string&)>;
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
            const HeldLock lock(rom);
            EXPECT_FALSE(open(rom));
        }
        const auto held = open(rom);
        ASSERT_TRUE(held);
        EXPECT_TRUE(isLockedElsewhere(rom));
        // Two readers share the file; a writer shares it with nobody.
        EXPECT_EQ(opens[0](rom).has_value(), !writing);
        EXPECT_FALSE(opens[1](rom));
        EXPECT_EQ((*held)->size(), 3);
        EXPECT_EQ((*held)->readWhole(), kThree);
    }
    EXPECT_FALSE(isLockedElsewhere(rom));
}

// A second run that holds the ROM for a moment, as one about to finish does, is waited for; one
// that keeps it makes the open fail with the system's reason, as it always did.
TEST(PlatformFileService, AnOpenWaitsAMomentForAnotherHolderOfTheFile) {
    const TempDir dir;
    const std::string rom = (dir / "rom.nes").string();
    writeFileBytes(rom, kThree);
    const auto files = makePlatformFileService();
    using Open = std::function<FileResult<std::unique_ptr<HeldFile>>()>;
    const Open opens[] = {
        [&] { return files->openForReading(rom); },
        [&] { return files->openForReadWrite(rom); },
    };
    for (const Open& open : opens) {
        auto lock = std::make_unique<HeldLock>(rom);
        std::thread letGo([&lock] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            lock.reset();
        });
        const auto file = open();
        letGo.join();
        ASSERT_TRUE(file) << file.error().reason;
        EXPECT_EQ((*file)->readWhole(), kThree);
    }
    const HeldLock kept(rom);
    const auto refused = files->openForReadWrite(rom);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().reason, "another program is using rom.nes");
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

// The folders on the way to a new file are followed through links as the kernel's rule for sticky
// folders that everyone may write follows them: a link of the writer's own or of the folder's
// owner, and any link in a folder that is not shared, leads on; a planted one is refused, also
// when another link leads through it. Relative links, ".." after a link and a loop behave as the
// kernel has them; a link that leads nowhere is replaced by the file itself.
TEST(PlatformFileService, FollowsTheLinksOnTheWayThatTheKernelWouldFollow) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can plant a link that another user owns";
    }
    constexpr uid_t kOther = 1003;
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // name, target; "!" marks another's
        std::string output;
        std::optional<std::string> lands; // none: refused
        int error = EACCES;
    } cases[] = {
        {"the writer's own link in the shared folder",
         {{"pub/work", "../mine"}},
         "pub/work/a",
         "mine/a"},
        {"the shared folder's owner's link", {{"!pub/work", "../mine"}}, "pub/work/a", "mine/a"},
        {"another's link in a folder not shared", {{"!mine/sub", "."}}, "mine/sub/a", "mine/a"},
        {"a link to a link to a folder",
         {{"pub/one", "two"}, {"pub/two", "../mine"}},
         "pub/one/a",
         "mine/a"},
        {"a relative link, and .. after it",
         {{"mine/deep", "../mine/x/y"}},
         "mine/deep/../b",
         "mine/x/b"},
        {"a link that leads nowhere, replaced itself",
         {{"mine/gone", "../pub/gone/a"}},
         "mine/gone",
         "mine/gone"},
        {"another's link in the shared folder", {{"!pub/work", "../mine"}}, "pub/work/a", {}},
        {"the writer's link through another's",
         {{"mine/via", "../pub/work"}, {"!pub/work", "."}},
         "mine/via/a",
         {}},
        {"a loop", {{"mine/loop", "loop"}}, "mine/loop/a", {}, ELOOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        fs::create_directories(dir / "mine" / "x" / "y");
        fs::create_directory(dir / "pub");
        fs::permissions(dir / "pub", fs::perms::all | fs::perms::sticky_bit);
        // In the second case the shared folder is the other user's, and so is the link.
        if (std::string(c.name) == "the shared folder's owner's link") {
            ASSERT_EQ(::chown((dir / "pub").c_str(), kOther, kOther), 0);
        }
        for (const auto& [name, target] : c.links) {
            const bool theirs = name.starts_with('!');
            const fs::path link = dir / (theirs ? name.substr(1) : name);
            fs::create_symlink(target, link);
            if (theirs) {
                ASSERT_EQ(::lchown(link.c_str(), kOther, kOther), 0);
            }
        }
        const auto files = makePlatformFileService();

        const FileResult<void> written = files->writeNewFile((dir / c.output).string(), kThree);

        if (c.lands) {
            ASSERT_TRUE(written) << written.error().reason;
            EXPECT_EQ(readFileBytes(dir / *c.lands), kThree);
        } else {
            ASSERT_FALSE(written);
            EXPECT_EQ(written.error().code, c.error);
            for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
                EXPECT_NE(entry.path().filename(), "a") << "written to " << entry.path();
            }
        }
    }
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
    HeldFile& reading = **opened;
    EXPECT_EQ(reading.size(), 3);
    EXPECT_EQ(reading.readWhole(), kThree);
    EXPECT_FALSE(reading.commit(std::vector<std::uint8_t>{4}));

    const auto writing = files.openForReadWrite("/roms/three.nes");
    ASSERT_TRUE((*writing)->commit(std::vector<std::uint8_t>{4, 5}));
    EXPECT_EQ(files.file("/roms/three.nes"), (std::vector<std::uint8_t>{4, 5}));
    EXPECT_EQ(reading.size(), 2); // the same file under the same name

    EXPECT_TRUE(files.writeNewFile("/roms/new.nes", kThree));
    EXPECT_EQ(files.file("/roms/new.nes"), kThree);
    EXPECT_FALSE(files.writeNewFile("/roms", kThree));
    files.remove("/roms/new.nes");
    EXPECT_FALSE(files.file("/roms/new.nes"));

    // What the page takes back out is held no more.
    EXPECT_EQ(files.take("/roms/three.nes"), (std::vector<std::uint8_t>{4, 5}));
    EXPECT_FALSE(files.take("/roms/three.nes"));
    EXPECT_FALSE(reading.readWhole());
}

} // namespace
} // namespace vexilon::testing
