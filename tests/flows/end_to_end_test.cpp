/*
 * Takes a ROM through view, edit and patch and compares the result byte for byte with an expected
 * image. An EditSet holds both sides of that check: the texts typed into fields and the bytes they
 * must become at given anchors. The expected image starts as the fixture's own bytes, so a change
 * that no entry lists fails the test. A second test runs views and patches in a row on one rig and
 * counts what the host is told.
 */
#include "core/flows/messages.h"
#include "tests/flows/flow_rig.h"
#include "tests/support/memory_file_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vexilon::testing {
namespace {

// The text typed into a field and the text a later view shows for it. They can differ: kShortForm
// types $FF and expects 255 back.
struct Edit {
    FieldId id;
    const char* text;
    const char* shownAfterReload;
};

// Bytes expected from the given distance to an anchor onward; a negative distance starts before
// it. The ten bytes at -9 from lightningEnergyCode end on the anchor itself.
struct ExpectedBytes {
    Anchor anchor;
    std::ptrdiff_t distance;
    std::vector<std::uint8_t> bytes;
};

struct EditSet {
    std::vector<Edit> edits;
    std::vector<ExpectedBytes> writes;
};

// Field 278 is stored by decimal digits: 37 becomes 7 at the units anchor, 3 four bytes before it
// and 0 eight bytes before it. One field can also land in several places, as the 12 of field 279
// does at four tick anchors.
const EditSet kLongForm{
    {{58, "200", "200"},
     {147, "7", "7"},
     {136, "255", "255"},
     {278, "37", "37"},
     {279, "12", "12"},
     {280, "3", "3"}},
    {{Anchor::weaponDamage, 0, {200}},
     {Anchor::lightningBossDamage, 5, {7}},
     {Anchor::lightningDamage, 0, {255}},
     {Anchor::lightningEnergyUnits, 0, {7}},
     {Anchor::lightningEnergyUnits, -4, {3}},
     {Anchor::lightningEnergyUnits, -8, {0}},
     {Anchor::lightningEnergyCode,
      -9,
      {0xAD, 0x10, 0x04, 0xC9, 0x07, 0xAD, 0x11, 0x04, 0xE9, 0x03}},
     {Anchor::energyTick0, 0, {12}},
     {Anchor::energyTick1, 0, {12}},
     {Anchor::energyTick2, 0, {12}},
     {Anchor::energyTick3, 0, {12}},
     {Anchor::specialTick0, 0, {3}},
     {Anchor::specialTick1, 0, {3}}},
};

// No bytes are listed at distances -4 and -8 for the single digit 5 of field 278, so what the
// fixture holds there must come through unchanged.
const EditSet kShortForm{
    {{63, "$FF", "255"}, {278, "5", "5"}, {279, "1", "1"}, {280, "255", "255"}},
    {{Anchor::weaponDamage, 5, {0xFF}},
     {Anchor::lightningEnergyUnits, 0, {5}},
     {Anchor::lightningEnergyCode,
      -9,
      {0xAD, 0x11, 0x04, 0xD0, 0x08, 0xAD, 0x10, 0x04, 0xC9, 0x05}},
     {Anchor::energyTick0, 0, {1}},
     {Anchor::energyTick1, 0, {1}},
     {Anchor::energyTick2, 0, {1}},
     {Anchor::energyTick3, 0, {1}},
     {Anchor::specialTick0, 0, {255}},
     {Anchor::specialTick1, 0, {255}}},
};

// Zero bytes wherever a table lies, so that an unedited patch writes them back as they are;
// every other byte differs from its neighbours, so a stray write shows.
RomFixture romWithCanonicalTables(RomRevision revision) {
    const std::size_t extent = revisionExtent(revision);
    RomFixture rom(revision, extent + 1024, 0);
    const std::size_t tablesStart = rom.offsetOf(Anchor::armorDamage);
    // The scrambled stretches lie on either side of the tables: from 16 up to armorDamage, and the
    // 1024 bytes added past the extent.
    rom.scramble(16, tablesStart - 16, 3).scramble(extent, 1024, 4);
    return rom;
}

struct EndToEndCase {
    RomRevision revision;
    bool inMemory;
    const EditSet& editSet;
};

TEST(EndToEnd, ViewEditPatchWritesExactlyTheEditedBytes) {
    // Across the four cases each edit set meets both revisions and both kinds of file service.
    const EndToEndCase cases[] = {
        {RomRevision::RevisionA, false, kLongForm},
        {RomRevision::RevisionB, false, kShortForm},
        {RomRevision::RevisionA, true, kShortForm},
        {RomRevision::RevisionB, true, kLongForm},
    };
    for (const EndToEndCase& c : cases) {
        SCOPED_TRACE(std::string(revisionName(c.revision)) +
                     (c.inMemory ? " in memory" : " on disk"));
        const RomFixture rom = romWithCanonicalTables(c.revision);
        auto memory = std::make_unique<MemoryFileService>();
        // Taken before the move below hands the service to the rig; from then on the pointer is
        // good only while the rig lives.
        MemoryFileService* memoryFiles = memory.get();
        FlowRig rig = c.inMemory ? FlowRig(std::move(memory)) : FlowRig();
        std::string path;
        if (c.inMemory) {
            path = "/roms/vexilon.nes";
            memoryFiles->setFile(path, rom.bytes());
        } else {
            path = rig.put("vexilon.nes", rom.bytes());
        }
        const auto fileBytes = [&] {
            return c.inMemory ? *memoryFiles->file(path) : readFileBytes(path);
        };

        rig.view(path);
        // Copied before the edits, so that the second view can be checked on every field, edited
        // or not.
        FieldStore loaded = rig.store;
        for (const Edit& edit : c.editSet.edits) {
            rig.store.setText(edit.id, edit.text);
        }
        rig.patch();

        std::vector<std::uint8_t> expected = rom.bytes();
        for (const ExpectedBytes& write : c.editSet.writes) {
            const std::size_t at = rom.offsetOf(write.anchor, write.distance);
            std::ranges::copy(write.bytes, std::span(expected).subspan(at).begin());
        }
        EXPECT_EQ(rig.messages(), std::vector{shown(messages::kRomPatched, false)});
        const std::vector<std::uint8_t> patched = fileBytes();
        ASSERT_EQ(patched.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(patched[i], expected[i]) << "at offset " << i;
        }

        // A second view shows the edits and every other value as the first one did.
        rig.view(path);
        for (const Edit& edit : c.editSet.edits) {
            loaded.setText(edit.id, edit.shownAfterReload);
        }
        for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
            EXPECT_EQ(rig.store.text(id), loaded.text(id)) << "field " << id;
        }
    }
}

TEST(EndToEnd, TellsTheHostOnlyOfLoadsAndPatchesThatReachedEveryField) {
    FlowRig rig;
    const std::string game = rig.put("game.nes", RomFixture(RomRevision::RevisionA).bytes());
    const std::string other =
        rig.put("other.nes", RomFixture(RomRevision::Unrecognised, 4096, 0x5A).bytes());
    // The two counts are running totals after the step, not increments, so the steps depend on
    // their order and on sharing one rig.
    struct Step {
        const char* name;
        std::function<void()> act;
        int loaded;
        int patched;
    };
    const Step steps[] = {
        {"patch before any view", [&] { rig.patch(); }, 0, 0},
        {"view of another game", [&] { rig.view(other); }, 0, 0},
        {"view", [&] { rig.view(game); }, 1, 0},
        {"patch", [&] { rig.patch(); }, 1, 1},
        {"cancelled view", [&] { rig.view(""); }, 1, 1},
        {"patch of a file gone",
         [&] {
             std::filesystem::remove(game);
             rig.patch();
         },
         1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(rig.host.fieldsLoadedCount(), step.loaded);
        EXPECT_EQ(rig.host.fieldsPatchedCount(), step.patched);
    }
}

} // namespace
} // namespace vexilon::testing
