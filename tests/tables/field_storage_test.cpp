/*
 * Checks the description that fieldStorage gives of a field against what the table encoders and
 * decoders do to a ROM buffer. The tests share one path: load or set texts in a FieldStore, run
 * encodeAllTables over a copy of the fixture's bytes, then load the patched bytes into a fresh
 * store and compare. One test compares the changed bytes with the listed sites, one pins the
 * wording and bounds for sample fields, and one compares the predicted text with the text that
 * comes back.
 */
#include "core/tables/field_storage.h"

#include "core/rom/field_value.h"
#include "core/tables/table_order.h"
#include "tests/support/rom_fixture.h"
#include "tests/tables/table_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vexilon {
namespace {

// The store is taken by value because an encode may rewrite texts in it, such as "256" to "255".
// The caller's store keeps its texts, so one loaded store can serve as the start for many edits.
[[nodiscard]] std::vector<std::uint8_t> patched(FieldStore store, const AnchorSet& anchors,
                                                const std::vector<std::uint8_t>& file) {
    MemoryByteWriter writer(file);
    encodeAllTables(store, anchors, writer);
    return writer.bytes();
}

// Sites are half-open ranges: a site at offset 10 with count 2 holds 10 and 11, but not 12.
[[nodiscard]] bool inside(const std::vector<ByteSite>& sites, std::size_t offset) {
    for (const ByteSite& site : sites) {
        if (offset >= site.offset && offset < site.offset + site.count) {
            return true;
        }
    }
    return false;
}

// For every field of both revisions: a patch of its largest accepted value changes bytes only at
// its sites and at every one of them, and a load of those bytes reads the value back.
TEST(FieldStorage, NamesEveryByteThatALoadReadsAndAPatchWritesForTheField) {
    for (const RomRevision revision : testing::kBothRevisions) {
        SCOPED_TRACE(std::string(revisionName(revision)));
        const testing::RomFixture rom(revision);
        const AnchorSet& anchors = rom.anchors();
        FieldStore loaded;
        decodeAllTables(rom.image(), anchors, loaded);
        // The baseline is a patch without edits, not the ROM bytes themselves. An encode
        // normalises bytes on its own, for example by copying a value to its mirror sites, and
        // comparing with the raw ROM would blame those changes on the edited field.
        const std::vector<std::uint8_t> unedited = patched(loaded, anchors, rom.bytes());

        for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
            SCOPED_TRACE("field " + std::to_string(id));
            const FieldStorage storage = fieldStorage(id, anchors);
            ASSERT_FALSE(storage.sites.empty());
            EXPECT_TRUE(storage.sites.front().read);
            EXPECT_FALSE(storage.encoding.empty());
            const std::string value = formatFieldValue(storage.accepts.high);
            // A field that already held its largest value would change no byte, and the check
            // below that its sites change would then fail for no real reason.
            ASSERT_NE(loaded.text(id), value);

            // Each edit starts from the loaded texts, so the differences found belong to this one
            // field.
            FieldStore edited = loaded;
            edited.setText(id, value);
            const std::vector<std::uint8_t> bytes = patched(edited, anchors, rom.bytes());
            for (std::size_t offset = 0; offset < bytes.size(); ++offset) {
                if (bytes[offset] != unedited[offset]) {
                    EXPECT_TRUE(inside(storage.sites, offset)) << "offset " << offset;
                }
            }
            // The loop above shows that no byte outside the sites changes; this one shows that no
            // site is listed needlessly. One differing byte is enough for a site, since a single
            // digit may happen to equal the loaded one.
            for (const ByteSite& site : storage.sites) {
                bool changed = false;
                for (std::size_t i = 0; i < site.count; ++i) {
                    changed = changed || bytes[site.offset + i] != unedited[site.offset + i];
                }
                // The hundreds digit of a two-digit value stays 0.
                const bool zeroHundreds = id == 278 && !site.read && site.count == 1;
                EXPECT_EQ(changed, !zeroHundreds) << "site at " << site.offset;
            }

            FieldStore reloaded;
            decodeAllTables(RomImage(bytes), anchors, reloaded);
            EXPECT_EQ(reloaded.text(id), value);
        }
    }
}

