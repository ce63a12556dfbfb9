#pragma once

#include "core/files/file_service.h"
#include "core/flows/flow_host.h"
#include "core/flows/rom_state.h"
#include "core/patch/patch_kind.h"
#include "core/rom/field_store.h"

#include <string>

namespace vexilon {

// The "export patch" action: makes the patched content as "patch rom" does, with all its checks,
// bounds and encoders, of the ROM file the path field names, as it is now, and writes the patch
// from that file to the patched content into output, whole or not at all. The ROM file is not
// touched, and the next "patch rom" still compares it with the last load or patch. When the
// patched content is the file's own, no patch is written and the user is told. True when the patch
// was written.
bool exportPatch(FlowHost& host, FieldStore& store, const RomState& state, FileService& files,
                 const std::string& output, PatchKind kind);

} // namespace vexilon
