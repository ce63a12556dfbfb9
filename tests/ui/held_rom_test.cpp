// The window while another program holds the ROM: each action waits for it as long as an open
// waits, then says who has it under its message.
#include "tests/support/held_lock.h"
#include "tests/support/rom_fixture.h"
#include "tests/ui/editor_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexilon::testing {
namespace {

TEST_F(EditorRun, AHeldRomIsNamedAsUsedByAnotherProgram) {
    const std::string rom = path("game.nes");
    scrambledRom(RomRevision::RevisionA, 5).writeTo(rom);
    const std::vector<std::uint8_t> original = readFileBytes(rom);
    const struct {
        const char* name;
        int lock; // as a patch holds the ROM, or as a reader does
        QString text;
    } actions[] = {
        {"view", LOCK_EX, QStringLiteral("Cant read file")},
        {"patch rom", LOCK_SH, QStringLiteral("cant open rom file. file is bussy or not exists")},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(a.name);
        if (a.lock == LOCK_SH) {
            view(rom);
            type(58, "42");
        }
        m_dialogs->clear();
        {
            const HeldLock other(rom, a.lock);
            if (a.lock == LOCK_SH) {
                patch();
            } else {
                view(rom);
            }
        }
        const std::vector<RecordedMessage>& shown = m_dialogs->messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, a.text);
        EXPECT_EQ(shown[0].informative, QStringLiteral("another program is using game.nes"));
        EXPECT_EQ(readFileBytes(rom), original);
    }
}

} // namespace
} // namespace vexilon::testing
