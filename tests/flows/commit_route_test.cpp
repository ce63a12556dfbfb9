#include "core/files/file_service.h"
#include "core/flows/messages.h"
#include "tests/faults/syscall_faults.h"
#include "tests/flows/file_snapshot.h"
#include "tests/flows/flow_rig.h"
#include "tests/support/scoped_environment.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vexilon::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

// What a command prints, or nothing when it cannot be run or fails.
std::optional<std::string> outputOf(const std::string& command) {
    // A deleter of its own: pclose's attributes would be lost in a function pointer type.
    const auto close = [](FILE* file) { ::pclose(file); };
    std::unique_ptr<FILE, decltype(close)> pipe(::popen((command + " 2>/dev/null").c_str(), "r"),
                                                close);
    if (!pipe) {
        return std::nullopt;
    }
    std::string text;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) {
        text += buffer.data();
    }
    return ::pclose(pipe.release()) == 0 ? std::optional(text) : std::nullopt;
}

// Every extended attribute of the file, ACLs included, as getfattr dumps them.
std::optional<std::string> attributesOf(const std::string& path) {
    return outputOf("getfattr --absolute-names -d -m - '" + path + "'");
}

struct Ownership {
    uid_t owner;
    gid_t group;
    mode_t mode;
    ino_t inode;
    nlink_t links;
};

Ownership ownershipOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {st.st_uid, st.st_gid, st.st_mode & 07777, st.st_ino, st.st_nlink};
}

// A loaded revision A file with one edit waiting; the patch's result is checked by its byte.
struct RouteRig {
    RouteRig() {
        path = rig.put("rom.nes", distinctRom(RomRevision::RevisionA).bytes());
        original = readFileBytes(path);
    }

    void viewAndEdit() {
        rig.view(path);
        rig.store.setText(58, "42");
        rig.host.clearCalls();
    }

    [[nodiscard]] bool patched(const std::string& file) const {
        return readFileBytes(file)[kAnchorsRevisionA[Anchor::weaponDamage]] == 42;
    }

    // The backups left in the state folder.
    [[nodiscard]] std::vector<std::string> backups() const {
        return fs::exists(state / "backups") ? namesIn(state / "backups")
                                             : std::vector<std::string>{};
    }

    FlowRig rig;
    std::string path;
    std::vector<std::uint8_t> original;
    // Backups that cannot be made beside the ROM land under here.
    TempDir stateHome;
    fs::path state = stateHome / "vexilon-stats-editor";
    ScopedEnvironment stateVariable{"XDG_STATE_HOME", stateHome.path().string()};
};

TEST(CommitRoute, AHardLinkedRomIsPatchedInPlaceSoBothNamesShowTheNewContent) {
    RouteRig r;
    const std::string other = (r.rig.dir / "other name.nes").string();
    fs::create_hard_link(r.path, other);
    const Ownership before = ownershipOf(r.path);
    r.viewAndEdit();

    r.rig.patch();

    EXPECT_EQ(r.rig.messages(), std::vector{shown(messages::kRomPatched, false)});
    EXPECT_TRUE(r.patched(r.path));
    EXPECT_TRUE(r.patched(other));
    EXPECT_EQ(ownershipOf(r.path).inode, before.inode);
    EXPECT_EQ(ownershipOf(r.path).links, 2u);
    EXPECT_EQ(namesIn(r.rig.dir.path()), (std::vector<std::string>{"other name.nes", "rom.nes"}));
    EXPECT_TRUE(r.backups().empty());
}

TEST(CommitRoute, KeepsExtendedAttributesAndAclsWithoutWideningTheMask) {
    RouteRig r;
    if (!outputOf("setfattr -n user.vexilon.note -v kept '" + r.path + "'") ||
        !outputOf("setfacl -m u:nobody:r--,g::r-- '" + r.path + "'")) {
        GTEST_SKIP() << "setfattr or setfacl is missing, or the file system holds no xattrs";
    }
    const auto before = attributesOf(r.path);
    ASSERT_TRUE(before);
    ASSERT_NE(before->find("user.vexilon.note=\"kept\""), std::string::npos);
    ASSERT_NE(before->find("system.posix_acl_access"), std::string::npos);
    const auto aclBefore = outputOf("getfacl --absolute-names -p '" + r.path + "'");
    const mode_t modeBefore = ownershipOf(r.path).mode;
    r.viewAndEdit();

    r.rig.patch();

    EXPECT_EQ(r.rig.messages(), std::vector{shown(messages::kRomPatched, false)});
    EXPECT_TRUE(r.patched(r.path));
    EXPECT_EQ(attributesOf(r.path), before);
    EXPECT_EQ(outputOf("getfacl --absolute-names -p '" + r.path + "'"), aclBefore);
    EXPECT_EQ(ownershipOf(r.path).mode, modeBefore);
    EXPECT_EQ(namesIn(r.rig.dir.path()), std::vector<std::string>{"rom.nes"});
}

