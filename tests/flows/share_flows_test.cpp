#include "core/flows/export_patch_flow.h"
#include "core/flows/stats_flows.h"

#include "core/flows/messages.h"
#include "core/mods/mod_export.h"
#include "tests/flows/file_snapshot.h"
#include "tests/flows/flow_rig.h"
#include "tests/patch/patch_appliers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vexilon::testing {
namespace {

namespace fs = std::filesystem;

// A rig that has loaded a revision B file and then had two fields edited, one beyond its bound.
struct EditedRig : FlowRig {
    EditedRig() {
        rom = put("game.nes", distinctRom(RomRevision::RevisionB).bytes());
        view(rom);
        store.setText(58, "300");
        store.setText(59, "$1F");
        host.clearCalls();
    }

    Outcome<FieldRewrites> exportAs(const std::string& output, PatchKind kind) {
        return exportRomPatch(host, store, state, *files, output, kind);
    }

    std::string rom;
};

ShownMessage shownWithReason(const FlowMessage& message, const std::string& reason) {
    return {std::string(message.title), std::string(message.text) + " (" + reason + ")", true};
}

TEST(ExportPatch, WritesWhatPatchRomWouldWriteAndLeavesTheRomAlone) {
    for (const PatchKind kind : {PatchKind::Ips, PatchKind::Bps}) {
        SCOPED_TRACE(kind == PatchKind::Ips ? "IPS" : "BPS");
        EditedRig rig;
        const FileSnapshot before = snapshotOf(rig.rom);
        const std::string output = (rig.dir / "mod.patch").string();

        const Outcome<FieldRewrites> rewritten = rig.exportAs(output, kind);

        EXPECT_EQ(rig.messages(), std::vector{shown(messages::kPatchExported)});
        EXPECT_EQ(snapshotOf(rig.rom), before);
        // The bound applies as in "patch rom", and the outcome tells it; the field is as typed.
        ASSERT_TRUE(rewritten);
        ASSERT_EQ(rewritten->size(), 2u);
        EXPECT_EQ((*rewritten)[0].written, "255");
        EXPECT_TRUE((*rewritten)[0].bounded);
        EXPECT_EQ((*rewritten)[1].written, "31");
        EXPECT_EQ(rig.store.text(58), "300");
        // The button belongs to "patch rom", which did not run.
        EXPECT_TRUE(rig.host.patchEnabled());
        for (const HostCall& call : rig.host.calls()) {
            EXPECT_NE(call.kind, HostCall::Kind::SetPatchEnabled);
        }

        std::vector<std::uint8_t> applied = readFileBytes(rig.rom);
        const std::vector<std::uint8_t> patch = readFileBytes(output);
        if (kind == PatchKind::Ips) {
            (void)applyIps(patch, applied);
        } else {
            applied = applyBps(patch, applied);
        }
        // The file still counts as the one last loaded: a real patch goes through, and writes
        // exactly what the exported patch makes of the ROM.
        rig.host.clearCalls();
        rig.patch();
        EXPECT_EQ(rig.messages(), std::vector{shown(messages::kRomPatched, false)});
        EXPECT_EQ(applied, readFileBytes(rig.rom));
    }
}

// After "patch rom" the file holds every field as it stands: an export would be an empty patch, so
// it writes nothing and says why.
TEST(ExportPatch, WritesNothingWhenNoFieldDiffersFromTheFile) {
    for (const PatchKind kind : {PatchKind::Ips, PatchKind::Bps}) {
        EditedRig rig;
        rig.patch();
        rig.host.clearCalls();
        const std::string output = (rig.dir / "mod.patch").string();
        rig.exportAs(output, kind);
        EXPECT_EQ(rig.messages(), std::vector{shown(messageOf(Fault::NothingToExport))});
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST(ExportStats, WritesEveryTextThatReadsBackExactly) {
    for (const StatsFormat format : {StatsFormat::Json, StatsFormat::Csv}) {
        EditedRig rig;
        rig.store.setText(60, " 12");
        const std::string output = (rig.dir / "stats.txt").string();

        exportStats(rig.host, rig.store, rig.state, *rig.files, output, format);

        EXPECT_EQ(rig.messages(), std::vector{shown(messages::kStatsExported)});
        const Outcome<StatsInput> entries = readStatsFile(*rig.files, output, format);
        ASSERT_TRUE(entries) << textWithReason(entries.error());
        ASSERT_EQ(entries->entries.size(), kFieldCount);
        for (const StatsEntry& entry : entries->entries) {
            EXPECT_EQ(entry.text, rig.store.text(entry.id)) << entry.id;
        }
    }
}

// Both exports refuse an output that names the ROM, however it is spelt or linked, and a write
// that fails; export patch also refuses whatever "patch rom" would. A refusal writes nothing and
// leaves the ROM as it was.
TEST(Exports, EveryRefusalWritesNothingAndLeavesTheRomAlone) {
    const auto inDir = [](const std::string& name) {
        return [name](EditedRig& rig) { return (rig.dir / name).string(); };
    };
    const struct {
        const char* name;
        // Arranges the case and returns the name to export to.
        std::function<std::string(EditedRig&)> arrange;
        // What each export says; none where the case is no refusal for it.
        std::optional<ShownMessage> patch;
        std::optional<ShownMessage> stats;
    } cases[] = {
        {"before a load",
         [](EditedRig& rig) {
             rig.state = RomState{};
             return (rig.dir / "mod.out").string();
         },
         shown(messageOf(Fault::NoRomLoaded)), shown(messageOf(Fault::NoRomLoaded))},
        {"the rom changed since view",
         [](EditedRig& rig) {
             std::vector<std::uint8_t> bytes = readFileBytes(rig.rom);
             bytes[20] ^= 0xFF;
             writeFileBytes(rig.rom, bytes);
             return (rig.dir / "mod.out").string();
         },
         shown(messageOf(Fault::RomChanged)), std::nullopt},
        {"nothing loaded from the path",
         [](EditedRig& rig) {
             rig.host.presetPathText(rig.put("other.nes", readFileBytes(rig.rom)));
             return (rig.dir / "mod.out").string();
         },
         shown(messageOf(Fault::NoRomLoaded)), std::nullopt},
        {"no path",
         [](EditedRig& rig) {
             rig.host.presetPathText("");
             return (rig.dir / "mod.out").string();
         },
         shown(messageOf(Fault::NoPath)), std::nullopt},
        {"the rom itself", [](EditedRig& rig) { return rig.rom; },
         shown(messageOf(Fault::WouldOverwriteRom)), shown(messageOf(Fault::WouldOverwriteRom))},
        {"the rom by another spelling", inDir("./game.nes"),
         shown(messageOf(Fault::WouldOverwriteRom)), shown(messageOf(Fault::WouldOverwriteRom))},
        {"the rom through a link",
         [](EditedRig& rig) {
             fs::create_symlink(rig.rom, rig.dir / "link.out");
             return (rig.dir / "link.out").string();
         },
         shown(messageOf(Fault::WouldOverwriteRom)), shown(messageOf(Fault::WouldOverwriteRom))},
        {"the rom by a second name",
         [](EditedRig& rig) {
             fs::create_hard_link(rig.rom, rig.dir / "second.nes");
             return (rig.dir / "second.nes").string();
         },
         shown(messageOf(Fault::WouldOverwriteRom)), shown(messageOf(Fault::WouldOverwriteRom))},
        {"a folder that does not exist", inDir("gone/mod.out"),
         shownWithReason(messageOf(Fault::CantWritePatch), "No such file or directory"),
         shownWithReason(messageOf(Fault::CantWriteStats), "No such file or directory")},
    };
    for (const auto& c : cases) {
        for (const bool stats : {false, true}) {
            const std::optional<ShownMessage>& refusal = stats ? c.stats : c.patch;
            if (!refusal) {
                continue;
            }
            SCOPED_TRACE(std::string(stats ? "export stats, " : "export patch, ") + c.name);
            EditedRig rig;
            const std::string output = c.arrange(rig);
            const FileSnapshot rom = snapshotOf(rig.rom);
            const std::vector<std::string> names = namesIn(rig.dir.path());

            if (stats) {
                exportStats(rig.host, rig.store, rig.state, *rig.files, output, StatsFormat::Json);
            } else {
                rig.exportAs(output, PatchKind::Ips);
            }

            EXPECT_EQ(rig.messages(), std::vector{*refusal});
            EXPECT_EQ(snapshotOf(rig.rom), rom);
            EXPECT_EQ(namesIn(rig.dir.path()), names);
        }
    }
}

TEST(ReadStatsFile, NamesTheFaultAndItsPlace) {
    FlowRig rig;
    const std::string bad = rig.put("mod.csv", std::vector<std::uint8_t>{});
    writeFileBytes(
        bad, std::vector<std::uint8_t>({'i', 'd', ',', 'v',  'a', 'l', 'u', 'e', '\n', '5',
                                        '8', ',', '1', '\n', '3', '0', '0', ',', '2',  '\n'}));
    const std::string large = rig.put("large.json", std::vector<std::uint8_t>(kMaxStatsSize + 1));
    const struct {
        std::string path;
        StatsFormat format;
        std::string error;
    } cases[] = {
        {bad, StatsFormat::Csv, "mod.csv: line 3: id 300 is not a field (58..280)"},
        {large, StatsFormat::Json, std::string(messageOf(Fault::StatsTooLarge).text)},
        {(rig.dir / "gone.json").string(), StatsFormat::Json,
         std::string(messageOf(Fault::CantReadStats).text) + " (No such file or directory)"},
    };
    for (const auto& c : cases) {
        const Outcome<StatsInput> entries = readStatsFile(*rig.files, c.path, c.format);
        ASSERT_FALSE(entries) << c.path;
        EXPECT_EQ(textWithReason(entries.error()), c.error) << c.path;
    }
}

// Another user plants a link, or a file, under the name chosen for an export in a sticky folder
// that everyone may write, such as /tmp, or a link to a folder of the user's on the way to it
// ("pub/work/mod.out"): the export is refused, as the kernel refuses to follow such a link or to
// write into such a file, and what the link leads to stays as it was. A link of the user's own
// still leads the export to its target.
TEST(Exports, NeverFollowALinkNorWriteAFilePlantedInASharedFolder) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can plant a link that another user owns";
    }
    constexpr uid_t kOtherUser = 65534;
    const struct {
        const char* name;
        std::function<void(EditedRig&, const std::string& output)> run;
        FlowMessage refusal;
    } exports[] = {
        {"export patch, IPS",
         [](EditedRig& rig, const std::string& out) { rig.exportAs(out, PatchKind::Ips); },
         messageOf(Fault::CantWritePatch)},
        {"export patch, BPS",
         [](EditedRig& rig, const std::string& out) { rig.exportAs(out, PatchKind::Bps); },
         messageOf(Fault::CantWritePatch)},
        {"export stats",
         [](EditedRig& rig, const std::string& out) {
             exportStats(rig.host, rig.store, rig.state, *rig.files, out, StatsFormat::Json);
         },
         messageOf(Fault::CantWriteStats)},
        {"export patch, the whole mod against a clean ROM",
         [](EditedRig& rig, const std::string& out) {
             const std::string cleanPath =
                 rig.put("clean.nes", distinctRom(RomRevision::RevisionB).bytes());
             const Outcome<LoadedRom> clean = loadRom(*rig.files, cleanPath);
             ASSERT_TRUE(clean);
             const Outcome<FieldRewrites> written =
                 writeModPatch(*rig.files, rig.store, *clean, cleanPath, RomRevision::RevisionB,
                               rig.rom, out, PatchKind::Ips);
             // The window tells the outcome as it tells every export's.
             tellOutcome(rig.host, written, messages::kPatchExported);
         },
         messageOf(Fault::CantWritePatch)},
    };
    for (const auto& e : exports) {
        for (const char* planted : {"link", "file", "own link", "folder link"}) {
            SCOPED_TRACE(std::string(e.name) + ", " + planted);
            EditedRig rig;
            const fs::path shared = rig.dir / "shared";
            fs::create_directory(shared);
            fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
            const std::string victim = rig.put("notes.txt", std::vector<std::uint8_t>(5, 'n'));
            std::string output = (shared / "mod.out").string();
            if (std::string(planted) == "folder link") {
                // The user's own folder, holding a file of the output's name.
                fs::create_directory(rig.dir / "mine");
                writeFileBytes(rig.dir / "mine" / "mod.out", std::vector<std::uint8_t>(5, 'n'));
                fs::create_symlink(rig.dir / "mine", shared / "mod.out");
                ASSERT_EQ(::lchown((shared / "mod.out").c_str(), kOtherUser, kOtherUser), 0);
                output = (shared / "mod.out" / "mod.out").string();
            } else if (std::string(planted) == "file") {
                writeFileBytes(output, std::vector<std::uint8_t>(4, 'm'));
                ASSERT_EQ(::chown(output.c_str(), kOtherUser, kOtherUser), 0);
            } else {
                fs::create_symlink(victim, output);
                if (std::string(planted) == "link") {
                    ASSERT_EQ(::lchown(output.c_str(), kOtherUser, kOtherUser), 0);
                }
            }
            const FileSnapshot before = snapshotOf(victim);
            const FileSnapshot plantedFile = snapshotOf(output);

            e.run(rig, output);

            EXPECT_EQ(namesIn(shared), std::vector<std::string>{"mod.out"});
            if (std::string(planted) == "own link") {
                EXPECT_EQ(rig.messages().size(), 1u);
                EXPECT_TRUE(fs::is_symlink(output));
                EXPECT_NE(readFileBytes(victim), before.bytes);
                continue;
            }
            EXPECT_EQ(rig.messages(), std::vector{shownWithReason(e.refusal, "Permission denied")});
            EXPECT_EQ(snapshotOf(victim), before);
            EXPECT_EQ(fs::is_symlink(shared / "mod.out"), std::string(planted) != "file");
            EXPECT_EQ(snapshotOf(output), plantedFile);
            if (std::string(planted) == "folder link") {
                EXPECT_EQ(namesIn(rig.dir / "mine"), std::vector<std::string>{"mod.out"});
            }
        }
    }
}

} // namespace
} // namespace vexilon::testing
