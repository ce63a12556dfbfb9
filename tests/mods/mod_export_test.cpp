#include "core/mods/mod_export.h"

#include "core/rom/rom_revision.h"
#include "tests/mods/mod_roms.h"
#include "tests/support/memory_file_service.h"

#include <gtest/gtest.h>

namespace vexilon {
namespace {

using testing::Bytes;

// A window that holds a ROM of revision B while a clean ROM of revision A is still set writes no
// patch against it: its fields' bytes would land where revision A keeps other things.
TEST(ModExport, RefusesAgainstACleanRomOfTheOtherRevisionAndWritesNothing) {
    testing::MemoryFileService files;
    const LoadedRom cleanA = testing::loaded(testing::canonicalRom(RomRevision::RevisionA, 5));
    const LoadedRom romB = testing::loaded(testing::canonicalRom(RomRevision::RevisionB, 6));
    files.setFile("/mods/cleanA.nes",
                  Bytes(cleanA.image().bytes().begin(), cleanA.image().bytes().end()));
    files.setFile("/mods/game.nes",
                  Bytes(romB.image().bytes().begin(), romB.image().bytes().end()));
    FieldStore store = romB.fields;
    testing::nudge(store, 58);

    const Outcome<FieldRewrites> written =
        writeModPatch(files, store, cleanA, "/mods/cleanA.nes", RomRevision::RevisionB,
                      "/mods/game.nes", "/mods/mod.ips", PatchKind::Ips);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().fault, Fault::OtherRevision);
    EXPECT_EQ(textOf(written.error()), "cleanA.nes is revision A, the loaded rom revision B; "
                                       "compare with a rom of the same revision");
    EXPECT_FALSE(files.file("/mods/mod.ips").has_value());

    // Of the same revision the whole mod is written.
    EXPECT_TRUE(writeModPatch(files, store, cleanA, "/mods/cleanA.nes", RomRevision::RevisionA,
                              "/mods/game.nes", "/mods/mod.ips", PatchKind::Ips));
}

} // namespace
} // namespace vexilon
