#pragma once

#include <QApplication>
#include <QString>

#include <functional>

namespace vexilon {

// The window's application. An exception that an action lets out would end the program, and
// every edit not yet patched with it; here it is told to the user instead, and the window goes on
// with every field as it was.
class GuardedApplication : public QApplication {
public:
    using Tell = std::function<void(const QString& title, const QString& text)>;

    GuardedApplication(int& argc, char** argv);

    // How the user is told; by default a message box over the active window.
    void onUncaught(Tell tell) { m_tell = std::move(tell); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void tell(const QString& title, const QString& text) const;

    Tell m_tell;
};

} // namespace vexilon
