/*
 * Patches a real ROM file while chosen file operations fail, and checks that the user is told and
 * the file is left as it was. A FaultRig loads the ROM and makes two edits, patchWith arms the
 * faults and runs the patch, and expectLeftUnchanged compares the message, the file and its folder
 * with the state before. The fault layer is shared between the rig, which owns it, and the tests,
 * which arm it through a plain pointer. Each rig serves one plan, because armed faults and the
 * route flag stay with it.
 */
#include "core/flows/messages.h"
#include "tests/flows/file_snapshot.h"
#include "tests/flows/flow_rig.h"
#include "tests/support/faulty_file_service.h"
#include "tests/support/scoped_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vexilon::testing {
namespace {

// Hides the program's own Fault inside this namespace, which is why the message check below has to
// spell out vexilon::Fault.
struct Fault {
    FaultPoint point;
    int occurrence;
};

// A loaded revision A file with edits waiting, patched through a file layer that fails on cue.
struct FaultRig {
    FaultRig() : rig(makeService()) {
        path = rig.put("rom.nes", distinctRom(RomRevision::RevisionA).scramble(100000, 64).bytes());
        rig.view(path);
        rig.store.setText(58, "1");
        rig.store.setText(278, "37");
        rig.host.clearCalls();
        before = snapshotOf(path);
    }

    // Runs while rig is being constructed. The pointer is taken before ownership moves to rig, so
    // it is valid only as long as rig lives.
    std::unique_ptr<FileService> makeService() {
        auto service = std::make_unique<FaultyFileService>();
        faults = service.get();
        return service;
    }

    void patchWith(const std::vector<Fault>& plan) {
        for (const Fault& fault : plan) {
            faults->failAt(fault.point, fault.occurrence);
            // A failed temporary file does not fail the patch but sends it down the in-place
            // route, so a plan that holds one needs a second fault to make the patch fail.
            inPlace = inPlace || fault.point == FaultPoint::TempFile;
        }
        rig.patch();
    }

    void expectLeftUnchanged() const {
        EXPECT_EQ(rig.messages(),
                  std::vector{shown(messageOf(vexilon::Fault::CantWriteRom), false)});
        EXPECT_TRUE(rig.host.patchEnabled());
        FileSnapshot after = snapshotOf(path);
        if (inPlace) {
            // Putting the old bytes back counts as a modification; the bytes are what matter.
            after.modifiedNs = before.modifiedNs;
        }
        EXPECT_EQ(after, before);
        EXPECT_EQ(namesIn(rig.dir.path()), std::vector<std::string>{"rom.nes"});
    }

    // Only the folder beside the ROM takes a backup here, so that a fault in making the backup
    // ends the in-place route as surely as one in the ROM's own writes.
    ScopedEnvironment noStateFolder{"XDG_STATE_HOME", "/dev/null/state"};
    // Must stay declared before rig: makeService sets it during rig's construction, and a later
    // initializer would put it back to null.
    FaultyFileService* faults = nullptr;
    FlowRig rig;
    std::string path;
    FileSnapshot before;
    bool inPlace = false;
};

// How many writes a patch that fails nowhere makes on the given route.
int writesOfACleanPatch(bool inPlace) {
    // A probe of its own keeps the count free of armed write faults. The total at the start is
    // subtracted, so only the patch's own writes are counted.
    FaultRig probe;
    const int start = probe.faults->callCount(FaultPoint::Write);
    probe.patchWith(inPlace ? std::vector{Fault{FaultPoint::TempFile, 1}} : std::vector<Fault>{});
    EXPECT_EQ(probe.rig.messages(), std::vector{shown(messages::kRomPatched, false)});
    return probe.faults->callCount(FaultPoint::Write) - start;
}

// Occurrences depend on the route: read 2 is the read back after a rename, but in place it fetches
// the bytes to keep, and the read back is read 3.
TEST(PatchFaults, EachFailingStepLeavesTheFileAsItWas) {
    const struct {
        const char* name;
        std::vector<Fault> plan;
    } cases[] = {
        {"the read", {{FaultPoint::Read, 1}}},
        {"a read that ends early", {{FaultPoint::EarlyEnd, 1}}},
        {"the read back of the written file", {{FaultPoint::Read, 2}}},
        {"a short write on a full disk", {{FaultPoint::ShortWrite, 1}}},
        {"a short last write", {{FaultPoint::ShortWrite, 4}}},
        {"the flush", {{FaultPoint::Flush, 1}}},
        {"the fsync", {{FaultPoint::Fsync, 1}}},
        {"the rename", {{FaultPoint::Rename, 1}}},
        {"in place: reading the bytes to keep", {{FaultPoint::TempFile, 1}, {FaultPoint::Read, 2}}},
        {"in place: the fsync", {{FaultPoint::TempFile, 1}, {FaultPoint::Fsync, 1}}},
        {"in place: the read back", {{FaultPoint::TempFile, 1}, {FaultPoint::Read, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaultRig fault;
        fault.patchWith(c.plan);
        fault.expectLeftUnchanged();
    }
}

TEST(PatchFaults, EveryWriteThatFailsLeavesTheFileAsItWas) {
    for (const bool inPlace : {false, true}) {
        const int writes = writesOfACleanPatch(inPlace);
        // Without this floor, a count of zero would skip the loop below and pass with nothing
        // tested.
        ASSERT_GE(writes, 3) << "the content goes out in several pieces";
        for (int n = 1; n <= writes; ++n) {
            SCOPED_TRACE((inPlace ? "in place, write " : "write ") + std::to_string(n));
            FaultRig fault;
            std::vector<Fault> plan{{FaultPoint::Write, n}};
            if (inPlace) {
                plan.push_back({FaultPoint::TempFile, 1});
            }
            fault.patchWith(plan);
            fault.expectLeftUnchanged();
        }
    }
}

TEST(PatchFaults, AFailedPatchCanBeRepeatedOnceTheFaultIsGone) {
    FaultRig fault;
    fault.patchWith({{FaultPoint::Rename, 1}});
    fault.rig.host.clearCalls();

    // No new view or edit comes first, so this passes only if the failed patch kept the waiting
    // edits.
    fault.rig.patch();

    EXPECT_EQ(fault.rig.messages(), std::vector{shown(messages::kRomPatched, false)});
    const auto after = readFileBytes(fault.path);
    EXPECT_EQ(after[kAnchorsRevisionA[Anchor::weaponDamage]], 1);
    // The edit was 37, and this byte holds just its units digit, 7.
    EXPECT_EQ(after[kAnchorsRevisionA[Anchor::lightningEnergyUnits]], 7);
}

} // namespace
} // namespace vexilon::testing
