#include "tests/ui/scripted_dialogs.h"

namespace vexilon::testing {

void ScriptedDialogs::clear() {
    m_fileRequests.clear();
    m_messages.clear();
}

QString ScriptedDialogs::openFileName(QWidget* parent, const FileDialogRequest& request) {
    m_fileRequests.push_back({parent, request});
    if (m_choices.empty()) {
        return {};
    }
    QString choice = m_choices.front();
    m_choices.pop_front();
    return choice;
}

SaveChoice ScriptedDialogs::saveFileName(QWidget* parent, const FileDialogRequest& request) {
    m_fileRequests.push_back({parent, request});
    if (m_saves.empty()) {
        return {};
    }
    SaveChoice choice = m_saves.front();
    m_saves.pop_front();
    return choice;
}

void ScriptedDialogs::message(QWidget* parent, const QString& title, const QString& text,
                              const QString& informative) {
    m_messages.push_back({parent, title, text, informative});
    if (m_onMessage) {
        m_onMessage(m_messages.back());
    }
}

CloseChoice ScriptedDialogs::askUnpatchedEdits(QWidget* /*parent*/, EditsAt when) {
    m_closeQuestions.push_back(when);
    if (m_closeChoices.empty()) {
        return CloseChoice::Cancel;
    }
    const CloseChoice choice = m_closeChoices.front();
    m_closeChoices.pop_front();
    return choice;
}

bool ScriptedDialogs::askStopComparing(QWidget* /*parent*/, const QString& /*cleanName*/) {
    return m_stopComparing;
}

bool ScriptedDialogs::askTakeAcrossRevisions(QWidget* /*parent*/, const QString& refusal,
                                             const QString& question) {
    m_acrossQuestions.push_back(refusal + u'|' + question);
    return m_takeAcross;
}

StoppedRewriteChoice ScriptedDialogs::askStoppedRewrite(QWidget* /*parent*/, const QString& text) {
    m_stoppedRewriteQuestions.push_back(text);
    return m_stoppedRewrite;
}

} // namespace vexilon::testing
