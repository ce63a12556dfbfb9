// Writes the synthetic ROMs that the page's tests load, one of each revision, into the folder
// given: every byte after the header pseudo-random, so that every field holds a value of its own,
// and the revision's signature kept.
#include "core/rom/rom_revision.h"
#include "tests/support/rom_fixture.h"

#include <filesystem>
#include <iostream>
#include <span>

namespace {

void writeFixture(vexilon::RomRevision revision, std::uint32_t seed,
                  const std::filesystem::path& path) {
    using vexilon::testing::RomFixture;
    const RomFixture signedOnly(revision);
    RomFixture rom(revision);
    rom.scramble(16, rom.bytes().size(), seed);
    for (const vexilon::RevisionSignature& signature : vexilon::kRevisionSignatures) {
        if (signature.revision == revision) {
            rom.set(signature.offset, std::span(signedOnly.bytes()).subspan(signature.offset, 4));
        }
    }
    rom.writeTo(path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_web_fixtures FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    writeFixture(vexilon::RomRevision::RevisionA, 7, folder / "rom-a.nes");
    writeFixture(vexilon::RomRevision::RevisionB, 11, folder / "rom-b.nes");
    return 0;
}
