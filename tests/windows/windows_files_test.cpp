// What only Windows has: share modes as the locks, ReplaceFileW's keeping of the ACL and the
// attributes, long paths and UTF-16 names. Run under wine; see scripts/test-windows.
#include "core/files/file_service.h"
#include "core/files/rewrite_record.h"
#include "core/files/windows/console_stops.h"
#include "core/files/windows/win_text.h"
#include "core/files/windows/windows_commit.h"
#include "core/flows/stopped_rewrite.h"
#include "tests/support/rom_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vexilon {
namespace {

using testing::TempDir;

std::vector<std::uint8_t> bytesOf(std::size_t size, std::uint8_t fill) {
    return std::vector<std::uint8_t>(size, fill);
}

// The service takes its paths as UTF-8. path.string() would go through the system's code page and
// lose characters that it does not have.
std::string utf8(const std::filesystem::path& path) {
    return windows::narrow(path.wstring());
}

// The folder's entries, counted through the long-path prefix that a deep folder needs, which
// std::filesystem's listing does not take.
long entriesIn(const std::filesystem::path& folder) {
    // The prefix switches off the usual path handling along with the length limit, so the folder
    // must be absolute and written with backslashes.
    const std::wstring pattern = L"\\\\?\\" + folder.wstring() + L"\\*";
    WIN32_FIND_DATAW entry{};
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
    long count = 0;
    // The first call already delivers an entry, so it is counted before the search moves on. A
    // search that fails gives 0, which no caller here expects.
    for (bool more = search != INVALID_HANDLE_VALUE; more; more = ::FindNextFileW(search, &entry)) {
        const std::wstring name = entry.cFileName;
        // The folder itself and its parent appear in the listing and are left out.
        count += name != L"." && name != L".." ? 1 : 0;
    }
    if (search != INVALID_HANDLE_VALUE) {
        ::FindClose(search);
    }
    return count;
}

struct Opener {
    const char* name;
    FileResult<std::unique_ptr<HeldFile>> (*open)(FileService&, const std::string&);
};
const Opener kReader{"reader",
                     [](FileService& f, const std::string& p) { return f.openForReading(p); }};
const Opener kWriter{"writer",
                     [](FileService& f, const std::string& p) { return f.openForReadWrite(p); }};

TEST(WindowsFilesTest, ShareModesAreTheLocks) {
    TempDir dir;
    const std::string rom = utf8(dir / "game.nes");
    testing::writeFileBytes(rom, bytesOf(64, 1));
    struct Case {
        Opener first;
        Opener second;
        bool secondOpens;
    };
    const Case cases[] = {
        {kReader, kReader, true},
        {kReader, kWriter, false},
        {kWriter, kReader, false},
        {kWriter, kWriter, false},
    };
    for (const Case& c : cases) {
        const auto files = makePlatformFileService();
        const auto held = c.first.open(*files, rom);
        ASSERT_TRUE(held) << c.first.name;
        const auto other = makePlatformFileService();
        const auto second = c.second.open(*other, rom);
        EXPECT_EQ(second.has_value(), c.secondOpens) << c.first.name << " then " << c.second.name;
        if (!c.secondOpens && !second) {
            EXPECT_EQ(second.error().reason, "another program is using game.nes")
                << c.first.name << " then " << c.second.name;
        }
    }
}

// An open waits for another holder of the file as long as on Linux, and goes through once it lets
// go.
TEST(WindowsFilesTest, AnOpenWaitsAMomentForAnotherHolderOfTheFile) {
    TempDir dir;
    const std::string rom = utf8(dir / "game.nes");
    testing::writeFileBytes(rom, bytesOf(64, 1));
    for (const Opener& opener : {kReader, kWriter}) {
        const auto holder = makePlatformFileService();
        auto held =
            std::make_unique<FileResult<std::unique_ptr<HeldFile>>>(kWriter.open(*holder, rom));
        ASSERT_TRUE(*held);
        std::thread letGo([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            held.reset();
        });
        const auto files = makePlatformFileService();
        const auto file = opener.open(*files, rom);
        letGo.join();
        ASSERT_TRUE(file) << opener.name << ": " << file.error().reason;
    }
}

// A stop (Ctrl+C, or the console closed) ends the tool as a stopped program ends on Windows, with
// STATUS_CONTROL_C_EXIT and never with 0, and removes the file it was making. Wine sends a console
// program no Ctrl+C, so the stop is handed to the handler itself, in a process of its own.
TEST(WindowsFilesTest, AStopEndsTheToolAsAStoppedProgramAndLeavesNoFileBehind) {
    // One name for the test and the process of the stop, which runs this test again up to it.
    const std::filesystem::path pending =
        std::filesystem::temp_directory_path() / ".vexilon-stop-test.Ab12Cd";
    testing::writeFileBytes(utf8(pending), bytesOf(4, 1));
    EXPECT_EXIT(
        {
            windows::setPendingName(pending.wstring());
            (void)windows::onConsoleStop(CTRL_C_EVENT);
        },
        ::testing::ExitedWithCode(static_cast<int>(STATUS_CONTROL_C_EXIT)), "");
    EXPECT_FALSE(std::filesystem::exists(pending));
}

// What one run of the built tool printed and returned.
struct ToolRun {
    DWORD code = 0;
    std::string err;
};

// The tool of the same build, whose path the build gives as the Unix path that wine's drive Z:
// holds.
std::wstring toolPath() {
    std::wstring path = windows::widen(VEXILON_STATS_BINARY).value_or(L"");
    if (path.starts_with(L"/")) {
        std::replace(path.begin(), path.end(), L'/', L'\\');
        path.insert(0, L"Z:");
    }
    return path;
}

// Runs the tool in the folder as its own process, its standard error into a file there.
ToolRun runToolIn(const std::filesystem::path& folder, const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const std::filesystem::path errFile = folder / "err.txt";
    HANDLE err = ::CreateFileW(errFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE out = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::wstring command = L"\"" + toolPath() + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    ToolRun run;
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         folder.c_str(), &startup, &process) != 0) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::GetExitCodeProcess(process.hProcess, &run.code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    } else {
        run.code = ::GetLastError();
        run.err = "the tool did not start";
    }
    ::CloseHandle(err);
    ::CloseHandle(out);
    if (run.err.empty()) {
        const std::vector<std::uint8_t> bytes = testing::readFileBytes(errFile);
        run.err.assign(bytes.begin(), bytes.end());
    }
    return run;
}

