/*
 * Runs the patch flow against real files in a scratch folder and checks what the user is told and
 * what reaches the disk. A typical test loads a ROM through the rig, edits field texts in the
 * store, may then disturb the file, and calls patch. The view must come before the edits and the
 * disturbance, because the patch is checked against what that view recorded. The host keeps a log
 * of its calls, which is cleared before the patch where earlier messages would mix with the
 * patch's own. Snapshots taken before and after show whether a refusal left the file alone.
 */
#include "core/flows/patch_flow.h"

#include "core/flows/messages.h"
#include "tests/flows/file_snapshot.h"
#include "tests/flows/flow_rig.h"
#include "tests/support/faulty_file_service.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace vexilon::testing {
namespace {

using Kind = HostCall::Kind;
namespace fs = std::filesystem;

// A rig that has loaded a revision A file, the usual start of a patch.
struct LoadedRig : FlowRig {
    using FlowRig::FlowRig;

    // Puts the file on disk, views it so that the state holds a selection and an image, then
    // clears the log so that a test sees just the calls made after loading.
    std::string loadFirst() {
        first = put("first.nes", distinctRom(RomRevision::RevisionA).bytes());
        view(first);
        host.clearCalls();
        return first;
    }

    // Stays empty until loadFirst runs, which is how a test can tell a rig that never loaded
    // anything.
    std::string first;
};

struct PathCase {
    const char* name;
    // Takes the rig because the path lies in that rig's own folder, and some cases must first
    // create something there.
    std::function<std::string(FlowRig&)> pathText;
};

TEST(PatchFlow, WithoutAUsableFileNothingElseHappens) {
    const PathCase cases[] = {
        {"no path", [](FlowRig&) { return std::string(); }},
        {"missing file", [](FlowRig& rig) { return (rig.dir / "gone.nes").string(); }},
        {"folder",
         [](FlowRig& rig) {
             fs::create_directory(rig.dir / "folder.nes");
             return (rig.dir / "folder.nes").string();
         }},
        {"empty file", [](FlowRig& rig) { return rig.put("empty.nes", {}); }},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedRig rig;
        const FileSnapshot before = snapshotOf(rig.loadFirst());
        // Changes the path text without a view, so the selection from loadFirst is still in place
        // and the bad path alone has to stop the patch.
        rig.host.presetPathText(c.pathText(rig));

        rig.patch();

        // The button is never touched: the message comes before the checks end.
        EXPECT_EQ(rig.host.callKinds(), (std::vector{Kind::PathText, Kind::ShowMessage}));
        // Uses the default flag of shown, unlike the refusals further down that pass false: here
        // the button has not been disabled when the message appears.
        EXPECT_EQ(rig.messages(), std::vector{shown(messageOf(Fault::NoPath))});
        // The file loaded earlier must not serve as a fallback when the path field names nothing
        // usable.
        EXPECT_EQ(snapshotOf(rig.first), before);
    }
}

struct ForeignCase {
    const char* name;
    // Leaves the path field naming a file that the selection does not belong to.
    std::function<std::string(LoadedRig&)> arrange;
};

TEST(PatchFlow, WritesNothingWithoutASelectionForThisFile) {
    const ForeignCase cases[] = {
        {"nothing ever loaded",
         [](LoadedRig& rig) {
             // Writes the file but never views it, so the path is good while the state has no
             // selection at all.
             const std::string path = rig.put("x.nes", distinctRom(RomRevision::RevisionA).bytes());
             rig.host.presetPathText(path);
             return path;
         }},
        {"then an unknown ROM chosen",
         [](LoadedRig& rig) {
             rig.loadFirst();
             const std::string path =
                 rig.put("y.nes", RomFixture(RomRevision::Unrecognised, 130000).bytes());
             rig.view(path);
             return path;
         }},
        {"then a truncated ROM chosen",
         [](LoadedRig& rig) {
             rig.loadFirst();
             auto bytes = distinctRom(RomRevision::RevisionA).bytes();
             bytes.resize(125000);
             const std::string path = rig.put("y.nes", bytes);
             rig.view(path);
             return path;
         }},
        {"then a file that could not be read chosen",
         [](LoadedRig& rig) {
             rig.loadFirst();
             const std::string path = rig.put("y.nes", distinctRom(RomRevision::RevisionB).bytes());
             // The lock ends when this lambda returns. The view fails under it, yet the later
             // patch meets an unlocked file, so the refusal comes from the missing selection and
             // not from the lock.
             const HeldLock lock(path);
             rig.view(path);
             return path;
         }},
    };
    for (const ForeignCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedRig rig;
        const std::string path = c.arrange(rig);
        const FileSnapshot before = snapshotOf(path);
        const FileSnapshot firstBefore = snapshotOf(rig.first);
        // Set after arrange, since a successful view fills the fields from the file and would
        // replace it. 150 lies above this field's bound of 99, so the check at the end also shows
        // that no bounded value was put back.
        rig.store.setText(278, "150");
        // Drops the messages that the views in arrange caused, leaving the patch's own refusal as
        // the one expected message.
        rig.host.clearCalls();

        rig.patch();

        EXPECT_EQ(rig.messages(), std::vector{shown(messageOf(Fault::NoRomLoaded), false)});
        // A refusal must enable the button again, or the user could not retry after choosing
        // another file.
        EXPECT_TRUE(rig.host.patchEnabled());
        EXPECT_EQ(snapshotOf(path), before);
        // In the case where nothing was loaded there is no first file to compare.
        if (!rig.first.empty()) {
            EXPECT_EQ(snapshotOf(rig.first), firstBefore);
        }
        EXPECT_EQ(rig.store.text(278), "150");
    }
}

struct ChangedCase {
    const char* name;
    // Works on the disk behind the rig's back: the state still describes the file as it was when
    // viewed.
    std::function<void(const std::string& path)> replace;
};

TEST(PatchFlow, RefusesAFileThatChangedSinceView) {
    const ChangedCase cases[] = {
        {"now revision B",
         [](const std::string& path) {
             writeFileBytes(path, distinctRom(RomRevision::RevisionB).bytes());
         }},
        {"now an unknown ROM",
         [](const std::string& path) {
             writeFileBytes(path, RomFixture(RomRevision::Unrecognised, 130000).bytes());
         }},
        {"cut one byte short",
         [](const std::string& path) {
             auto bytes = readFileBytes(path);
             bytes.pop_back();
             writeFileBytes(path, bytes);
         }},
        {"grown past 64 MiB",
         [](const std::string& path) { fs::resize_file(path, 64 * 1024 * 1024 + 1); }},
        // The same revision and size, so only the content tells: a patch here would put the
        // stale view's values over what is there now.
        {"another ROM of the same revision moved over it",
         [](const std::string& path) {
             const std::string other = path + ".other";
             writeFileBytes(other,
                            distinctRom(RomRevision::RevisionA).scramble(60000, 16, 7).bytes());
             // The rename puts a different file under the old name and leaves no extra name in the
             // folder.
             fs::rename(other, path);
         }},
        {"one byte changed outside every field",
         [](const std::string& path) {
             auto bytes = readFileBytes(path);
             bytes[20] ^= 0xFF; // inside the padding after the iNES header
             writeFileBytes(path, bytes);
         }},
        // The very same bytes, in another file: only the file itself tells, and the other file
        // is not the one the user loaded.
        {"an identical copy moved over it",
         [](const std::string& path) {
             const std::string copy = path + ".copy";
             fs::copy_file(path, copy);
             // Size, revision and content all match here, so a check that compared bytes alone
             // would let the patch through.
             fs::rename(copy, path);
         }},
        {"a link to an identical copy in its place",
         [](const std::string& path) {
             const std::string copy = path + ".copy";
             fs::copy_file(path, copy);
             fs::remove(path);
             fs::create_symlink(copy, path);
         }},
    };
    for (const ChangedCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedRig rig;
        const std::string path = rig.loadFirst();
        // Must follow loadFirst, so that the record made by the view is out of date when the patch
        // runs.
        c.replace(path);
        const FileSnapshot before = snapshotOf(path);

        rig.patch();

        EXPECT_EQ(rig.messages(), std::vector{shown(messageOf(Fault::RomChanged), false)});
        EXPECT_TRUE(rig.host.patchEnabled());
        EXPECT_EQ(snapshotOf(path), before);
        std::vector<std::string> names = namesIn(rig.dir.path());
        // The link case needs its copy to stay as the link's target. In the other cases this name
        // is absent and nothing is erased.
        std::erase(names, "first.nes.copy");
        // Also shows that a refused patch leaves no temporary file behind.
        EXPECT_EQ(names, std::vector<std::string>{"first.nes"});
    }
}

TEST(PatchFlow, TwoPatchesInARowWithoutAViewBothReachTheFile) {
    LoadedRig rig;
    const std::string path = rig.loadFirst();
    const std::size_t damage = kAnchorsRevisionA[Anchor::weaponDamage];
    // The second round has no view before it, so the first patch must bring the state up to date
    // with what it wrote; otherwise the second would be refused as a changed file. The values
    // differ so that the second write can be seen.
    for (const std::uint8_t value : {std::uint8_t{11}, std::uint8_t{12}}) {
        rig.host.clearCalls();
        rig.store.setText(58, std::to_string(value));

        rig.patch();

        EXPECT_EQ(rig.messages(), std::vector{shown(messages::kRomPatched, false)});
        EXPECT_EQ(readFileBytes(path)[damage], value);
    }
}

// The outcome names each field whose text the file does not hold as it stood, with what it holds;
// a text written as it stands is not among them.
TEST(PatchFlow, TellsTheFieldsItDidNotWriteAsTheyStood) {
    LoadedRig rig;
    rig.loadFirst();
    // Listed by rising id because the outcome is compared index by index. For example, $1F is read
    // as hexadecimal, 1 * 16 + 15 = 31, and counts as rewritten because the text differs, though
    // no bound was applied.
    const struct {
        FieldId id;
        const char* text;
        const char* written;
        // Tells a value moved by the field's bound, such as 150 to 99, from one that was merely
        // read differently from its spelling, such as " 7" to 7.
        bool bounded;
    } cases[] = {
        {58, "$1F", "31", false}, {59, "abc", "0", false}, {60, " 7", "7", false},
        {196, "x", "100", true}, // no number, and the 0 it makes lies below the field's bound
        {278, "150", "99", true},
    };
    for (const auto& c : cases) {
        rig.store.setText(c.id, c.text);
    }
    // A plain number within its bound: the size check below fails if this field is reported too.
    rig.store.setText(61, "12");

    rig.patch();

    ASSERT_TRUE(rig.host.lastPatch());
    const FieldRewrites& rewritten = rig.host.lastPatch()->rewritten;
    ASSERT_EQ(rewritten.size(), std::size(cases));
    for (std::size_t i = 0; i < rewritten.size(); ++i) {
        SCOPED_TRACE(cases[i].id);
        EXPECT_EQ(rewritten[i].id, cases[i].id);
        EXPECT_EQ(rewritten[i].text, cases[i].text);
        EXPECT_EQ(rewritten[i].written, cases[i].written);
        EXPECT_EQ(rewritten[i].bounded, cases[i].bounded);
    }
}

TEST(PatchFlow, AFileLockedByAnotherProgramIsNeitherReadNorWritten) {
    LoadedRig rig;
    const std::string path = rig.loadFirst();
    rig.store.setText(278, "150");
    const FileSnapshot before = snapshotOf(path);
    // Held to the end of the test, so both the view and the patch meet it. The first load had to
    // come earlier to succeed.
    const HeldLock lock(path);

    rig.view(path);
    rig.patch();

    // The log is not cleared between the two calls, so the view's message comes first and the
    // patch's second.
    EXPECT_EQ(rig.messages(), (std::vector{shown(messageOf(Fault::CantReadFile)),
                                           shown(messageOf(Fault::CantOpenRom), false)}));
    EXPECT_EQ(rig.host.currentPathText(), path);
    EXPECT_EQ(rig.store.text(278), "150"); // neither decoded nor bounded
    EXPECT_TRUE(rig.host.patchEnabled());
    EXPECT_EQ(snapshotOf(path), before);
}

TEST(PatchFlow, TellsOfSuccessOnlyOnceTheFileIsClosedAndWithTheButtonDisabled) {
    LoadedRig rig;
    const std::string path = rig.loadFirst();
    // A copy, because the patch changes the image in the state and the old bytes are needed for
    // comparison afterwards.
    const std::vector<std::uint8_t> image(rig.state.image->bytes().begin(),
                                          rig.state.image->bytes().end());
    rig.store.setText(278, "150");
    // Starts as true so that the check below also fails if the callback never runs.
    bool lockedDuringMessage = true;
    // Probes the lock at the moment the message is shown; after patch returns it would be too late
    // to tell whether the file was closed first.
    rig.host.onMessage([&](const ShownMessage&) { lockedDuringMessage = isLockedElsewhere(path); });

    rig.patch();

    const std::vector<HostCall>& calls = rig.host.calls();
    // An assertion that stops the test, since entries 1 and 3 of the log are read next.
    ASSERT_EQ(rig.host.callKinds(), (std::vector{Kind::PathText, Kind::SetPatchEnabled,
                                                 Kind::ShowMessage, Kind::SetPatchEnabled}));
    EXPECT_FALSE(calls[1].enabled);
    EXPECT_EQ(rig.messages(), std::vector{shown(messages::kRomPatched, false)});
    EXPECT_TRUE(calls[3].enabled);
    EXPECT_FALSE(lockedDuringMessage);
    // The field is as typed, and the outcome tells what the file holds for it; the image is now
    // what the patch wrote, and the selection is as loaded.
    EXPECT_EQ(rig.store.text(278), "150");
    ASSERT_TRUE(rig.host.lastPatch());
    ASSERT_EQ(rig.host.lastPatch()->rewritten.size(), 1u);
    EXPECT_EQ(rig.host.lastPatch()->rewritten[0].written, "99");
    EXPECT_FALSE(std::ranges::equal(rig.state.image->bytes(), image));
    EXPECT_TRUE(std::ranges::equal(rig.state.image->bytes(), readFileBytes(path)));
    EXPECT_EQ(rig.state.selected, &kAnchorsRevisionA);
    // For the 99 written, the byte four places before this anchor holds 9, a single digit and not
    // the whole number.
    EXPECT_EQ(readFileBytes(path)[kAnchorsRevisionA[Anchor::lightningEnergyUnits] - 4], 9);
    EXPECT_EQ(namesIn(rig.dir.path()), std::vector<std::string>{"first.nes"});
}

// Encoding reads the texts and sets none: a bound shows in the outcome, never in the store.
TEST(PatchFlow, SetsNoTextWhateverItBounds) {
    LoadedRig rig;
    rig.loadFirst();
    // Below every bound, so every field is bounded.
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        rig.store.setText(id, "-1");
    }
    std::vector<FieldId> set;
    // Installed after the loop, so the test's own edits are not recorded and anything in the list
    // comes from the patch.
    rig.store.setListener([&](FieldId id, const std::string&) { set.push_back(id); });

