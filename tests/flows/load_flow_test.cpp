/*
 * Runs viewRom through a FlowRig with scripted dialog answers and checks what the load leaves in
 * the host's calls, the field store and the RomState. Tests of a second load view a revision A
 * image first and overwrite field 58 with "edited", so that an untouched store, a repeated decode
 * and a new image can be told apart. The images from distinctRom make this visible: field 58 reads
 * 77 for revision A and 88 for revision B, field 279 reads 78 and 89. Failures come from the
 * FileService given to the rig, either a FaultyFileService armed between the two loads or
 * NoMemoryForOne over files held in memory.
 */
#include "core/flows/load_flow.h"

#include "core/flows/messages.h"
#include "tests/flows/flow_rig.h"
#include "tests/support/faulty_file_service.h"
#include "tests/support/forwarding_file_service.h"
#include "tests/support/memory_file_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <optional>

namespace vexilon::testing {
namespace {

using Kind = HostCall::Kind;

// The flow reads the path field before each dialog. It asks for the program folder in the first
// view alone, since by the second the field holds a path, and a cancelled dialog leaves no
// SetPathText behind.
TEST(LoadFlow, DialogStartsInTheProgramFolderThenAtTheLastChosenFile) {
    FlowRig rig;
    const std::string path = rig.put("first.nes", distinctRom(RomRevision::RevisionA).bytes());
    rig.view(path);
    rig.view(""); // cancelled

    const auto requests = rig.host.fileRequests();
    ASSERT_EQ(requests.size(), 2u);
    for (const HostCall& request : requests) {
        EXPECT_EQ(request.title, "set path to Vexilon Nes rom file");
        EXPECT_EQ(request.filter, "rom file (*.nes)|*.nes;");
        EXPECT_EQ(request.firstFilter, 0);
    }
    EXPECT_EQ(requests[0].text, "/opt/vexilon/");
    // The second dialog gets the whole chosen path, file name included, not just its folder.
    EXPECT_EQ(requests[1].text, path);
    // A successful load talks to the user through nothing but the path field.
    EXPECT_EQ(rig.host.callKinds(),
              (std::vector{Kind::PathText, Kind::ProgramFolder, Kind::ChooseRomFile,
                           Kind::SetPathText, Kind::PathText, Kind::ChooseRomFile}));
}

TEST(LoadFlow, CancellingTheDialogChangesNothing) {
    FlowRig rig;
    const std::string path = rig.put("first.nes", distinctRom(RomRevision::RevisionA).bytes());
    rig.view(path);
    // The edit differs from the 77 in the file, so a cancel that decoded the image again would
    // show in field 58.
    rig.store.setText(58, "edited");
    rig.host.clearCalls();

    rig.view("");

    EXPECT_EQ(rig.host.callKinds(), (std::vector{Kind::PathText, Kind::ChooseRomFile}));
    EXPECT_EQ(rig.host.currentPathText(), path);
    EXPECT_EQ(rig.store.text(58), "edited");
    EXPECT_EQ(rig.state.selected, &kAnchorsRevisionA);
    // The optional image is dereferenced on the next line, so an empty one has to end the test
    // here.
    ASSERT_TRUE(rig.state.image);
    EXPECT_TRUE(std::ranges::equal(rig.state.image->bytes(), readFileBytes(path)));
}

TEST(LoadFlow, SetsEveryFieldOnceTicksAndLightningFirst) {
    // Comparing whole vectors catches a field that is missed, set twice or set out of turn. The
    // list holds 223 ids: 280, 279 and 278, then the 220 from 58 to 277.
    std::vector<FieldId> expected{280, 279, 278};
    for (FieldId id = 58; id <= 277; ++id) {
        expected.push_back(id);
    }
    for (const RomRevision revision : {RomRevision::RevisionA, RomRevision::RevisionB}) {
        FlowRig rig;
        std::vector<FieldId> order;
        // The listener must be in place before the view, because the order of the sets can't be
        // read from the store afterwards.
        rig.store.setListener([&](FieldId id, const std::string&) { order.push_back(id); });
        const std::string path = rig.put("rom.nes", distinctRom(revision).bytes());

        rig.view(path);

        EXPECT_EQ(order, expected) << revisionName(revision);
        EXPECT_TRUE(rig.messages().empty());
        EXPECT_EQ(rig.state.selected, anchorSetFor(revision));
        EXPECT_EQ(rig.state.selectedPath, path);
    }
}

// What a second "view" leaves behind, after a first one loaded a revision A file and the user
// edited field 58. A file of neither revision leaves the earlier image, the one its selection
// belongs to, so that a patch goes on with what the fields came from.
enum class ImageAfter { Earlier, Chosen, None };

// One second load and the state expected after it. The first load is the same for each row, so a
// row names just what differs.
struct LoadCase {
    const char* name;
    // Makes the file to choose and arms any fault; returns the path to choose.
    std::function<std::string(FlowRig&, FaultyFileService&)> prepare;
    // Empty when the load succeeds and no message box may appear.
    std::optional<FlowMessage> message;
    ImageAfter image;
    const AnchorSet* selected;
    // True when the chosen file becomes the selection. It decides both the expected selectedPath
    // and field 279: 89 from the new revision B image, or 78 kept from the first one.
    bool selectedByThisLoad;
    const char* field58; // "edited" when the fields were left alone
};

// Takes the bytes by value, so the cut is made on a copy. The start of the image survives, which
// is why the short files are still recognised and end in RomTruncated rather than UnknownRom.
std::vector<std::uint8_t> resized(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Lengthens a valid revision B image, and the added part reads as zeros. At exactly 64 MiB,
// 67108864 bytes, it therefore still loads and field 58 reads 88; one byte more gives RomTooLarge.
std::string hugeFile(FlowRig& rig, std::uintmax_t size) {
    const std::string path = rig.put("huge.nes", distinctRom(RomRevision::RevisionB).bytes());
    std::filesystem::resize_file(path, size); // sparse: nothing is really written
    return path;
}

const LoadCase kLoadCases[] = {
    {"missing file",
     [](FlowRig& rig, FaultyFileService&) { return (rig.dir / "none.nes").string(); },
     messageOf(Fault::CantReadFile), ImageAfter::Earlier, &kAnchorsRevisionA, false, "edited"},
    {"folder",
     [](FlowRig& rig, FaultyFileService&) {
         std::filesystem::create_directory(rig.dir / "folder.nes");
         return (rig.dir / "folder.nes").string();
     },
     messageOf(Fault::CantReadFile), ImageAfter::Earlier, &kAnchorsRevisionA, false, "edited"},
    {"read fails",
     [](FlowRig& rig, FaultyFileService& faults) {
         // The fault is armed after the first load has gone through, and put writes the file
         // without the service, so it can hit nothing but the load under test.
         faults.failAt(FaultPoint::Read);
         return rig.put("second.nes", distinctRom(RomRevision::RevisionB).bytes());
     },
     messageOf(Fault::CantReadFile), ImageAfter::Earlier, &kAnchorsRevisionA, false, "edited"},
    {"read ends early",
     [](FlowRig& rig, FaultyFileService& faults) {
         // A read that stops before the end is told as a failed read, and the part that did arrive
         // must not replace the earlier image.
         faults.failAt(FaultPoint::EarlyEnd);
         return rig.put("second.nes", distinctRom(RomRevision::RevisionB).bytes());
     },
     messageOf(Fault::CantReadFile), ImageAfter::Earlier, &kAnchorsRevisionA, false, "edited"},
    {"empty file decodes the earlier image again",
     [](FlowRig& rig, FaultyFileService&) { return rig.put("empty.nes", {}); },
     messageOf(Fault::RomFileEmpty), ImageAfter::Earlier, &kAnchorsRevisionA, false, "77"},
    {"unknown ROM",
     [](FlowRig& rig, FaultyFileService&) {
         return rig.put("other.nes", RomFixture(RomRevision::Unrecognised, 130000, 0x60).bytes());
     },
     messageOf(Fault::UnknownRom), ImageAfter::Earlier, &kAnchorsRevisionA, false, "edited"},
    {"revision A one byte short",
     [](FlowRig& rig, FaultyFileService&) {
         return rig.put("short.nes", resized(distinctRom(RomRevision::RevisionA).bytes(), 125806));
     },
     messageOf(Fault::RomTruncated), ImageAfter::Earlier, &kAnchorsRevisionA, false, "edited"},
    {"revision B one byte short",
     [](FlowRig& rig, FaultyFileService&) {
         return rig.put("short.nes", resized(distinctRom(RomRevision::RevisionB).bytes(), 125809));
     },
     messageOf(Fault::RomTruncated), ImageAfter::Earlier, &kAnchorsRevisionA, false, "edited"},
    {"one byte over 64 MiB",
     [](FlowRig& rig, FaultyFileService&) { return hugeFile(rig, 64 * 1024 * 1024 + 1); },
     messageOf(Fault::RomTooLarge), ImageAfter::Earlier, &kAnchorsRevisionA, false, "edited"},
    {"exactly 64 MiB is still read",
     [](FlowRig& rig, FaultyFileService&) { return hugeFile(rig, 64 * 1024 * 1024); }, std::nullopt,
     ImageAfter::Chosen, &kAnchorsRevisionB, true, "88"},
    {"revision B",
     [](FlowRig& rig, FaultyFileService&) {
         return rig.put("second.nes", distinctRom(RomRevision::RevisionB).bytes());
     },
     std::nullopt, ImageAfter::Chosen, &kAnchorsRevisionB, true, "88"},
};

// Each row gets a fresh rig and folder, so no armed fault, edit or selection carries over to the
// next.
TEST(LoadFlow, EveryOutcomeKeepsWhatItShould) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.name);
        auto service = std::make_unique<FaultyFileService>();
        // The reference is taken before the pointer is moved into the rig. It stays valid because
        // the move passes on ownership and leaves the object where it is.
        FaultyFileService& faults = *service;
        FlowRig rig(std::move(service));
        const std::string first = rig.put("first.nes", distinctRom(RomRevision::RevisionA).bytes());
        rig.view(first);
        // A copy, because the second view may replace the image these bytes belong to.
        const std::vector<std::uint8_t> firstBytes(rig.state.image->bytes().begin(),
                                                   rig.state.image->bytes().end());
        rig.store.setText(58, "edited");
        // Must follow the first view: it may arm a fault that would otherwise spoil the load of
        // first.nes.
        const std::string chosen = c.prepare(rig, faults);
        rig.host.clearCalls();
        bool lockedDuringMessage = false;
        rig.host.onMessage([&](const ShownMessage&) {
            // The result is kept with "or", so a lock seen during one message isn't wiped out by a
            // later one.
            lockedDuringMessage = lockedDuringMessage || isLockedElsewhere(chosen);
        });

