#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// Appliers written apart from the writers, as other patching tools read the two formats; tests of
// the writers and of the command-line tool check the patches they make by applying them here.
namespace vexilon::testing {

// The count bytes of a patch or file from at, which the caller has checked are there.
inline std::span<const std::uint8_t> bytesAt(const std::vector<std::uint8_t>& bytes, std::size_t at,
                                             std::size_t count) {
    return std::span(bytes).subspan(at, count);
}

struct IpsRecord {
    std::size_t offset;
    std::size_t size;
    // A run of one byte value: a size of 0, then the count and the byte.
    bool run = false;
    bool operator==(const IpsRecord&) const = default;
};

// A plain applier, as patching tools read the format: it stops at the first offset that reads
// "EOF", so whatever follows it would be left unapplied and counted as garbage here.
inline std::vector<IpsRecord> applyIps(const std::vector<std::uint8_t>& patch,
                                       std::vector<std::uint8_t>& file) {
    if (patch.size() < 8 || std::string(patch.begin(), patch.begin() + 5) != "PATCH") {
        throw std::runtime_error("no PATCH header");
    }
    std::vector<IpsRecord> records;
    std::size_t at = 5;
    for (;;) {
        if (at + 3 > patch.size()) {
            throw std::runtime_error("patch ends inside a record");
        }
        const std::span<const std::uint8_t> mark = bytesAt(patch, at, 3);
        if (std::string(mark.begin(), mark.end()) == "EOF") {
            at += 3;
            break;
        }
        const std::size_t offset =
            std::size_t{patch[at]} << 16 | std::size_t{patch[at + 1]} << 8 | patch[at + 2];
        std::size_t size = std::size_t{patch[at + 3]} << 8 | patch[at + 4];
        at += 5;
        const bool run = size == 0;
        if (run) {
            if (at + 3 > patch.size()) {
                throw std::runtime_error("run record cut short");
            }
            size = std::size_t{patch[at]} << 8 | patch[at + 1];
            if (size == 0) {
                throw std::runtime_error("empty run");
            }
        } else if (at + size > patch.size()) {
            throw std::runtime_error("bad record size");
        }
        if (offset + size > file.size()) {
            file.resize(offset + size);
        }
        if (run) {
            std::ranges::fill(std::span(file).subspan(offset, size), patch[at + 2]);
            at += 3;
        } else {
            std::ranges::copy(bytesAt(patch, at, size), std::span(file).subspan(offset).begin());
            at += size;
        }
        records.push_back({offset, size, run});
    }
    if (at != patch.size()) {
        throw std::runtime_error("bytes after EOF");
    }
    return records;
}

inline std::uint32_t crcOf(const std::uint8_t* data, std::size_t size) {
    return static_cast<std::uint32_t>(crc32(0, data, static_cast<uInt>(size)));
}

inline std::uint32_t readCrc(const std::vector<std::uint8_t>& patch, std::size_t at) {
    return std::uint32_t{patch[at]} | std::uint32_t{patch[at + 1]} << 8 |
           std::uint32_t{patch[at + 2]} << 16 | std::uint32_t{patch[at + 3]} << 24;
}

// One action of a BPS patch: 0 SourceRead, 1 TargetRead, 2 SourceCopy, 3 TargetCopy.
struct BpsStep {
    int action;
    std::size_t length;
    bool operator==(const BpsStep&) const = default;
};

// A plain applier of the four actions, checking sizes and all three checksums; lists the actions
// in steps when given.
inline std::vector<std::uint8_t> applyBps(const std::vector<std::uint8_t>& patch,
                                          const std::vector<std::uint8_t>& source,
                                          std::vector<BpsStep>* steps = nullptr) {
    if (patch.size() < 16 || std::string(patch.begin(), patch.begin() + 4) != "BPS1") {
        throw std::runtime_error("no BPS1 header");
    }
    const std::size_t footer = patch.size() - 12;
    std::size_t at = 4;
    const auto number = [&] {
        std::uint64_t value = 0;
        std::uint64_t shift = 1;
        for (;;) {
            if (at >= footer) {
                throw std::runtime_error("number runs into the footer");
            }
            const std::uint8_t byte = patch[at++];
            value += (byte & 0x7F) * shift;
            if (byte & 0x80) {
                return value;
            }
            shift <<= 7;
            value += shift;
        }
    };
    if (number() != source.size()) {
        throw std::runtime_error("source size");
    }
    const std::uint64_t targetSize = number();
    at += number();
    std::vector<std::uint8_t> target;
    // Where the next SourceCopy and TargetCopy read, each moved by a signed distance.
    std::int64_t sourceAt = 0;
    std::int64_t targetAt = 0;
    const auto moved = [&](std::int64_t& offset) {
        const std::uint64_t distance = number();
        const auto size = static_cast<std::int64_t>(distance >> 1);
        offset += (distance & 1) != 0 ? -size : size;
        return static_cast<std::size_t>(offset);
    };
    while (at < footer) {
        const std::uint64_t command = number();
        const std::size_t length = (command >> 2) + 1;
        if (steps != nullptr) {
            steps->push_back({static_cast<int>(command & 3), length});
        }
        switch (command & 3) {
        case 0:
            for (std::size_t i = 0; i < length; ++i) {
                target.push_back(source.at(target.size()));
            }
            break;
        case 1: {
            if (at + length > footer) {
                throw std::runtime_error("literal runs into the footer");
            }
            const std::span<const std::uint8_t> literal = bytesAt(patch, at, length);
            target.insert(target.end(), literal.begin(), literal.end());
            at += length;
            break;
        }
        case 2: {
            const std::size_t from = moved(sourceAt);
            for (std::size_t i = 0; i < length; ++i) {
                target.push_back(source.at(from + i));
            }
            sourceAt += static_cast<std::int64_t>(length);
            break;
        }
        default: {
            const std::size_t from = moved(targetAt);
            if (from >= target.size()) {
                throw std::runtime_error("a target copy reads ahead");
            }
            for (std::size_t i = 0; i < length; ++i) {
                target.push_back(target[from + i]);
            }
            targetAt += static_cast<std::int64_t>(length);
            break;
        }
        }
    }
    if (target.size() != targetSize ||
        crcOf(source.data(), source.size()) != readCrc(patch, footer) ||
        crcOf(target.data(), target.size()) != readCrc(patch, footer + 4) ||
        crcOf(patch.data(), footer + 8) != readCrc(patch, footer + 8)) {
        throw std::runtime_error("size or checksum mismatch");
    }
    return target;
}

} // namespace vexilon::testing
