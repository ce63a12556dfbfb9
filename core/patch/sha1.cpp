/*
 * Hashes a buffer with SHA-1 and renders the digest as text. sha1Of hands the whole 64-byte blocks
 * to compress straight from the caller's memory, then builds a padded tail on the stack from what
 * remains and compresses that too. The five-word state is all that passes from one block to the
 * next, so the blocks must be taken in order.
 */
#include "core/patch/sha1.h"

#include <bit>
#include <cstddef>

namespace vexilon {
namespace {

constexpr std::size_t kBlockSize = 64;

// The state after one more 64-byte block, as FIPS 180-4 defines the compression.
void compress(std::array<std::uint32_t, 5>& state, const std::uint8_t* block) noexcept {
    std::array<std::uint32_t, 80> w{};
    for (std::size_t i = 0; i < 16; ++i) {
        // Joining the bytes by shifts gives a big-endian word on every host: 61 62 63 80 makes
        // 0x61626380.
        w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
               std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
    }
    for (std::size_t i = 16; i < 80; ++i) {
        w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    }
    std::uint32_t a = state[0];
    std::uint32_t b = state[1];
    std::uint32_t c = state[2];
    std::uint32_t d = state[3];
    std::uint32_t e = state[4];
    for (std::size_t i = 0; i < 80; ++i) {
        std::uint32_t f = 0;
        std::uint32_t k = 0;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const std::uint32_t next = std::rotl(a, 5) + f + e + k + w[i];
        // Each variable takes its neighbour's old value before that neighbour is overwritten, so
        // these moves must run from e up to a, with next computed beforehand from all five.
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

} // namespace

Sha1Digest sha1Of(std::span<const std::uint8_t> bytes) noexcept {
    std::array<std::uint32_t, 5> state{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    // Rounded down to whole blocks: 150 bytes give 128 and leave 22 for the tail.
    const std::size_t whole = bytes.size() / kBlockSize * kBlockSize;
    for (std::size_t at = 0; at < whole; at += kBlockSize) {
        compress(state, bytes.data() + at);
    }
    // The rest, a 1 bit, zeros and the length in bits fill one or two last blocks.
    std::array<std::uint8_t, 2 * kBlockSize> tail{};
    const std::size_t rest = bytes.size() - whole;
    for (std::size_t i = 0; i < rest; ++i) {
        tail[i] = bytes[whole + i];
    }
    tail[rest] = 0x80;
    // The 0x80 byte and eight length bytes must follow the rest: 55 bytes left over fill one block
    // exactly, 56 need a second.
    const std::size_t tailSize = rest + 1 + 8 <= kBlockSize ? kBlockSize : 2 * kBlockSize;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    for (std::size_t i = 0; i < 8; ++i) {
        // The lowest byte goes last, which makes the length big-endian at the very end of the
        // final block.
        tail[tailSize - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    for (std::size_t at = 0; at < tailSize; at += kBlockSize) {
        compress(state, tail.data() + at);
    }
    Sha1Digest digest{};
    for (std::size_t i = 0; i < 20; ++i) {
        // Most significant byte first: i = 5 takes state[1] >> 16.
        digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (24 - 8 * (i % 4)));
    }
    return digest;
}

std::string sha1Text(const Sha1Digest& digest) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * digest.size());
    for (const std::uint8_t byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

} // namespace vexilon
