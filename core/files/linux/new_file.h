#pragma once

#include "core/files/linux/posix_io.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace vexilon::linux_io {

// A file being made in a held folder, that no name leads to until it is complete: an unnamed
// file where the file system has them, otherwise a hidden named one that a handler of SIGINT,
// SIGTERM and SIGHUP removes should the process be stopped before it is done. Every name is
// taken relative to the folder's descriptor. Destroying an unfinished one leaves nothing behind.
class NewFile {
public:
    // Fails when the folder takes no new file (no write access, no space, no inodes). stem is a
    // short form of the name the file stands for. The umask, or the folder's default ACL, narrows
    // the permissions as for any new file. The folder must outlive the file.
    [[nodiscard]] static FileResult<NewFile> create(const Folder& folder, std::string_view stem,
                                                    mode_t permissions = 0600);
    ~NewFile();
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&&) = delete;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    [[nodiscard]] int fd() const noexcept { return m_fd; }

    // Puts the finished file in place of the name in its folder, in one rename.
    [[nodiscard]] FileResult<void> replace(const std::string& name);
    // As replace, for a name that must still lead to the file expected right up to the rename,
    // and to the new file after it; otherwise the old file is put back where the file system can
    // swap two names, and a failure. Where it can, a file put under the name in the moment before
    // the rename is not replaced either. A name that leads elsewhere fails without a reason.
    using StillLeads = std::function<bool(const struct stat& expected)>;
    [[nodiscard]] FileResult<void>
    replaceChecked(const std::string& name, const struct stat& expected, const StillLeads& leads);
    // Gives the finished file a name of its own in its folder, "STEM.XXXXXX.SUFFIX", never
    // taking an existing one; the name. beforeNaming, when given, is told each name before the
    // file takes it, so that what names it elsewhere exists first; its failure is the keep's.
    using BeforeNaming = std::function<FileResult<void>(const std::string& name)>;
    [[nodiscard]] FileResult<std::string> keepAs(std::string_view suffix,
                                                 const BeforeNaming& beforeNaming = {});

private:
    NewFile(const Folder& folder, std::string stem, int fd, std::string name);

    // Closes the file, checked: closing is where a file system reports writes it had deferred.
    [[nodiscard]] FileResult<void> close();
    // Gives the finished file its hidden name, if it has none yet, and closes it.
    [[nodiscard]] FileResult<void> nameAndClose();
    // Gives the file one more name in its folder: through the process's handle while it has no
    // name, else as a hard link of the name it has.
    [[nodiscard]] std::function<bool(const std::string&)> linkAnother() const;

    const Folder* m_folder;
    std::string m_stem;
    int m_fd;
    std::string m_name; // empty while the file has no name
};

} // namespace vexilon::linux_io
