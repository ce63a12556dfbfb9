/*
 * Holds the expected shape of the eight tables and the checks that run lists of cases against it.
 * Each case gets a new scrambled fixture and a new store, so cases cannot affect one another. The
 * encoding checks compare the whole buffer and also the count of written offsets, because a byte
 * rewritten with its old value does not show in the buffer. Places are given as anchor plus
 * distance and resolved through the fixture's anchors, so the same case can run on either
 * revision.
 */
#include "tests/tables/table_test_support.h"

#include "core/rom/field_value.h"
#include "core/rom/little_endian.h"
#include "core/tables/armor_damage.h"
#include "core/tables/enemy_stats.h"
#include "core/tables/energy_and_sw_time.h"
#include "core/tables/field_storage.h"
#include "core/tables/fire_limits.h"
#include "core/tables/hit_table.h"
#include "core/tables/lightning_energy.h"
#include "core/tables/tick_speeds.h"
#include "core/tables/weapon_damage.h"
#include "tests/support/written_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace vexilon {

// googletest finds this overload through the argument's namespace, so it belongs in vexilon and
// not in vexilon::testing.
void PrintTo(RomRevision revision, std::ostream* out) {
    *out << revisionName(revision);
}

} // namespace vexilon

namespace vexilon::testing {
namespace {

using enum Anchor;

// Plain decimal digits, valid for every digit encoding and as packed BCD.
std::uint8_t decimalDigit(std::size_t index) {
    // Gives 3, 0, 7, 4 for the indexes 0 to 3 and goes through all ten digits before it repeats,
    // so neighbouring bytes differ.
    return static_cast<std::uint8_t>((index * 7 + 3) % 10);
}

// Packed BCD with both nibbles from 0 to 9.
std::uint8_t packedDigits(std::size_t index) {
    // The remainder binds tighter than the shift, and the shift tighter than the or: index 0 gives
    // 1 and 2, hence 0x12, and index 1 gives 4 and 9, hence 0x49.
    return static_cast<std::uint8_t>((index * 3 + 1) % 10 << 4 | (index * 7 + 2) % 10);
}

// The order inside each entry counts as well: stretches stand in write order and fields in the
// order they are set, which is why tick speeds lists 280 before 279. An entry without a last
// member has a null canonicalByte. Distances may be negative: the ten bytes from
// lightningEnergyCode - 9 end on the anchor itself.
std::vector<TableUnderTest> makeTables() {
    return {
        {"tick speeds",
         &kTickSpeedsLayout,
         {{energyTick0, 0, 1},
          {energyTick1, 0, 1},
          {energyTick2, 0, 1},
          {energyTick3, 0, 1},
          {specialTick0, 0, 1},
          {specialTick1, 0, 1}},
         {280, 279}},
        {"lightning energy",
         nullptr,
         {{lightningEnergyUnits, 0, 1},
          {lightningEnergyUnits, -4, 1},
          {lightningEnergyUnits, -8, 1},
          {lightningEnergyCode, -9, 10}},
         {278},
         decimalDigit},
        {"weapon damage",
         &kWeaponDamageLayout,
         {{lightningDamage, 0, 6}, {lightningBossDamage, 0, 6}, {weaponDamage, 0, 102}},
         fieldRange(58, 147)},
        {"armor damage",
         &kArmorDamageLayout,
         {{armorDamage, 0, 60}},
         fieldRange(148, 207),
         packedDigits},
        {"energy and SW time",
         &kEnergyAndSwTimeLayout,
         {{energyValues, 0, 18}, {swTimeLimit, 0, 18}},
         fieldRange(208, 219),
         decimalDigit},
        {"hit table",
         &kHitTableLayout,
         {{hit1, 0, 12}, {hit2, 0, 12}, {hit3, 0, 12}},
         fieldRange(220, 237),
         decimalDigit},
        {"fire limits",
         &kFireLimitsLayout,
         {{maxBullets, 0, 11}, {autofire, 0, 22}},
         fieldRange(238, 270)},
        {"enemy stats",
         &kEnemyStatsLayout,
         {{enemyStats, 0, 10}, {enemyTimers, 0, 2}},
         fieldRange(271, 277),
         decimalDigit},
    };
}

// Adds as signed numbers, so a distance of -9 from an anchor at 1000 gives 991. The sum must not
// fall below 0, as it would turn into a huge offset.
std::size_t offsetAt(const AnchorSet& anchors, Anchor anchor, int distance) {
    return static_cast<std::size_t>(static_cast<long long>(anchors[anchor]) + distance);
}

} // namespace

void TableUnderTest::decode(const RomImage& image, const AnchorSet& anchors,
                            FieldStore& store) const {
    // A null layout stands for the lightning energy table here and in encode, so a second table
    // without a layout would need another way to be told apart.
    if (layout == nullptr) {
        decodeLightningEnergy(image, anchors, store);
    } else {
        decodeLayout(*layout, image, anchors, store);
    }
}

void TableUnderTest::encode(const FieldStore& store, const AnchorSet& anchors,
                            ByteWriter& writer) const {
    if (layout == nullptr) {
        encodeLightningEnergy(store, anchors, writer);
    } else {
        encodeLayout(*layout, store, anchors, writer);
    }
}

const std::vector<TableUnderTest>& tablesUnderTest() {
    // Built on the first call and kept until the program ends, so the references that this
    // function and tableUnderTest return stay valid.
    static const std::vector<TableUnderTest> tables = makeTables();
    return tables;
}

const TableUnderTest& tableUnderTest(std::string_view name) {
    for (const TableUnderTest& table : tablesUnderTest()) {
        if (table.name == name) {
            return table;
        }
    }
    // A misspelt name throws and fails the calling test, so the function has no empty result to
    // check for.
    throw std::invalid_argument("no table under test named " + std::string(name));
}

// Both ends are included: 58 to 147 gives 90 ids. A first id above the last gives an empty list.
std::vector<FieldId> fieldRange(FieldId first, FieldId last) {
    std::vector<FieldId> ids;
    for (FieldId id = first; id <= last; ++id) {
        ids.push_back(id);
    }
    return ids;
}

// An offset that two stretches share would count twice, which the test over all tables relies on
// to notice an overlap.
std::size_t writtenByteCount(const TableUnderTest& table) {
    std::size_t count = 0;
    for (const Stretch& stretch : table.writes) {
        count += static_cast<std::size_t>(stretch.count);
    }
    return count;
}

// Position i in the result is the table's i-th written byte, the index that canonicalByte takes.
// For lightning energy, indexes 0 to 2 are the three single bytes and 3 to 12 the ten-byte
// stretch.
std::vector<std::size_t> writtenOffsets(const TableUnderTest& table, const AnchorSet& anchors) {
    std::vector<std::size_t> offsets;
    for (const Stretch& stretch : table.writes) {
        const std::size_t start = offsetAt(anchors, stretch.anchor, stretch.distance);
        for (int i = 0; i < stretch.count; ++i) {
            offsets.push_back(start + static_cast<std::size_t>(i));
        }
    }
    return offsets;
}

RomFixture scrambledFixture(RomRevision revision) {
    RomFixture fixture(revision);
    // Leaves the first 16 bytes as the fixture made them.
    fixture.scramble(16, fixture.bytes().size() - 16, 7);
    for (const RevisionSignature& signature : kRevisionSignatures) {
        if (signature.revision == revision) {
            // Written after the scrambling, which would otherwise overwrite it.
            fixture.set(signature.offset, littleEndian32(signature.word));
        }
    }
    return fixture;
}

std::string revisionTestName(const ::testing::TestParamInfo<RomRevision>& info) {
    return std::string(revisionName(info.param));
}

void place(std::vector<std::uint8_t>& bytes, const AnchorSet& anchors, const PlacedBytes& placed) {
    const std::size_t start = offsetAt(anchors, placed.anchor, placed.distance);
    for (std::size_t i = 0; i < placed.bytes.size(); ++i) {
        // The checked access throws for a place past the end of the buffer, so a wrong distance
        // fails the test and does not corrupt memory.
        bytes.at(start + i) = placed.bytes[i];
    }
}

// The second loop has to come after the first, which gives those six ids "0" as well.
void fillWithZeroTexts(FieldStore& store) {
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        store.setText(id, "0");
    }
    // The cells with an implied hundreds digit hold 100 as the byte 0x00.
    for (const FieldId id : {196, 197, 202, 203, 204, 205}) {
        store.setText(id, "100");
    }
}