        rig.view(chosen);

        std::vector<ShownMessage> expected;
        if (c.message) {
            expected.push_back(shown(*c.message));
        }
        EXPECT_EQ(rig.messages(), expected);
        // The file is closed before the user is told anything, so a box left open holds nothing.
        EXPECT_FALSE(lockedDuringMessage);
        // The path field follows the choice even when the load fails, while selectedPath below
        // stays with the file the selection came from.
        EXPECT_EQ(rig.host.currentPathText(), chosen);
        ASSERT_TRUE(rig.state.image);
        // The Earlier rows are settled first because file_size throws for a path that doesn't
        // exist, as in the missing file row. From 1 MiB up just the sizes are compared, which
        // spares reading the 64 MiB file a second time.
        if (c.image == ImageAfter::Earlier) {
            EXPECT_TRUE(std::ranges::equal(rig.state.image->bytes(), firstBytes));
        } else if (std::filesystem::file_size(chosen) < (1u << 20)) {
            EXPECT_TRUE(std::ranges::equal(rig.state.image->bytes(), readFileBytes(chosen)));
        } else {
            EXPECT_EQ(rig.state.image->size(), std::filesystem::file_size(chosen));
        }
        EXPECT_EQ(rig.state.selected, c.selected);
        EXPECT_EQ(rig.state.selectedPath, c.selectedByThisLoad ? chosen : first);
        EXPECT_EQ(rig.store.text(58), c.field58);
        EXPECT_EQ(rig.store.text(279), c.selectedByThisLoad ? "89" : "78");
    }
}

