/*
 * Applies a BPS patch to a source held in memory. readBps checks the magic, the length and the
 * patch's and source's CRCs before it reads a number, then the header's sizes, and only then lets
 * BpsApplier run the actions. The applier pulls numbers and literal bytes from a BpsReader that
 * both functions share, so the reader's position carries over from header to actions. A fault
 * travels up as text and becomes a PatchRefusal, and a target is returned only once its size and
 * CRC match the footer and header.
 */
#include "core/patch/bps_patch.h"

#include "core/patch/crc32.h"
#include "core/rom/little_endian.h"
#include "core/rom/rom_image.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace vexilon {

namespace {

// Three CRC-32s of four bytes each: the source's at 0, the target's at 4 and the patch's own at 8.
constexpr std::size_t kFooterSize = 12;
// The magic, three one-byte numbers (sizes and metadata length) and the footer.
constexpr std::size_t kSmallestPatch = kBpsMagic.size() + 3 + kFooterSize;
// Eight bytes of seven bits already say more than any file here can hold.
constexpr int kLongestNumber = 8;

Unexpected<PatchRefusal> failed(std::string text) {
    return Unexpected(PatchRefusal{std::move(text)});
}

std::string crcMismatch(std::uint32_t expected, std::uint32_t found) {
    return "(CRC32 " + crc32Text(expected) + " expected, " + crc32Text(found) + " found)";
}

std::uint32_t crcAt(std::span<const std::uint8_t> patch, std::size_t at) {
    return readLittleEndian32(patch.subspan(at).first<4>());
}

// The actions between the header and the footer, read from front to back; a read that would run
// into the footer fails instead.
class BpsReader {
public:
    // The patch must be at least as long as the footer, or the subtraction wraps; readBps tests
    // the length first.
    explicit BpsReader(std::span<const std::uint8_t> patch)
        : m_patch(patch.first(patch.size() - kFooterSize)) {}

    [[nodiscard]] std::size_t at() const noexcept { return m_at; }
    [[nodiscard]] std::size_t left() const noexcept { return m_patch.size() - m_at; }
    [[nodiscard]] bool done() const noexcept { return m_at == m_patch.size(); }
    // Neither skip nor bytes checks its count, so callers compare it with left() beforehand. Going
    // past the end would also make left() wrap and done() miss the end.
    void skip(std::size_t count) noexcept { m_at += count; }
    [[nodiscard]] std::span<const std::uint8_t> bytes(std::size_t count) noexcept {
        const auto taken = m_patch.subspan(m_at, count);
        m_at += count;
        return taken;
    }

    // Seven bits a byte, low first, the last byte marked by its top bit; each continuation adds
    // one to the rest. The fault, if the number runs past the actions or grows too large.
    [[nodiscard]] std::optional<std::string> number(std::uint64_t& value) noexcept {
        // The bytes 05 81 give 261: 5 from the first, 128 added for going on, then 1 times 128.
        // Without the added 128, short values could also be written in longer forms.
        const std::size_t start = m_at;
        value = 0;
        std::uint64_t shift = 1;
        for (int length = 0; length < kLongestNumber; ++length) {
            if (done()) {
                return "the number at patch byte " + std::to_string(start) +
                       " runs past the actions";
            }
            const std::uint8_t byte = m_patch[m_at++];
            value += (byte & 0x7Fu) * shift;
            if ((byte & 0x80u) != 0) {
                return std::nullopt;
            }
            shift <<= 7;
            value += shift;
        }
        // Reached after eight bytes without the end mark. The limit also keeps the sum well inside
        // 64 bits, so it cannot wrap.
        return "the number at patch byte " + std::to_string(start) + " is too large";
    }

private:
    std::span<const std::uint8_t> m_patch;
    std::size_t m_at = kBpsMagic.size();
};

// Applies the actions, with every read and write checked against the patch, the source and the
// promised target size.
class BpsApplier {
public:
    BpsApplier(std::span<const std::uint8_t> source, BpsReader& reader, std::size_t targetSize)
        : m_source(source), m_reader(reader), m_targetSize(targetSize) {
        // The size was held to kMaxRomFileSize by readBps, so a patch cannot ask for an
        // arbitrarily large block here.
        m_target.reserve(targetSize);
    }

