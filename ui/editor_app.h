#pragma once

#include "core/flows/file_service.h"
#include "core/flows/rom_state.h"
#include "core/rom/field_store.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/qt_flow_host.h"

#include <functional>
#include <memory>

namespace vexilon {

// The editor for one run: the field texts, the loaded ROM, the files and the window, and the
// two buttons wired to the load and patch flows. Closing the window ends the run.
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

    [[nodiscard]] MainWindow& window() noexcept { return m_window; }
    [[nodiscard]] FieldStore& store() noexcept { return m_store; }

private:
    // Runs a button's action and gives the focus back to the widget that had it.
    void keepingFocus(const std::function<void()>& action);

    // Declared in the order they are needed: the window views the store, the host drives the
    // window, so each is destroyed before what it uses.
    FieldStore m_store;
    RomState m_state;
    std::unique_ptr<FileService> m_files;
    std::unique_ptr<Dialogs> m_dialogs;
    MainWindow m_window;
    QtFlowHost m_host;
};

} // namespace vexilon
