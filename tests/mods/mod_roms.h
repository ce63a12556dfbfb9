#pragma once

#include "core/flows/load_flow.h"
#include "core/mods/stats_bytes.h"
#include "core/rom/field_value.h"

#include "tests/patch/stats_change.h"

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

// ROMs for the tests of mods, built from the scrambled ROMs of the patch tests.
namespace vexilon::testing {

using Bytes = std::vector<std::uint8_t>;

// A field's value moved by one, away from the nearer end of its hundred, so that no bound takes
// the change back.
inline void nudge(FieldStore& store, FieldId id) {
    const std::int32_t value = readFieldValue(store, id);
    store.setText(id, formatFieldValue(value % 100 >= 50 ? value - 1 : value + 1));
}

// A scrambled ROM written once by "patch rom", so that every value is in its bound.
inline Bytes canonicalRom(RomRevision revision, std::uint32_t seed) {
    const Bytes scrambled = scrambledRomBytes(revision, seed);
    const AnchorSet& anchors = *anchorSetFor(revision);
    return encodeAll(scrambled, decodeAll(scrambled, anchors), anchors);
}

// The bytes as "view" loads them; throws for bytes that do not load.
inline LoadedRom loaded(const Bytes& bytes) {
    Outcome<LoadedRom> rom = loadImage(RomImage(bytes));
    if (!rom) {
        throw std::runtime_error("the fixture does not load: " + textOf(rom.error()));
    }
    return std::move(*rom);
}

// The offsets that hold no stats at the anchors, up to the end of the bytes.
inline std::vector<std::size_t> offsetsOutsideStats(const Bytes& bytes, const AnchorSet& anchors) {
    const std::vector<bool> stats = statsBytesOf(anchors);
    std::vector<std::size_t> outside;
    for (std::size_t offset = 0; offset < bytes.size(); ++offset) {
        if (offset >= stats.size() || !stats[offset]) {
            outside.push_back(offset);
        }
    }
    return outside;
}

} // namespace vexilon::testing