// With no earlier image there is nothing to decode again, so the listener must stay silent and no
// anchor set may be selected. The path field still takes the chosen path.
TEST(LoadFlow, EmptyFileAsTheFirstLoadOnlyTellsTheUser) {
    FlowRig rig;
    const std::string path = rig.put("empty.nes", {});
    std::vector<FieldId> set;
    rig.store.setListener([&](FieldId id, const std::string&) { set.push_back(id); });

    rig.view(path);

    EXPECT_EQ(rig.messages(), std::vector{shown(messageOf(Fault::RomFileEmpty))});
    EXPECT_TRUE(set.empty());
    EXPECT_FALSE(rig.state.image);
    EXPECT_EQ(rig.state.selected, nullptr);
    EXPECT_EQ(rig.host.currentPathText(), path);
}

// A file whose content cannot be given memory.
class NoMemoryForOne final : public FileService {
public:
    // The inner service is held by reference and must outlive this object.
    NoMemoryForOne(MemoryFileService& inner, std::string path)
        : m_inner(inner), m_path(std::move(path)) {}

    FileResult<std::int64_t> sizeByName(const std::string& path) override {
        return m_inner.sizeByName(path);
    }
    FileResult<std::unique_ptr<HeldFile>> openForReading(const std::string& path) override {
        if (path != m_path) {
            return m_inner.openForReading(path);
        }
        // Opening succeeds without asking the inner service, so the file needn't exist there and
        // the failure comes later, from the opened file itself.
        return std::make_unique<NoMemoryRomFile>();
    }
    FileResult<std::unique_ptr<HeldFile>> openForReadWrite(const std::string& path) override {
        return m_inner.openForReadWrite(path);
    }
    FileResult<void> writeNewFile(const std::string& path,
                                  std::span<const std::uint8_t> content) override {
        return m_inner.writeNewFile(path, content);
    }
    bool isSameFile(const std::string& a, const std::string& b) override {
        return m_inner.isSameFile(a, b);
    }

private:
    MemoryFileService& m_inner;
    std::string m_path;
};

