// The window while another program holds the ROM: each action waits for it as long as an open
// waits, then says who has it under its message. The test holds the file as another program
// would, through an open of its own: alone, as a patch holds it, or shared, as a reader does.
#include "core/files/file_service.h"
#include "tests/support/rom_fixture.h"
#include "tests/ui/editor_run.h"

#include <gtest/gtest.h>

#include <memory>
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
        bool alone; // the other program holds the ROM as a patch does, or as a reader
        QString text;
    } actions[] = {
        {"view", true, QStringLiteral("Cant read file")},
        {"patch rom", false, QStringLiteral("cant open rom file. file is bussy or not exists")},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(a.name);
        if (!a.alone) {
            view(rom);
            type(58, "42");
        }
        m_dialogs->clear();
        {
            const std::unique_ptr<FileService> other = makePlatformFileService();
            const FileResult<std::unique_ptr<HeldFile>> holding =
                a.alone ? other->openForReadWrite(rom) : other->openForReading(rom);
            ASSERT_TRUE(holding);
            if (a.alone) {
                view(rom);
            } else {
                patch();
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
