#pragma once

#include "core/files/file_service.h"
#include "core/flows/flow_host.h"
#include "core/flows/rom_state.h"
#include "core/rom/field_store.h"

namespace vexilon {

// The "view" action: choose a file, read it whole, recognise its revision and fill every field.
void viewRom(FlowHost& host, FieldStore& store, RomState& state, FileService& files);

} // namespace vexilon
