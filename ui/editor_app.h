#pragma once

#include "core/files/file_service.h"
#include "core/flows/patch_flow.h"
#include "core/flows/rom_state.h"
#include "core/rom/field_store.h"
#include "ui/clean_rom.h"
#include "ui/dialogs.h"
#include "ui/edit_keys.h"
#include "ui/field_edits.h"
#include "ui/main_window.h"
#include "ui/mod_sharing.h"
#include "ui/qt_flow_host.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QMenu;

namespace vexilon {

// The ROM to open at start-up, as a file manager passes it: the first argument after the
// program's name, made absolute; empty when there is none.
[[nodiscard]] QString romPathArgument(const QStringList& arguments);

// What F1 shows: the tints, the keys and where the backups go.
[[nodiscard]] QString helpText();

// The name of the file at the path, without its folder.
[[nodiscard]] QString fileNameOf(const std::string& path);

// What a patch's write-back did to the fields, for the status line after "rom patched": ", 2 values
// bounded: Energy values, L1 to 25599; ..., 1 text written as a number: Hit table, hit 1, L1 as 0";
// empty when it changed no text.
[[nodiscard]] QString rewritesOf(const FieldRewrites& rewritten);

// The editor for one run: the field texts, the loaded ROM, the files and the window, and the
// buttons wired to the load and patch flows and to the sharing of a mod. Closing the window ends
// the run.
class EditorApp {
public:
    explicit EditorApp(std::unique_ptr<Dialogs> dialogs,
                       std::unique_ptr<FileService> files = makePlatformFileService());
    // The platform's dialogs and files.
    EditorApp();
    EditorApp(const EditorApp&) = delete;
    EditorApp& operator=(const EditorApp&) = delete;

    // Shows the window and makes it the active one.
    void show();
    // Runs "view" on this path without the file dialog, after the question that guards
    // unpatched edits.
    void openPath(const QString& path);

    [[nodiscard]] MainWindow& window() noexcept { return m_window; }
    [[nodiscard]] FieldStore& store() noexcept { return m_store; }
    [[nodiscard]] FieldEdits& edits() noexcept { return m_edits; }

private:
    // Runs a button's action and gives the focus back to the widget that had it.
    void keepingFocus(const std::function<void()>& action);
    // "patch rom"; true when every field reached the file.
    bool patch();
    // "patch rom" of the file the path names, its outcome told; the status line is the caller's.
    Outcome<CommittedPatch> patchRomAt(const std::string& path);
    // "patch a copy": the ROM with every edit to a new file the user names; the ROM, the fields and
    // their marks stay as they are.
    void patchCopy();
    // "view", past the question, of the chosen file, or of one the file dialog asks for when none
    // is; afterwards the path field names the file the fields hold.
    void view(const std::string& chosen = {});
    // Whether a close or a load may replace the fields: at once without unpatched edits, else as
    // the user answers; Patch lets it go on only when the patch reached the file.
    bool mayReplaceEdits(EditsAt when);
    // The field's background and tooltip as its text stands against the file, and the count of
    // edits on the status line.
    void remark(FieldId id);
    void markField(FieldId id);
    void remarkAll();
    // The last action's outcome on the status line, with the file and revision the fields hold.
    void report(const QString& outcome);
    void showFileStatus();
    void addFieldMenu(FieldId id, QMenu& menu);
    void addShortcuts();
    void showHelp();
    // The three buttons that share a mod, "compare with", and the key of "export patch".
    void connectSharing();
    // "compare with": sets the clean ROM the fields are compared with, or offers to stop.
    void compareWithClean();
    // A clean ROM of another revision than the one loaded stops being compared with, since no
    // field or patch may be set against it; ", no longer compared with clean.nes, which is revision
    // A" when it was, else empty.
    QString endComparisonOfOtherRevision();
    // How many fields differ from the clean ROM, on the status line.
    void showCleanCount();

    // Declared in the order they are needed: the window views the store, the host drives the
    // window, so each is destroyed before what it uses.
    FieldStore m_store;
    FieldEdits m_edits{m_store};
    RomState m_state;
    CleanRom m_clean;
    std::unique_ptr<FileService> m_files;
    std::unique_ptr<Dialogs> m_dialogs;
    MainWindow m_window;
    WindowKeys m_keys{m_window};
    QtFlowHost m_host;
    ModSharing m_sharing{m_window, *m_dialogs, m_host, m_store, m_edits, m_state, *m_files};
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
};

} // namespace vexilon
