#pragma once

#include "core/files/file_service.h"
#include "core/flows/flow_host.h"
#include "core/flows/rom_state.h"
#include "core/rom/field_store.h"

#include <QString>

namespace vexilon {

class Dialogs;
class FieldEdits;
class MainWindow;

// The three buttons that share a mod: an IPS or BPS patch, or a stats document, written from the
// fields, and a stats document read into them. Nothing here writes the ROM file.
class ModSharing {
public:
    ModSharing(MainWindow& window, Dialogs& dialogs, FlowHost& host, FieldStore& store,
               FieldEdits& edits, const RomState& state, FileService& files);

    // "export patch": the patch "patch rom" would apply, under a name the user chooses; true when
    // it was written.
    bool exportPatch();
    // "export stats": every field's text as JSON or CSV.
    void exportStats();
    // "import stats": the texts a stats document lists, set as one step of the history. Returns
    // what it did ("12 fields imported from mod.json"), or empty when it set nothing.
    QString importStats();

private:
    MainWindow& m_window;
    Dialogs& m_dialogs;
    FlowHost& m_host;
    FieldStore& m_store;
    FieldEdits& m_edits;
    const RomState& m_state;
    FileService& m_files;
};

} // namespace vexilon
