#include "ui/editor_app.h"

#include "core/flows/load_flow.h"
#include "core/flows/patch_flow.h"
#include "ui/platform_dialogs.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>

namespace vexilon {

EditorApp::EditorApp(std::unique_ptr<Dialogs> dialogs, std::unique_ptr<FileService> files)
    : m_files(std::move(files)), m_dialogs(std::move(dialogs)), m_window(m_store),
      m_host(m_window, *m_dialogs) {
    // Only the two buttons start anything; each action runs to its end inside its click.
    QObject::connect(m_window.viewButton(), &QPushButton::clicked, &m_window, [this] {
        keepingFocus([this] { viewRom(m_host, m_store, m_state, *m_files); });
    });
    QObject::connect(m_window.patchButton(), &QPushButton::clicked, &m_window, [this] {
        keepingFocus([this] { patchRom(m_host, m_store, m_state, *m_files); });
    });
}

void EditorApp::keepingFocus(const std::function<void()>& action) {
    // Disabling "patch rom" hands its focus to the next field, and a dialog takes it too; the
    // next key the user presses is meant for where they were.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    action();
    if (focused != nullptr && focused->window() == &m_window && focused->isEnabled()) {
        focused->setFocus(Qt::OtherFocusReason);
    }
}

EditorApp::EditorApp() : EditorApp(std::make_unique<PlatformDialogs>()) {}

void EditorApp::show() {
    m_window.show();
    m_window.activateWindow();
}

} // namespace vexilon