    rig.patch();

    EXPECT_TRUE(set.empty());
    EXPECT_EQ(rig.messages(), std::vector{shown(messages::kRomPatched, false)});
    ASSERT_TRUE(rig.host.lastPatch());
    EXPECT_EQ(rig.host.lastPatch()->rewritten.size(), static_cast<std::size_t>(kFieldCount));
}

TEST(PatchFlow, ASymlinkStaysALinkAndItsTargetIsPatched) {
    LoadedRig rig;
    const std::string target = rig.put("real.nes", distinctRom(RomRevision::RevisionA).bytes());
    const std::string link = (rig.dir / "link.nes").string();
    // The target is relative and resolves from the link's own folder, whatever the working
    // directory is.
    fs::create_symlink("real.nes", link);
    rig.view(link);
    rig.store.setText(58, "201");

    rig.patch();

    EXPECT_EQ(rig.messages(), std::vector{shown(messages::kRomPatched, false)});
    // Renaming a new file onto the link's name would replace the link and leave the target
    // unpatched, so both the link and the target's bytes are checked.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "real.nes");
    EXPECT_EQ(readFileBytes(target)[kAnchorsRevisionA[Anchor::weaponDamage]], 201);
    EXPECT_EQ(namesIn(rig.dir.path()), (std::vector<std::string>{"link.nes", "real.nes"}));
}

