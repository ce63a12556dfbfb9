#include "core/process/process_setup.h"
#include "ui/editor_app.h"
#include "ui/guarded_application.h"
#include "ui/startup_failure.h"

#include <QTimer>

#include <exception>
#include <memory>
#include <optional>

int main(int argc, char* argv[]) {
    vexilon::prepareWindowProcess();
    std::optional<vexilon::GuardedApplication> application;
    {
        const vexilon::StartupGuard guard;
        application.emplace(argc, argv);
    }
    std::optional<vexilon::EditorApp> editor;
    try {
        editor.emplace();
    } catch (const std::exception& error) {
        vexilon::reportCannotOpenWindow(QString::fromLocal8Bit(error.what()));
        return 1;
    }
    editor->show();
    // A ROM named on the command line opens once the window is on screen, so that whatever the
    // load has to say stands over it.
    const QString path = vexilon::romPathArgument(QCoreApplication::arguments());
    if (!path.isEmpty()) {
        QTimer::singleShot(0, &editor->window(), [&editor, path] { editor->openPath(path); });
    }
    return vexilon::GuardedApplication::exec();
}
