/*
 * Checks the IPS and BPS patch code from three sides: patches made by the writers are read back,
 * hand-assembled patches pin the byte formats, and malformed ones must be refused with an exact
 * text. bpsPatch seals a BPS body with its three CRC-32s, so that a hand-made patch gets past the
 * checksums to the rule being tested. Source and target pairs for the round trips come from
 * statsChange and patternBytes. The malformed cases are applied to kSource, and a closing test
 * confirms that the patch many of them vary is itself accepted.
 */
#include "core/patch/bps_patch.h"
#include "core/patch/crc32.h"
#include "core/patch/ips_patch.h"
#include "core/patch/patch_kind.h"

#include "tests/patch/patch_appliers.h"
#include "tests/patch/patch_buffers.h"
#include "tests/patch/stats_change.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vexilon {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ChangeScope;
using testing::crcOf;

// The bytes carry no terminating zero. A literal ends at its first zero byte when it becomes a
// string_view, so zeros in a patch are written as Bytes{...} instead.
Bytes bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// The left operand is taken by value and extended, so a chain of + grows one buffer and leaves
// named operands as they were.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string crcText(const Bytes& bytes) {
    return crc32Text(crcOf(bytes.data(), bytes.size()));
}

// Appends the CRC-32 of the second buffer low byte first: 0x12345678 goes in as 78 56 34 12.
void appendCrc(Bytes& patch, const Bytes& of) {
    // Computed before the first push_back, because both arguments may be the same buffer: the
    // patch's own CRC must not cover its own bytes.
    const std::uint32_t crc = crcOf(of.data(), of.size());
    for (int shift = 0; shift < 32; shift += 8) {
        patch.push_back(static_cast<std::uint8_t>(crc >> shift));
    }
}

// "BPS1", the body (sizes, metadata and actions), the CRC-32s of the source and the target, and
// the patch's own.
Bytes bpsPatch(const Bytes& source, const Bytes& target, const Bytes& body) {
    Bytes patch = bytesOf("BPS1") + body;
    appendCrc(patch, source);
    appendCrc(patch, target);
    // Has to come last: this CRC covers the magic, the body and the two CRCs before it.
    appendCrc(patch, patch);
    return patch;
}

const char* scopeName(ChangeScope scope) {
    switch (scope) {
    case ChangeScope::OneField:
        return "OneField";
    case ChangeScope::OneTable:
        return "OneTable";
    case ChangeScope::AllFields:
        return "AllFields";
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return "";
}

using RoundTrip = std::tuple<RomRevision, ChangeScope>;

// Holds no state; it only ties the revision and scope pair to the test below.
class PatchRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(PatchRoundTripTest, ReadersGiveBackTheTargetOfTheWriters) {
    const auto [revision, scope] = GetParam();
    const testing::StatsChange change = testing::statsChange(revision, scope);
    // If the edit had changed nothing, a reader that returned the source untouched would pass, so
    // the test stops here.
    ASSERT_NE(change.source, change.target);

    const MadePatch ips = makeIpsPatch(change.source, change.target);
    const MadePatch bps = makeBpsPatch(change.source, change.target);
    ASSERT_TRUE(ips.has_value() && bps.has_value());
    // Both formats go through applyPatch, which is given no format and has to tell it from the
    // patch's bytes.
    for (const MadePatch* patch : {&ips, &bps}) {
        const AppliedPatch applied = applyPatch(change.source, patch->value());
        ASSERT_TRUE(applied.has_value()) << applied.error().text;
        EXPECT_EQ(applied.value(), change.target);
    }
    EXPECT_EQ(patchKindOf(ips.value()), PatchKind::Ips);
    EXPECT_EQ(patchKindOf(bps.value()), PatchKind::Bps);
}

// Two revisions by three scopes give six tests. The name is joined from letters of the revision
// and the scope because googletest accepts no spaces or punctuation in it and needs it to be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Revisions, PatchRoundTripTest,
    ::testing::Combine(::testing::Values(RomRevision::RevisionA, RomRevision::RevisionB),
                       ::testing::Values(ChangeScope::OneField, ChangeScope::OneTable,
                                         ChangeScope::AllFields)),
    [](const auto& test) {
        return std::string("Revision") + std::string(revisionName(std::get<0>(test.param))) +
               scopeName(std::get<1>(test.param));
    });

