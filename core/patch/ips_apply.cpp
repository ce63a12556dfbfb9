/*
 * Decodes an IPS patch in one forward pass and shares that pass between applying the patch and
 * listing where it writes. readRecords checks each record and hands it to a callback: readIps's
 * callback writes into a growing copy of the source, while forEachIpsRecord's passes on only the
 * offset and size. Both work through an IpsReader, whose position after readRecords is just past
 * "EOF", and from there readIps looks for a truncation size. Format errors travel back as
 * PatchRefusal values.
 */
#include "core/patch/ips_patch.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace vexilon {

namespace {

constexpr std::size_t kTruncationSize = 3;
constexpr std::size_t kRleBodySize = 3;

// The patch's bytes read from front to back; every read checks the bounds first.
class IpsReader {
public:
    explicit IpsReader(std::span<const std::uint8_t> patch) : m_patch(patch) {}

    [[nodiscard]] std::size_t at() const noexcept { return m_at; }
    [[nodiscard]] std::size_t left() const noexcept { return m_patch.size() - m_at; }
    [[nodiscard]] bool startsWith(std::string_view text) const noexcept {
        return left() >= text.size() &&
               std::equal(text.begin(), text.end(),
                          m_patch.begin() + static_cast<std::ptrdiff_t>(m_at));
    }
    void skip(std::size_t count) noexcept { m_at += count; }
    // A big-endian number of count bytes; the caller has checked that they are there.
    [[nodiscard]] std::size_t number(std::size_t count) noexcept {
        std::size_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // Earlier bytes move up as each new one arrives: 01 02 03 gives 0x010203, or 66051.
            value = value << 8 | m_patch[m_at++];
        }
        return value;
    }
    [[nodiscard]] std::span<const std::uint8_t> bytes(std::size_t count) noexcept {
        const auto taken = m_patch.subspan(m_at, count);
        m_at += count;
        return taken;
    }

private:
    std::span<const std::uint8_t> m_patch;
    std::size_t m_at = 0;
};

Unexpected<PatchRefusal> failed(std::string text) {
    return Unexpected(PatchRefusal{std::move(text)});
}

std::string recordAt(std::size_t at) {
    return "the record at patch byte " + std::to_string(at);
}

// Reads the records up to "EOF", handing each one that writes to write(offset, size, bytes) where
// bytes is empty for a run of value; gives the first break of the format it meets.
template <typename Write>
std::optional<PatchRefusal> readRecords(IpsReader& reader, Write&& write) {
    if (!reader.startsWith(kIpsHeader)) {
        return PatchRefusal{"not an IPS patch: it does not begin with \"PATCH\""};
    }
    reader.skip(kIpsHeader.size());
    // A record at the offset that reads "EOF" cannot be told from the end, so the end wins.
    while (!reader.startsWith(kIpsEnd)) {
        const std::size_t start = reader.at();
        // With one or two bytes left not even "EOF" would fit, so the end marker is reported
        // missing; with three or four, a record has begun but its header is incomplete.
        if (reader.left() < kIpsRecordHeaderSize) {
            return PatchRefusal{reader.left() < kIpsEnd.size() ? "the patch ends before its \"EOF\""
                                                               : recordAt(start) + " is cut short"};
        }
        const std::size_t offset = reader.number(3);
        std::size_t size = reader.number(2);
        // Size 0 marks a run, and the real count and the byte follow: 00 00 10, 00 00, 00 04, FF
        // writes four FF bytes at offset 16.
        const bool rle = size == 0;
        std::span<const std::uint8_t> bytes;
        std::uint8_t value = 0;
        if (rle) {
            if (reader.left() < kRleBodySize) {
                return PatchRefusal{recordAt(start) + " is cut short"};
            }
            size = reader.number(2);
            value = static_cast<std::uint8_t>(reader.number(1));
        } else if (reader.left() < size) {
            return PatchRefusal{recordAt(start) + " is cut short"};
        } else {
            bytes = reader.bytes(size);
        }
        // Three bytes of offset and two of size cannot overflow the sum. Ending exactly at 16 MiB
        // is allowed: offset 0xFFFFFF passes with size 1 and is refused with size 2. This also
        // bounds how far readIps grows its target.
        if (offset + size > kIpsMaxTargetSize) {
            return PatchRefusal{recordAt(start) + " reaches past 16 MiB"};
        }
        // A run of no bytes writes nothing, and does not lengthen the file either.
        if (size != 0) {
            write(offset, size, bytes, value);
        }
    }
    reader.skip(kIpsEnd.size());
    return std::nullopt;
}

AppliedPatch readIps(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch) {
    IpsReader reader(patch);
    std::vector<std::uint8_t> target(source.begin(), source.end());
    std::optional<PatchRefusal> refusal =
        readRecords(reader, [&](std::size_t offset, std::size_t size,
                                std::span<const std::uint8_t> bytes, std::uint8_t value) {
            // Growing fills with zeros, so a record that starts beyond the end leaves a zeroed
            // gap: a 4-byte target and a 2-byte record at offset 6 give 8 bytes, with 4 and 5
            // zero.
            if (offset + size > target.size()) {
                target.resize(offset + size);
            }
            // Taken only after the resize, which may move the buffer and invalidate earlier
            // iterators.
            const auto into = target.begin() + static_cast<std::ptrdiff_t>(offset);
            if (bytes.empty()) {
                std::fill_n(into, size, value);
            } else {
                std::copy(bytes.begin(), bytes.end(), into);
            }
        });
    // Records before the broken one are already in target, but it is a local copy and is dropped
    // here.
    if (refusal) {
        return Unexpected(std::move(*refusal));
    }
    if (reader.left() == kTruncationSize) {
        const std::size_t size = reader.number(kTruncationSize);
        // The size may only cut or keep the length, measured after all records have grown the
        // target.
        if (size > target.size()) {
            return failed("the truncation size " + std::to_string(size) +
                          " is beyond the patched file's " + std::to_string(target.size()) +
                          " bytes");
        }
        target.resize(size);
    } else if (reader.left() != 0) {
        return failed("the patch goes on for " + std::to_string(reader.left()) +
                      " bytes after \"EOF\", where only a 3-byte truncation size may stand");
    }
    return target;
}

} // namespace

AppliedPatch applyIps(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch) {
    try {
        return readIps(source, patch);
    } catch (const std::bad_alloc&) {
        return failed("not enough memory to apply the patch");
    }
}

std::optional<PatchRefusal> forEachIpsRecord(std::span<const std::uint8_t> patch,
                                             const std::function<void(IpsSpan)>& onRecord) {
    IpsReader reader(patch);
    // Records ahead of a break have already reached onRecord when the refusal is returned.
    return readRecords(reader, [&](std::size_t offset, std::size_t size,
                                   std::span<const std::uint8_t>, std::uint8_t) {
        onRecord({offset, size});
    });
}

} // namespace vexilon
