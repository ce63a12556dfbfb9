#include "core/files/commit_policy.h"

#include <algorithm>
#include <utility>

namespace vexilon {
namespace {

// Fewer bytes than this between two changed runs cost less to rewrite than a write call more.
constexpr std::size_t kMergeGap = 256;

template <typename T>
Unexpected<FileError> failureOf(FileResult<T>&& result) {
    return Unexpected(std::move(result).error());
}

struct Range {
    std::size_t offset;
    std::size_t length;
};

// The runs of bytes where content differs from original, and past the end of the shorter one.
std::vector<Range> changedRanges(std::span<const std::uint8_t> original,
                                 std::span<const std::uint8_t> content) {
    std::vector<Range> ranges;
    const std::size_t common = std::min(original.size(), content.size());
    for (std::size_t at = 0; at < common;) {
        if (original[at] == content[at]) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < common && original[at] != content[at]) {
            ++at;
        }
        // Runs close together go out as one write; the bytes between them are written unchanged.
        if (!ranges.empty() && start - (ranges.back().offset + ranges.back().length) < kMergeGap) {
            ranges.back().length = at - ranges.back().offset;
        } else {
            ranges.push_back({start, at - start});
        }
    }
    if (content.size() > common) {
        ranges.push_back({common, content.size() - common});
    }
    return ranges;
}

// The part of a range that lies within bytes.
std::span<const std::uint8_t> within(std::span<const std::uint8_t> bytes, const Range& range) {
    if (range.offset >= bytes.size()) {
        return {};
    }
    return bytes.subspan(range.offset, std::min(range.length, bytes.size() - range.offset));
}

// Writes the ranges of content, sets the length and proves all of it on the disk.
FileResult<void> writeAndProve(CommitPlatform& platform, std::span<const std::uint8_t> content,
                               std::size_t oldSize, const std::vector<Range>& ranges) {
    for (const Range& range : ranges) {
        if (FileResult<void> written = platform.writeAt(range.offset, within(content, range));
            !written) {
            return written;
        }
    }
    if (FileResult<void> flushed = platform.resizeAndFlush(oldSize, content.size()); !flushed) {
        return flushed;
    }
    if (FileResult<void> sized = platform.hasSize(content.size()); !sized) {
        return sized;
    }
    for (const Range& range : ranges) {
        if (FileResult<void> held = platform.holdsAt(range.offset, within(content, range)); !held) {
            return held;
        }
    }
    return {};
}

// The record names in the state folder and, hidden, beside the file.
std::string stateName(const FileIdentity& file) {
    return recordName(file);
}
std::string besideName(const FileIdentity& file) {
    return "." + recordName(file);
}

// Makes the record durable: in the state folder, or where that takes none, beside the file; a
// rewrite that cannot have one is not begun.
FileResult<void> keepRecord(CommitPlatform& platform, const RewriteRecord& record) {
    const std::vector<std::uint8_t> stored = storedRecord(record);
    const FileIdentity file = platform.identity();
    if (FileResult<void> kept = platform.keepRecord(KeptPlace::State, stateName(file), stored)) {
        return kept;
    }
    return platform.keepRecord(KeptPlace::Beside, besideName(file), stored);
}

void dropRecord(CommitPlatform& platform) {
    const FileIdentity file = platform.identity();
    platform.dropRecord(KeptPlace::State, stateName(file));
    platform.dropRecord(KeptPlace::Beside, besideName(file));
}

// A backup beside the file where its folder takes one, else in the state folder. A folder that
// takes no copy is no failure of the patch yet: the state folder may. When neither takes one, the
// reason is the one of the folder beside the file, unless the state folder is not safe.
FileResult<Backup> backUp(CommitPlatform& platform, std::span<const std::uint8_t> original,
                          const CommitPlatform::BeforeNaming& record) {
    FileResult<Backup> beside = platform.backUp(KeptPlace::Beside, original, record);
    if (beside) {
        return beside;
    }
    FileResult<Backup> state = platform.backUp(KeptPlace::State, original, record);
    if (state) {
        return state;
    }
    if (state.error().fault == FileFault::Unsafe) {
        return Unexpected(
            FileError{FileFault::Unsafe, 0, std::string(kNoSafeBackup) + state.error().reason});
    }
    return failureOf(beside.error().code != 0 ? std::move(beside) : std::move(state));
}

// Puts the original ranges back after a failed write; the whole file is then compared with the
// original.
bool putBack(CommitPlatform& platform, std::span<const std::uint8_t> original, std::size_t written,
             const std::vector<Range>& ranges) {
    return writeAndProve(platform, original, written, ranges) && platform.holdsAt(0, original);
}

// The rewrite behind the backup and the record of an earlier, stopped one, which stay.
FileResult<void> rewriteBehindEarlier(CommitPlatform& platform, std::string earlierBackup,
                                      std::span<const std::uint8_t> content,
                                      std::span<const std::uint8_t> original,
                                      const std::vector<Range>& ranges,
                                      StopsDeferred& stopsDeferred,
                                      std::optional<StopsDeferred>& stopsUntilTold) {
    FileResult<void> written = writeAndProve(platform, content, original.size(), ranges);
    if (written) {
        written = platform.stillNamed();
    }
    if (!written && !putBack(platform, original, content.size(), ranges)) {
        written.error().originalKeptIn = std::move(earlierBackup);
        stopsUntilTold.emplace(std::move(stopsDeferred));
    }
    return written;
}

// The earlier record's backup, when it holds exactly the content.
std::optional<std::string> earlierBackupHolding(CommitPlatform& platform,
                                                std::span<const std::uint8_t> content) {
    FileResult<std::optional<RewriteRecord>> earlier = findRewrite(platform);
    if (!earlier || !*earlier) {
        return std::nullopt;
    }
    const std::optional<Backup> backup = platform.backupAt((*earlier)->backup);
    if (!backup || !platform.backupHolds(*backup, content)) {
        return std::nullopt;
    }
    return std::move((*earlier)->backup);
}

FileResult<void> commitInPlace(CommitPlatform& platform, std::span<const std::uint8_t> content,
                               std::optional<StopsDeferred>& stopsUntilTold) {
    FileResult<std::vector<std::uint8_t>> original = platform.read();
    if (!original) {
        return failureOf(std::move(original));
    }
    const std::vector<Range> ranges = changedRanges(*original, content);
    if (ranges.empty() && content.size() == original->size()) {
        return platform.stillNamed();
    }
    // From the backup until it is removed again, a stop waits for the commit's end.
    StopsDeferred stopsDeferred;
    if (std::optional<std::string> earlier = earlierBackupHolding(platform, content)) {
        return rewriteBehindEarlier(platform, std::move(*earlier), content, *original, ranges,
                                    stopsDeferred, stopsUntilTold);
    }
    // Whatever ends the process once the backup has its name, the next open of the file learns
    // of it from the record: the record names the copy before the copy has the name, so that no
    // stop leaves a backup that nothing names.
    const auto record = [&](const std::string& backupPath) {
        return keepRecord(platform, {backupPath, {content.begin(), content.end()}});
    };
    FileResult<Backup> backup = backUp(platform, *original, record);
    if (!backup) {
        dropRecord(platform);
        return failureOf(std::move(backup)); // nothing was written: without a copy, no rewrite
    }
    // The backup goes before the record, so that a stop between them leaves a record whose file
    // is whole, which the next open clears, and never a backup that nothing names.
    const auto finish = [&] {
        platform.removeBackup(*backup);
        dropRecord(platform);
    };
    FileResult<void> written = writeAndProve(platform, content, original->size(), ranges);
    if (written) {
        written = platform.stillNamed();
    }
    if (written) {
        finish();
        return {};
    }
    if (!putBack(platform, *original, content.size(), ranges)) {
        // Moved, not copied: no memory is asked for now.
        written.error().originalKeptIn = std::move(backup->path);
        stopsUntilTold.emplace(std::move(stopsDeferred));
        return written;
    }
    finish();
    return written;
}

} // namespace

