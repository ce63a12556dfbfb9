#include "ui/guarded_application.h"

#include "core/flows/failure.h"
#include "core/flows/messages.h"
#include "ui/platform_dialogs.h"
#include "ui/qt_string.h"

#include <exception>
#include <new>

namespace vexilon {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        const FlowMessage& shortage = messageOf(Fault::CantAllocate);
        tell(toQString(shortage.title), toQString(shortage.text));
    } catch (const std::exception& error) {
        tell(toQString(messages::kLoadTitle),
             QStringLiteral("the action stopped on a fault of the program, every field is kept: %1")
                 .arg(QString::fromLocal8Bit(error.what())));
    }
    return false;
}

void GuardedApplication::tell(const QString& title, const QString& text) const {
    if (m_tell) {
        m_tell(title, text);
        return;
    }
    PlatformDialogs().message(activeWindow(), title, text, {});
}

} // namespace vexilon
