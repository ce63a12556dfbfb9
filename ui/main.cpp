#include "ui/editor_app.h"
#include "ui/startup_failure.h"

#include <QApplication>

#include <exception>
#include <memory>
#include <optional>

int main(int argc, char* argv[]) {
    QGuiApplication::setDesktopFileName(QStringLiteral(VEXILON_APP_ID));
    std::optional<QApplication> application;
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
    return QApplication::exec();
}