FileResult<CommitRoute> commitByPolicy(CommitPlatform& platform,
                                       std::span<const std::uint8_t> content,
                                       std::optional<StopsDeferred>& stopsUntilTold) {
    // Where the name no longer leads to the file this action holds, replacing it would write
    // into some other file.
    if (FileResult<void> named = platform.stillNamed(); !named) {
        return failureOf(std::move(named));
    }
    if (std::optional<FileResult<void>> replaced = platform.replaceByNewCopy(content)) {
        if (!*replaced) {
            return failureOf(std::move(*replaced));
        }
        return CommitRoute::NewCopy;
    }
    if (FileResult<void> rewritten = commitInPlace(platform, content, stopsUntilTold); !rewritten) {
        return failureOf(std::move(rewritten));
    }
    return CommitRoute::InPlace;
}

FileResult<std::optional<RewriteRecord>> findRewrite(CommitPlatform& platform) {
    const FileIdentity file = platform.identity();
    for (const auto& [place, name] : {std::pair{KeptPlace::State, stateName(file)},
                                      std::pair{KeptPlace::Beside, besideName(file)}}) {
        FileResult<std::optional<std::vector<std::uint8_t>>> stored =
            platform.findRecord(place, name);
        if (!stored) {
            return failureOf(std::move(stored));
        }
        if (*stored) {
            return recordFromStored(**stored);
        }
    }
    return std::optional<RewriteRecord>();
}

void forgetRewrite(CommitPlatform& platform, const RewriteRecord& record, bool removeBackup) {
    if (removeBackup) {
        const std::optional<Backup> backup = platform.backupAt(record.backup);
        if (backup && backup->name.ends_with(kBackupSuffix) &&
            backup->name.size() > kBackupSuffix.size()) {
            platform.removeBackup(*backup);
        }
    }
    dropRecord(platform);
}

} // namespace vexilon
