#include "core/files/linux/file_traits.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <vector>

namespace vexilon::posix {
namespace {

// The names of the file's extended attributes; nothing when they cannot be listed. A file system
// without extended attributes has none.
std::optional<std::vector<std::string>> attributeNames(int fd, FailureNote& note) {
    std::vector<char> list;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, list.data(), list.size());
        if (size >= 0 && static_cast<std::size_t>(size) <= list.size()) {
            list.resize(static_cast<std::size_t>(size));
            break;
        }
        if (size < 0 && errno == ENOTSUP) {
            return std::vector<std::string>{};
        }
        if (size < 0 && errno != ERANGE) {
            note.fail();
            return std::nullopt;
        }
        // Asks for the size first, and again if the list grew meanwhile.
        const ssize_t needed = ::flistxattr(fd, nullptr, 0);
        if (needed < 0) {
            note.fail();
            return std::nullopt;
        }
        list.resize(static_cast<std::size_t>(needed) + 1);
    }
    std::vector<std::string> names;
    for (std::size_t at = 0; at < list.size();) {
        const std::string name(list.data() + at);
        at += name.size() + 1;
        names.push_back(name);
    }
    return names;
}

std::optional<std::vector<char>> attributeValue(int fd, const std::string& name,
                                                FailureNote& note) {
    std::vector<char> value;
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (size >= 0 && static_cast<std::size_t>(size) <= value.size()) {
            value.resize(static_cast<std::size_t>(size));
            return value;
        }
        if (size < 0 && errno != ERANGE) {
            note.fail();
            return std::nullopt;
        }
        const ssize_t needed = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (needed < 0) {
            note.fail();
            return std::nullopt;
        }
        value.resize(static_cast<std::size_t>(needed) + 1);
    }
}

bool copyAttributes(int original, int copy, FailureNote& note) {
    const auto names = attributeNames(original, note);
    const auto inherited = attributeNames(copy, note);
    if (!names || !inherited) {
        return false;
    }
    // A new file may inherit attributes from its folder, such as a default ACL; the original's
    // own are what it must carry.
    for (const std::string& name : *inherited) {
        if (std::find(names->begin(), names->end(), name) == names->end() &&
            ::fremovexattr(copy, name.c_str()) != 0) {
            return note.fail();
        }
    }
    for (const std::string& name : *names) {
        const auto value = attributeValue(original, name, note);
        if (!value || ::fsetxattr(copy, name.c_str(), value->data(), value->size(), 0) != 0) {
            return note.fail();
        }
    }
    return true;
}

// The inode flags that chattr sets and that a copy can be given before its content: the others
// are the file system's own (extents, inline data) or, as immutable and append-only, refuse the
// rename over the file, which then fails as writing the file itself would.
constexpr unsigned kCarriedFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL |
                                   FS_NODUMP_FL | FS_NOATIME_FL | FS_NOCOMP_FL |
                                   FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_NOCOW_FL | FS_DAX_FL;

// The file's inode flags; none where its file system has no such flags.
std::optional<unsigned> inodeFlags(int fd, FailureNote& note) {
    int flags = 0; // the kernel reads and writes an int, whatever the request's type says
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        return static_cast<unsigned>(flags);
    }
    if (errno == ENOTTY || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) {
        return 0u;
    }
    note.fail();
    return std::nullopt;
}

// Gives the copy the original's flags, and takes away those it inherited from its folder only.
bool copyInodeFlags(int original, int copy, FailureNote& note) {
    const std::optional<unsigned> wanted = inodeFlags(original, note);
    const std::optional<unsigned> made = inodeFlags(copy, note);
    if (!wanted || !made) {
        return false;
    }
    const unsigned carried = *wanted & kCarriedFlags;
    if ((*made & kCarriedFlags) == carried) {
        return true;
    }
    int flags = static_cast<int>((*made & ~kCarriedFlags) | carried);
    if (::ioctl(copy, FS_IOC_SETFLAGS, &flags) != 0) {
        return note.fail();
    }
    // A file system may take the request and leave a flag as it was.
    const std::optional<unsigned> set = inodeFlags(copy, note);
    return (set && (*set & kCarriedFlags) == carried) || note.fail(EOPNOTSUPP);
}

// The attribute word that ntfs-3g shows of a file of an NTFS volume (read-only, hidden, system,
// archive), which no list of the file's attributes names.
constexpr const char* kNtfsAttributes = "system.ntfs_attrib_be";

bool copyNtfsAttributes(int original, int copy, FailureNote& note) {
    std::array<char, 4> value{};
    const ssize_t size = ::fgetxattr(original, kNtfsAttributes, value.data(), value.size());
    if (size < 0) {
        return errno == ENODATA || errno == EOPNOTSUPP || note.fail();
    }
    return ::fsetxattr(copy, kNtfsAttributes, value.data(), static_cast<std::size_t>(size), 0) ==
               0 ||
           note.fail();
}

} // namespace

bool copyTraits(int original, const struct stat& status, int copy, FailureNote& note) {
    struct stat made {};
    if (::fstat(copy, &made) != 0) {
        return note.fail();
    }
    // Only a privileged user, or an owner giving a file to another of their groups, may do this;
    // anyone else patching a shared file would silently become its owner.
    if ((made.st_uid != status.st_uid || made.st_gid != status.st_gid) &&
        ::fchown(copy, status.st_uid, status.st_gid) != 0) {
        return note.fail();
    }
    // After the owner, since a change of owner clears the set-user-ID and set-group-ID bits; before
    // the attributes, since an ACL sets the group bits of the mode to its mask.
    if (::fchmod(copy, status.st_mode & 07777) != 0) {
        return note.fail();
    }
    return copyAttributes(original, copy, note) && copyNtfsAttributes(original, copy, note) &&
           copyInodeFlags(original, copy, note);
}

} // namespace vexilon::posix
