/*
 * Takes the size, CRC-32 and SHA-1 of a whole buffer and, if it starts with an iNES header, again
 * of what follows the header.
 */
#include "core/patch/rom_identity.h"

#include "core/patch/crc32.h"
#include "core/rom/rom_revision.h"

namespace vexilon {
namespace {

FileDigests digestsOf(std::span<const std::uint8_t> bytes) noexcept {
    return {bytes.size(), crc32Of(bytes), sha1Of(bytes)};
}

} // namespace

RomIdentity identifyRom(std::span<const std::uint8_t> bytes) noexcept {
    RomIdentity identity{digestsOf(bytes), std::nullopt};
    if (hasInesHeader(bytes)) {
        // subspan requires at least kInesHeaderSize bytes, so the header test comes first.
        identity.withoutHeader = digestsOf(bytes.subspan(kInesHeaderSize));
    }
    return identity;
}

std::string digestsText(const FileDigests& digests) {
    return std::to_string(digests.size) + " bytes, CRC32 " + crc32Text(digests.crc32) + ", SHA-1 " +
           sha1Text(digests.sha1);
}

} // namespace vexilon
