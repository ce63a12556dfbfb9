#include "ui/qt_flow_host.h"

#include "ui/dialogs.h"
#include "ui/file_dialog_rules.h"
#include "ui/main_window.h"
#include "ui/qt_string.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace vexilon {

std::string QtFlowHost::pathText() const {
    return m_window.pathField()->text().toStdString();
}

void QtFlowHost::setPathText(const std::string& text) {
    m_window.pathField()->setText(QString::fromStdString(text));
}

std::string QtFlowHost::chooseRomFile(const std::string& title, const std::string& defaultPath,
                                      const std::string& filter, int firstFilter) {
    const DefaultPathParts parts = splitDefaultPath(QString::fromStdString(defaultPath));
    FileDialogRequest request{QString::fromStdString(title), parts.folder, parts.proposedName,
                              qtNameFilters(QString::fromStdString(filter)), QString()};
    if (firstFilter >= 0 && firstFilter < request.nameFilters.size()) {
        request.selectedFilter = request.nameFilters[firstFilter];
    }
    // Any length is handed back: the 259-character cap belongs to one platform's dialog only.
    return m_dialogs.openFileName(&m_window, request).toStdString();
}

void QtFlowHost::tell(const FlowMessage& message) {
    showMessage(std::string(message.title), std::string(message.text));
}

void QtFlowHost::showMessage(const std::string& title, const std::string& text) {
    m_dialogs.message(&m_window, QString::fromStdString(title), QString::fromStdString(text), {});
}

StoppedRewriteChoice QtFlowHost::askStoppedRewrite(const std::string& text) {
    return m_dialogs.askStoppedRewrite(&m_window, QString::fromStdString(text));
}

void QtFlowHost::showFailureMessage(const Failure& failure) {
    // The box keeps the system's words; the reason stands under them, as the tool adds it.
    const std::string_view title = messageOf(failure.fault).title;
    m_dialogs.message(&m_window, toQString(title), QString::fromStdString(textOf(failure)),
                      QString::fromStdString(failure.reason));
}

void QtFlowHost::setPatchEnabled(bool enabled) {
    m_window.patchButton()->setEnabled(enabled);
}

// An unpacked copy opens the dialog in its own folder, where its ROMs are likely to be; an
// installed one, in a folder such as /usr/bin that the user cannot write, in the home folder.
std::string QtFlowHost::programFolder() const {
    const QString own = QCoreApplication::applicationDirPath();
    const QString folder = QFileInfo(own).isWritable() ? own : QDir::homePath();
    // Shown in the system's own form: C:\\Games\\ on Windows.
    return QDir::toNativeSeparators(folder + u'/').toStdString();
}

} // namespace vexilon
