#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

namespace vexilon {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

const std::string kAppId = VEXILON_APP_ID;

struct CommandRun {
    int code = -1;
    std::string output; // standard output and standard error together
};

CommandRun runCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer{};
    while (const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        run.output.append(buffer.data(), count);
    }
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

bool toolAvailable(const std::string& tool) {
    return runCommand("command -v " + tool).code == 0;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The value of KEY in a desktop entry's lines "KEY=value".
std::string desktopValue(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(key + "=")) {
            return line.substr(key.size() + 1);
        }
    }
    return {};
}

// Every file a desktop and a package need, relative to the prefix.
const std::set<std::string>& expectedFiles() {
    static const std::set<std::string> files{
        "bin/vexilon-stats",
        "bin/vexilon-stats-editor",
        "share/applications/" + kAppId + ".desktop",
        "share/metainfo/" + kAppId + ".metainfo.xml",
        "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
        "share/icons/hicolor/48x48/apps/" + kAppId + ".png",
        "share/man/man1/vexilon-stats.1",
        "share/man/man1/vexilon-stats-editor.1",
    };
    return files;
}

class InstalledTree : public ::testing::Test {
protected:
    void SetUp() override {
        const CommandRun install =
            runCommand(std::string("'") + VEXILON_CMAKE_COMMAND + "' --install '" +
                       VEXILON_BINARY_DIR + "' --prefix " + quoted(m_prefix.path()));
        ASSERT_EQ(install.code, 0) << install.output;
    }

    [[nodiscard]] fs::path installed(const std::string& relative) const {
        return m_prefix / relative;
    }

    TempDir m_prefix;
};

TEST_F(InstalledTree, HoldsEveryFileAndNothingElse) {
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_prefix.path())) {
        if (!entry.is_directory()) {
            found.insert(fs::relative(entry.path(), m_prefix.path()).string());
        }
    }
    EXPECT_EQ(found, expectedFiles());
    for (const char* program : {"bin/vexilon-stats", "bin/vexilon-stats-editor"}) {
        const fs::perms perms = fs::status(installed(program)).permissions();
        EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none) << program;
    }
}

TEST_F(InstalledTree, EntriesNameWhatIsInstalled) {
    const std::string entry = readText(installed("share/applications/" + kAppId + ".desktop"));
    // By its path, which need not be on the PATH.
    EXPECT_EQ(desktopValue(entry, "Exec"), installed("bin/vexilon-stats-editor").string() + " %f");
    EXPECT_EQ(desktopValue(entry, "MimeType"), "application/x-nes-rom;");
    // One main category: a tool, not a game.
    EXPECT_EQ(desktopValue(entry, "Categories"), "Utility;");
    // The menu finds the icon by this name in the hicolor theme, at every size installed.
    EXPECT_EQ(desktopValue(entry, "Icon"), kAppId);

    const std::string metainfo = readText(installed("share/metainfo/" + kAppId + ".metainfo.xml"));
    for (const std::string program : {"vexilon-stats-editor", "vexilon-stats"}) {
        EXPECT_NE(metainfo.find("<binary>" + program + "</binary>"), std::string::npos) << program;
        EXPECT_TRUE(fs::exists(installed("bin/" + program))) << program;
    }
}

TEST_F(InstalledTree, PngIconIs48PixelsSquare) {
    // A PNG starts with its 8-byte signature and the IHDR chunk: length, type, width, height.
    const std::string png =
        readText(installed("share/icons/hicolor/48x48/apps/" + kAppId + ".png"));
    ASSERT_GE(png.size(), 24U);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    const auto word = [&png](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(word(16), 48U);
    EXPECT_EQ(word(20), 48U);
}

TEST_F(InstalledTree, ManPageDescribesEveryCommandOfTheTool) {
    const CommandRun help = runCommand(quoted(installed("bin/vexilon-stats")) + " --help");
    ASSERT_EQ(help.code, 0) << help.output;
    const std::string page = readText(installed("share/man/man1/vexilon-stats.1"));
    // The commands are the lines after "Subcommands:", each "  NAME  SUMMARY", up to a blank line.
    std::istringstream lines(help.output.substr(help.output.find("Subcommands:")));
    std::string line;
    std::getline(lines, line);
    int commands = 0;
    while (std::getline(lines, line) && !line.empty()) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        ++commands;
        EXPECT_NE(page.find("\n.B vexilon-stats " + name + "\n"), std::string::npos)
            << name << " is missing from the man page's synopsis";
        EXPECT_NE(page.find("\n.BI " + name + " "), std::string::npos)
            << name << " is missing from the man page's commands";
    }
    EXPECT_GT(commands, 0) << help.output;
}