    [[nodiscard]] std::optional<std::string> run() {
        while (!m_reader.done()) {
            const std::size_t start = m_reader.at();
            std::uint64_t command = 0;
            if (auto fault = m_reader.number(command)) {
                return fault;
            }
            const auto action = static_cast<BpsAction>(command & 3);
            // The low two bits choose the action and the rest is the length less one, so no action
            // is empty: 13 is action 1, TargetRead, with a length of 4.
            const std::uint64_t length = (command >> 2) + 1;
            // The target never outgrows m_targetSize because of this test, so the subtraction
            // cannot wrap, and a length that passes fits in size_t.
            if (length > m_targetSize - m_target.size()) {
                return actionAt(action, start) + " writes past the target's " +
                       std::to_string(m_targetSize) + " bytes";
            }
            if (auto fault = apply(action, static_cast<std::size_t>(length), start)) {
                return fault;
            }
        }
        return std::nullopt;
    }

    // Moves the bytes out, so it is called once, after run has succeeded.
    [[nodiscard]] std::vector<std::uint8_t> takeTarget() noexcept { return std::move(m_target); }

private:
    static std::string actionAt(BpsAction action, std::size_t at) {
        // Indexed by the action's number, so the order must follow the values of BpsAction.
        constexpr std::string_view kNames[] = {"SourceRead", "TargetRead", "SourceCopy",
                                               "TargetCopy"};
        return "the " + std::string(kNames[static_cast<std::size_t>(action)]) + " at patch byte " +
               std::to_string(at);
    }

    // Moves a copy's offset by the signed distance the patch gives: the low bit is the sign.
    [[nodiscard]] std::optional<std::string> move(std::uint64_t& offset) {
        std::uint64_t distance = 0;
        if (auto fault = m_reader.number(distance)) {
            return fault;
        }
        // A distance of 6 moves the offset 3 forward, 7 moves it 3 back. The callers check the
        // result, since the unsigned arithmetic may wrap.
        const std::uint64_t magnitude = distance >> 1;
        offset = (distance & 1) != 0 ? offset - magnitude : offset + magnitude;
        return std::nullopt;
    }

    [[nodiscard]] std::optional<std::string> apply(BpsAction action, std::size_t length,
                                                   std::size_t start) {
        switch (action) {
        case BpsAction::SourceRead: {
            // SourceRead has no offset of its own: it copies from the position in the source where
            // the target now ends, and leaves both copy offsets alone.
            const std::size_t from = m_target.size();
            // The first test guards the subtraction in the second, as the target may already be
            // longer than the source.
            if (from > m_source.size() || length > m_source.size() - from) {
                return actionAt(action, start) + " reads past the ROM's " +
                       std::to_string(m_source.size()) + " bytes";
            }
            m_target.insert(m_target.end(), m_source.begin() + static_cast<std::ptrdiff_t>(from),
                            m_source.begin() + static_cast<std::ptrdiff_t>(from + length));
            return std::nullopt;
        }
        case BpsAction::TargetRead: {
            if (length > m_reader.left()) {
                return actionAt(action, start) + " runs past the actions";
            }
            const auto bytes = m_reader.bytes(length);
            m_target.insert(m_target.end(), bytes.begin(), bytes.end());
            return std::nullopt;
        }
        case BpsAction::SourceCopy: {
            if (auto fault = move(m_sourceOffset)) {
                return fault;
            }
            // An offset moved below 0 wraps around to a huge number and fails here too.
            if (m_sourceOffset > m_source.size() || length > m_source.size() - m_sourceOffset) {
                return actionAt(action, start) + " reads outside the ROM's " +
                       std::to_string(m_source.size()) + " bytes";
            }
            const auto from = m_source.begin() + static_cast<std::ptrdiff_t>(m_sourceOffset);
            m_target.insert(m_target.end(), from, from + static_cast<std::ptrdiff_t>(length));
            // The next SourceCopy counts from the end of this one: after 4 bytes from offset 100
            // the offset is 104, and reading at 100 again takes the distance 9, 4 back.
            m_sourceOffset += length;
            return std::nullopt;
        }
        case BpsAction::TargetCopy: {
            if (auto fault = move(m_targetOffset)) {
                return fault;
            }
            // Testing the start is enough: each step writes one byte and moves one on, so the read
            // stays behind the end. An offset that wrapped below 0 fails here too. With a target
            // of one byte, a copy of 4 from offset 0 repeats that byte four times.
            if (m_targetOffset >= m_target.size()) {
                return actionAt(action, start) + " reads a target byte not yet written";
            }
            // Byte by byte: a copy may repeat the bytes it is writing itself.
            for (std::size_t i = 0; i < length; ++i) {
                m_target.push_back(m_target[static_cast<std::size_t>(m_targetOffset++)]);
            }
            return std::nullopt;
        }
        }
        return std::nullopt;
    }

