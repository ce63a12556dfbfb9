#include "ui/startup_failure.h"

#include "core/process/process_setup.h"

#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace vexilon {
namespace {

// What the guard holds while it lives; the message handler is a plain function, so this is too.
struct HeldStart {
    QtMessageHandler previous = nullptr;
    int savedStderr = -1;
    std::FILE* held = nullptr;
    // Why the platform could not start: in its own words, and in the plugin loader's.
    QStringList reasons;
    QStringList pluginReasons;
};
HeldStart s_start;

void restoreStderr() {
    if (s_start.savedStderr < 0) {
        return;
    }
    std::fflush(stderr);
    restoreStandardError(s_start.savedStderr);
    s_start.savedStderr = -1;
}

[[nodiscard]] QString reasonOf(const QString& fatalMessage) {
    QStringList reasons = s_start.reasons.isEmpty() ? s_start.pluginReasons : s_start.reasons;
    if (reasons.isEmpty()) {
        reasons.append(fatalMessage.section(u'\n', 0, 0));
    }
    for (QString& reason : reasons) {
        reason = reason.trimmed();
        while (reason.endsWith(u'.')) {
            reason.chop(1);
        }
    }
    reasons.removeAll(QString());
    return reasons.join(QStringLiteral("; "));
}

void handleStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const QLatin1StringView category(context.category != nullptr ? context.category : "");
    // A platform's own words ("could not connect to display :1") say more than the plugin
    // loader's ("could not load the plugin"), so they are kept apart.
    if (category == QLatin1StringView("qt.qpa.plugin")) {
        s_start.pluginReasons.append(text);
    } else if (category.startsWith(QLatin1StringView("qt.qpa"))) {
        s_start.reasons.append(text);
    }
    if (type == QtFatalMsg) {
        // Qt would abort after this; the run ends here instead, with a line that says why.
        const QString reason = reasonOf(text);
        restoreStderr();
        reportCannotOpenWindow(reason);
        std::_Exit(1);
    }
    if (s_start.previous != nullptr) {
        s_start.previous(type, context, text);
    }
}

} // namespace

QString cannotOpenWindowLine(const QString& reason) {
    return QStringLiteral("vexilon-stats-editor: cannot open a window (%1); the command-line tool "
                          "vexilon-stats works without one")
        .arg(reason);
}

void reportCannotOpenWindow(const QString& reason) {
    const QByteArray line = cannotOpenWindowLine(reason).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

StartupGuard::StartupGuard() {
    s_start = HeldStart{};
    std::fflush(stderr);
    s_start.held = std::tmpfile();
    if (s_start.held != nullptr) {
        s_start.savedStderr = divertStandardError(s_start.held);
    }
    s_start.previous = qInstallMessageHandler(handleStartMessage);
}

StartupGuard::~StartupGuard() {
    qInstallMessageHandler(s_start.previous);
    restoreStderr();
    if (s_start.held != nullptr) {
        std::rewind(s_start.held);
        char buffer[4096];
        std::size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, s_start.held)) > 0) {
            std::fwrite(buffer, 1, count, stderr);
        }
        std::fclose(s_start.held);
        s_start.held = nullptr;
    }
}

} // namespace vexilon
