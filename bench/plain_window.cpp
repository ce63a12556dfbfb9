// A plain Qt program that shows the editor's controls (a path field, 5 buttons, 40 labels and
// 223 spin boxes) and nothing else: the floor that the editor's time to a visible window is
// measured against. It runs until it is closed or killed.
#include "bench/plain_widgets.h"
#include "ui/control_layout.h"

#include <QApplication>
#include <QString>

#include <memory>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const std::unique_ptr<QWidget> window = vexilon::bench::plainWidgets();
    window->setWindowTitle(QString::fromUtf8(vexilon::kWindowTitle.data(),
                                             static_cast<qsizetype>(vexilon::kWindowTitle.size())));
    window->show();
    return QApplication::exec();
}
