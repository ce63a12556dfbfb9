#pragma once

#include "core/files/file_service.h"
#include "core/flows/flow_host.h"
#include "core/flows/messages.h"
#include "core/flows/rom_state.h"
#include "core/rom/field_store.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vexilon {

// The "patch rom" action: write every field into the file the path field names, all or nothing.
void patchRom(FlowHost& host, FieldStore& store, RomState& state, FileService& files);

// Whether the path names a file that a patch can be made of: the first thing "patch rom" asks.
[[nodiscard]] bool namesRomFile(const std::string& path, FileService& files);

// How the ROM file is held while its patched content is made: alone for a commit to it, shared
// with readers for a patch that goes elsewhere.
enum class RomHold { Exclusive, Shared };

// The file's current content with every field encoded into it, after every check "patch rom" makes
// before it writes: a ROM was loaded from the path, and the file still holds exactly the content
// the flows last knew of it, so that nothing another program or another patch wrote since is
// overwritten with stale values. Bounds rewrite the texts of the fields they hold in.
struct PatchedContent {
    std::unique_ptr<RomFile> file; // still held, as the checks found it
    std::vector<std::uint8_t> bytes;
    // What the user is told instead, when a check fails; nullptr when the content is made.
    const FlowMessage* failure = nullptr;
};
[[nodiscard]] PatchedContent makePatchedContent(FieldStore& store, const RomState& state,
                                                FileService& files, const std::string& path,
                                                RomHold hold);

} // namespace vexilon
