#pragma once

#include "core/files/linux/posix_io.h"

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vexilon::posix {

// A file being made in a folder, that no name leads to until it is complete: an unnamed file
// where the file system has them, otherwise a hidden named one that a handler of SIGINT, SIGTERM
// and SIGHUP removes should the process be stopped before it is done. Destroying an unfinished
// one leaves nothing behind.
class NewFile {
public:
    // Nothing when the folder takes no new file (no write access, no space, no inodes); the
    // note says why. stem is a short form of the name the file stands for. The umask, or the
    // folder's default ACL, narrows the permissions as for any new file.
    [[nodiscard]] static std::optional<NewFile> create(const std::string& folder,
                                                       std::string_view stem, FailureNote& note,
                                                       mode_t permissions = 0600);
    ~NewFile();
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&&) = delete;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    [[nodiscard]] int fd() const noexcept { return m_fd; }

    // Puts the finished file in place of target, which lies in the same folder, in one rename.
    [[nodiscard]] bool replace(const std::string& target, FailureNote& note);
    // Gives the finished file a name of its own in its folder, "STEM.XXXXXX.SUFFIX", never
    // taking an existing one; the path, or nothing.
    [[nodiscard]] std::optional<std::string> keepAs(std::string_view suffix, FailureNote& note);

private:
    NewFile(std::string folder, std::string stem, int fd, std::string namedPath);

    // Closes the file, checked: closing is where a file system reports writes it had deferred.
    [[nodiscard]] bool close(FailureNote& note);
    // Gives the file one more name, the path it is given: through the process's handle while it
    // has no name, else as a hard link of the name it has.
    [[nodiscard]] std::function<bool(const std::string&)> linkAnother() const;

    std::string m_folder;
    std::string m_stem;
    int m_fd;
    std::string m_namedPath; // empty while the file has no name
};

} // namespace vexilon::posix