TEST(CommitRoute, KeepsTheOwnerAndGroupOfAnotherUsersRom) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    RouteRig r;
    ASSERT_EQ(::chown(r.path.c_str(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ(::chmod(r.path.c_str(), 0640), 0);
    r.viewAndEdit();

    r.rig.patch();

    EXPECT_EQ(r.rig.messages(), std::vector{shown(messages::kRomPatched, false)});
    EXPECT_TRUE(r.patched(r.path));
    const Ownership after = ownershipOf(r.path);
    EXPECT_EQ(after.owner, kOtherUser);
    EXPECT_EQ(after.group, kOtherGroup);
    EXPECT_EQ(after.mode, 0640u);
    EXPECT_EQ(namesIn(r.rig.dir.path()), std::vector<std::string>{"rom.nes"});
}

// A small ext4 file system in an image on a loop device, mounted for the test and removed again:
// it keeps most of the inode flags that chattr sets, where tmpfs keeps almost none.
class Ext4Image {
public:
    Ext4Image() {
        const std::string image = (m_dir / "image").string();
        fs::create_directory(m_mount);
        if (!outputOf("truncate -s 16M '" + image + "' && mkfs.ext4 -q -F '" + image + "'")) {
            m_refused = "mkfs.ext4 is missing or failed";
        } else if (!outputOf("mount -o loop '" + image + "' '" + m_mount.string() + "'")) {
            m_refused = "mounting an ext4 image on a loop device was refused";
        }
    }
    ~Ext4Image() {
        if (m_refused.empty()) {
            ::umount2(m_mount.c_str(), MNT_DETACH);
        }
    }
    Ext4Image(const Ext4Image&) = delete;
    Ext4Image& operator=(const Ext4Image&) = delete;

    // Why it could not be had, or the empty text.
    [[nodiscard]] const std::string& refused() const { return m_refused; }
    [[nodiscard]] fs::path operator/(const std::string& name) const { return m_mount / name; }

private:
    TempDir m_dir;
    fs::path m_mount = m_dir / "mount";
    std::string m_refused;
};

// The inode flags of the file as lsattr shows them.
std::string flagsOf(const std::string& path) {
    const auto shown = outputOf("lsattr '" + path + "'");
    return shown ? shown->substr(0, shown->find(' ')) : "";
}

// Every inode flag that chattr sets on a file of ext4 is on the file after a patch, which still
// takes the rename route, and no flag more.
TEST(CommitRoute, KeepsEveryInodeFlagThatTheFileSystemTakes) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can mount a file system";
    }
    const Ext4Image disk;
    if (!disk.refused().empty()) {
        GTEST_SKIP() << disk.refused();
    }
    const std::string rom = (disk / "rom.nes").string();
    writeFileBytes(rom, distinctRom(RomRevision::RevisionA).bytes());
    // Each flag on its own first: ext4 refuses some, such as compression.
    std::string taken;
    for (const char flag : std::string("sucSdAjtCm")) {
        const std::string letter(1, flag);
        if (outputOf("chattr +" + letter + " '" + rom + "'") &&
            outputOf("chattr -" + letter + " '" + rom + "'")) {
            taken += flag;
        }
    }
    if (taken.empty()) {
        GTEST_SKIP() << "chattr sets no flag here";
    }
    ASSERT_TRUE(outputOf("chattr +" + taken + " '" + rom + "'"));
    const std::string before = flagsOf(rom);
    const ino_t inode = ownershipOf(rom).inode;
    std::vector<std::uint8_t> content = readFileBytes(rom);
    content[kAnchorsRevisionA[Anchor::weaponDamage]] = 42;

    const auto files = makePlatformFileService();
    {
        const auto file = files->openForReadWrite(rom);
        ASSERT_TRUE(file);
        const FileResult<CommitRoute> committed = (*file)->commit(content);
        EXPECT_EQ(committed, CommitRoute::NewCopy)
            << (committed ? "in place" : committed.error().reason);
    }

    EXPECT_EQ(readFileBytes(rom), content);
    EXPECT_EQ(flagsOf(rom), before) << "set before: +" << taken;
    EXPECT_NE(ownershipOf(rom).inode, inode) << "the rename route was not taken";
    EXPECT_EQ(namesIn(disk / ""), (std::vector<std::string>{"lost+found", "rom.nes"}));
}

