#pragma once

#include "core/rom/rom_image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vexilon {

// A file opened by one action and held until this object is destroyed: shared with other readers
// when opened for reading, without sharing when opened for writing.
class RomFile {
public:
    virtual ~RomFile() = default;

    // The file's size now, or -1 when it cannot be taken.
    [[nodiscard]] virtual std::int64_t size() = 0;
    // The whole content, or nothing when the read fails or delivers fewer bytes than the size.
    // Throws std::bad_alloc when no memory can be had for the content.
    [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> readWhole() = 0;
    // The whole content as an image, on the terms of readWhole. A file of the platform reads into
    // memory that is not cleared first, since the read fills it.
    [[nodiscard]] virtual std::optional<RomImage> readImage() {
        std::optional<std::vector<std::uint8_t>> bytes = readWhole();
        if (!bytes) {
            return std::nullopt;
        }
        return RomImage(std::move(*bytes));
    }
    // Replaces the whole content of a file opened for reading and writing. True only once the new
    // content is durably in place and verified; on false the file is byte for byte as it was,
    // unless originalKeptIn() names a copy of the original.
    [[nodiscard]] virtual bool commit(std::span<const std::uint8_t> content) = 0;
    // After a failed commit that could not put the file back as it was: where a complete copy of
    // the original content is kept. Empty when the file is byte for byte what it was. While a
    // file that names one is held, a stop of the process waits, so that the user is told first.
    [[nodiscard]] virtual std::string originalKeptIn() const { return {}; }
};

// The platform's files as the flows see them.
class FileService {
public:
    virtual ~FileService() = default;

    // The size of the named file without opening it: -1 when the name is empty or names nothing,
    // -2 when it names a folder.
    [[nodiscard]] virtual std::int64_t sizeByName(const std::string& path) = 0;
    // nullptr when the file cannot be opened: missing, held by another program for longer than a
    // few seconds, no access. Readers share a file with each other; a writer holds it alone.
    [[nodiscard]] virtual std::unique_ptr<RomFile> openForReading(const std::string& path) = 0;
    [[nodiscard]] virtual std::unique_ptr<RomFile> openForReadWrite(const std::string& path) = 0;
    // Opens a document the user hands in, such as a stats file, for reading without any lock.
    [[nodiscard]] virtual std::unique_ptr<RomFile> openDocument(const std::string& path) {
        return openForReading(path);
    }
    // Creates or replaces a file with the content as a whole, never leaving a part of it behind.
    [[nodiscard]] virtual bool writeNewFile(const std::string& path,
                                            std::span<const std::uint8_t> content) = 0;
    // The system's own words for why the last failed operation failed ("Read-only file system"),
    // or the empty text when it gave none. Each operation that opens or names a file starts anew.
    [[nodiscard]] virtual std::string systemReason() const { return {}; }
};

// The real files of this platform.
[[nodiscard]] std::unique_ptr<FileService> makePlatformFileService();

} // namespace vexilon