// The built tool, run as its own process while this one holds the ROM, waits as long as an open
// waits and then says who has it, in the words of Linux.
TEST(WindowsFilesTest, TheToolSaysThatAnotherProgramIsUsingAHeldRom) {
    TempDir dir;
    const std::string rom = utf8(dir / "game.nes");
    testing::RomFixture(RomRevision::RevisionA).writeTo(rom);
    const std::string stats = "{\"fields\": [{\"id\": 58, \"value\": 42}]}";
    testing::writeFileBytes(dir / "stats.json",
                            std::vector<std::uint8_t>(stats.begin(), stats.end()));
    const std::vector<std::uint8_t> original = testing::readFileBytes(rom);
    const std::string held = " (another program is using game.nes)\n";
    const struct {
        const char* name;
        const Opener& holder; // how this process holds the ROM: as a patch does, or as a reader
        std::wstring arguments;
        std::string err;
    } cases[] = {
        {"show", kWriter, L"show game.nes", "vexilon-stats: game.nes: Cant read file" + held},
        {"apply, beside a reader", kReader, L"apply game.nes stats.json",
         "vexilon-stats: game.nes: cant open rom file. file is bussy or not exists" + held},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun run;
        {
            const auto files = makePlatformFileService();
            const auto holding = c.holder.open(*files, rom);
            ASSERT_TRUE(holding);
            run = runToolIn(dir.path(), c.arguments);
        }

        EXPECT_EQ(run.code, 1u);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(testing::readFileBytes(rom), original);
    }
}

