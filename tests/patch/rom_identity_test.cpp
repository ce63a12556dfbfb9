#include "core/patch/rom_identity.h"

#include "tests/support/rom_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexilon {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// The digests as sha1sum prints them, worked out in the shell; the lengths around 55 and 64 bytes
// put the padding at the end of one block or into a second one.
TEST(Sha1, GivesWhatSha1sumGives) {
    const struct {
        std::string text;
        const char* sha1;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {std::string(55, 'x'), "cef734ba81a024479e09eb5a75b6ddae62e6abf1"},
        {std::string(64, 'x'), "bb2fa3ee7afb9f54c6dfb5d021f14b1ffe40c163"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sha1Text(sha1Of(bytesOf(c.text))), c.sha1) << c.text.size() << " bytes";
    }
}

// The bare revision A fixture, written out and measured with sha1sum and crc32 in the shell, whole
// and past its first 16 bytes.
TEST(RomIdentity, NamesTheFixtureWholeAndWithoutItsHeader) {
    const RomIdentity identity = identifyRom(testing::RomFixture(RomRevision::RevisionA).bytes());
    EXPECT_EQ(digestsText(identity.whole),
              "125807 bytes, CRC32 505FDCD5, SHA-1 eb3a530a6fa5604c3657934d207c27572b959abd");
    ASSERT_TRUE(identity.withoutHeader.has_value());
    EXPECT_EQ(digestsText(*identity.withoutHeader),
              "125791 bytes, CRC32 38F62E14, SHA-1 0ae61b394f0a41b0f4ccba0bcff8fa2eef8819c0");

    const RomIdentity text = identifyRom(bytesOf("abc"));
    EXPECT_EQ(text.whole.size, 3u);
    EXPECT_FALSE(text.withoutHeader.has_value());
}

} // namespace
} // namespace vexilon