// When the new file cannot be given all the old one has, the old one is rewritten in place: the
// inode, its owner and its attributes stay, and no backup outlives the patch.
TEST(CommitRoute, FallsBackInPlaceWhenTheNewFileCannotKeepEverything) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "the file is given to another user first";
    }
    const struct {
        const char* name;
        const char* call;
        int error;
    } cases[] = {
        // A group member patching a file of a shared group folder: the owner cannot be given.
        {"the owner cannot be given", "fchown", EPERM},
        {"an attribute cannot be copied", "fsetxattr", ENOSPC},
        // A file that a container is given is mounted on its own name.
        {"the rom is a mount point", "rename", EBUSY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RouteRig r;
        ASSERT_EQ(::chown(r.path.c_str(), kOtherUser, kOtherGroup), 0);
        const bool hasAttribute =
            outputOf("setfattr -n user.vexilon.note -v kept '" + r.path + "'").has_value();
        const Ownership before = ownershipOf(r.path);
        r.viewAndEdit();
        vexilon_fault_disarm();
        // Only the ROM's folder is the mount point: the record of the rewrite goes elsewhere.
        const std::string folder = fs::path(r.path).parent_path().string();
        vexilon_fault_scope(folder.c_str());
        vexilon_fault_arm(c.call, vexilon_fault_count(c.call) + 1, c.error, "onward");

        r.rig.patch();

        vexilon_fault_disarm();
        if (std::string(c.call) == "fsetxattr" && !hasAttribute) {
            GTEST_SKIP() << "the file system holds no xattrs";
        }
        EXPECT_EQ(r.rig.messages(), std::vector{shown(messages::kRomPatched, false)});
        EXPECT_TRUE(r.patched(r.path));
        const Ownership after = ownershipOf(r.path);
        EXPECT_EQ(after.inode, before.inode);
        EXPECT_EQ(after.owner, kOtherUser);
        EXPECT_EQ(after.group, kOtherGroup);
        if (hasAttribute) {
            EXPECT_NE(attributesOf(r.path)->find("user.vexilon.note"), std::string::npos);
        }
        EXPECT_EQ(namesIn(r.rig.dir.path()), std::vector<std::string>{"rom.nes"});
    }
}