// Sizes that change too: the readers lengthen and shorten as the writers ask.
TEST(PatchRoundTrip, FollowsATargetOfAnotherSize) {
    // Every patternBytes call starts from the same state, so the target agrees with the source
    // over their common length except in the inverted run. For 301 bytes that run is 150 to 224;
    // for 1000 it is 500 to 749, wholly in the added part; for 0 it is empty.
    const Bytes source = testing::patternBytes(300);
    for (const std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{299},
                                   std::size_t{301}, std::size_t{1000}}) {
        const Bytes target =
            testing::withChanges(testing::patternBytes(size), {{size / 2, size / 4}});
        const AppliedPatch bps = applyBps(source, makeBpsPatch(source, target).value());
        ASSERT_TRUE(bps.has_value()) << bps.error().text;
        EXPECT_EQ(bps.value(), target) << size;
        // IPS is tried for the growing sizes 301 and 1000 only; the shrinking ones are left to
        // BPS.
        if (size >= source.size()) {
            const AppliedPatch ips = applyIps(source, makeIpsPatch(source, target).value());
            ASSERT_TRUE(ips.has_value()) << ips.error().text;
            EXPECT_EQ(ips.value(), target) << size;
        }
    }
}

// A record is a 3-byte offset and a 2-byte size, high byte first, then the data. A size of 0 marks
// a run, followed by a 2-byte count and the byte to repeat.
TEST(ApplyIps, AppliesRecordsRunsAndTheTruncationSize) {
    const Bytes source = bytesOf("0123456789abcdef");
    const Bytes patch = bytesOf("PATCH") +
                        // 3 bytes at 2
                        Bytes{0x00, 0x00, 0x02, 0x00, 0x03, 'X', 'Y', 'Z'} +
                        // a run of 4 times '*' at 8
                        Bytes{0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x04, '*'} +
                        // 2 bytes at 20, past the end: the file grows, the hole is zeros
                        Bytes{0x00, 0x00, 0x14, 0x00, 0x02, 'e', 'n'} + bytesOf("EOF");

    const AppliedPatch grown = applyIps(source, patch);
    ASSERT_TRUE(grown.has_value()) << grown.error().text;
    // The source ends at 16 and the last record starts at 20, hence four zeros, and a length of
    // 22.
    EXPECT_EQ(grown.value(), bytesOf("01XYZ567****cdef") + Bytes(4, 0) + bytesOf("en"));

    // The three bytes after "EOF" are the final size, 0x0A = 10, applied after the records: it
    // cuts through the run at 8 and leaves two of its four stars.
    const AppliedPatch cut = applyIps(source, patch + Bytes{0x00, 0x00, 0x0A});
    ASSERT_TRUE(cut.has_value()) << cut.error().text;
    EXPECT_EQ(cut.value(), bytesOf("01XYZ567**"));

    // No records, and a run of no bytes past the end: the file stays as it is.
    for (const Bytes& unchanged :
         {bytesOf("PATCHEOF"),
          bytesOf("PATCH") + Bytes{0, 0, 0x40, 0, 0, 0, 0, '*'} + bytesOf("EOF")}) {
        // The second patch names offset 0x40 = 64 in a 16-byte file; with a count of 0 it must not
        // pad the file up to there.
        const AppliedPatch none = applyIps(source, unchanged);
        ASSERT_TRUE(none.has_value()) << none.error().text;
        EXPECT_EQ(none.value(), source);
    }
}

// A number's last byte has its high bit set, so 0x8B is 11. An action number holds the length less
// one above two bits of kind: 0x92 is 18 = 4 * 4 + 2, a SourceCopy of 5. A copy's offset keeps its
// sign in bit 0: 0x8F is 15 = 7 * 2 + 1, so -7.
TEST(ApplyBps, AppliesEveryActionAndSkipsTheMetadata) {
    const Bytes source = bytesOf("hello world");
    const Bytes target = bytesOf("hello, worldooooohe");
    // Source and target copies keep separate cursors that move on with what they copy. The first
    // SourceCopy ends at 6 + 5 = 11, so -7 leads to 4; the first TargetCopy ends at 12 + 4 = 16,
    // so -16 leads to 0. That TargetCopy starts at the last byte written, so it works only if
    // bytes are copied one at a time.
    const Bytes body = {
        0x8B, 0x93, 0x83, 'x', 'y', 'z', // sizes 11 and 19, three bytes of metadata
        0x90,                            // SourceRead 5: "hello"
        0x85, ',',  ' ',                 // TargetRead 2
        0x92, 0x8C,                      // SourceCopy 5 from +6: "world"
        0x82, 0x8F,                      // SourceCopy 1 from -7, back to 4: "o"
        0x8F, 0x98,                      // TargetCopy 4 from +12, repeating the "o" it writes
        0x87, 0xA1,                      // TargetCopy 2 from -16, back to 0: "he"
    };
    const AppliedPatch applied = applyBps(source, bpsPatch(source, target, body));
    ASSERT_TRUE(applied.has_value()) << applied.error().text;
    EXPECT_EQ(applied.value(), target);
}

