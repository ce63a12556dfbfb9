#pragma once

#include "core/files/file_error.h"
#include "core/files/file_identity.h"
#include "core/files/rewrite_record.h"
#include "core/rom/rom_image.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vexilon {

// How a commit put the new content in place.
enum class CommitRoute {
    NewCopy, // a complete new copy took the file's name, with everything the old one had
    InPlace, // the file itself was rewritten, behind a backup of its original while it was
};

// A file opened by one action and held until this object is destroyed: shared with other readers
// when opened for reading, without sharing when opened for writing.
class HeldFile {
public:
    virtual ~HeldFile() = default;

    // The file's size now.
    [[nodiscard]] virtual FileResult<std::int64_t> size() = 0;
    // The file the open found, or after a commit by a new copy, that copy; the same for every file
    // where no system tells.
    [[nodiscard]] virtual FileIdentity identity() const { return {}; }
    // The whole content; a file that delivers fewer bytes than its size fails without a reason.
    // Fails with NoMemory when no memory can be had for the content.
    [[nodiscard]] virtual FileResult<std::vector<std::uint8_t>> readWhole() = 0;
    // The whole content as an image, on the terms of readWhole. A file of the platform reads into
    // memory that is not cleared first, since the read fills it.
    [[nodiscard]] virtual FileResult<RomImage> readImage() {
        FileResult<std::vector<std::uint8_t>> bytes = readWhole();
        if (!bytes) {
            return Unexpected(std::move(bytes).error());
        }
        return RomImage(std::move(*bytes));
    }
    // Replaces the whole content of a file opened for reading and writing; succeeds only once the
    // new content is durably in place and verified. On a failure the file is byte for byte as it
    // was, unless the failure names where a copy of the original is kept: while a file that names
    // one is held, a stop of the process waits, so that the user is told first.
    [[nodiscard]] virtual FileResult<CommitRoute> commit(std::span<const std::uint8_t> content) = 0;

    // The record that an earlier rewrite in place of this file left, where one is there: the
    // rewrite did not end. None where the system keeps no records.
    [[nodiscard]] virtual FileResult<std::optional<RewriteRecord>> rewriteRecord() {
        return std::optional<RewriteRecord>();
    }
    // Removes that record, and with removeBackup the backup it names.
    virtual void forgetRewrite(const RewriteRecord& /*record*/, bool /*removeBackup*/) {}
};

// How long an open waits for another holder of the file, such as a second run of the tool that is
// about to finish, before it gives up, and how often it tries again meanwhile; the same on every
// platform.
inline constexpr auto kHeldFileWait = std::chrono::seconds(3);
inline constexpr auto kHeldFileRetry = std::chrono::milliseconds(25);

// What sizeByName gives for a name that leads to a folder rather than a file.
inline constexpr std::int64_t kFolderSize = -2;

// The platform's files as the flows see them.
class FileService {
public:
    virtual ~FileService() = default;

    // The size of the named file without opening it, or kFolderSize for a folder; fails when the
    // name is empty or names nothing.
    [[nodiscard]] virtual FileResult<std::int64_t> sizeByName(const std::string& path) = 0;
    // Fails when the file cannot be opened: missing, held by another program for longer than a
    // few seconds, no access. Readers share a file with each other; a writer holds it alone.
    [[nodiscard]] virtual FileResult<std::unique_ptr<HeldFile>>
    openForReading(const std::string& path) = 0;
    [[nodiscard]] virtual FileResult<std::unique_ptr<HeldFile>>
    openForReadWrite(const std::string& path) = 0;
    // Opens a document the user hands in, such as a stats file, for reading without any lock.
    [[nodiscard]] virtual FileResult<std::unique_ptr<HeldFile>>
    openDocument(const std::string& path) {
        return openForReading(path);
    }
    // Creates or replaces a file with the content as a whole, never leaving a part of it behind.
    [[nodiscard]] virtual FileResult<void> writeNewFile(const std::string& path,
                                                        std::span<const std::uint8_t> content) = 0;
    // True when both names lead to one existing file, through links and other spellings alike, so
    // that writing one would overwrite the other. A name that leads nowhere is no other file.
    [[nodiscard]] virtual bool isSameFile(const std::string& a, const std::string& b) = 0;
};

// The real files of this platform.
[[nodiscard]] std::unique_ptr<FileService> makePlatformFileService();

} // namespace vexilon