std::string describeDifferences(std::span<const std::uint8_t> actual,
                                std::span<const std::uint8_t> expected) {
    // Sizes are compared first because the loop below indexes both buffers by the length of one.
    if (actual.size() != expected.size()) {
        return "sizes differ: " + std::to_string(actual.size()) + " against " +
               std::to_string(expected.size());
    }
    std::string text;
    int shown = 0;
    for (std::size_t i = 0; i < actual.size() && shown < 8; ++i) {
        if (actual[i] != expected[i]) {
            // The longest line takes 49 characters with a 20-digit offset, so it fits with its
            // terminator.
            char line[64];
            std::snprintf(line, sizeof line, "offset %zu: 0x%02X, expected 0x%02X\n", i, actual[i],
                          expected[i]);
            text += line;
            ++shown;
        }
    }
    return text;
}

void expectDecodes(const TableUnderTest& table, RomRevision revision,
                   std::span<const DecodeCase> cases) {
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << table.name << ", field " << c.field);
        RomFixture fixture = scrambledFixture(revision);
        // The case's bytes go over a scrambled copy, so a decoder that reads from a neighbouring
        // offset most likely gets another text.
        std::vector<std::uint8_t> bytes = fixture.bytes();
        for (const PlacedBytes& placed : c.rom) {
            place(bytes, fixture.anchors(), placed);
        }
        FieldStore store;
        table.decode(RomImage(bytes), fixture.anchors(), store);
        EXPECT_EQ(store.text(c.field), c.text);
    }
}