// A patch that must be refused when applied to kSource. The name becomes part of the test's name,
// so it must be unique and made of letters and digits; the reason is compared as a whole.
struct MalformedCase {
    const char* name;
    Bytes patch;
    std::string reason;
};

// Found by googletest through the argument's namespace; without it a parameter would be printed as
// a dump of the struct's raw bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

// Its 11 bytes are what 0x8B declares in the bodies below; another length would also change the
// sizes and offsets in the expected texts.
const Bytes kSource = bytesOf("hello world");

// A valid patch of the source to "hello" with the body's bytes after the sizes; every CRC fits, so
// only the body can be at fault.
Bytes bpsBody(const Bytes& actions, std::uint8_t targetSize = 0x85) {
    // The magic takes bytes 0 to 3 and the two sizes and the empty metadata one byte each, so the
    // actions start at patch byte 7, the position the expected texts name.
    return bpsPatch(kSource, bytesOf("hello"), Bytes{0x8B, targetSize, 0x80} + actions);
}

std::vector<MalformedCase> malformedCases() {
    // 0x90 is SourceRead 5, which yields "hello" from the source.
    const Bytes valid = bpsBody({0x90});
    Bytes damaged = valid;
    // Flips a bit of the action byte after the CRCs were added, so the patch's own CRC no longer
    // fits.
    damaged[7] ^= 0x01;
    // "hello there" has 11 bytes like kSource, so the size check passes and only the source CRC
    // tells the two apart.
    const Bytes otherRom =
        bpsPatch(bytesOf("hello there"), bytesOf("hello"), {0x8B, 0x85, 0x80, 0x90});
    // The actions make "hello" while the target CRC is that of "help!", equally long, so the
    // mismatch shows only once the whole target is made.
    const Bytes wrongTarget = bpsPatch(kSource, bytesOf("help!"), {0x8B, 0x85, 0x80, 0x90});
    // Limits are overstepped narrowly. Two bytes at 0xFFFFFF end one byte past 16 MiB. BpsTooShort
    // has 18 bytes where 4 of magic, 3 numbers and 12 of CRC need 19. Continued numbers add 1 per
    // further byte before scaling by 128, so 01 7F 7E 9E is 67108865, one more than 64 MiB.
    // BpsSourceReadPastRom promises 12 bytes so that the target has room and the ROM's end is what
    // stops the read. BpsTargetCopyAhead writes one byte, then asks for byte 1, the very one it is
    // about to write.
    return {
        {"IpsEmpty", {}, "neither an IPS patch (\"PATCH\") nor a BPS patch (\"BPS1\")"},
        {"IpsNoEof", bytesOf("PATCH"), "the patch ends before its \"EOF\""},
        {"IpsRecordHeaderCut", bytesOf("PATCH") + Bytes{0, 0, 1, 0},
         "the record at patch byte 5 is cut short"},
        {"IpsRecordBytesCut", bytesOf("PATCH") + Bytes{0, 0, 1, 0, 4, 'a', 'b'},
         "the record at patch byte 5 is cut short"},
        {"IpsRunCut", bytesOf("PATCH") + Bytes{0, 0, 1, 0, 0, 0, 4},
         "the record at patch byte 5 is cut short"},
        {"IpsRecordPast16MiB",
         bytesOf("PATCH") + Bytes{0, 0, 1, 0, 1, 'a'} + Bytes{0xFF, 0xFF, 0xFF, 0, 2, 'a', 'b'} +
             bytesOf("EOF"),
         "the record at patch byte 11 reaches past 16 MiB"},
        {"IpsRunPast16MiB",
         bytesOf("PATCH") + Bytes{0xFF, 0xFF, 0xF0, 0, 0, 0, 0x20, 'a'} + bytesOf("EOF"),
         "the record at patch byte 5 reaches past 16 MiB"},
        {"IpsBytesAfterEof", bytesOf("PATCHEOF") + Bytes{0, 0},
         "the patch goes on for 2 bytes after \"EOF\", where only a 3-byte truncation size may "
         "stand"},
        {"IpsTruncationPastEnd", bytesOf("PATCHEOF") + Bytes{0, 0, 12},
         "the truncation size 12 is beyond the patched file's 11 bytes"},
        {"BpsNoMagic", bytesOf("BPS2") + Bytes(20, 0x80),
         "neither an IPS patch (\"PATCH\") nor a BPS patch (\"BPS1\")"},
        {"BpsTooShort", bytesOf("BPS1") + Bytes(14, 0x80),
         "the patch is cut short: 18 bytes cannot hold a BPS header and its three CRC32s"},
        {"BpsDamaged", damaged,
         "the patch is damaged (CRC32 " + crc32Text(testing::readCrc(damaged, damaged.size() - 4)) +
             " expected, " + crcText(Bytes(damaged.begin(), damaged.end() - 4)) + " found)"},
        {"BpsForAnotherRom", otherRom,
         "the patch was made for another ROM (CRC32 " + crcText(bytesOf("hello there")) +
             " expected, " + crcText(kSource) + " found)"},
        {"BpsSourceSize", bpsPatch(kSource, bytesOf("hello"), {0x8C, 0x85, 0x80, 0x90}),
         "the patch was made for a ROM of 12 bytes, this one has 11"},
        {"BpsNumberPastActions", bpsPatch(kSource, bytesOf("hello"), {0x8B, 0x05, 0x05}),
         "the number at patch byte 5 runs past the actions"},
        {"BpsNumberTooLarge", bpsBody(Bytes(9, 0x00)), "the number at patch byte 7 is too large"},
        {"BpsTargetTooLarge",
         bpsPatch(kSource, bytesOf("hello"), {0x8B, 0x01, 0x7F, 0x7E, 0x9E, 0x80}),
         "the patch makes a file of 67108865 bytes, more than any ROM"},
        {"BpsMetadataPastActions", bpsPatch(kSource, bytesOf("hello"), {0x8B, 0x85, 0x82, 0x90}),
         "the metadata runs past the actions"},
        {"BpsWritesPastTarget", bpsBody({0x94}),
         "the SourceRead at patch byte 7 writes past the target's 5 bytes"},
        {"BpsSourceReadPastRom", bpsBody({0xAC}, 0x8C),
         "the SourceRead at patch byte 7 reads past the ROM's 11 bytes"},
        {"BpsTargetReadPastActions", bpsBody({0x91, 'a', 'b'}),
         "the TargetRead at patch byte 7 runs past the actions"},
        {"BpsSourceCopyBeforeStart", bpsBody({0x82, 0x83}),
         "the SourceCopy at patch byte 7 reads outside the ROM's 11 bytes"},
        {"BpsSourceCopyPastEnd", bpsBody({0x86, 0x94}),
         "the SourceCopy at patch byte 7 reads outside the ROM's 11 bytes"},
        {"BpsCopyOffsetPastActions", bpsBody({0x82}),
         "the number at patch byte 8 runs past the actions"},
        {"BpsTargetCopyUnwritten", bpsBody({0x83, 0x80}),
         "the TargetCopy at patch byte 7 reads a target byte not yet written"},
        {"BpsTargetCopyAhead", bpsBody({0x80, 0x83, 0x82}),
         "the TargetCopy at patch byte 8 reads a target byte not yet written"},
        {"BpsShortTarget", bpsBody({0x8C}), "the actions make 4 bytes where the patch promises 5"},
        {"BpsWrongTarget", wrongTarget,
         "the patched ROM is not the one the patch promises (CRC32 " + crcText(bytesOf("help!")) +
             " expected, " + crcText(bytesOf("hello")) + " found)"},
    };
}

class MalformedPatchTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedPatchTest, IsRefusedWithItsReason) {
    const MalformedCase& c = GetParam();
    const AppliedPatch applied = applyPatch(kSource, c.patch);
    // Stops the test here, since error() is meaningful only when the patch was refused.
    ASSERT_FALSE(applied.has_value());
    EXPECT_EQ(applied.error().text, c.reason);
}

INSTANTIATE_TEST_SUITE_P(Patches, MalformedPatchTest, ::testing::ValuesIn(malformedCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// Guards the table above: were this base refused, the cases built on it would no longer show that
// their own change is the cause.
TEST(ApplyBps, TheBaseOfTheMalformedCasesIsValid) {
    const AppliedPatch applied = applyBps(kSource, bpsBody({0x90}));
    ASSERT_TRUE(applied.has_value()) << applied.error().text;
    EXPECT_EQ(applied.value(), bytesOf("hello"));
}

} // namespace
} // namespace vexilon
