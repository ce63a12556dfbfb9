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
class QtFlowHost;

// What "export patch" did, for the status line: what it told ("patch exported: the whole mod
// against clean.nes, 1 value bounded: ..."), empty when the user cancelled before anything was
// told, and once the patch is written, the fields it did not write as their texts stood.
struct ExportedPatch {
    QString told;
    std::optional<FieldRewrites> rewritten{};
};

// The three buttons that share a mod: an IPS or BPS patch, or a stats document, written from the
// fields, and a stats document read into them. Nothing here writes the ROM file.
class ModSharing {
public:
    ModSharing(MainWindow& window, Dialogs& dialogs, QtFlowHost& host, FieldStore& store,
               FieldEdits& edits, const RomState& state, FileService& files);

    // "export patch": the patch "patch rom" would apply, under a name the user chooses, or while
    // a clean ROM is set the whole mod against it.
    ExportedPatch exportPatch(const CleanRom& clean);
    // "export stats": every field's text as JSON or CSV. Returns what it told, empty when the
    // user cancelled.
    QString exportStats();
    // "import stats": the texts a stats document lists, or the values an IPS or BPS patch (known
    // by its content) gives the loaded ROM, set as one step of the history. Returns what it did
    // ("12 fields imported from mod.ips, and 3 bytes outside the stats not taken") or told, empty
    // when the user cancelled.
    QString importStats();

private:
    ExportedPatch exportModPatch(const CleanRom& clean);
    // The written patch's outcome, told: its message, or its failure's.
    ExportedPatch toldExport(Outcome<FieldRewrites> written, const QString& about);
    // A failure told, and its words for the status line.
    QString toldFailure(const Failure& failure);
    // The fields the file sets; a patch's are those it changes in the loaded ROM, after the
    // question whether to take a patch of the other revision by id; or, once a failure has been
    // told, its words for the status line.
    [[nodiscard]] Expected<ModFields, QString> fieldsOfFile(const ModFile& file);

    MainWindow& m_window;
    Dialogs& m_dialogs;
    QtFlowHost& m_host;
    FieldStore& m_store;
    FieldEdits& m_edits;
    const RomState& m_state;
    FileService& m_files;
};

} // namespace vexilon
