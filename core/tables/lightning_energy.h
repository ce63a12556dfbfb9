#pragma once

#include "core/rom/anchor_set.h"
#include "core/rom/byte_writer.h"
#include "core/rom/field_id.h"
#include "core/rom/field_store.h"
#include "core/rom/field_value.h"
#include "core/rom/rom_image.h"
#include "core/tables/table_layout.h"

#include <array>
#include <cstdint>

namespace vexilon {

// Where one code byte comes from: a fixed byte of the game's code, or a digit of the value.
enum class CodeByteSource : std::uint8_t { Fixed, Units, Tens };

struct CodeByte {
    CodeByteSource source;
    std::uint8_t fixed = 0;
};

// The ten bytes of the game's code that compare the energy against the value: one digit suffices
// below longFrom, two digits from there on.
struct EnergyCodePatch {
    std::array<CodeByte, 10> shortForm;
    std::array<CodeByte, 10> longForm;
    std::int32_t longFrom;
};

// One plain digit byte of the value; the load reads only the sites marked read.
struct DigitSite {
    Anchor anchor;
    int distance;
    bool read;
};

// Field 278 keeps its units, tens and hundreds digits apart and is also applied by rewriting the
// game's code, so it has a layout of its own rather than a run.
struct LightningEnergyLayout {
    FieldId field;
    Bound bound;
    // Units, tens, hundreds: the order in which they are written.
    std::array<DigitSite, 3> digits;
    // The first of the ten code bytes.
    Anchor codeAnchor;
    int codeDistance;
    EnergyCodePatch code;
    RunLabels labels;
};

// Field 278, the energy the lightning weapon uses.
void decodeLightningEnergy(const RomImage& image, const AnchorSet& anchors, FieldStore& store);
void encodeLightningEnergy(const FieldStore& store, const AnchorSet& anchors, ByteWriter& writer);

[[nodiscard]] const LightningEnergyLayout& lightningEnergyLayout() noexcept;

// The code bytes for a value already inside the field's bound, in file order.
[[nodiscard]] std::array<std::uint8_t, 10> energyCodeBytes(std::int32_t value) noexcept;

} // namespace vexilon
