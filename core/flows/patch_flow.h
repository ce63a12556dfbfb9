#pragma once

#include "core/flows/file_service.h"
#include "core/flows/flow_host.h"
#include "core/flows/rom_state.h"
#include "core/rom/field_store.h"

namespace vexilon {

// The "patch rom" action: write every field into the file the path field names, all or nothing.
void patchRom(FlowHost& host, FieldStore& store, RomState& state, FileService& files);

} // namespace vexilon
