#include "core/files/linux/file_traits.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace vexilon::linux_io {
namespace {

// The names of the file's extended attributes. A file system without extended attributes has
// none.
FileResult<std::vector<std::string>> attributeNames(int fd) {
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
            return lastFailure();
        }
        // Asks for the size first, and again if the list grew meanwhile.
        const ssize_t needed = ::flistxattr(fd, nullptr, 0);
        if (needed < 0) {
            return lastFailure();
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

FileResult<std::vector<char>> attributeValue(int fd, const std::string& name) {
    std::vector<char> value;
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (size >= 0 && static_cast<std::size_t>(size) <= value.size()) {
            value.resize(static_cast<std::size_t>(size));
            return value;
        }
        if (size < 0 && errno != ERANGE) {
            return lastFailure();
        }
        const ssize_t needed = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (needed < 0) {
            return lastFailure();
        }
        value.resize(static_cast<std::size_t>(needed) + 1);
    }
}

FileResult<void> copyAttributes(int original, int copy) {
    FileResult<std::vector<std::string>> names = attributeNames(original);
    if (!names) {
        return failureOf(std::move(names));
    }
    FileResult<std::vector<std::string>> inherited = attributeNames(copy);
    if (!inherited) {
        return failureOf(std::move(inherited));
    }
    // A new file may inherit attributes from its folder, such as a default ACL; the original's
    // own are what it must carry.
    for (const std::string& name : *inherited) {
        if (std::find(names->begin(), names->end(), name) == names->end() &&
            ::fremovexattr(copy, name.c_str()) != 0) {
            return lastFailure();
        }
    }
    for (const std::string& name : *names) {
        FileResult<std::vector<char>> value = attributeValue(original, name);
        if (!value) {
            return failureOf(std::move(value));
        }
        if (::fsetxattr(copy, name.c_str(), value->data(), value->size(), 0) != 0) {
            return lastFailure();
        }
    }
    return {};
}

// The inode flags that chattr sets and that a copy can be given before its content: the others
// are the file system's own (extents, inline data) or, as immutable and append-only, refuse the
// rename over the file, which then fails as writing the file itself would.
constexpr unsigned kCarriedFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL |
                                   FS_NODUMP_FL | FS_NOATIME_FL | FS_NOCOMP_FL |
                                   FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_NOCOW_FL | FS_DAX_FL;

// The file's inode flags; none where its file system has no such flags.
FileResult<unsigned> inodeFlags(int fd) {
    int flags = 0; // the kernel reads and writes an int, whatever the request's type says
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        return static_cast<unsigned>(flags);
    }
    if (errno == ENOTTY || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) {
        return 0u;
    }
    return lastFailure();
}

// Gives the copy the original's flags, and takes away those it inherited from its folder only.
FileResult<void> copyInodeFlags(int original, int copy) {
    FileResult<unsigned> wanted = inodeFlags(original);
    if (!wanted) {
        return failureOf(std::move(wanted));
    }
    FileResult<unsigned> made = inodeFlags(copy);
    if (!made) {
        return failureOf(std::move(made));
    }
    const unsigned carried = *wanted & kCarriedFlags;
    if ((*made & kCarriedFlags) == carried) {
        return {};
    }
    int flags = static_cast<int>((*made & ~kCarriedFlags) | carried);
    if (::ioctl(copy, FS_IOC_SETFLAGS, &flags) != 0) {
        return lastFailure();
    }
    // A file system may take the request and leave a flag as it was.
    FileResult<unsigned> set = inodeFlags(copy);
    if (!set) {
        return failureOf(std::move(set));
    }
    if ((*set & kCarriedFlags) != carried) {
        return failure(EOPNOTSUPP);
    }
    return {};
}

// The attribute word that ntfs-3g shows of a file of an NTFS volume (read-only, hidden, system,
// archive), which no list of the file's attributes names.
constexpr const char* kNtfsAttributes = "system.ntfs_attrib_be";

FileResult<void> copyNtfsAttributes(int original, int copy) {
    std::array<char, 4> value{};
    const ssize_t size = ::fgetxattr(original, kNtfsAttributes, value.data(), value.size());
    if (size < 0) {
        if (errno == ENODATA || errno == EOPNOTSUPP) {
            return {};
        }
        return lastFailure();
    }
    if (::fsetxattr(copy, kNtfsAttributes, value.data(), static_cast<std::size_t>(size), 0) != 0) {
        return lastFailure();
    }
    return {};
}

} // namespace

FileResult<void> copyTraits(int original, const struct stat& status, int copy) {
    const FileResult<struct stat> made = statusOf(copy);
    if (!made) {
        return Unexpected(made.error());
    }
    // Only a privileged user, or an owner giving a file to another of their groups, may do this;
    // anyone else patching a shared file would silently become its owner.
    if ((made->st_uid != status.st_uid || made->st_gid != status.st_gid) &&
        ::fchown(copy, status.st_uid, status.st_gid) != 0) {
        return lastFailure();
    }
    // After the owner, since a change of owner clears the set-user-ID and set-group-ID bits; before
    // the attributes, since an ACL sets the group bits of the mode to its mask.
    if (::fchmod(copy, status.st_mode & 07777) != 0) {
        return lastFailure();
    }
    for (const auto step : {copyAttributes, copyNtfsAttributes, copyInodeFlags}) {
        if (FileResult<void> copied = step(original, copy); !copied) {
            return copied;
        }
    }
    return {};
}

} // namespace vexilon::linux_io
