// A patch that fails leaves every field as the user typed it, and the window lives through a write
// past the file size limit and says why.
#include "core/process/process_setup.h"
#include "tests/support/rom_fixture.h"
#include "tests/ui/editor_run.h"
#include "ui/status_line.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexilon::testing {
namespace {

// A file size limit (ulimit -f) on this process while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        const rlimit limited{bytes, m_before.rlim_max};
        m_set = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_before); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    [[nodiscard]] bool set() const noexcept { return m_set; }

private:
    rlimit m_before{};
    bool m_set = false;
};

TEST_F(EditorRun, APatchPastTheFileSizeLimitSaysWhyAndKeepsEveryTypedText) {
    // As the program's main does, before its window.
    prepareWindowProcess();
    const std::string rom = path("game.nes");
    scrambledRom(RomRevision::RevisionA, 5).writeTo(rom);
    const std::vector<std::uint8_t> original = readFileBytes(rom);
    view(rom);
    type(278, "150");
    type(58, "42");
    m_messages.clear();
    m_dialogs->clear();

    {
        const FileSizeLimit limit(16 * 1024);
        ASSERT_TRUE(limit.set());
        patch();
    }

    ASSERT_EQ(m_dialogs->messages().size(), 1u);
    EXPECT_EQ(m_dialogs->messages()[0].title, QStringLiteral("error"));
    EXPECT_EQ(m_dialogs->messages()[0].text,
              QStringLiteral("cant write rom file, it was left unchanged"));
    EXPECT_EQ(m_dialogs->messages()[0].informative, QStringLiteral("File too large"));
    EXPECT_EQ(window().statusLine()->outcome(),
              QStringLiteral("cant write rom file, it was left unchanged (File too large)"));
    EXPECT_EQ(readFileBytes(rom), original);
    // Every text as typed, 150 beyond its bound included, and still an edit to patch.
    EXPECT_EQ(window().field(278)->text(), QStringLiteral("150"));
    EXPECT_EQ(m_app->store().text(278), "150");
    EXPECT_EQ(m_app->store().text(58), "42");
    EXPECT_EQ(m_app->edits().unpatchedCount(), 2);

    // Without the limit the same edits go in, and the field shows what the file holds.
    patch();
    EXPECT_EQ(m_app->store().text(278), "99");
    EXPECT_EQ(m_app->edits().unpatchedCount(), 0);
    EXPECT_NE(readFileBytes(rom), original);
}

} // namespace
} // namespace vexilon::testing
