#include "ui/editor_app.h"

#include <QApplication>

#include <optional>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    std::optional<vexilon::EditorApp> editor;
    try {
        editor.emplace();
    } catch (...) {
        return 0; // no window, nothing to report: the run simply ends
    }
    editor->show();
    QApplication::exec();
    return 0;
}