// A validator run over one installed file (or the whole tree, for "{}" at the prefix).
struct Validation {
    const char* name;
    const char* tool;
    const char* arguments; // before the file
    std::string file;      // relative to the prefix; empty for the prefix itself
    bool quietWhenClean;   // any output at all is a finding
};

void PrintTo(const Validation& validation, std::ostream* out) {
    *out << validation.name;
}

class InstalledFileValidation : public InstalledTree,
                                public ::testing::WithParamInterface<Validation> {};

TEST_P(InstalledFileValidation, Passes) {
    const Validation& v = GetParam();
    if (!toolAvailable(v.tool)) {
        GTEST_SKIP() << v.tool << " is not installed; scripts/install-deps installs it";
    }
    const CommandRun run = runCommand(std::string(v.tool) + " " + v.arguments + " " +
                                      quoted(v.file.empty() ? m_prefix.path() : installed(v.file)));
    EXPECT_EQ(run.code, 0) << run.output;
    if (v.quietWhenClean) {
        EXPECT_EQ(run.output, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Validators, InstalledFileValidation,
    ::testing::Values(
        Validation{"DesktopEntry", "desktop-file-validate", "",
                   "share/applications/" + kAppId + ".desktop", false},
        Validation{"AppStream", "appstreamcli", "validate --no-net --pedantic",
                   "share/metainfo/" + kAppId + ".metainfo.xml", false},
        // The tree as a software centre reads it: the metainfo finds its desktop entry.
        Validation{"AppStreamTree", "appstreamcli", "validate-tree --no-net", "", false},
        Validation{"EditorManPage", "groff", "-man -ww -z", "share/man/man1/vexilon-stats-editor.1",
                   true},
        Validation{"ToolManPage", "groff", "-man -ww -z", "share/man/man1/vexilon-stats.1", true}),
    [](const ::testing::TestParamInfo<Validation>& test) { return test.param.name; });

} // namespace
} // namespace vexilon

namespace vexilon {
namespace {

// Builds the .deb in a folder of its own, as `make package` does in the build folder.
fs::path buildPackage(const fs::path& folder) {
    const CommandRun pack =
        runCommand(std::string("'") + VEXILON_CPACK_COMMAND + "' -G DEB --config '" +
                   VEXILON_BINARY_DIR + "/CPackConfig.cmake' -B " + quoted(folder));
    EXPECT_EQ(pack.code, 0) << pack.output;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".deb") {
            return entry.path();
        }
    }
    return {};
}

// Two packages of one build are the same bytes, and hold what Debian asks beside the installed
// tree: the copyright, the changelog and compressed man pages.
TEST(Package, IsTheSameBytesEachTimeAndHoldsDebiansFiles) {
    if (!toolAvailable("dpkg-shlibdeps")) {
        GTEST_SKIP() << "dpkg-dev is missing";
    }
    const TempDir first;
    const TempDir second;
    const fs::path a = buildPackage(first.path());
    const fs::path b = buildPackage(second.path());
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(readText(a), readText(b));

    const CommandRun contents = runCommand("dpkg-deb -c " + quoted(a));
    ASSERT_EQ(contents.code, 0) << contents.output;
    for (const std::string file :
         {"./usr/share/doc/vexilon-stats-editor/copyright",
          "./usr/share/doc/vexilon-stats-editor/changelog.gz",
          "./usr/share/man/man1/vexilon-stats.1.gz",
          "./usr/share/man/man1/vexilon-stats-editor.1.gz", "./usr/bin/vexilon-stats-editor"}) {
        EXPECT_NE(contents.output.find(" " + file + "\n"), std::string::npos) << file;
    }
    const CommandRun desktop =
        runCommand("dpkg-deb --fsys-tarfile " + quoted(a) +
                   " | tar -xOf - ./usr/share/applications/" + kAppId + ".desktop");
    EXPECT_EQ(desktopValue(desktop.output, "Exec"), "/usr/bin/vexilon-stats-editor %f");
}

} // namespace
} // namespace vexilon
