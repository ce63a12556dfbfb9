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

std::string stoppedText(const std::string& path, const std::string& backup) {
    return std::string(messages::kRewriteStoppedOf) + path +
           std::string(messages::kRewriteStoppedWhile) + backup +
           std::string(messages::kRewriteStoppedKept);
}

// The ROM held alone, with the record of its stopped rewrite.
struct Stopped {
    std::unique_ptr<HeldFile> file;
    RewriteRecord record;
};

Outcome<Stopped> openStopped(FileService& files, const std::string& path) {
    FileResult<std::unique_ptr<HeldFile>> file = files.openForReadWrite(path);
    if (!file) {
        return failed(Fault::CantOpenRom, std::move(file.error().reason));
    }
    FileResult<std::optional<RewriteRecord>> found = (*file)->rewriteRecord();
    if (!found) {
        return failed(Fault::CantReadFile, std::move(found.error().reason));
    }
    if (!*found) {
        return failed(Fault::NothingToRestore);
    }
    return Stopped{std::move(*file), std::move(**found)};
}

} // namespace

Outcome<void> checkStoppedRewrite(HeldFile& file, FileService& files,
                                  std::span<const std::uint8_t> content, const std::string& path) {
    FileResult<std::optional<RewriteRecord>> found = file.rewriteRecord();
    if (!found || !*found) {
        return {};
    }
    const RewriteRecord& record = **found;
    if (std::equal(content.begin(), content.end(), record.content.begin(), record.content.end())) {
        // The rewrite was complete; only its backup and record were left.
        file.forgetRewrite(record, true);
        return {};
    }
    const std::optional<std::vector<std::uint8_t>> original = readBackup(files, record.backup);
    if (!original) {
        file.forgetRewrite(record, false);
        return {};
    }
    if (std::equal(content.begin(), content.end(), original->begin(), original->end())) {
        file.forgetRewrite(record, true);
        return {};
    }
    if (isMixOf(content, *original, record.content)) {
        return Unexpected(Failure{Fault::RewriteStopped, stoppedText(path, record.backup)});
    }
    file.forgetRewrite(record, false);
    return {};
}

Outcome<std::string> restoreRom(FileService& files, const std::string& path) {
    Outcome<Stopped> stopped = openStopped(files, path);
    if (!stopped) {
        return Unexpected(std::move(stopped).error());
    }
    try {
        const std::optional<std::vector<std::uint8_t>> original =
            readBackup(files, stopped->record.backup);
        if (!original) {
            return failed(Fault::CantReadFile);
        }
        if (Outcome<CommitRoute> committed = commitContent(stopped->file, *original); !committed) {
            return Unexpected(std::move(committed).error());
        }
    } catch (const std::exception&) {
        return failed(Fault::CantWriteRom);
    }
    stopped->file->forgetRewrite(stopped->record, true);
    return std::move(stopped->record.backup);
}

Outcome<void> keepAsItIs(FileService& files, const std::string& path) {
    Outcome<Stopped> stopped = openStopped(files, path);
    if (!stopped) {
        return Unexpected(std::move(stopped).error());
    }
    stopped->file->forgetRewrite(stopped->record, false);
    return {};
}

} // namespace vexilon
