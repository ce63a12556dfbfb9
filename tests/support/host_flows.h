#pragma once

#include "core/files/file_service.h"
#include "core/flows/field_rewrites.h"
#include "core/flows/flow_host.h"
#include "core/flows/rom_state.h"
#include "core/patch/patch_kind.h"
#include "core/rom/field_store.h"
#include "core/stats/stats_input.h"

#include <string>

namespace vexilon {
struct CommittedPatch;
}

namespace vexilon::testing {

// A host that the tests' front end also tells when a view has set every field from the file, and
// when a patch has written every field into it, with what it wrote.
class FrontEndHost : public FlowHost {
public:
    virtual void fieldsLoaded() {}
    virtual void fieldsPatched(const CommittedPatch& /*patch*/) {}
};

// The "view" of a front end without a window, as the window runs it: the file dialog through the
// host, the core's load, and its failure shown through the host.
void viewRom(FrontEndHost& host, FieldStore& store, RomState& state, FileService& files);

// The same for a file chosen already, as a dropped file or the path given at start-up name it;
// the path field is left naming the chosen file.
void viewRomAt(FrontEndHost& host, FieldStore& store, RomState& state, FileService& files,
               const std::string& path);

// "patch rom" as the window runs it: the path field's check, the button disabled while the core's
// patch runs, the host told what was written, and the outcome shown.
void patchRom(FrontEndHost& host, const FieldStore& store, RomState& state, FileService& files);

// "export patch" and "export stats" as the window runs them once it has a name to write to: the
// core's write, and its outcome shown.
Outcome<FieldRewrites> exportRomPatch(FlowHost& host, const FieldStore& store,
                                      const RomState& state, FileService& files,
                                      const std::string& output, PatchKind kind);
void exportStats(FlowHost& host, const FieldStore& store, const RomState& state, FileService& files,
                 const std::string& output, StatsFormat format);

// The message of the core's words, or the failure, as a front end tells an outcome.
template <typename T>
void tellOutcome(FlowHost& host, const Outcome<T>& outcome, const FlowMessage& done) {
    if (outcome) {
        host.showMessage(std::string(done.title), std::string(done.text));
    } else {
        host.showFailureMessage(outcome.error());
    }
}

} // namespace vexilon::testing
