#pragma once

#include "core/files/file_service.h"
#include "core/flows/field_rewrites.h"
#include "core/flows/flow_host.h"
#include "core/flows/rom_state.h"
#include "core/mods/mod_file.h"
#include "core/rom/field_store.h"

#include <QString>

#include <optional>

namespace vexilon {

class CleanRom;
class Dialogs;
class FieldEdits;
class MainWindow;

// The three buttons that share a mod: an IPS or BPS patch, or a stats document, written from the
// fields, and a stats document read into them. Nothing here writes the ROM file.
class ModSharing {
public:
    ModSharing(MainWindow& window, Dialogs& dialogs, FlowHost& host, FieldStore& store,
               FieldEdits& edits, const RomState& state, FileService& files);

    // "export patch": the patch "patch rom" would apply, under a name the user chooses, or while
    // a clean ROM is set the whole mod against it. Once it is written, the fields it did not
    // write as their texts stood; nothing when it was not.
    std::optional<FieldRewrites> exportPatch(const CleanRom& clean);
    // "export stats": every field's text as JSON or CSV.
    void exportStats();
    // "import stats": the texts a stats document lists, or the values an IPS or BPS patch (known
    // by its content) gives the loaded ROM, set as one step of the history. Returns what it did
    // ("12 fields imported from mod.ips, and 3 bytes outside the stats not taken"), or empty when
    // it set nothing.
    QString importStats();

private:
    std::optional<FieldRewrites> exportModPatch(const CleanRom& clean);
    // The fields the file sets; a patch's are those it changes in the loaded ROM. A failure has
    // been shown.
    [[nodiscard]] Outcome<ModFields> fieldsOfFile(ModFile file);

    MainWindow& m_window;
    Dialogs& m_dialogs;
    FlowHost& m_host;
    FieldStore& m_store;
    FieldEdits& m_edits;
    const RomState& m_state;
    FileService& m_files;
};

} // namespace vexilon
