#pragma once

#include "core/files/file_service.h"
#include "core/flows/load_flow.h"
#include "core/flows/messages.h"
#include "core/flows/patch_flow.h"
#include "core/flows/rom_state.h"
#include "core/rom/field_store.h"
#include "tests/support/host_flows.h"
#include "tests/support/held_lock.h"
#include "tests/support/rom_fixture.h"
#include "tests/support/scripted_flow_host.h"
#include "tests/support/temp_dir.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vexilon::testing {

// Everything one run of the editor keeps between actions, over real files in a fresh folder.
struct FlowRig {
    explicit FlowRig(std::unique_ptr<FileService> service = makePlatformFileService())
        : files(std::move(service)) {}

    // Writes the bytes to a file in the rig's folder and returns its path.
    std::string put(const std::string& name, std::span<const std::uint8_t> bytes) const {
        const auto path = dir / name;
        writeFileBytes(path, bytes);
        return path.string();
    }

    void view(const std::string& choice) {
        host.queueChoice(choice);
        viewRom(host, store, state, *files);
    }
    void patch() { patchRom(host, store, state, *files); }

    [[nodiscard]] std::vector<ShownMessage> messages() const { return host.messages(); }

    TempDir dir;
    ScriptedFlowHost host;
    FieldStore store;
    RomState state;
    std::unique_ptr<FileService> files;
};

[[nodiscard]] inline ShownMessage shown(const FlowMessage& message, bool patchEnabled = true) {
    return {std::string(message.title), std::string(message.text), patchEnabled};
}

// A recognised image whose fields tell the two revisions apart.
[[nodiscard]] inline RomFixture distinctRom(RomRevision revision) {
    const std::uint8_t mark = revision == RomRevision::RevisionA ? 77 : 88;
    RomFixture rom(revision);
    rom.setAt(Anchor::weaponDamage, 0, {mark})
        .setAt(Anchor::energyTick0, 0, {static_cast<std::uint8_t>(mark + 1)})
        .setAt(Anchor::specialTick0, 0, {static_cast<std::uint8_t>(mark + 2)});
    return rom;
}

} // namespace vexilon::testing