// A folder that takes no new file: the backup goes to the state folder. When even putting the
// original ranges back fails, the message names that backup, which holds the original whole.
TEST(CommitRoute, InPlaceWithoutRoomBesideTheRomBacksUpToTheStateFolder) {
    const struct {
        const char* name;
        const char* writeMode; // how the ROM's own writes fail, if at all
        bool restoreFails;
    } cases[] = {
        {"the patch succeeds", nullptr, false},
        {"a write fails half way, the restore puts the original back", "once", false},
        {"a write fails half way and the disk stays full", "short", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RouteRig r;
        r.viewAndEdit();
        const FileSnapshot before = snapshotOf(r.path);
        vexilon_fault_disarm();
        vexilon_fault_scope(r.rig.dir.path().c_str());
        vexilon_fault_arm("create", vexilon_fault_count("create") + 1, EACCES, "onward");
        if (c.writeMode != nullptr) {
            // The second write into the ROM's folder: the first range went out already.
            vexilon_fault_arm("write", vexilon_fault_count("write") + 2, EIO, c.writeMode);
        }

        r.rig.patch();

        vexilon_fault_disarm();
        EXPECT_EQ(namesIn(r.rig.dir.path()), std::vector<std::string>{"rom.nes"});
        EXPECT_EQ(ownershipOf(r.path).inode, before.inode);
        const std::vector<std::string> backups = r.backups();
        if (c.writeMode == nullptr) {
            EXPECT_EQ(r.rig.messages(), std::vector{shown(messages::kRomPatched, false)});
            EXPECT_TRUE(r.patched(r.path));
            EXPECT_TRUE(backups.empty());
        } else if (!c.restoreFails) {
            EXPECT_EQ(r.rig.messages(), std::vector{shown(messageOf(Fault::CantWriteRom), false)});
            EXPECT_EQ(readFileBytes(r.path), r.original);
            EXPECT_TRUE(backups.empty());
        } else {
            ASSERT_EQ(backups.size(), 1u);
            const std::string backup = (r.state / "backups" / backups.front()).string();
            EXPECT_TRUE(backups.front().starts_with("rom.nes.") &&
                        backups.front().ends_with(".bak"))
                << backups.front();
            const ShownMessage kept{
                "error", "cant write rom file, the original is kept in " + backup, false};
            EXPECT_EQ(r.rig.messages(), std::vector{kept});
            EXPECT_EQ(readFileBytes(backup), r.original);
            EXPECT_NE(readFileBytes(r.path), r.original) << "the file is torn, as the message says";
        }
    }
}

// A state folder that does not exist yet is made with every missing folder on the way, as on a
// new account that has no ~/.local yet, whether it comes from XDG_STATE_HOME or from HOME.
TEST(CommitRoute, MakesTheStateFolderAndEveryFolderOnTheWayToIt) {
    const struct {
        const char* name;
        const char* stateHome; // under the test's own folder, or empty to fall back on HOME
        const char* backups;
    } cases[] = {
        {"from XDG_STATE_HOME", "deep/er/state", "deep/er/state/vexilon-stats-editor/backups"},
        {"from HOME", "", "home/.local/state/vexilon-stats-editor/backups"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RouteRig r;
        const fs::path root = r.stateHome.path();
        const std::string stateHome = *c.stateHome == '\0' ? "" : (root / c.stateHome).string();
        fs::create_directory(root / "home");
        const ScopedEnvironment stateVariable{"XDG_STATE_HOME", stateHome};
        const ScopedEnvironment homeVariable{"HOME", (root / "home").string()};
        r.viewAndEdit();
        vexilon_fault_disarm();
        vexilon_fault_scope(r.rig.dir.path().c_str());
        vexilon_fault_arm("create", vexilon_fault_count("create") + 1, EACCES, "onward");

        r.rig.patch();

        vexilon_fault_disarm();
        EXPECT_EQ(r.rig.messages(), std::vector{shown(messages::kRomPatched, false)});
        EXPECT_TRUE(r.patched(r.path));
        ASSERT_TRUE(fs::is_directory(root / c.backups));
        EXPECT_TRUE(namesIn(root / c.backups).empty());
        EXPECT_EQ(ownershipOf((root / c.backups).string()).mode, 0700u);
    }
}

// Root patching in place with another user's HOME, as under sudo -E, finds no folder of its own
// there for the backup: the patch refuses, says so, and makes nothing in that home, where the
// user could have steered or read the backup.
TEST(CommitRoute, RootMakesNoBackupInTheHomeOfAnotherUser) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give the home to another user";
    }
    RouteRig r;
    const fs::path home = r.stateHome / "home";
    fs::create_directory(home);
    ASSERT_EQ(::chown(home.c_str(), kOtherUser, kOtherGroup), 0);
    const ScopedEnvironment stateVariable{"XDG_STATE_HOME", ""};
    const ScopedEnvironment homeVariable{"HOME", home.string()};
    r.viewAndEdit();
    vexilon_fault_disarm();
    vexilon_fault_scope(r.rig.dir.path().c_str());
    vexilon_fault_arm("create", vexilon_fault_count("create") + 1, EACCES, "onward");

    const Outcome<CommittedPatch> committed =
        commitPatch(r.rig.store, r.rig.state, *r.rig.files, r.path);

    vexilon_fault_disarm();
    ASSERT_FALSE(committed);
    EXPECT_EQ(textWithReason(committed.error()),
              "cant write rom file, it was left unchanged (no safe place for a backup beside it "
              "or in " +
                  (home / ".local/state/vexilon-stats-editor/backups").string() + ")");
    EXPECT_EQ(readFileBytes(r.path), r.original);
    EXPECT_TRUE(namesIn(home).empty());
}

} // namespace
} // namespace vexilon::testing