void expectEncodes(const TableUnderTest& table, RomRevision revision,
                   std::span<const EncodeCase> cases) {
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << table.name << ", field " << c.field << " typed \"" << c.typed << '"');
        const RomFixture fixture = scrambledFixture(revision);
        const AnchorSet& anchors = fixture.anchors();
        FieldStore store;
        fillWithZeroTexts(store);
        store.setText(c.field, std::string(c.typed));
        std::vector<FieldId> setWhileEncoding;
        // Set only after the texts are in place, so it hears nothing but what the encoder itself
        // would set. Encoding has to leave the store as it was.
        store.setListener([&](FieldId id, const std::string&) { setWhileEncoding.push_back(id); });

        RecordingByteWriter writer(fixture.bytes());
        table.encode(store, anchors, writer);

        std::vector<std::uint8_t> expected = fixture.bytes();
        const std::vector<std::size_t> offsets = writtenOffsets(table, anchors);
        // With zero texts each byte of the table is expected to be 0. The case's own bytes then go
        // on top, and everything outside the table keeps its scrambled value.
        for (const std::size_t offset : offsets) {
            expected[offset] = 0;
        }
        for (const PlacedBytes& placed : c.written) {
            place(expected, anchors, placed);
        }
        EXPECT_EQ(describeDifferences(writer.bytes(), expected), "");
        // The equal count, together with the loop over the offsets, shows that exactly the
        // promised bytes were written and nothing beside them, even where a write left a byte's
        // value unchanged.
        EXPECT_EQ(writtenCount(writer), offsets.size());
        for (const std::size_t offset : offsets) {
            EXPECT_TRUE(writer.wasWritten(offset)) << "offset " << offset;
        }
        // The text is what the user typed until a patch is written; the bytes hold what it
        // writes for it.
        EXPECT_EQ(store.text(c.field), c.typed);
        // When the two texts are equal, the bytes compared above are the only check on what is
        // written for the field.
        if (c.textAfter != c.typed) {
            EXPECT_EQ(writtenText(c.typed, fieldBound(c.field)), c.textAfter);
        }
        EXPECT_TRUE(setWhileEncoding.empty());
    }
}

void expectRoundTrips(const TableUnderTest& table, RomRevision revision,
                      std::span<const RoundTripCase> cases) {
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << table.name << ": " << c.what);
        const RomFixture fixture = scrambledFixture(revision);
        const AnchorSet& anchors = fixture.anchors();
        std::vector<std::uint8_t> original = fixture.bytes();
        const std::vector<std::size_t> offsets = writtenOffsets(table, anchors);
        // Without canonicalByte the scrambled bytes stay, and the table has to give back whatever
        // values they hold. Other tables need digits here, since a byte that is no valid digit
        // could be rewritten. The case's bytes come afterwards so that they win over the canonical
        // ones.
        if (table.canonicalByte != nullptr) {
            for (std::size_t i = 0; i < offsets.size(); ++i) {
                original[offsets[i]] = table.canonicalByte(i);
            }
        }
        for (const PlacedBytes& placed : c.rom) {
            place(original, anchors, placed);
        }

        FieldStore store;
        table.decode(RomImage(original), anchors, store);
        // Starts from the bytes that were loaded, so the buffer may differ only where the case
        // names a rewritten byte.
        RecordingByteWriter writer(original);
        table.encode(store, anchors, writer);

        std::vector<std::uint8_t> expected = original;
        for (const PlacedBytes& placed : c.rewritten) {
            place(expected, anchors, placed);
        }
        EXPECT_EQ(describeDifferences(writer.bytes(), expected), "");
        // An encoder that skipped unchanged bytes would pass the buffer comparison but fail here.
        EXPECT_EQ(writtenCount(writer), offsets.size());
    }
}

} // namespace vexilon::testing