struct RouteCase {
    const char* name;
    bool failTempFile;
    // A rename brings in a new file with another inode, while writing through the open handle
    // keeps the old one.
    bool sameInode; // patched in place through the open handle
    CommitRoute route;
};

TEST(PatchFlow, KeepsThePermissionBitsOnBothWaysOfCommitting) {
    const RouteCase routes[] = {
        {"temporary file then rename", false, false, CommitRoute::NewCopy},
        {"in place where no temporary file can be made", true, true, CommitRoute::InPlace},
    };
    // Neither the default of a new file nor that of a temporary one.
    const auto kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    std::vector<std::vector<std::uint8_t>> results;
    for (const RouteCase& route : routes) {
        SCOPED_TRACE(route.name);
        auto service = std::make_unique<FaultyFileService>();
        // Taken before the pointer is moved into the rig. The move passes on ownership but leaves
        // the object where it is, so the reference holds as long as the rig lives.
        FaultyFileService& faults = *service;
        LoadedRig rig(std::move(service));
        const std::string path = rig.loadFirst();
        fs::permissions(path, kept);
        const FileSnapshot before = snapshotOf(path);
        rig.store.setText(58, "202");
        if (route.failTempFile) {
            // Armed after the load and just before the patch, so the failure strikes the commit,
            // which must then fall back to writing in place.
            faults.failAt(FaultPoint::TempFile);
        }

        rig.patch();

        EXPECT_EQ(rig.messages(), std::vector{shown(messages::kRomPatched, false)});
        results.push_back(readFileBytes(path));
        EXPECT_EQ(results.back().size(), before.bytes.size());
        EXPECT_EQ(results.back()[kAnchorsRevisionA[Anchor::weaponDamage]], 202);
        EXPECT_EQ(fs::status(path).permissions(), kept);
        EXPECT_EQ(snapshotOf(path).inode == before.inode, route.sameInode);
        ASSERT_TRUE(rig.host.lastPatch());
        EXPECT_EQ(rig.host.lastPatch()->route, route.route);
        EXPECT_EQ(namesIn(rig.dir.path()), std::vector<std::string>{"first.nes"});
    }
    // Both routes leave the very same bytes.
    ASSERT_EQ(results.size(), 2u);
    // Comparable because both rounds start from the same fixture and write the same text, 202.
    EXPECT_EQ(results[0], results[1]);
}