// Commits content to the file at path through a writer, on the route given.
void patch(const std::string& path, const std::vector<std::uint8_t>& content, CommitRoute route) {
    // The function returns void because the fatal assertions need it. They leave this function
    // only, so a test goes on after a failure here and its later checks may fail too.
    const auto files = makePlatformFileService();
    // Closed when the function returns, so the caller reads the file with no lock left on it.
    const auto file = files->openForReadWrite(path);
    ASSERT_TRUE(file) << file.error().reason;
    const FileResult<CommitRoute> committed = (*file)->commit(content);
    ASSERT_TRUE(committed) << committed.error().reason;
    // The route is compared as well as the content, since both routes can leave the same bytes
    // behind.
    EXPECT_EQ(*committed, route);
}

TEST(WindowsFilesTest, APatchKeepsTheFilesAttributesAndNames) {
    struct Case {
        const char* what;
        std::wstring name;
        DWORD attributes;
        CommitRoute route;
    };
    // Five folders of 60 characters, five separators and the eight of game.nes make 313, beyond
    // the classic limit of 260, while every single name stays short enough for the file system.
    const std::wstring deep(60, L'd');
    // A new copy would not carry the hidden attribute over: that file is rewritten in place.
    const Case cases[] = {
        {"plain", L"game.nes", FILE_ATTRIBUTE_NORMAL, CommitRoute::NewCopy},
        {"hidden", L"game.nes", FILE_ATTRIBUTE_HIDDEN, CommitRoute::InPlace},
        {"non-ASCII name", L"Vexilon \u00fcber \u015ctats \u65e5\u672c \U0001F3AE.nes",
         FILE_ATTRIBUTE_NORMAL, CommitRoute::NewCopy},
        {"path of 300 characters",
         deep + L"\\" + deep + L"\\" + deep + L"\\" + deep + L"\\" + deep + L"\\game.nes",
         FILE_ATTRIBUTE_NORMAL, CommitRoute::NewCopy},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::filesystem::path rom = dir.path() / c.name;
        // Needed for the deep path; for the other cases the folder exists already, which is no
        // error.
        std::filesystem::create_directories(rom.parent_path());
        testing::writeFileBytes(rom, bytesOf(64, 1));
        // The attribute functions need the prefix for the deep path, and it does no harm to the
        // short ones.
        const auto longName = L"\\\\?\\" + rom.wstring();
        ASSERT_NE(::SetFileAttributesW(longName.c_str(), c.attributes), 0) << c.what;
        // Picks the deep case by its description and makes sure that it is as long as it says.
        if (std::string(c.what).starts_with("path")) {
            ASSERT_GT(rom.wstring().size(), 300U);
        }

        SCOPED_TRACE(c.what);
        // The content grows from 64 to 80 bytes, so the new length must arrive too.
        patch(utf8(rom), bytesOf(80, 2), c.route);

        EXPECT_EQ(testing::readFileBytes(rom), bytesOf(80, 2)) << c.what;
        // Only two bits are compared, as writing may set others such as the archive bit. For a
        // missing file the call returns all bits set, which matches no case.
        EXPECT_EQ(::GetFileAttributesW(longName.c_str()) &
                      (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
                  c.attributes & FILE_ATTRIBUTE_HIDDEN)
            << c.what;
        // The folder belongs to this case alone, so anything beside the ROM was left by the
        // commit.
        EXPECT_EQ(entriesIn(rom.parent_path()), 1)
            << c.what << ": a temporary or a backup file was left";
    }
}

TEST(WindowsFilesTest, AReadOnlyRomIsNotOpenedForAPatch) {
    TempDir dir;
    const std::filesystem::path rom = dir / "game.nes";
    testing::writeFileBytes(rom, bytesOf(64, 1));
    ASSERT_NE(::SetFileAttributesW(rom.c_str(), FILE_ATTRIBUTE_READONLY), 0);
    const auto files = makePlatformFileService();
    const auto refused = files->openForReadWrite(utf8(rom));
    ASSERT_FALSE(refused);
    // The expected text is asked from the system for the same error code, so the test holds in any
    // display language.
    EXPECT_EQ(refused.error().reason, windows::reasonFor(ERROR_ACCESS_DENIED));
    EXPECT_NE(refused.error().reason, "");
    // The attribute forbids writing only, so the ROM can still be loaded.
    EXPECT_TRUE(files->openForReading(utf8(rom)));
    (void)::SetFileAttributesW(rom.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsFilesTest, AFileOfTwoNamesIsRewrittenInPlace) {
    TempDir dir;
    const std::filesystem::path rom = dir / "game.nes";
    const std::filesystem::path other = dir / "other name.nes";
    testing::writeFileBytes(rom, bytesOf(64, 1));
    ASSERT_NE(::CreateHardLinkW(other.c_str(), rom.c_str(), nullptr), 0);

    // Replacing the file with a new copy would give this name a new file and leave the other name
    // with the old content.
    patch(utf8(rom), bytesOf(64, 3), CommitRoute::InPlace);

    // Read through the name that was not patched: the new bytes are there because both names still
    // lead to one file.
    EXPECT_EQ(testing::readFileBytes(other), bytesOf(64, 3));
}

// The folder of the program's own in %LOCALAPPDATA%.
std::filesystem::path stateFolder(const wchar_t* leaf) {
    wchar_t base[MAX_PATH]{};
    const DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
    return std::filesystem::path(std::wstring(base, length)) / L"vexilon-stats-editor" / leaf;
}

FileIdentity identityOf(const std::filesystem::path& path) {
    HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    EXPECT_NE(::GetFileInformationByHandle(file, &info), 0);
    ::CloseHandle(file);
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32U) | info.nFileIndexLow};
}

