/*
 * Runs the view, patch and export actions for tests, with a host standing in for the window. Each
 * function takes its path from the host or the caller, hands the work to the core's flows and
 * reports the outcome back through the host. The field store and ROM state belong to the caller
 * and carry a loaded ROM from a view to a later patch or export.
 */
#include "tests/support/host_flows.h"

#include "core/flows/export_patch_flow.h"
#include "core/flows/load_flow.h"
#include "core/flows/messages.h"
#include "core/flows/patch_flow.h"
#include "core/flows/stats_flows.h"

#include <utility>

namespace vexilon::testing {

void viewRom(FrontEndHost& host, FieldStore& store, RomState& state, FileService& files) {
    std::string defaultPath = host.pathText();
    if (defaultPath.empty()) {
        defaultPath = host.programFolder();
    }
    const std::string chosen = host.chooseRomFile(std::string(kChooseRomTitle), defaultPath,
                                                  std::string(kChooseRomFilter), 0);
    // An empty answer is a cancelled dialog, which leaves the path field and the fields as they
    // were.
    if (!chosen.empty()) {
        viewRomAt(host, store, state, files, chosen);
    }
}

void viewRomAt(FrontEndHost& host, FieldStore& store, RomState& state, FileService& files,
               const std::string& path) {
    // Set before the load, so the field names the chosen file even when loading it fails.
    host.setPathText(path);
    Outcome<LoadedRom> loaded = loadRom(files, path);
    if (!loaded && loaded.error().fault == Fault::RewriteStopped) {
        const StoppedRewriteChoice choice = host.askStoppedRewrite(textOf(loaded.error()));
        if (choice == StoppedRewriteChoice::Cancel) {
            // Cancelling ends the view with no failure message and without touching the store.
            return;
        }
        const Outcome<std::string> settled = settleStoppedRewrite(files, path, choice);
        if (!settled) {
            host.showFailureMessage(settled.error());
            return;
        }
        if (choice == StoppedRewriteChoice::Restore) {
            host.showMessage(std::string(messages::kRomRestored.title),
                             std::string(messages::kRomRestored.text) + *settled);
        }
        // The first outcome is still the failure, so the settled file is read afresh. If this load
        // fails as well, it is reported below without asking again.
        loaded = loadRom(files, path);
    }
    if (!loaded) {
        host.showFailureMessage(namingRomFile(loaded.error(), path));
    }
    // Reached after a failed load too; the host hears of loaded fields only when takeLoad returns
    // true. The error is read above because the outcome is moved from here.
    if (takeLoad(state, store, std::move(loaded))) {
        host.fieldsLoaded();
    }
}

void patchRom(FrontEndHost& host, const FieldStore& store, RomState& state, FileService& files) {
    const std::string path = host.pathText();
    if (Outcome<void> named = checkRomPath(files, path); !named) {
        host.showFailureMessage(named.error());
        return;
    }
    // Stays disabled until the outcome's message has been shown. The path check returns before
    // this point, so its failure is shown without the button being changed.
    host.setPatchEnabled(false);
    const Outcome<CommittedPatch> committed = commitPatch(store, state, files, path);
    if (committed) {
        host.fieldsPatched(*committed);
        host.showMessage(std::string(messages::kRomPatched.title),
                         std::string(messages::kRomPatched.text));
    } else {
        host.showFailureMessage(committed.error());
    }
    host.setPatchEnabled(true);
}

Outcome<FieldRewrites> exportRomPatch(FlowHost& host, const FieldStore& store,
                                      const RomState& state, FileService& files,
                                      const std::string& output, PatchKind kind) {
    // The transform keeps only the field rewrites of a written patch; a failure passes through it
    // unchanged and is both shown and returned.
    Outcome<FieldRewrites> written =
        writeRomPatch(store, state, files, host.pathText(), output, kind)
            .transform(&WrittenPatch::rewritten);
    tellOutcome(host, written, messages::kPatchExported);
    return written;
}

void exportStats(FlowHost& host, const FieldStore& store, const RomState& state, FileService& files,
                 const std::string& output, StatsFormat format) {
    tellOutcome(host, writeStats(files, store, state, host.pathText(), output, format),
                messages::kStatsExported);
}

} // namespace vexilon::testing