TEST(PatchFlow, PatchesInPlaceInAFolderWithoutWriteAccess) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "write access is never refused to root; the fault tests stand in for it";
    }
    LoadedRig rig;
    const std::string path = rig.loadFirst();
    const FileSnapshot before = snapshotOf(path);
    rig.store.setText(58, "203");
    // Read and execute still allow listing the folder and opening files in it, but no name can be
    // created or renamed, which rules out a temporary file. It comes after loadFirst, which has to
    // create the ROM.
    fs::permissions(rig.dir.path(), fs::perms::owner_read | fs::perms::owner_exec);

    rig.patch();

    // Restored right after the patch, before any check, because files in the folder cannot be
    // removed without write access to it.
    fs::permissions(rig.dir.path(), fs::perms::owner_all);
    EXPECT_EQ(rig.messages(), std::vector{shown(messages::kRomPatched, false)});
    EXPECT_EQ(readFileBytes(path)[kAnchorsRevisionA[Anchor::weaponDamage]], 203);
    // The same inode shows that the existing file was written and not replaced.
    EXPECT_EQ(snapshotOf(path).inode, before.inode);
    EXPECT_EQ(namesIn(rig.dir.path()), std::vector<std::string>{"first.nes"});
}

} // namespace
} // namespace vexilon::testing