// A rewrite in place that was stopped half way, as its record tells, in the state folder or
// beside the ROM: the next open finds the record, and restore puts the backup back through the
// commit and leaves neither the backup nor the record behind.
TEST(WindowsFilesTest, AStoppedRewriteInPlaceIsFoundAtTheNextOpenAndRestored) {
    struct Case {
        const char* name;
        std::filesystem::path (*recordIn)(const std::filesystem::path& romFolder);
        const char* prefix;
    };
    const Case cases[] = {
        {"in the state folder",
         [](const std::filesystem::path&) { return stateFolder(L"rewrites"); }, ""},
        {"beside the ROM", [](const std::filesystem::path& folder) { return folder; }, "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::filesystem::path rom = dir / "game.nes";
        const std::filesystem::path backup = dir / "game.nes.AbCdEf.bak";
        std::vector<std::uint8_t> torn = bytesOf(64, 1);
        std::fill(torn.begin(), torn.begin() + 20, std::uint8_t{3});
        testing::writeFileBytes(rom, torn);
        testing::writeFileBytes(backup, bytesOf(64, 1));
        const std::filesystem::path folder = c.recordIn(dir.path());
        std::filesystem::create_directories(folder);
        const std::filesystem::path record = folder / (c.prefix + recordName(identityOf(rom)));
        testing::writeFileBytes(record, storedRecord({utf8(backup), bytesOf(64, 3)}));

        const auto files = makePlatformFileService();
        {
            const auto file = files->openForReadWrite(utf8(rom));
            ASSERT_TRUE(file) << file.error().reason;
            const FileResult<std::optional<RewriteRecord>> found = (*file)->rewriteRecord();
            ASSERT_TRUE(found && *found) << "no record found";
            EXPECT_EQ((*found)->backup, utf8(backup));
        }
        const Outcome<std::string> restored = restoreRom(*files, utf8(rom));

        ASSERT_TRUE(restored);
        EXPECT_EQ(*restored, utf8(backup));
        EXPECT_EQ(testing::readFileBytes(rom), bytesOf(64, 1));
        EXPECT_FALSE(std::filesystem::exists(backup));
        EXPECT_FALSE(std::filesystem::exists(record));
    }
}

// A rewrite in place that ends leaves no backup and no record behind.
TEST(WindowsFilesTest, AFinishedRewriteInPlaceLeavesNoBackupAndNoRecord) {
    TempDir dir;
    const std::filesystem::path rom = dir / "game.nes";
    testing::writeFileBytes(rom, bytesOf(64, 1));
    ASSERT_NE(::CreateHardLinkW((dir / "other.nes").c_str(), rom.c_str(), nullptr), 0);
    const std::filesystem::path record = stateFolder(L"rewrites") / recordName(identityOf(rom));

    patch(utf8(rom), bytesOf(64, 3), CommitRoute::InPlace);

    EXPECT_EQ(entriesIn(dir.path()), 2);
    EXPECT_FALSE(std::filesystem::exists(record));
}

// A folder of the program's own in %LOCALAPPDATA% that is a link to another folder, as another
// program may put there: nothing is made through it. The state folder is refused as no safe
// place, with its path, and a patch in place keeps its record beside the ROM instead. Wine makes
// no reparse point itself but shows a Unix link as one; scripts/test-windows plants one and names
// the folder it lies in.
TEST(WindowsFilesTest, ALinkAsTheStateFolderIsNeverFollowed) {
    const char* linked = std::getenv("VEXILON_LINKED_APPDATA");
    if (linked == nullptr) {
        GTEST_SKIP()
            << "no folder with a link as vexilon-stats-editor (scripts/test-windows plants one)";
    }
    const std::filesystem::path appData = windows::widen(linked).value();
    wchar_t saved[MAX_PATH]{};
    const DWORD savedLength = ::GetEnvironmentVariableW(L"LOCALAPPDATA", saved, MAX_PATH);
    ASSERT_NE(::SetEnvironmentVariableW(L"LOCALAPPDATA", appData.c_str()), 0);
    const FileResult<windows::StateFolder> state = windows::StateFolder::open(L"backups", true);
    TempDir dir;
    const std::filesystem::path rom = dir / "game.nes";
    testing::writeFileBytes(rom, bytesOf(64, 1));
    ASSERT_NE(::CreateHardLinkW((dir / "other.nes").c_str(), rom.c_str(), nullptr), 0);

    patch(utf8(rom), bytesOf(64, 3), CommitRoute::InPlace);

    ::SetEnvironmentVariableW(L"LOCALAPPDATA", std::wstring(saved, savedLength).c_str());
    ASSERT_FALSE(state);
    EXPECT_EQ(state.error().fault, FileFault::Unsafe);
    EXPECT_EQ(state.error().reason, std::string(linked) + "\\vexilon-stats-editor");
    EXPECT_EQ(entriesIn(appData / "elsewhere"), 0) << "a folder was made through the link";
    EXPECT_EQ(entriesIn(dir.path()), 2);
}

// Writing one name of a file overwrites every other: a second hard link, another spelling.
TEST(WindowsFilesTest, OneFileIsKnownByAnyOfItsNames) {
    TempDir dir;
    const std::filesystem::path rom = dir / "game.nes";
    testing::writeFileBytes(rom, bytesOf(64, 1));
    // Equal in content but a separate file, so a comparison of bytes would wrongly call the two
    // the same.
    testing::writeFileBytes(dir / "twin.nes", bytesOf(64, 1));
    ASSERT_NE(::CreateHardLinkW((dir / "second.nes").c_str(), rom.c_str(), nullptr), 0);
    // A detour through "." and a hard link lead to the ROM itself; a name without a file is the
    // same as nothing.
    const struct {
        std::filesystem::path other;
        bool same;
    } cases[] = {
        {rom, true},
        {dir / "." / "game.nes", true},
        {dir / "second.nes", true},
        {dir / "twin.nes", false},
        {dir / "missing.nes", false},
    };
    const auto files = makePlatformFileService();
    for (const auto& c : cases) {
        EXPECT_EQ(files->isSameFile(utf8(c.other), utf8(rom)), c.same) << utf8(c.other);
    }
}

TEST(WindowsFilesTest, APatchKeepsTheAcl) {
    TempDir dir;
    const std::filesystem::path rom = dir / "game.nes";
    testing::writeFileBytes(rom, bytesOf(64, 1));
    // Full access for everyone and read access for the users, not inherited from the folder.
    PSECURITY_DESCRIPTOR wanted = nullptr;
    // The P keeps entries of the folder from being inherited, which makes this list differ from
    // what a newly made file would get. The check below looks for the BU entry.
    ASSERT_NE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
                  L"D:P(A;;FA;;;WD)(A;;FR;;;BU)", SDDL_REVISION_1, &wanted, nullptr),
              0);
    const bool set = ::SetFileSecurityW(rom.c_str(), DACL_SECURITY_INFORMATION, wanted) != 0;
    ::LocalFree(wanted);
    // Reads the list back as text, which can be compared directly; an empty text means that it
    // could not be read.
    const auto dacl = [&] {
        // The first call has no buffer and serves to learn the size, the second fills a buffer of
        // that size.
        DWORD needed = 0;
        (void)::GetFileSecurityW(rom.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
        std::vector<std::uint8_t> buffer(needed);
        if (needed == 0 || ::GetFileSecurityW(rom.c_str(), DACL_SECURITY_INFORMATION, buffer.data(),
                                              needed, &needed) == 0) {
            return std::wstring();
        }
        wchar_t* text = nullptr;
        (void)::ConvertSecurityDescriptorToStringSecurityDescriptorW(
            buffer.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr);
        // The text is still null when the conversion failed, and a string must not be built from
        // null.
        std::wstring result = text != nullptr ? text : L"";
        ::LocalFree(text);
        return result;
    };
    const std::wstring before = dacl();
    // A reported success is not enough: the entry has to be found again in what the file system
    // kept.
    if (!set || before.find(L"BU") == std::wstring::npos) {
        GTEST_SKIP() << "the file system keeps no ACL here (wine on a Unix folder)";
    }

    // The route that puts a new file in the old one's place is where the list could get lost.
    patch(utf8(rom), bytesOf(64, 4), CommitRoute::NewCopy);

    EXPECT_EQ(dacl(), before);
}