    std::span<const std::uint8_t> m_source;
    // Held by reference: readBps has already moved the reader past the header and metadata, and
    // the reader must outlive the applier.
    BpsReader& m_reader;
    std::size_t m_targetSize;
    std::vector<std::uint8_t> m_target;
    // The two copy offsets are kept apart and last for the whole run, as each distance is relative
    // to the previous copy of the same kind.
    std::uint64_t m_sourceOffset = 0;
    std::uint64_t m_targetOffset = 0;
};

AppliedPatch readBps(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch) {
    if (patch.size() < kBpsMagic.size() ||
        !std::equal(kBpsMagic.begin(), kBpsMagic.end(), patch.begin())) {
        return failed("not a BPS patch: it does not begin with \"BPS1\"");
    }
    if (patch.size() < kSmallestPatch) {
        return failed("the patch is cut short: " + std::to_string(patch.size()) +
                      " bytes cannot hold a BPS header and its three CRC32s");
    }
    const std::size_t footer = patch.size() - kFooterSize;
    // A damaged file says so before any of its numbers is believed.
    const std::uint32_t patchCrc = crc32Of(patch.first(patch.size() - 4));
    if (crcAt(patch, footer + 8) != patchCrc) {
        return failed("the patch is damaged " + crcMismatch(crcAt(patch, footer + 8), patchCrc));
    }
    const std::uint32_t sourceCrc = crc32Of(source);
    if (crcAt(patch, footer) != sourceCrc) {
        return failed("the patch was made for another ROM " +
                      crcMismatch(crcAt(patch, footer), sourceCrc));
    }

    BpsReader reader(patch);
    std::uint64_t sourceSize = 0;
    std::uint64_t targetSize = 0;
    std::uint64_t metadataSize = 0;
    // The order is the order in the file; each read starts where the last one ended.
    for (std::uint64_t* value : {&sourceSize, &targetSize, &metadataSize}) {
        if (auto fault = reader.number(*value)) {
            return failed(std::move(*fault));
        }
    }
    if (sourceSize != source.size()) {
        return failed("the patch was made for a ROM of " + std::to_string(sourceSize) +
                      " bytes, this one has " + std::to_string(source.size()));
    }
    // Compared as 64 bits, before the cast to size_t and before any memory is reserved for the
    // target.
    if (targetSize > static_cast<std::uint64_t>(kMaxRomFileSize)) {
        return failed("the patch makes a file of " + std::to_string(targetSize) +
                      " bytes, more than any ROM");
    }
    if (metadataSize > reader.left()) {
        return failed("the metadata runs past the actions");
    }
    // The metadata is passed over unread, which leaves the reader on the first action.
    reader.skip(static_cast<std::size_t>(metadataSize));

    BpsApplier applier(source, reader, static_cast<std::size_t>(targetSize));
    if (auto fault = applier.run()) {
        return failed(std::move(*fault));
    }
    std::vector<std::uint8_t> target = applier.takeTarget();
    // run refuses to write too much, so a difference here means that the actions ended too early.
    if (target.size() != targetSize) {
        return failed("the actions make " + std::to_string(target.size()) +
                      " bytes where the patch promises " + std::to_string(targetSize));
    }
    const std::uint32_t targetCrc = crc32Of(target);
    if (crcAt(patch, footer + 4) != targetCrc) {
        return failed("the patched ROM is not the one the patch promises " +
                      crcMismatch(crcAt(patch, footer + 4), targetCrc));
    }
    return target;
}

} // namespace

// Turns a failed allocation into a refusal, so callers handle it like any other fault of the
// patch.
AppliedPatch applyBps(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch) {
    try {
        return readBps(source, patch);
    } catch (const std::bad_alloc&) {
        return failed("not enough memory to apply the patch");
    }
}

// Checks only the length and the magic, not the patch's CRC, so the value may come from a damaged
// file. That lets a caller ask for it after applyBps has refused the patch.
std::optional<std::uint32_t> bpsSourceCrc(std::span<const std::uint8_t> patch) noexcept {
    if (patch.size() < kSmallestPatch ||
        !std::equal(kBpsMagic.begin(), kBpsMagic.end(), patch.begin())) {
        return std::nullopt;
    }
    return crcAt(patch, patch.size() - kFooterSize);
}

} // namespace vexilon