TEST(FieldStorage, SaysHowEachEncodingKeepsItsValueAndWhatItAccepts) {
    struct Case {
        FieldId id;
        std::string_view words;
        Bound accepts;
        std::size_t sites;
    };
    // The bounds follow from the encodings. Field 208 keeps its hundreds in a whole byte, so its
    // limit is 255 * 100 + 99 = 25599, while field 196 stores 0 to 99 and adds 100. Field 279 has
    // four sites because its one value is repeated at four anchors.
    const Case cases[] = {
        {58, "one byte", {0, 255}, 1},
        {279, "one byte", {0, 255}, 4},
        {280, "one byte", {0, 255}, 2},
        {148, "two decimal digits in one byte", {0, 99}, 1},
        {196, "two decimal digits in one byte, counted from 100", {100, 199}, 1},
        {271, "two digit bytes, units first", {0, 99}, 1},
        {220, "two digit bytes, tens first", {0, 99}, 1},
        {208,
         "three bytes: the units digit, the tens digit, then the hundreds as a whole byte",
         {0, 25599},
         1},
        {278,
         "units and tens digits four bytes apart, a hundreds digit, and ten bytes of game code",
         {0, 99},
         4},
    };
    for (const Case& c : cases) {
        const FieldStorage storage = fieldStorage(c.id, kAnchorsRevisionA);
        EXPECT_EQ(storage.encoding, c.words) << c.id;
        EXPECT_EQ(storage.accepts.low, c.accepts.low) << c.id;
        EXPECT_EQ(storage.accepts.high, c.accepts.high) << c.id;
        EXPECT_EQ(storage.sites.size(), c.sites) << c.id;
    }
    // The tables hold fields 58 to 280, so these are the nearest ids on either side.
    EXPECT_THROW((void)fieldStorage(57, kAnchorsRevisionA), std::out_of_range);
    EXPECT_THROW((void)fieldStorage(281, kAnchorsRevisionA), std::out_of_range);
}

// What the window tells before a patch ("will be written as 0", "will be bounded to 99") is what
// the encoders then write back and a load reads, for every field of both revisions.
TEST(FieldStorage, WrittenTextIsWhatAPatchWritesAndALoadReadsBack) {
    // The numbers sit on both sides of the limits 99, 199, 255 and 25599, and 99 and 100 also
    // straddle the lower limit of the fields counted from 100. The other texts cover empty input,
    // trailing letters, hex, a leading space and a negative number.
    const char* const texts[] = {"abc", "",    "12x", "$1F", " 7",  "-3",    "99",    "100",  "150",
                                 "199", "200", "255", "256", "390", "25599", "25600", "99999"};
    for (const RomRevision revision : testing::kBothRevisions) {
        SCOPED_TRACE(std::string(revisionName(revision)));
        const testing::RomFixture rom(revision);
        for (const char* text : texts) {
            SCOPED_TRACE(text);
            FieldStore store;
            // The same text goes into every field, so one patch and one load cover all encodings
            // for it.
            for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
                store.setText(id, text);
            }
            const std::vector<std::uint8_t> bytes = patched(store, rom.anchors(), rom.bytes());
            FieldStore loaded;
            decodeAllTables(RomImage(bytes), rom.anchors(), loaded);
            for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
                const std::string written = writtenText(text, fieldBound(id));
                EXPECT_EQ(loaded.text(id), written) << "field " << id;
                // fieldBound takes no anchors, so its upper limit has to match fieldStorage for
                // both revisions.
                EXPECT_EQ(fieldBound(id).high, fieldStorage(id, rom.anchors()).accepts.high);
            }
        }
    }
}

} // namespace
} // namespace vexilon