TEST(WindowsFilesTest, SystemReasonsAreTheSystemsWords) {
    const auto files = makePlatformFileService();
    TempDir dir;
    const auto missing = files->openForReading(utf8(dir / "missing.nes"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().reason, windows::reasonFor(ERROR_FILE_NOT_FOUND));
    EXPECT_NE(missing.error().reason, "");
    // A folder has no size as a file and is told by a value of its own.
    EXPECT_EQ(files->sizeByName(utf8(dir.path())), kFolderSize);
    // Windows itself denies access to a folder opened as a file.
    const auto folder = files->openForReading(utf8(dir.path()));
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().reason, windows::reasonFor(ERROR_ACCESS_DENIED));
}

TEST(WindowsFilesTest, ANewFileReplacesAnOldOneWhole) {
    TempDir dir;
    const std::filesystem::path out = dir / L"\u00e9xport.ips";
    const auto files = makePlatformFileService();
    // The second, shorter content leaves nothing of the first behind.
    for (const auto& content : {bytesOf(10, 5), bytesOf(4, 6)}) {
        const FileResult<void> written = files->writeNewFile(utf8(out), content);
        ASSERT_TRUE(written) << written.error().reason;
    }
    // Written over the old bytes without cutting the file, the result would be ten long: four
    // sixes and then six fives.
    EXPECT_EQ(testing::readFileBytes(out), bytesOf(4, 6));
    // Two writes, one entry: no temporary file is left beside the result.
    EXPECT_EQ(entriesIn(dir.path()), 1);
}

} // namespace
} // namespace vexilon