TEST(LoadFlow, NoMemoryReleasesTheImageButKeepsSelectionAndFields) {
    // Declared before the rig so that it is destroyed after it, as the rig's service refers to it.
    MemoryFileService memory;
    memory.setFile("/roms/first.nes", distinctRom(RomRevision::RevisionA).bytes());
    memory.setFile("/roms/empty.nes", {});
    FlowRig rig(std::make_unique<NoMemoryForOne>(memory, "/roms/big.nes"));
    rig.view("/roms/first.nes");
    rig.store.setText(58, "edited");

    // Unlike the failures in kLoadCases, this one gives up the earlier image. Field 58 would go
    // back to 77 if the empty file that follows still found an image to decode.
    rig.view("/roms/big.nes");
    // With no image held, an empty file has nothing to bring back.
    rig.view("/roms/empty.nes");

    EXPECT_EQ(rig.messages(), (std::vector{shown(messageOf(Fault::CantAllocate)),
                                           shown(messageOf(Fault::RomFileEmpty))}));
    EXPECT_FALSE(rig.state.image);
    // The selection outlives the image here, so a set selected pointer doesn't prove that an image
    // is held.
    EXPECT_EQ(rig.state.selected, &kAnchorsRevisionA);
    EXPECT_EQ(rig.state.selectedPath, "/roms/first.nes");
    EXPECT_EQ(rig.store.text(58), "edited");
}

} // namespace
} // namespace vexilon::testing
