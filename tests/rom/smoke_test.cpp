/*
 * Builds an image of default size for each known revision and confirms that detectRevision reports
 * the revision the fixture was asked for.
 */
#include "core/rom/rom_revision.h"
#include "tests/support/rom_fixture.h"

#include <gtest/gtest.h>

namespace vexilon {

TEST(RomFixtureSmoke, BuildsRecognisedImages) {
    EXPECT_EQ(detectRevision(testing::RomFixture(RomRevision::RevisionA).image()),
              RomRevision::RevisionA);
    EXPECT_EQ(detectRevision(testing::RomFixture(RomRevision::RevisionB).image()),
              RomRevision::RevisionB);
}

} // namespace vexilon
