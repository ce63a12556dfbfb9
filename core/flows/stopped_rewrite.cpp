#include "core/flows/stopped_rewrite.h"

#include "core/files/rewrite_record.h"
#include "core/flows/messages.h"
#include "core/flows/patch_flow.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace vexilon {
namespace {

// The backup's content, or nothing where it cannot be read whole.
std::optional<std::vector<std::uint8_t>> readBackup(FileService& files, const std::string& path) {
    FileResult<std::unique_ptr<HeldFile>> backup = files.openDocument(path);
    if (!backup) {
        return std::nullopt;
    }
    FileResult<std::vector<std::uint8_t>> bytes = (*backup)->readWhole();
    if (!bytes) {
        return std::nullopt;
    }
    return std::move(*bytes);
}

// Whether every byte of content is the one of either, as a rewrite of one into the other leaves
// it wherever it stopped, whether writing the new bytes or putting the old ones back.
bool isMixOf(std::span<const std::uint8_t> content, std::span<const std::uint8_t> one,
             std::span<const std::uint8_t> other) {
    if (content.size() != one.size() && content.size() != other.size()) {
        return false;
    }
    for (std::size_t at = 0; at < content.size(); ++at) {
        const bool fromOne = at < one.size() && content[at] == one[at];
        const bool fromOther = at < other.size() && content[at] == other[at];
        if (!fromOne && !fromOther) {
            return false;
        }
    }
    return true;
}

bool same(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// What the record of an earlier rewrite tells of the file as it is now, and the backup's content
// where the file is torn.
struct Found {
    enum class Left {
        Whole, // what the rewrite wrote, or the original: the record and the backup go
        Torn,  // a mix of the two, which only the backup can make whole again
        Other, // another file, or a backup that cannot be read: the record goes, any backup stays
    } left;
    std::optional<std::vector<std::uint8_t>> original{};
};

Found whatWasLeft(FileService& files, std::span<const std::uint8_t> content,
                  const RewriteRecord& record) {
    if (same(content, record.content)) {
        // The rewrite was complete; only its backup and record were left.
        return {Found::Left::Whole};
    }
    std::optional<std::vector<std::uint8_t>> original = readBackup(files, record.backup);
    if (!original) {
        return {Found::Left::Other};
    }
    if (same(content, *original)) {
        return {Found::Left::Whole};
    }
    if (isMixOf(content, *original, record.content)) {
        return {Found::Left::Torn, std::move(original)};
    }
    return {Found::Left::Other};
}

// Forgets the record of a file that is not torn, and removes the backup of one that is whole.
void settle(HeldFile& file, const RewriteRecord& record, Found::Left left) {
    file.forgetRewrite(record, left == Found::Left::Whole);
}

std::string stoppedText(const std::string& path, const std::string& backup) {
    return std::string(messages::kRewriteStoppedOf) + path +
           std::string(messages::kRewriteStoppedWhile) + backup +
           std::string(messages::kRewriteStoppedKept);
}

// The ROM held alone, torn by the rewrite that its record tells of, and the backup's content.
struct Stopped {
    std::unique_ptr<HeldFile> file;
    RewriteRecord record;
    std::vector<std::uint8_t> original;
};

// Only a file that the stopped rewrite left torn has something to restore or keep: one found
// whole is settled as any open settles it, and has nothing, as has a file whose number another
// file now has, whatever the backup holds.
Outcome<Stopped> openStopped(FileService& files, const std::string& path) {
    FileResult<std::unique_ptr<HeldFile>> file = files.openForReadWrite(path);
    if (!file) {
        return failed(Fault::CantOpenRom, std::move(file.error().reason));
    }
    FileResult<std::optional<RewriteRecord>> record = (*file)->rewriteRecord();
    if (!record) {
        return failed(Fault::CantReadFile, std::move(record.error().reason));
    }
    if (!*record) {
        return failed(Fault::NothingToRestore);
    }
    const FileResult<std::vector<std::uint8_t>> content = (*file)->readWhole();
    if (!content) {
        return failed(Fault::CantReadFile, content.error().reason);
    }
    Found found = whatWasLeft(files, *content, **record);
    if (found.left != Found::Left::Torn) {
        settle(**file, **record, found.left);
        return failed(Fault::NothingToRestore);
    }
    return Stopped{std::move(*file), std::move(**record), std::move(*found.original)};
}

} // namespace

Outcome<void> checkStoppedRewrite(HeldFile& file, FileService& files,
                                  std::span<const std::uint8_t> content, const std::string& path) {
    FileResult<std::optional<RewriteRecord>> record = file.rewriteRecord();
    if (!record || !*record) {
        return {};
    }
    const Found found = whatWasLeft(files, content, **record);
    if (found.left == Found::Left::Torn) {
        return Unexpected(Failure{Fault::RewriteStopped, stoppedText(path, (*record)->backup)});
    }
    settle(file, **record, found.left);
    return {};
}

Outcome<std::string> restoreRom(FileService& files, const std::string& path) {
    Outcome<Stopped> stopped = openStopped(files, path);
    if (!stopped) {
        return Unexpected(std::move(stopped).error());
    }
    try {
        if (Outcome<CommitRoute> committed = commitContent(stopped->file, stopped->original);
            !committed) {
            return Unexpected(std::move(committed).error());
        }
    } catch (const std::exception&) {
        return failed(Fault::CantWriteRom);
    }
    stopped->file->forgetRewrite(stopped->record, true);
    return std::move(stopped->record.backup);
}

Outcome<std::string> keepAsItIs(FileService& files, const std::string& path) {
    Outcome<Stopped> stopped = openStopped(files, path);
    if (!stopped) {
        return Unexpected(std::move(stopped).error());
    }
    stopped->file->forgetRewrite(stopped->record, false);
    return std::move(stopped->record.backup);
}

} // namespace vexilon
