#pragma once

#include "core/files/file_service.h"
#include "core/flows/flow_host.h"
#include "core/flows/rom_state.h"
#include "core/rom/field_store.h"

#include <string>

namespace vexilon::testing {

// The "view" of a front end without a window, as the window runs it: the file dialog through the
// host, the core's load, and its failure shown through the host.
void viewRom(FlowHost& host, FieldStore& store, RomState& state, FileService& files);

// The same for a file chosen already, as a dropped file or the path given at start-up name it;
// the path field is left naming the chosen file.
void viewRomAt(FlowHost& host, FieldStore& store, RomState& state, FileService& files,
               const std::string& path);

// "patch rom" as the window runs it: the path field's check, the button disabled while the core's
// patch runs, the host told what was written, and the outcome shown.
void patchRom(FlowHost& host, const FieldStore& store, RomState& state, FileService& files);

} // namespace vexilon::testing
